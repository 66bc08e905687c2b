#include "core/base/win/system_library_win.h"

#include <string>

namespace core {

ScopedLibrary LoadSystemLibrary(const wchar_t* fileName) {
  if (fileName == nullptr) return ScopedLibrary();
  ScopedLibrary library(::LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
  if (library || ::GetLastError() != ERROR_INVALID_PARAMETER) return library;

  // A system without the search flags (Windows 7 without its loader
  // update): the library by its full path in the system folder, and its
  // dependencies from there too.
  wchar_t folder[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return ScopedLibrary();
  const std::wstring path = std::wstring(folder, length) + L"\\" + fileName;
  return ScopedLibrary(::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

}  // namespace core
