// The byte layouts of the messages between the monitor and the updater.
#include "core/client/pipes/pipe_messages.h"

#include <gtest/gtest.h>

#include <vector>

using namespace core;

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(PipeMessages, CommandsAreFourLittleEndianBytes) {
  const auto apply = EncodeUpdaterCommand(CMD_APPLY_UPDATES);
  EXPECT_EQ(Bytes(apply.begin(), apply.end()), (Bytes{0x64, 0x80, 0x00, 0x00}));
  const auto none = EncodeUpdaterCommand(CMD_NO_UPDATE);
  EXPECT_EQ(Bytes(none.begin(), none.end()), (Bytes{0x65, 0x80, 0x00, 0x00}));

  struct Case {
    Bytes message;
    std::uint32_t command;
  };
  const Case cases[] = {
      {{0x64, 0x80, 0x00, 0x00}, CMD_APPLY_UPDATES},
      {{0x65, 0x80, 0x00, 0x00}, CMD_NO_UPDATE},
      {{0x39, 0x30, 0x00, 0x00}, 12345},
      {{0x00, 0x00, 0x00, 0x00}, 0},
      // Anything but exactly four bytes is no command at all.
      {{0x64, 0x80}, 0},
      {{0x64, 0x80, 0x00, 0x00, 0x00}, 0},
      {{}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeUpdaterCommand(c.message.data(), c.message.size()), c.command)
        << c.message.size() << " bytes";
  }
  EXPECT_EQ(DecodeUpdaterCommand(nullptr, 4), 0u);
}

TEST(PipeMessages, ReportsAreTwentyFourBytesWithReservedZeros) {
  UpdaterReport report;
  report.kind = MSG_UPDATE_STATUS;
  report.updateId = 0x0102030405060708ull;
  report.status = STATUS_RESTART_REQUIRED;
  const auto bytes = EncodeUpdaterReport(report);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.end()),
            (Bytes{0x66, 0x80, 0x00, 0x00, 0, 0, 0, 0,  // kind, reserved
                   0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,  // update ID, low half first
                   0x90, 0x01, 0x00, 0x00, 0, 0, 0, 0}));  // status 400, reserved

  UpdaterReport done;
  done.kind = MSG_UPDATER_DONE;
  const auto doneBytes = EncodeUpdaterReport(done);
  EXPECT_EQ(Bytes(doneBytes.begin(), doneBytes.end()),
            (Bytes{0x67, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(PipeMessages, OnlyWholeReportsAreRead) {
  UpdaterReport sent;
  sent.kind = MSG_UPDATE_STATUS;
  sent.updateId = 0xFFFFFFFF00000001ull;
  sent.status = STATUS_NOT_TRUSTED;
  const auto encoded = EncodeUpdaterReport(sent);
  Bytes message(encoded.begin(), encoded.end());
  // Reserved bytes are not looked at.
  message[4] = 0xAA;
  message[23] = 0xBB;

  UpdaterReport read;
  ASSERT_TRUE(DecodeUpdaterReport(message.data(), message.size(), read));
  EXPECT_EQ(read.kind, MSG_UPDATE_STATUS);
  EXPECT_EQ(read.updateId, 0xFFFFFFFF00000001ull);
  EXPECT_EQ(read.status, STATUS_NOT_TRUSTED);

  for (const std::size_t size : {std::size_t{0}, std::size_t{23}, std::size_t{25}, std::size_t{30}}) {
    Bytes other(size, 0);
    UpdaterReport untouched;
    EXPECT_FALSE(DecodeUpdaterReport(other.data(), other.size(), untouched)) << size;
    EXPECT_EQ(untouched.kind, 0u) << size;
  }
}

}  // namespace
