#include "core/client/updates/module_arrival_win.h"

#include <windows.h>

#include "core/base/files/folders_win.h"
#include "core/base/files/path_text.h"
#include "core/base/win/scoped_handle_win.h"
#include "core/client/updates/update_id_text.h"

namespace core {

namespace {

constexpr wchar_t kArrivalMarkSuffix[] = L".arriving";

}  // namespace

std::wstring ModuleArrivalMarkPath(const std::wstring& updatesFolder, std::uint64_t id) {
  return CombinePath(updatesFolder, ModuleFolderName(id) + kArrivalMarkSuffix);
}

bool MarkModuleArriving(const std::wstring& updatesFolder, std::uint64_t id) {
  const std::wstring mark = ModuleArrivalMarkPath(updatesFolder, id);
  if (!::DeleteFileW(mark.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND) return false;
  const ScopedHandle file(::CreateFileW(mark.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                        nullptr));
  return file.IsValid();
}

void UnmarkModuleArriving(const std::wstring& updatesFolder, std::uint64_t id) {
  ::DeleteFileW(ModuleArrivalMarkPath(updatesFolder, id).c_str());
}

bool IsModuleArriving(const std::wstring& updatesFolder, std::uint64_t id) {
  return FileExists(ModuleArrivalMarkPath(updatesFolder, id));
}

}  // namespace core
