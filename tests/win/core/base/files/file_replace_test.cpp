// Files made under a temporary name and moved into place.
#include "core/base/files/file_replace_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/files/folders_win.h"
#include "core/base/win/scoped_handle_win.h"
#include "tests/win/win_test_support.h"

using namespace core;

namespace {

class FileReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateFolderTree(scratch_.Path())); }

  std::wstring Under(const wchar_t* name) const { return scratch_.Under(name); }

  // The names in the scratch folder, so that a temporary file left behind
  // shows.
  std::vector<std::wstring> FolderContents() const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    ScopedFindHandle search(::FindFirstFileW(Under(L"*").c_str(), &entry));
    if (!search) return names;
    do {
      const std::wstring name = entry.cFileName;
      if (name != L"." && name != L"..") names.push_back(name);
    } while (::FindNextFileW(search.Get(), &entry));
    return names;
  }

  ScratchFolder scratch_{L"file_replace_test"};
};

using Names = std::vector<std::wstring>;

TEST_F(FileReplaceTest, BytesReplaceTheTargetAndNoTemporaryFileStays) {
  WriteFileBytes(Under(L"table.tbl"), "old table, longer than the new one");
  EXPECT_EQ(WriteBytesThenMove(Under(L"table.tbl"), "new"), 0u);
  EXPECT_EQ(ReadFileBytes(Under(L"table.tbl")), "new");
  EXPECT_EQ(FolderContents(), Names{L"table.tbl"});

  // The first file of that name, and an empty one.
  EXPECT_EQ(WriteBytesThenMove(Under(L"empty.log"), ""), 0u);
  EXPECT_TRUE(FileExists(Under(L"empty.log")));
  EXPECT_EQ(ReadFileBytes(Under(L"empty.log")), "");
}

TEST_F(FileReplaceTest, AFailedWriteKeepsTheTargetAndLeavesNoTemporaryFile) {
  WriteFileBytes(Under(L"table.tbl"), "old");
  for (const ExistingTarget existing : {ExistingTarget::kReplace, ExistingTarget::kKeep}) {
    bool written = false;
    const DWORD error =
        WriteThenMove(Under(L"table.tbl"), existing, [&](HANDLE temporary) -> DWORD {
          written = WriteAllBytes(temporary, "half a ta") == ERROR_SUCCESS;
          return ERROR_DISK_FULL;
        });
    EXPECT_TRUE(written);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_EQ(ReadFileBytes(Under(L"table.tbl")), "old");
    EXPECT_EQ(FolderContents(), Names{L"table.tbl"});
  }
}

// Another account may have put something under the temporary name first:
// a file of its own that it wants this program to fill, or a second name of
// a file elsewhere that this program would overwrite.
TEST_F(FileReplaceTest, WhatHadTheTemporaryNameIsNeverWrittenThrough) {
  ScratchFolder elsewhere(L"file_replace_elsewhere");
  ASSERT_TRUE(CreateFolderTree(elsewhere.Path()));
  const std::wstring victim = elsewhere.Under(L"system.ini");
  WriteFileBytes(victim, "not the client's");
  WriteFileBytes(Under(L"table.tbl"), "old");
  ASSERT_TRUE(::CreateHardLinkW(Under(L"table.tbl.new").c_str(), victim.c_str(), nullptr));

  EXPECT_EQ(WriteBytesThenMove(Under(L"table.tbl"), "new"), 0u);
  EXPECT_EQ(ReadFileBytes(Under(L"table.tbl")), "new");
  EXPECT_EQ(ReadFileBytes(victim), "not the client's");
  EXPECT_EQ(FolderContents(), Names{L"table.tbl"});

  // A leftover that the planter holds open cannot be removed: nothing is
  // written then, and the target stays.
  WriteFileBytes(Under(L"table.tbl.new"), "planted");
  {
    ScopedHandle held(::CreateFileW(Under(L"table.tbl.new").c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                    nullptr));
    ASSERT_TRUE(held);
    EXPECT_NE(WriteBytesThenMove(Under(L"table.tbl"), "newer"), 0u);
  }
  EXPECT_EQ(ReadFileBytes(Under(L"table.tbl")), "new");
  EXPECT_EQ(ReadFileBytes(Under(L"table.tbl.new")), "planted");
}

