// The places a program's trust depends on: the folder above its folder, its
// folder and the program itself, each as the trust check sees it.
#include "core/client/security/client_folders_win.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/files/folders_win.h"
#include "tests/win/helpers/everyone_may_write.h"
#include "tests/win/win_test_support.h"

using namespace core;

namespace {

TEST(ProgramPlaceTest, EachPlaceIsJudgedAndTheFirstRefusedNamed) {
  const struct {
    const char* what;
    bool program;          // the program exists
    const wchar_t* writable;  // below the scratch folder: what everyone may write; null: nothing
    TrustProblem problems[3];
  } cases[] = {
      {"all trusted", true, nullptr,
       {TrustProblem::kNone, TrustProblem::kNone, TrustProblem::kNone}},
      {"the program's folder", true, L"updates\\module",
       {TrustProblem::kNone, TrustProblem::kForeignWriter, TrustProblem::kNone}},
      {"the folder above", true, L"updates",
       {TrustProblem::kForeignWriter, TrustProblem::kNone, TrustProblem::kNone}},
      {"the program", true, L"updates\\module\\SETUP.EXE",
       {TrustProblem::kNone, TrustProblem::kNone, TrustProblem::kForeignWriter}},
      {"no program", false, nullptr,
       {TrustProblem::kNone, TrustProblem::kNone, TrustProblem::kMissing}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder scratch(L"program_place");
    ASSERT_TRUE(CreateFolderTree(scratch.Under(L"updates\\module")));
    const std::wstring program = scratch.Under(L"updates\\module\\SETUP.EXE");
    if (c.program) WriteFileBytes(program, "MZ");
    if (c.writable) {
      ASSERT_TRUE(LetEveryoneWrite(scratch.Under(c.writable)));
    }

    const auto places = CheckProgramPlaces(program);
    const std::wstring paths[3] = {scratch.Under(L"updates"), scratch.Under(L"updates\\module"),
                                   program};
    int firstRefused = -1;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(places[i].path, paths[i]);
      EXPECT_EQ(places[i].trust.problem, c.problems[i]) << i;
      if (firstRefused < 0 && c.problems[i] != TrustProblem::kNone) firstRefused = i;
    }
    std::wstring place;
    ObjectTrust trust;
    EXPECT_EQ(IsProgramPlaceTrusted(program, place, trust), firstRefused < 0);
    if (firstRefused >= 0) {
      EXPECT_EQ(place, paths[firstRefused]);
      EXPECT_EQ(trust.problem, c.problems[firstRefused]);
    }
  }
}

}  // namespace
