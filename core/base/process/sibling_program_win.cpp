#include "core/base/process/sibling_program_win.h"

#include <windows.h>
#include <shellapi.h>

#include "core/base/files/folders_win.h"
#include "core/base/files/path_text.h"
#include "core/base/process/module_path_win.h"
#include "core/base/win/scoped_handle_win.h"

namespace core {

namespace {

// The folder of the running program's file, without a trailing backslash;
// empty when the system cannot tell.
std::wstring OwnProgramFolder() {
  const std::wstring path = GetModuleFilePath();
  const auto separator = path.rfind(L'\\');
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}

}  // namespace

bool StartSiblingProgram(const wchar_t* fileName, const std::wstring& parameters,
                         SiblingWorkingFolder workingFolder) {
  const std::wstring folder = OwnProgramFolder();
  if (folder.empty() || fileName == nullptr) return false;
  const std::wstring path = CombinePath(folder.c_str(), fileName);
  if (!FileExists(path)) return false;

  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpFile = path.c_str();
  info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
  info.lpDirectory = workingFolder == SiblingWorkingFolder::kOwnFolder ? folder.c_str() : nullptr;
  info.nShow = SW_SHOWNORMAL;
  const BOOL started = ::ShellExecuteExW(&info);
  const ScopedHandle process(info.hProcess);
  return started && reinterpret_cast<INT_PTR>(info.hInstApp) > 32;
}

}  // namespace core