TEST_F(FileReplaceTest, AKeptTargetIsNeverTouched) {
  WriteFileBytes(Under(L"SETUP.EXE"), "copied before");
  WriteFileBytes(Under(L"source.bin"), "new copy");
  EXPECT_EQ(CopyFileThenMove(Under(L"source.bin"), Under(L"SETUP.EXE"), ExistingTarget::kKeep),
            static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(ReadFileBytes(Under(L"SETUP.EXE")), "copied before");

  // A file of the name that a replacement would use as its temporary name is
  // a file like any other here.
  WriteFileBytes(Under(L"CHECK.EXE.new"), "a module's own file");
  EXPECT_EQ(CopyFileThenMove(Under(L"source.bin"), Under(L"CHECK.EXE"), ExistingTarget::kKeep), 0u);
  EXPECT_EQ(ReadFileBytes(Under(L"CHECK.EXE")), "new copy");
  EXPECT_EQ(ReadFileBytes(Under(L"CHECK.EXE.new")), "a module's own file");
  EXPECT_EQ(FolderContents().size(), 4u);
}

TEST(UniqueTemporaryName, TellsTheTemporaryNamesOfKeptTargets) {
  EXPECT_TRUE(IsUniqueTemporaryName(L"~cp1A2B.tmp"));
  EXPECT_TRUE(IsUniqueTemporaryName(L"~CPffff.TMP"));
  for (const wchar_t* other : {L"~cp1A2.tmp", L"~cp1A2BC.tmp", L"~cp1A2G.tmp", L"cp1A2B.tmp",
                               L"~cp1A2B.tmp.new", L"setup.exe", L""}) {
    EXPECT_FALSE(IsUniqueTemporaryName(other)) << other;
  }
}

TEST_F(FileReplaceTest, ACopyOfAReadOnlyFileIsWritable) {
  WriteFileBytes(Under(L"source.bin"), "from a CD");
  ASSERT_TRUE(::SetFileAttributesW(Under(L"source.bin").c_str(), FILE_ATTRIBUTE_READONLY));
  for (const ExistingTarget existing : {ExistingTarget::kReplace, ExistingTarget::kKeep}) {
    const std::wstring target = Under(existing == ExistingTarget::kKeep ? L"kept" : L"replaced");
    EXPECT_EQ(CopyFileThenMove(Under(L"source.bin"), target, existing), 0u);
    EXPECT_EQ(ReadFileBytes(target), "from a CD");
    EXPECT_EQ(::GetFileAttributesW(target.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_TRUE(::DeleteFileW(target.c_str()));
  }
  ::SetFileAttributesW(Under(L"source.bin").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FileReplaceTest, AMissingSourceOrFolderIsAnErrorAndWritesNothing) {
  EXPECT_EQ(CopyFileThenMove(Under(L"missing"), Under(L"target"), ExistingTarget::kKeep),
            static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(CopyFileThenMove(Under(L"missing"), Under(L"target"), ExistingTarget::kReplace),
            static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(FolderContents(), Names{});
  EXPECT_NE(WriteBytesThenMove(Under(L"no folder\\table.tbl"), "x"), 0u);
  EXPECT_FALSE(FolderExists(Under(L"no folder")));
}

TEST_F(FileReplaceTest, AReaderThatHoldsTheTargetForAMomentDoesNotFailTheReplacement) {
  WriteFileBytes(Under(L"VORNAStep.log"), "old");
  ScopedHandle reader(::CreateFileW(Under(L"VORNAStep.log").c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(reader.IsValid());
  // The reader lets go while the replacement waits for it.
  ScopedHandle releaser(::CreateThread(
      nullptr, 0,
      [](void* handle) -> DWORD {
        ::Sleep(200);
        static_cast<ScopedHandle*>(handle)->Reset();
        return 0;
      },
      &reader, 0, nullptr));
  EXPECT_EQ(WriteBytesThenMove(Under(L"VORNAStep.log"), "new"), 0u);
  ::WaitForSingleObject(releaser.Get(), INFINITE);
  EXPECT_EQ(ReadFileBytes(Under(L"VORNAStep.log")), "new");
}

}  // namespace
