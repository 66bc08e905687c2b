#include "core/client/proxy/stored_proxy_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace core;

namespace {

TEST(StoredProxyValue, SplitsTheSelectorFromTheCipherText) {
  struct Case {
    std::string data;
    std::uint32_t selector;
    std::string cipherText;
    SettingsCipher cipher;
  };
  const Case cases[] = {
      {std::string("\x00\x00\x00\x00", 4), 0, "", SettingsCipher::kTripleDes},
      {std::string("\x01\x00\x00\x00\xAB\xCD", 6), 1, "\xAB\xCD", SettingsCipher::kAes256},
      {std::string("\x02\x00\x00\x00z", 5), 2, "z", SettingsCipher::kAes256},
      {std::string("\x00\x00\x00\x80\x00", 5), 0x80000000u, std::string(1, '\0'),
       SettingsCipher::kAes256},
      {std::string("\x04\x03\x02\x01rest", 8), 0x01020304u, "rest", SettingsCipher::kAes256},
  };
  for (const Case& c : cases) {
    StoredProxyValue value;
    ASSERT_TRUE(SplitStoredProxyValue(c.data, value));
    EXPECT_EQ(value.selector, c.selector);
    EXPECT_EQ(value.cipherText, c.cipherText);
    EXPECT_EQ(CipherOfSelector(value.selector), c.cipher);
    EXPECT_EQ(ComposeStoredProxyValue(c.selector, c.cipherText), c.data);
  }
}

TEST(StoredProxyValue, DataShorterThanTheSelectorIsNoValue) {
  const std::string data("\x01\x00\x00", 3);
  for (std::size_t length = 0; length < 4; ++length) {
    StoredProxyValue value;
    value.selector = 7;
    EXPECT_FALSE(SplitStoredProxyValue(data.substr(0, length), value)) << length;
    EXPECT_EQ(value.selector, 7u) << "left alone";
  }
}

TEST(StoredProxyValue, ChunksEndWithTheFinalOne) {
  struct Case {
    SettingsCipher cipher;
    std::size_t cipherBytes;
    std::size_t lastOffset;
    std::size_t lastLength;
    std::size_t count;
  };
  const Case cases[] = {
      {SettingsCipher::kAes256, 16, 0, 16, 1},
      {SettingsCipher::kAes256, 992, 0, 992, 1},
      {SettingsCipher::kAes256, 1008, 0, 1008, 1},  // a full chunk is the final one
      {SettingsCipher::kAes256, 1024, 1008, 16, 2},
      {SettingsCipher::kAes256, 2016, 1008, 1008, 2},
      {SettingsCipher::kTripleDes, 1016, 0, 1016, 1},
      {SettingsCipher::kTripleDes, 1024, 0, 1024, 1},
      {SettingsCipher::kTripleDes, 1032, 1024, 8, 2},
      {SettingsCipher::kTripleDes, 3 * 1024 + 1, 3 * 1024, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.cipher == SettingsCipher::kAes256 ? "AES " : "3DES ")
                                    << c.cipherBytes);
    const std::vector<SettingsChunk> chunks = PlanSettingsChunks(c.cipher, c.cipherBytes);
    ASSERT_EQ(chunks.size(), c.count);
    std::size_t offset = 0;
    for (std::size_t i = 0; i + 1 < chunks.size(); ++i) {
      EXPECT_EQ(chunks[i].offset, offset);
      EXPECT_EQ(chunks[i].length, SettingsChunkSize(c.cipher));
      EXPECT_FALSE(chunks[i].final);
      offset += chunks[i].length;
    }
    EXPECT_EQ(chunks.back().offset, c.lastOffset);
    EXPECT_EQ(chunks.back().length, c.lastLength);
    EXPECT_TRUE(chunks.back().final);
  }
  EXPECT_TRUE(PlanSettingsChunks(SettingsCipher::kAes256, 0).empty()) << "nothing to decrypt";
  EXPECT_EQ(SettingsChunkSize(SettingsCipher::kAes256) % 16, 0u);
  EXPECT_EQ(SettingsChunkSize(SettingsCipher::kTripleDes) % 8, 0u);
}

}  // namespace
