#pragma once
// JSON text for scripts: string literals with everything escaped that JSON
// requires, and a writer that lays out objects and arrays two spaces per
// level. Wide text in, wide text out; the program writes it as UTF-8.
// Portable.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace status {

// The text as a JSON string literal, quotation marks included: the quotation
// mark, the backslash and the control characters U+0000 to U+001F escaped
// (\b \f \n \r \t, the others as \u00XX); a UTF-16 surrogate that is not
// half of a pair as \uXXXX, so that the UTF-8 of the result stays valid;
// every other character as it is.
std::wstring JsonString(std::wstring_view text);

class CJsonWriter {
 public:
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();

  // The name of the next member of the open object.
  void Key(std::wstring_view name);

  void String(std::wstring_view text);
  void Number(std::int64_t number);
  void Bool(bool value);
  void Null();

  // A member and its value at once.
  void Field(std::wstring_view name, std::wstring_view text) { Key(name), String(text); }
  void Field(std::wstring_view name, const wchar_t* text) { Key(name), String(text); }
  void Field(std::wstring_view name, std::int64_t number) { Key(name), Number(number); }
  void Field(std::wstring_view name, int number) { Key(name), Number(number); }
  void Field(std::wstring_view name, bool value) { Key(name), Bool(value); }

  // The document, ended by a line break; call once, after the outermost
  // value.
  std::wstring Finish();

 private:
  void BeforeValue();
  void Open(wchar_t bracket);
  void Close(wchar_t bracket);
  void NewLine();

  std::wstring text_;
  // One entry per open container: whether it holds nothing yet.
  std::vector<bool> empty_;
  bool afterKey_ = false;
};

}  // namespace status
