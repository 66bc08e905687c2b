#include <windows.h>

#include "core/base/strings/ansi_text.h"
#include "core/base/strings/code_page_win.h"

namespace core {

std::string WideToAnsi(const std::wstring& text) { return WideToCodePage(CP_ACP, text); }

std::wstring AnsiToWide(const std::string& text) { return CodePageToWide(CP_ACP, text); }

}  // namespace core
