#include "balloon/balloon_text.h"

namespace balloon {

namespace {

// Names longer than this are cut.
constexpr std::size_t kLongestWholeName = 37;
constexpr std::size_t kCutNameLength = 36;
// Names of this length or shorter get their verb on a line of its own.
constexpr std::size_t kLongestNameBeforeBreak = 23;

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

std::wstring ComposeBalloonTitle(BalloonKind kind, std::wstring_view text) {
  const wchar_t* verb = nullptr;
  switch (kind) {
    case BalloonKind::CannotRun:
      verb = L"実行できません";
      break;
    case BalloonKind::Started:
    case BalloonKind::StartedWithNote:
      verb = L"実行開始しました";
      break;
    default:
      return std::wstring();
  }

  std::wstring title;
  if (text.empty()) {
    title = kDefaultBalloonName;
  } else if (text.size() > kLongestWholeName) {
    std::size_t kept = kCutNameLength;
    // Never half a character: a cut pair would be drawn as a broken glyph.
    if (IsHighSurrogate(text[kept - 1])) --kept;
    title = std::wstring(text.substr(0, kept)) + L"\u2026";
  } else {
    title = text;
  }
  title += title.size() <= kLongestNameBeforeBreak ? L"を\n" : L"を";
  title += verb;
  return title;
}

int CharacterLinePitch(int height) { return (height * 160 + 50) / 100; }

std::vector<PlacedLine> LayOutCharacterLines(std::wstring_view text, int width,
                                             const MeasureText& measure) {
  std::vector<PlacedLine> lines;
  std::wstring line;
  int top = 0;
  const auto endLine = [&](int height) {
    if (!line.empty()) lines.push_back({line, top});
    top += CharacterLinePitch(height);
    line.clear();
  };
  for (const wchar_t c : text) {
    if (c == L'\n') {
      endLine(measure(line).height);
      continue;
    }
    std::wstring longer = line + c;
    const TextExtent extent = measure(longer);
    // A character wider than the whole line still gets a line of its own
    // rather than an empty line before it.
    if (extent.width > width && !line.empty()) {
      endLine(extent.height);
      line.assign(1, c);
    } else {
      line = std::move(longer);
    }
  }
  if (!line.empty()) lines.push_back({line, top});
  return lines;
}

}  // namespace balloon
