#include "core/client/logs/log_line.h"

#include <cwchar>

namespace core {

std::wstring FormatLogTimestamp(const LogTime* time) {
  if (!time) return std::wstring();
  wchar_t text[64];
  const int length = std::swprintf(text, sizeof text / sizeof text[0],
                                   L"%04d/%02d/%02d %02d:%02d:%02d", time->year, time->month,
                                   time->day, time->hour, time->minute, time->second);
  return length > 0 ? std::wstring(text, static_cast<std::size_t>(length)) : std::wstring();
}

namespace {

// The text with every LF, CR and TAB turned into a space, so that it cannot
// break the line or its columns; null gives an empty text.
std::wstring FlattenLogText(const wchar_t* text) {
  std::wstring flat = text ? text : L"";
  for (auto& c : flat) {
    if (c == L'\n' || c == L'\r' || c == L'\t') c = L' ';
  }
  return flat;
}

}  // namespace

std::wstring FormatLogLine(const LogTime* time, const wchar_t* secondColumn,
                           const wchar_t* thirdColumn) {
  return FormatLogTimestamp(time) + L'\t' + FlattenLogText(secondColumn) + L'\t' +
         FlattenLogText(thirdColumn);
}

LogLineColumns SplitLogLine(const std::wstring& line) {
  LogLineColumns columns;
  const std::size_t first = line.find(L'\t');
  columns.time = line.substr(0, first);
  if (first == std::wstring::npos) return columns;
  const std::size_t second = line.find(L'\t', first + 1);
  columns.second = line.substr(first + 1, second == std::wstring::npos ? std::wstring::npos
                                                                       : second - first - 1);
  if (second != std::wstring::npos) columns.third = line.substr(second + 1);
  return columns;
}

void InsertLogLine(std::vector<std::wstring>& lines, std::wstring line) {
  lines.insert(lines.begin(), std::move(line));
  if (lines.size() > kMaxLogLines) lines.resize(kMaxLogLines);
}

std::wstring FormatStepText(int step) { return L"Step " + std::to_wstring(step); }

std::wstring FormatStepMessage(int step, const std::wstring& message) {
  return FormatStepText(step) + L" : " + message;
}

void CLogLineSplitter::Feed(std::string_view bytes) {
  for (const char c : bytes) {
    if (IsFull()) return;
    if (c == '\n') {
      EndLine();
    } else if (line_.size() < kMaxLogLineBytes) {
      line_.push_back(c);
    }
  }
}

void CLogLineSplitter::EndLine() {
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  lines_.push_back(std::move(line_));
  line_.clear();
}

std::vector<std::string> CLogLineSplitter::Finish() {
  if (!line_.empty() && !IsFull()) EndLine();
  return std::move(lines_);
}

std::string JoinLogLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return bytes;
}

}  // namespace core
