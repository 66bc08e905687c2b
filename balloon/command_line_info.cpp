#include "balloon/command_line_info.h"

namespace balloon {

namespace {

wchar_t AsciiLower(wchar_t c) {
  return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// Options are ASCII; any other character must match exactly.
bool IsOption(std::wstring_view param, std::wstring_view lowerName) {
  if (param.size() != lowerName.size()) return false;
  for (std::size_t i = 0; i < param.size(); ++i) {
    if (AsciiLower(param[i]) != lowerName[i]) return false;
  }
  return true;
}

bool IsFlag(std::wstring_view argument) {
  return !argument.empty() && (argument.front() == L'/' || argument.front() == L'-');
}

}  // namespace

void VORNACommandLineInfo::ParseParam(std::wstring_view param, bool flag) {
  nameFollows = false;
  if (!flag) {
    if (!quit && ShowsModuleName(kind)) text = param;
    return;
  }
  static constexpr struct {
    std::wstring_view name;
    BalloonKind kind;
  } kChoices[] = {
      {L"i", BalloonKind::Started},   {L"l", BalloonKind::StartedWithNote},
      {L"a", BalloonKind::CannotRun}, {L"r", BalloonKind::RestartNeeded},
      {L"c", BalloonKind::Completed},
  };
  for (const auto& choice : kChoices) {
    if (IsOption(param, choice.name)) {
      quit = false;
      kind = choice.kind;
      nameFollows = ShowsModuleName(choice.kind);
      return;
    }
  }
  if (IsOption(param, L"q")) {
    quit = true;
  } else if (IsOption(param, L"to")) {
    balloonSwitch = BalloonSwitch::NoAutoClose;
  } else if (IsOption(param, L"xp")) {
    balloonSwitch = BalloonSwitch::NoMeiryo;
  }
}

BalloonRequest ParseBalloonCommandLine(const std::vector<std::wstring>& arguments) {
  BalloonRequest request;
  if (arguments.size() >= 2 && IsFlag(arguments[0]) &&
      IsOption(std::wstring_view(arguments[0]).substr(1), L"fnt")) {
    request.action = BalloonRequest::Action::Notice;
    request.text = arguments[1];
    return request;
  }

  VORNACommandLineInfo info;
  for (const std::wstring& argument : arguments) {
    const bool flag = !info.nameFollows && IsFlag(argument);
    info.ParseParam(flag ? std::wstring_view(argument).substr(1) : std::wstring_view(argument),
                    flag);
  }
  request.action = info.quit ? BalloonRequest::Action::Quit : BalloonRequest::Action::Show;
  request.kind = info.kind;
  request.text = info.text;
  request.noAutoClose = info.balloonSwitch == BalloonSwitch::NoAutoClose;
  request.noMeiryo = info.balloonSwitch == BalloonSwitch::NoMeiryo;
  return request;
}

}  // namespace balloon
