#include "core/base/strings/code_page_win.h"

#include <climits>

namespace core {

std::string WideToCodePage(UINT codePage, const std::wstring& text) {
  if (text.empty() || text.size() > INT_MAX) return std::string();
  const int wideLength = static_cast<int>(text.size());
  // UTF-8 represents every character and takes neither flags nor a default
  // character (a lone surrogate becomes U+FFFD).
  const bool utf8 = codePage == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* defaultChar = utf8 ? nullptr : "?";
  const int length = ::WideCharToMultiByte(codePage, flags, text.data(), wideLength, nullptr, 0,
                                           defaultChar, nullptr);
  if (length <= 0) return std::string();
  std::string result(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(codePage, flags, text.data(), wideLength, &result[0], length, defaultChar,
                        nullptr);
  return result;
}

std::wstring CodePageToWide(UINT codePage, const std::string& text) {
  if (text.empty() || text.size() > INT_MAX) return std::wstring();
  const int narrowLength = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(codePage, 0, text.data(), narrowLength, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring result(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(codePage, 0, text.data(), narrowLength, &result[0], length);
  return result;
}

}  // namespace core
