#pragma once
// How each kind of balloon looks: its template in each of the two template
// sets, its header icon and colours, the colours of the texts and of the
// drawn close button. Tables only; the window draws with them.

#include <cstdint>

#include "balloon/balloon_kind.h"

namespace balloon {

struct Rgb {
  std::uint8_t red, green, blue;
  bool operator==(const Rgb& other) const {
    return red == other.red && green == other.green && blue == other.blue;
  }
};

struct BalloonAppearance {
  int iconId;
  Rgb border;
  Rgb headerTop;
  Rgb headerBottom;
};

const BalloonAppearance& AppearanceOf(BalloonKind kind);

// The dialog template of the kind: the メイリオ set (129 to 133) or the
// ＭＳ Ｐゴシック set (134 to 138).
int BalloonTemplateId(BalloonKind kind, bool meiryo);

// The colour of a static's text, by control: white in the header, dark red
// for the caution note, black for the rest.
Rgb StaticTextColor(int controlId);

// The drawn "確認" button in its three states.
enum class CloseButtonState { Normal = 0, Hover = 1, Pressed = 2 };

struct CloseButtonColors {
  Rgb fillTop, fillBottom, outlineTop, outlineBottom, text;
};

struct CloseButtonStyle {
  int cornerRadius;
  CloseButtonColors states[3];

  const CloseButtonColors& ColorsOf(CloseButtonState state) const {
    return states[static_cast<int>(state)];
  }
};

const CloseButtonStyle& DefaultCloseButtonStyle();

// Background of every balloon, top to bottom.
inline constexpr Rgb kBalloonBackgroundTop = {250, 250, 250};
inline constexpr Rgb kBalloonBackgroundBottom = {237, 237, 237};

}  // namespace balloon
