#include "installer/custom_action/action_data.h"

namespace installer {

std::vector<std::wstring> SplitActionData(const std::wstring& data) {
  std::vector<std::wstring> parts(1);
  for (const wchar_t c : data) {
    if (c == L'|') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

}  // namespace installer
