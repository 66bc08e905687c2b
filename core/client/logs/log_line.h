#pragma once
// The text of the client's log files: one entry per line,
// "time stamp <TAB> second column <TAB> third column", newest entry first,
// at most kMaxLogLines lines. Pure text work; core/client/logs/output_log_win.h does the files.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace core {

constexpr std::size_t kMaxLogLines = 1000;
// A longer line cannot come from a client program; the rest of it is dropped
// so that a damaged or hostile file cannot make a writer hold it all in
// memory (users may write the logs' data).
constexpr std::size_t kMaxLogLineBytes = 64 * 1024;

// A local date and time as the log shows it.
struct LogTime {
  int year;
  int month;
  int day;
  int hour;
  int minute;
  int second;
};

// "YYYY/MM/DD hh:mm:ss"; empty when there is no time (the clock could not be
// converted to local time).
std::wstring FormatLogTimestamp(const LogTime* time);

// One complete entry. A null column is empty.
std::wstring FormatLogLine(const LogTime* time, const wchar_t* secondColumn,
                           const wchar_t* thirdColumn);

// The three columns of an entry as FormatLogLine joins them.
struct LogLineColumns {
  std::wstring time;
  std::wstring second;
  std::wstring third;
};

// Splits an entry at its first two TABs; the third column is the rest, TABs
// included. A line with fewer TABs (not written by a client program) leaves
// the columns after its last part empty.
LogLineColumns SplitLogLine(const std::wstring& line);

// Inserts the entry at the top and drops what falls past kMaxLogLines.
void InsertLogLine(std::vector<std::wstring>& lines, std::wstring line);

// "Step 8"
std::wstring FormatStepText(int step);

// "Step 8 : message"
std::wstring FormatStepMessage(int step, const std::wstring& message);

// Splits a log file's bytes, fed in pieces, into its first kMaxLogLines
// lines without their line ends (LF, and a CR before it). A last line
// without LF counts; a line longer than kMaxLogLineBytes keeps its first
// kMaxLogLineBytes bytes. Once the lines are complete, the rest of the file
// does not matter (IsFull).
class CLogLineSplitter {
 public:
  void Feed(std::string_view bytes);
  bool IsFull() const { return lines_.size() >= kMaxLogLines; }
  // The lines; call once, after the last Feed.
  std::vector<std::string> Finish();

 private:
  void EndLine();

  std::vector<std::string> lines_;
  std::string line_;
};

// The bytes of a log file holding the lines (code page 932), each ended by
// CR LF.
std::string JoinLogLines(const std::vector<std::string>& lines);

}  // namespace core
