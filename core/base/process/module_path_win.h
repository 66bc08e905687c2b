#pragma once
// The path of a program's own file.

#include <windows.h>

#include <cstddef>
#include <string>

namespace core {

// The longest path the system gives a module, with its terminating null.
inline constexpr std::size_t kLongestModulePathChars = 32768;

// The full path of the module's file (null: the running program's); empty
// when the system cannot tell, or when the path does not fit into
// bufferChars characters with its terminating null.
std::wstring GetModuleFilePath(HMODULE module = nullptr,
                               std::size_t bufferChars = kLongestModulePathChars);

}  // namespace core
