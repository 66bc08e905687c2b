#include "tools/status/json_writer.h"

namespace status {

namespace {

constexpr wchar_t kHexDigits[] = L"0123456789abcdef";

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The two-character escapes of JSON.
constexpr struct {
  wchar_t character;
  const wchar_t* escape;
} kShortEscapes[] = {
    {L'"', L"\\\""}, {L'\\', L"\\\\"}, {L'\b', L"\\b"}, {L'\f', L"\\f"},
    {L'\n', L"\\n"}, {L'\r', L"\\r"},  {L'\t', L"\\t"},
};

// The character's two-character escape, or null.
const wchar_t* ShortEscape(wchar_t c) {
  for (const auto& escape : kShortEscapes) {
    if (escape.character == c) return escape.escape;
  }
  return nullptr;
}

void AppendUnicodeEscape(std::wstring& out, unsigned code) {
  out += L"\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(code >> shift) & 0xF];
}

}  // namespace

std::wstring JsonString(std::wstring_view text) {
  std::wstring out = L"\"";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (const wchar_t* escape = ShortEscape(c)) {
      out += escape;
      continue;
    }
    if (static_cast<unsigned>(c) < 0x20) {
      AppendUnicodeEscape(out, static_cast<unsigned>(c));
    } else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      out += c;
      out += text[++i];
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      AppendUnicodeEscape(out, static_cast<unsigned>(c));
    } else {
      out += c;
    }
  }
  return out + L'"';
}

void CJsonWriter::NewLine() {
  text_ += L'\n';
  text_.append(empty_.size() * 2, L' ');
}

void CJsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (empty_.empty()) return;
  if (!empty_.back()) text_ += L',';
  empty_.back() = false;
  NewLine();
}

void CJsonWriter::Open(wchar_t bracket) {
  BeforeValue();
  text_ += bracket;
  empty_.push_back(true);
}

void CJsonWriter::Close(wchar_t bracket) {
  const bool wasEmpty = empty_.back();
  empty_.pop_back();
  if (!wasEmpty) NewLine();
  text_ += bracket;
}

void CJsonWriter::BeginObject() { Open(L'{'); }
void CJsonWriter::EndObject() { Close(L'}'); }
void CJsonWriter::BeginArray() { Open(L'['); }
void CJsonWriter::EndArray() { Close(L']'); }

void CJsonWriter::Key(std::wstring_view name) {
  BeforeValue();
  text_ += JsonString(name);
  text_ += L": ";
  afterKey_ = true;
}

void CJsonWriter::String(std::wstring_view text) {
  BeforeValue();
  text_ += JsonString(text);
}

void CJsonWriter::Number(std::int64_t number) {
  BeforeValue();
  text_ += std::to_wstring(number);
}

void CJsonWriter::Bool(bool value) {
  BeforeValue();
  text_ += value ? L"true" : L"false";
}

void CJsonWriter::Null() {
  BeforeValue();
  text_ += L"null";
}

std::wstring CJsonWriter::Finish() { return text_ + L'\n'; }

}  // namespace status
