#pragma once
// Text cut to fit a fixed buffer of UTF-16 units (the shell's tooltip and
// balloon fields). Pure text work.

#include <cstddef>
#include <string>

namespace core {

// The longest start of text with at most maxUnits units that does not end
// between the two halves of a surrogate pair: a character outside the basic
// plane is kept whole or dropped, never cut in two.
std::wstring CutText(const std::wstring& text, std::size_t maxUnits);

}  // namespace core
