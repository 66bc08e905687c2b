#include "core/client/logs/log_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace core;

namespace {

const LogTime kMorning = {2026, 3, 7, 9, 5, 2};

TEST(LogLine, ColumnsAreSeparatedByTabs) {
  EXPECT_EQ(FormatLogLine(&kMorning, L"VORNAUpdater.exe", L"Step 3"),
            L"2026/03/07 09:05:02\tVORNAUpdater.exe\tStep 3");
}

TEST(LogLine, MissingPartsGiveEmptyColumns) {
  EXPECT_EQ(FormatLogLine(nullptr, L"VORNAMonitor.exe", L"x"), L"\tVORNAMonitor.exe\tx");
  EXPECT_EQ(FormatLogLine(&kMorning, nullptr, nullptr), L"2026/03/07 09:05:02\t\t");
  EXPECT_EQ(FormatLogLine(&kMorning, L"a", L""), L"2026/03/07 09:05:02\ta\t");
}

TEST(LogLine, LineBreaksAndTabsInTextBecomeSpaces) {
  EXPECT_EQ(FormatLogLine(&kMorning, L"p", L"one\r\ntwo\tthree\nfour\r"),
            L"2026/03/07 09:05:02\tp\tone  two three four ");
  // Nor can the second column break the line or add a column.
  EXPECT_EQ(FormatLogLine(&kMorning, L"a\tb\r\n", L"x"), L"2026/03/07 09:05:02\ta b  \tx");
}

TEST(LogLine, SplitsAnEntryIntoItsColumns) {
  struct Case {
    std::wstring line;
    LogLineColumns columns;
  };
  const Case cases[] = {
      {L"2026/03/07 09:05:02\tVORNAUpdater.exe\tStep 3",
       {L"2026/03/07 09:05:02", L"VORNAUpdater.exe", L"Step 3"}},
      {L"\tVORNAMonitor.exe\t", {L"", L"VORNAMonitor.exe", L""}},
      // The third column keeps what follows, TABs included.
      {L"t\tp\ta\tb", {L"t", L"p", L"a\tb"}},
      // Lines that no client program wrote.
      {L"t\tp", {L"t", L"p", L""}},
      {L"only text", {L"only text", L"", L""}},
      {L"", {L"", L"", L""}},
  };
  for (const auto& c : cases) {
    const LogLineColumns columns = SplitLogLine(c.line);
    EXPECT_EQ(columns.time, c.columns.time) << c.line;
    EXPECT_EQ(columns.second, c.columns.second) << c.line;
    EXPECT_EQ(columns.third, c.columns.third) << c.line;
  }
  // What FormatLogLine joins comes apart again.
  const LogLineColumns back = SplitLogLine(FormatLogLine(&kMorning, L"VORNAStep", L"x : y"));
  EXPECT_EQ(back.time + L"|" + back.second + L"|" + back.third,
            L"2026/03/07 09:05:02|VORNAStep|x : y");
}

TEST(LogLine, TimestampFieldsHaveFixedWidths) {
  const LogTime late = {1999, 12, 31, 23, 59, 59};
  EXPECT_EQ(FormatLogTimestamp(&late), L"1999/12/31 23:59:59");
  const LogTime early = {2030, 1, 1, 0, 0, 0};
  EXPECT_EQ(FormatLogTimestamp(&early), L"2030/01/01 00:00:00");
}

TEST(LogLine, StepTexts) {
  EXPECT_EQ(FormatStepText(8), L"Step 8");
  EXPECT_EQ(FormatStepText(-1), L"Step -1");
  EXPECT_EQ(FormatStepMessage(8, L"NumUpdates = 3"), L"Step 8 : NumUpdates = 3");
  EXPECT_EQ(FormatStepMessage(2, L""), L"Step 2 : ");
}

TEST(LogLine, NewestFirstAndCappedAtOneThousand) {
  std::vector<std::wstring> lines;
  InsertLogLine(lines, L"first");
  InsertLogLine(lines, L"second");
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"second", L"first"}));

  lines.clear();
  for (int i = 0; i < 1000; ++i) lines.push_back(L"old " + std::to_wstring(i));
  InsertLogLine(lines, L"new");
  ASSERT_EQ(lines.size(), kMaxLogLines);
  EXPECT_EQ(lines.front(), L"new");
  EXPECT_EQ(lines[1], L"old 0");
  EXPECT_EQ(lines.back(), L"old 998");  // the oldest, "old 999", is gone
}

// Every way of cutting the file into pieces gives the same lines.
std::vector<std::string> SplitInPieces(const std::string& bytes, std::size_t pieceSize) {
  CLogLineSplitter splitter;
  for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
    splitter.Feed(std::string_view(bytes).substr(at, pieceSize));
  }
  return splitter.Finish();
}

TEST(LogLineSplitter, LinesEndAtLfWithACrBeforeItDropped) {
  using Lines = std::vector<std::string>;
  const struct {
    const char* name;
    std::string bytes;
    Lines lines;
  } kCases[] = {
      {"empty file", "", {}},
      {"lines ended by CR LF", "a\tb\r\nc\r\n", {"a\tb", "c"}},
      {"a last line without its end", "a\r\nb", {"a", "b"}},
      {"bare LF and a CR inside a line", "a\rb\nc\n", {"a\rb", "c"}},
      {"empty lines count", "\r\n\n", {"", ""}},
  };
  for (const auto& test : kCases) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{1000}}) {
      EXPECT_EQ(SplitInPieces(test.bytes, piece), test.lines) << test.name << ", pieces of " << piece;
    }
  }
}

TEST(LogLineSplitter, KeepsTheFirstThousandLinesAndCutsAnOverlongLine) {
  std::string bytes = std::string(kMaxLogLineBytes + 10, 'x') + "\r\n";
  for (int i = 0; i < 1500; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  CLogLineSplitter splitter;
  splitter.Feed(bytes);
  EXPECT_TRUE(splitter.IsFull());
  const std::vector<std::string> lines = splitter.Finish();
  ASSERT_EQ(lines.size(), kMaxLogLines);
  EXPECT_EQ(lines[0], std::string(kMaxLogLineBytes, 'x'));
  EXPECT_EQ(lines[1], "line 0");
  EXPECT_EQ(lines.back(), "line 998");
}

TEST(LogLineSplitter, JoiningEndsEveryLineWithCrLf) {
  EXPECT_EQ(JoinLogLines({"a", "", "b\tc"}), "a\r\n\r\nb\tc\r\n");
  EXPECT_EQ(JoinLogLines({}), "");
}

}  // namespace
