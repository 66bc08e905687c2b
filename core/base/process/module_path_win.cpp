#include "core/base/process/module_path_win.h"

#include <algorithm>

namespace core {

std::wstring GetModuleFilePath(HMODULE module, std::size_t bufferChars) {
  std::wstring path(std::min<std::size_t>(MAX_PATH, bufferChars), L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(module, &path[0], static_cast<DWORD>(path.size()));
    if (length == 0) return std::wstring();
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    if (path.size() >= bufferChars) return std::wstring();
    path.resize(std::min(path.size() * 2, bufferChars));
  }
}

}  // namespace core
