// libFuzzer target: any bytes as an existing log file ("VORNAStep.log",
// "VORNAError.log", "VORNAUpdate.log"), which users may write and programs
// running as SYSTEM read back before they rewrite it: split into its lines
// (CLogLineSplitter, as the file is read in chunks), converted from code
// page 932, split into columns (SplitLogLine, as the status report shows
// them), and written again with a new line at the top.
//
// Splitting never yields more bytes than given, nor more than kMaxLogLines
// lines of at most kMaxLogLineBytes bytes, and does not depend on where the
// chunks end; what a rewrite leaves reads back as the lines it wrote.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/strings/ansi_text.h"
#include "core/client/logs/log_line.h"
#include "tests/fuzz/fuzz_support.h"

using namespace core;

namespace {

// The reader's chunk: the file is read 64 KiB at a time.
constexpr std::size_t kReadChunkBytes = 64 * 1024;

std::vector<std::string> SplitInChunks(std::string_view bytes, std::size_t chunk) {
  CLogLineSplitter splitter;
  for (std::size_t at = 0; at < bytes.size() && !splitter.IsFull(); at += chunk) {
    splitter.Feed(bytes.substr(at, chunk));
  }
  return splitter.Finish();
}

// The lines converted as the reader and the writer convert each one, in one
// conversion: a line feed is no part of any character of code page 932 and
// ends a broken one, so the lines convert as they would alone.
template <typename Out, typename In, typename Convert>
std::vector<Out> ConvertLines(const std::vector<In>& lines, Convert convert) {
  In joined;
  for (const In& line : lines) {
    joined += line;
    joined += '\n';
  }
  const Out converted = convert(joined);
  std::vector<Out> result;
  std::size_t start = 0;
  for (std::size_t end; (end = converted.find('\n', start)) != Out::npos; start = end + 1) {
    result.push_back(converted.substr(start, end - start));
  }
  FUZZ_CHECK(result.size() == lines.size() && start == converted.size());
  return result;
}

std::vector<std::wstring> ToWide(const std::vector<std::string>& lines) {
  return ConvertLines<std::wstring>(lines, AnsiToWide);
}

std::vector<std::string> ToCodePage(const std::vector<std::wstring>& lines) {
  return ConvertLines<std::string>(lines, WideToAnsi);
}

// The file's bytes: the input, or, after a first byte 0xFF, the rest of it
// repeated past kMaxLogLineBytes, so that the caps are reached too.
std::string FileBytes(const std::uint8_t* data, std::size_t size) {
  const char* chars = reinterpret_cast<const char*>(data);
  if (size < 2 || data[0] != 0xFF) return std::string(chars, size);
  std::string bytes;
  while (bytes.size() <= kMaxLogLineBytes) bytes.append(chars + 1, size - 1);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = FileBytes(data, size);
  const std::string_view bytes(file);
  const std::vector<std::string> lines = SplitInChunks(bytes, kReadChunkBytes);

  FUZZ_CHECK(lines.size() <= kMaxLogLines);
  std::size_t total = 0;
  for (const std::string& line : lines) {
    FUZZ_CHECK(line.size() <= kMaxLogLineBytes);
    FUZZ_CHECK(line.find('\n') == std::string::npos);
    total += line.size();
  }
  FUZZ_CHECK(total <= bytes.size());
  // Chunks of another size, taken from the input, split alike.
  const std::size_t chunk = size == 0 ? 1 : 1 + data[size - 1] % 61;
  FUZZ_CHECK(SplitInChunks(bytes, chunk) == lines);
  // The lines joined as a rewrite joins them split into themselves.
  FUZZ_CHECK(SplitInChunks(JoinLogLines(lines), kReadChunkBytes) == lines);

  std::vector<std::wstring> wide = ToWide(lines);
  for (const std::wstring& line : wide) {
    const LogLineColumns columns = SplitLogLine(line);
    FUZZ_CHECK(columns.time.find(L'\t') == std::wstring::npos);
    FUZZ_CHECK(columns.second.find(L'\t') == std::wstring::npos);
    const std::size_t tabs = line.find(L'\t') == std::wstring::npos ? 0
                             : line.find(L'\t', line.find(L'\t') + 1) == std::wstring::npos ? 1
                                                                                             : 2;
    FUZZ_CHECK(columns.time.size() + columns.second.size() + columns.third.size() + tabs ==
               line.size());
  }

  // One write: the new line at the top, the file rewritten, read again.
  const LogTime now = {2026, 3, 7, 12, 30, 5};
  const std::wstring added = FormatLogLine(&now, L"VORNAUpdater.exe", L"Step 8 : NumUpdates = 3");
  InsertLogLine(wide, added);
  FUZZ_CHECK(wide.size() <= kMaxLogLines && wide.front() == added);
  const std::vector<std::string> written = ToCodePage(wide);
  const std::vector<std::wstring> reread =
      ToWide(SplitInChunks(JoinLogLines(written), kReadChunkBytes));
  FUZZ_CHECK(reread.size() == wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    // A line that grew past the cap in the code page (each byte that was no
    // character became one of two bytes) is cut on the next read.
    if (written[i].size() <= kMaxLogLineBytes) FUZZ_CHECK(reread[i] == wide[i]);
  }
  return 0;
}
