// libFuzzer target: any text as VORNABalloon's command line, through the
// system's splitting and the balloon program's parser. The request names
// only texts that were on the command line, and the command lines the
// monitor writes with the text as an update's name give the balloon that
// name back exactly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "balloon/command_line_info.h"
#include "monitor/report_reactions.h"
#include "tests/fuzz/fuzz_command_line.h"
#include "tests/fuzz/fuzz_support.h"

using namespace balloon;

namespace {

constexpr wchar_t kProgram[] = L"VORNABalloon.exe ";

bool IsOneOf(const std::wstring& text, const std::vector<std::wstring>& arguments) {
  for (const std::wstring& argument : arguments) {
    if (argument == text) return true;
  }
  return false;
}

BalloonRequest RequestOf(const std::wstring& arguments) {
  return ParseBalloonCommandLine(fuzz::ArgumentsOf(kProgram + arguments));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::wstring text = fuzz::WideFromBytes(data, size);
  const std::vector<std::wstring> arguments = fuzz::ArgumentsOf(kProgram + text);
  const BalloonRequest request = ParseBalloonCommandLine(arguments);

  FUZZ_CHECK(request.text.empty() || IsOneOf(request.text, arguments));
  FUZZ_CHECK(!(request.noAutoClose && request.noMeiryo));
  if (request.action == BalloonRequest::Action::Notice) {
    FUZZ_CHECK(arguments.size() >= 2 && request.text == arguments[1]);
  }
  // The callers' command lines with the text as the update's name.
  BalloonRequest shown = RequestOf(monitor::CannotRunBalloonArguments(text));
  FUZZ_CHECK(shown.action == BalloonRequest::Action::Show);
  FUZZ_CHECK(shown.kind == BalloonKind::CannotRun && shown.text == text);
  shown = RequestOf(monitor::StartedBalloonArguments(text));
  FUZZ_CHECK(shown.action == BalloonRequest::Action::Show);
  FUZZ_CHECK(shown.kind == BalloonKind::StartedWithNote && shown.text == text);
  shown = RequestOf(monitor::NotTrustedNoticeArguments(text));
  FUZZ_CHECK(shown.action == BalloonRequest::Action::Notice && shown.text == text);
  return 0;
}
