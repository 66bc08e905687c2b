#include "downloader/module_copy_win.h"

#include <windows.h>

#include <cstdio>

#include "core/base/files/file_replace_win.h"
#include "core/base/files/folders_win.h"
#include "core/base/files/path_text.h"
#include "core/base/win/scoped_handle_win.h"
#include "core/client/logs/folder_download_steps.h"
#include "core/client/logs/output_log_win.h"
#include "core/client/security/client_folders_win.h"
#include "core/client/updates/update_id_text.h"
#include "downloader/downloader_messages_win.h"

namespace downloader {

using namespace core;

namespace {

bool IsFolderEntry(const WIN32_FIND_DATAW& entry) {
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void CopyModuleFile(const CUpdateInfoRec& record, const std::wstring& source,
                    const std::wstring& destination, const wchar_t* fileName) {
  // A name that no Windows folder can hold ("..\\x", "C:\\x": a share of
  // another system may list one) would lead out of the module's folder.
  if (!IsPlainFileName(fileName)) {
    ReportFileNotCopied(record.name, fileName, ERROR_INVALID_NAME);
    return;
  }
  const std::wstring target = CombinePath(destination.c_str(), fileName);
  if (FileExists(target)) return;
  // Made under a temporary name and moved into place, never over a file that
  // appeared in the meantime: the updater never meets a half-copied program.
  const DWORD error =
      CopyFileThenMove(CombinePath(source.c_str(), fileName), target, ExistingTarget::kKeep);
  if (error != ERROR_SUCCESS) ReportFileNotCopied(record.name, fileName, error);
}

// Removes the temporary copies in the destination that a killed copy left
// (none of them a file of the module).
void RemoveLeftoverCopies(const std::wstring& source, const std::wstring& destination) {
  WIN32_FIND_DATAW entry;
  ScopedFindHandle search(::FindFirstFileW(CombinePath(destination, L"*.*").c_str(), &entry));
  if (!search) return;
  do {
    const std::wstring name = entry.cFileName;
    if (!IsFolderEntry(entry) && IsUniqueTemporaryName(name) &&
        !FileExists(CombinePath(source, name))) {
      ::DeleteFileW(CombinePath(destination, name).c_str());
    }
  } while (::FindNextFileW(search.Get(), &entry));
}

}  // namespace

bool CopyModuleFolder(const CUpdateInfoRec& record, const std::wstring& baseFolder,
                      const std::wstring& updatesFolder, bool resumed, std::wstring& destination) {
  const std::wstring folderName = ModuleFolderName(record.id);
  const std::wstring source = CombinePath(baseFolder, folderName);

  // A module that the table lists but whose folder is missing is not
  // brought: an empty module folder would only look like one.
  WIN32_FIND_DATAW entry;
  ScopedFindHandle search(::FindFirstFileW(CombinePath(source, L"*.*").c_str(), &entry));
  if (!search) {
    ReportFileNotCopied(record.name, folderName, ::GetLastError());
    return false;
  }

  const std::wstring target = CombinePath(updatesFolder, folderName);
  if (!CreateTrustedClientFolder(target)) return false;
  if (resumed) RemoveLeftoverCopies(source, target);
  WriteStepLogFormat(kModulesStep, L"Copy %s -> %s", source.c_str(), target.c_str());
  do {
    if (!IsFolderEntry(entry)) CopyModuleFile(record, source, target, entry.cFileName);
  } while (::FindNextFileW(search.Get(), &entry));
  destination = target;
  return true;
}

}  // namespace downloader
