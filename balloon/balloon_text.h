#pragma once
// The balloon's texts: the first line composed from the update's name, and
// the line-by-character layout of the ＭＳ Ｐゴシック windows. Pure text
// work; the window measures with its own font through the callback.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "balloon/balloon_kind.h"

namespace balloon {

inline constexpr wchar_t kDefaultBalloonName[] = L"※アップデートモジュール";

// The first line of a CannotRun, Started or StartedWithNote balloon: the
// name, cut to 36 characters and "…" when longer than 37, or the default
// name when empty; then "を実行できません" (CannotRun) or "を実行開始しました",
// with a line break after "を" when the name part is 23 characters or
// shorter. Empty for the other kinds, which have a fixed first line.
std::wstring ComposeBalloonTitle(BalloonKind kind, std::wstring_view text);

struct TextExtent {
  int width;
  int height;
};
using MeasureText = std::function<TextExtent(std::wstring_view)>;

struct PlacedLine {
  std::wstring text;
  int top;  // from the top of the text's rectangle
};

// Line pitch for a line of the height: 160 % of it, rounded to nearest.
int CharacterLinePitch(int height);

// Lays the text out one character at a time in a rectangle of the width:
// a line feed ends the line; a character that would make the line wider
// than the width starts the next one. Each line moves the next one down by
// the pitch of its measured height. Empty lines are not returned.
std::vector<PlacedLine> LayOutCharacterLines(std::wstring_view text, int width,
                                             const MeasureText& measure);

}  // namespace balloon
