#include "core/base/strings/text_cut.h"

#include <gtest/gtest.h>

#include <string>

using namespace core;

namespace {

// U+1F501 (a clockwise arrow), written as its two UTF-16 halves.
const std::wstring kPair = {static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDD01)};

TEST(CutText, KeepsWhatFitsAndNeverSplitsASurrogatePair) {
  struct Case {
    const char* what;
    std::wstring text;
    std::size_t maxUnits;
    std::wstring cut;
  };
  const Case cases[] = {
      {"Empty", L"", 3, L""},
      {"ShorterThanTheRoom", L"ab", 3, L"ab"},
      {"ExactlyTheRoom", L"abc", 3, L"abc"},
      {"Longer", L"abcd", 3, L"abc"},
      {"NoRoom", L"abc", 0, L""},
      {"JapaneseIsOneUnitEach", L"再起動してください", 3, L"再起動"},
      {"PairFitsWhole", L"a" + kPair + L"b", 3, L"a" + kPair},
      {"PairWouldBeCut", L"ab" + kPair, 3, L"ab"},
      {"OnlyAPairNoRoomForIt", kPair, 1, L""},
      // A lone low half is no pair: nothing to keep together.
      {"LoneLowHalf", L"ab" + kPair.substr(1) + L"c", 3, L"ab" + kPair.substr(1)},
  };
  for (const Case& c : cases) EXPECT_EQ(CutText(c.text, c.maxUnits), c.cut) << c.what;
}

}  // namespace
