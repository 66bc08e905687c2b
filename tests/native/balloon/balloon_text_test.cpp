#include "balloon/balloon_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "balloon/balloon_appearance.h"
#include "balloon/balloon_ids.h"

using namespace balloon;

namespace {

std::wstring Name(std::size_t length) {
  std::wstring name;
  for (std::size_t i = 0; i < length; ++i) name += static_cast<wchar_t>(L'あ' + i % 40);
  return name;
}

TEST(BalloonTitle, LengthCutDefaultAndLineBreakForEachKind) {
  const std::wstring n23 = Name(23), n24 = Name(24), n36 = Name(36), n37 = Name(37), n38 = Name(38);
  const std::wstring cut = Name(36) + L"…";
  const struct {
    std::wstring text;
    std::wstring name;  // the name part of the title
    bool lineBreak;
  } names[] = {
      {L"", L"※アップデートモジュール", true},
      {n23, n23, true},
      {n24, n24, false},
      {n36, n36, false},
      {n37, n37, false},
      {n38, cut, false},
      {Name(100), cut, false},
  };
  const struct {
    BalloonKind kind;
    const wchar_t* verb;  // null: no title
  } kinds[] = {
      {BalloonKind::CannotRun, L"実行できません"},
      {BalloonKind::Started, L"実行開始しました"},
      {BalloonKind::StartedWithNote, L"実行開始しました"},
      {BalloonKind::RestartNeeded, nullptr},
      {BalloonKind::Completed, nullptr},
  };
  for (const auto& k : kinds) {
    for (const auto& n : names) {
      const std::wstring expected =
          k.verb ? n.name + (n.lineBreak ? L"を\n" : L"を") + k.verb : std::wstring();
      EXPECT_EQ(ComposeBalloonTitle(k.kind, n.text), expected)
          << static_cast<int>(k.kind) << " " << n.text.size();
    }
  }
}

TEST(BalloonTitle, ACutNeverSplitsACharacterOfTwoUnits) {
  // U+20B9F (𠮟) in UTF-16, as Windows holds it: the cut would fall
  // between its two units.
  const std::wstring text = Name(35) + L"\xD842\xDF9F" + Name(5);
  EXPECT_EQ(ComposeBalloonTitle(BalloonKind::Started, text), Name(35) + L"…を実行開始しました");
}

// Every character 10 pixels wide, lines 12 pixels high.
TextExtent FixedWidth(std::wstring_view line) { return {static_cast<int>(line.size()) * 10, 12}; }

using Lines = std::vector<std::pair<std::wstring, int>>;

Lines LayOut(const std::wstring& text, int width) {
  Lines lines;
  for (const PlacedLine& line : LayOutCharacterLines(text, width, FixedWidth)) {
    lines.emplace_back(line.text, line.top);
  }
  return lines;
}

TEST(CharacterLines, WrapsAtTheCharacterThatOverflowsWithAPitchOf160Percent) {
  EXPECT_EQ(CharacterLinePitch(12), 19);  // 19.2
  EXPECT_EQ(CharacterLinePitch(13), 21);  // 20.8
  EXPECT_EQ(CharacterLinePitch(15), 24);
  EXPECT_EQ(CharacterLinePitch(0), 0);

  const struct {
    std::wstring text;
    int width;
    Lines lines;
  } cases[] = {
      {L"", 50, {}},
      {L"abc", 50, {{L"abc", 0}}},
      // Five characters fit in 50 pixels; the sixth starts the next line.
      {L"abcde", 50, {{L"abcde", 0}}},
      {L"abcdefghijkl", 50, {{L"abcde", 0}, {L"fghij", 19}, {L"kl", 38}}},
      {L"あいうえおかき", 49, {{L"あいうえ", 0}, {L"おかき", 19}}},
      // A line feed ends the line; the feed itself is not drawn.
      {L"ab\ncd", 50, {{L"ab", 0}, {L"cd", 19}}},
      {L"abcde\nf", 50, {{L"abcde", 0}, {L"f", 19}}},
      // An empty line still takes its place.
      {L"ab\n\ncd", 50, {{L"ab", 0}, {L"cd", 38}}},
      {L"ab\n", 50, {{L"ab", 0}}},
      // A character wider than the whole width stands on a line of its own.
      {L"abc", 5, {{L"a", 0}, {L"b", 19}, {L"c", 38}}},
  };
  for (const auto& c : cases) EXPECT_EQ(LayOut(c.text, c.width), c.lines) << c.text.size();
}

TEST(BalloonAppearance, TemplatesOfBothSetsAndTheKindsColours) {
  const struct {
    BalloonKind kind;
    int meiryo, pGothic, icon;
    Rgb border;
  } cases[] = {
      {BalloonKind::CannotRun, 132, 135, IDI_BALLOON_CANNOT_RUN, {169, 0, 13}},
      {BalloonKind::Started, 130, 137, IDI_BALLOON_INFORMATION, {139, 96, 0}},
      {BalloonKind::StartedWithNote, 129, 134, IDI_BALLOON_INFORMATION, {139, 96, 0}},
      {BalloonKind::RestartNeeded, 131, 138, IDI_BALLOON_INFORMATION, {139, 96, 0}},
      {BalloonKind::Completed, 133, 136, IDI_BALLOON_INFORMATION, {0, 70, 171}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BalloonTemplateId(c.kind, true), c.meiryo);
    EXPECT_EQ(BalloonTemplateId(c.kind, false), c.pGothic);
    EXPECT_EQ(AppearanceOf(c.kind).iconId, c.icon);
    EXPECT_EQ(AppearanceOf(c.kind).border, c.border);
  }
  EXPECT_EQ(StaticTextColor(IDC_BALLOON_TITLE), (Rgb{255, 255, 255}));
  EXPECT_EQ(StaticTextColor(IDC_BALLOON_HEADLINE), (Rgb{255, 255, 255}));
  EXPECT_EQ(StaticTextColor(IDC_BALLOON_NOTE_LABEL), (Rgb{157, 0, 0}));
  EXPECT_EQ(StaticTextColor(IDC_BALLOON_NOTE), (Rgb{157, 0, 0}));
  EXPECT_EQ(StaticTextColor(IDC_BALLOON_FOOTER), (Rgb{0, 0, 0}));
  EXPECT_EQ(StaticTextColor(IDC_BALLOON_CLOSE), (Rgb{0, 0, 0}));
}

}  // namespace
