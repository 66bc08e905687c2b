#pragma once
// The data a deferred custom action gets from the package (the property of
// its name, set by the type-51 action before it): parts separated by "|".
// Pure text work.

#include <string>
#include <vector>

namespace installer {

// "a|b|" -> {"a", "b", ""}; "" -> {""}.
std::vector<std::wstring> SplitActionData(const std::wstring& data);

}  // namespace installer
