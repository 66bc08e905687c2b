#include "core/base/xml/xml_document.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "core/base/strings/ansi_text.h"
#include "core/base/xml/xml_bytes.h"

namespace core {

namespace {

bool IsAsciiSpace(char c) {
  return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}

// Code page 932 trail bytes are 0x40 and above, so no white-space byte can be
// the second half of a double-byte character: byte-wise trimming steps over
// double-byte characters as units.
std::string TrimAscii(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsAsciiSpace(text[begin])) ++begin;
  while (end > begin && IsAsciiSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// White space as the Windows runtime classifies wide characters.
bool IsWideSpace(wchar_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::wstring TrimWide(const std::wstring& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsWideSpace(text[begin])) ++begin;
  while (end > begin && IsWideSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::size_t HashName(std::string_view name) { return HashNameBytes(name.data(), name.size()); }

}  // namespace

CNvxAtomProvider::CNvxAtomProvider() { ClearTable(firstSlots_); }

std::size_t CNvxAtomProvider::SlotOf(std::string_view name, std::size_t hash) const {
  const std::size_t mask = slotCount_ - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const XmlAtom atom = slots_[at];
    if (!atom || (atom->hash_ == hash && atom->size_ == name.size() &&
                  SameNameBytes(atom->data(), name.data(), name.size()))) {
      return at;
    }
  }
}

void CNvxAtomProvider::Grow() {
  std::unique_ptr<XmlAtom[]> grown(new XmlAtom[slotCount_ * 2]());
  const XmlAtom* old = slots_;
  const std::size_t oldCount = slotCount_;
  slots_ = grown.get();
  slotCount_ *= 2;
  for (std::size_t at = 0; at < oldCount; ++at) {
    if (old[at]) slots_[SlotOf(*old[at], old[at]->hash_)] = old[at];
  }
  grownSlots_ = std::move(grown);  // and the table before, if it was grown too, goes
}

XmlAtom CNvxAtomProvider::GetAtom(std::string_view name) {
  const std::size_t hash = HashName(name);
  std::size_t at = SlotOf(name, hash);
  if (slots_[at]) return slots_[at];
  if ((nameCount_ + 1) * 2 > slotCount_) {
    Grow();
    at = SlotOf(name, hash);
  }
  // The name's bytes follow it, with a NUL.
  static_assert(alignof(XmlName) <= XmlArena::kAlignment &&
                sizeof(XmlName) % XmlArena::kAlignment == 0 &&
                std::is_trivially_destructible_v<XmlName>);
  void* place = names_.Allocate(sizeof(XmlName) + name.size() + 1);
  char* chars = static_cast<char*>(place) + sizeof(XmlName);
  if (!name.empty()) std::memcpy(chars, name.data(), name.size());
  chars[name.size()] = '\0';
  const XmlName* stored = new (place) XmlName(name.size(), hash);
  slots_[at] = stored;
  ++nameCount_;
  return stored;
}

bool CNvxAtomProvider::Contains(std::string_view name) const {
  return slots_[SlotOf(name, HashName(name))] != nullptr;
}

const XmlText* CXmlNode::FindAttribute(XmlAtom attribute) const {
  for (const auto& entry : attributes) {
    if (entry.first == attribute) return &entry.second;
  }
  return nullptr;
}

void CXmlDocument::AppendTextCopy(CXmlNode* parent, std::string_view first,
                                  std::string_view second) {
  const std::size_t length = first.size() + second.size();
  if (length == 0) {
    AppendTextNode(parent, nullptr);
    return;
  }
  char* chars = static_cast<char*>(arena_.Allocate(length + 1));
  if (!first.empty()) std::memcpy(chars, first.data(), first.size());
  if (!second.empty()) std::memcpy(chars + first.size(), second.data(), second.size());
  chars[length] = '\0';
  AppendTextNode(parent, chars);
}

void CXmlDocument::Clear() {
  if (arena_.Empty() && buffer_.empty()) return;  // nothing loaded
  arena_.Release();
  std::string().swap(buffer_);
  firstChild = lastChild = nullptr;
  childCount = 0;
}

CXmlNode* CXmlDocument::FindElement(CXmlNode* start, std::string_view path) {
  CXmlNode* node = start;
  if (!node) return nullptr;
  if (path.empty()) return node;
  for (;;) {
    const auto separator = path.find('\\');
    const std::string_view name = path.substr(0, separator);
    if (name.size() > kMaxXmlPathNameBytes) return nullptr;
    const XmlAtom atom = GetAtom(name);
    CXmlNode* found = nullptr;
    for (CXmlNode* child = node->firstChild; child; child = child->next) {
      if (child->name == atom) {
        found = child;
        break;
      }
    }
    if (!found) return nullptr;
    node = found;
    if (separator == std::string_view::npos) return node;
    path.remove_prefix(separator + 1);
  }
}

bool GetAttribute(const CXmlNode* element, XmlAtom attribute, std::string& value) {
  const XmlText* found = element ? element->FindAttribute(attribute) : nullptr;
  if (!found) return false;
  value.assign(found->data(), found->size());
  return true;
}

bool GetAttributeText(const CXmlNode* element, XmlAtom attribute, std::wstring& value) {
  std::string raw;
  if (!GetAttribute(element, attribute, raw)) return false;
  raw = TrimAscii(raw);
  if (raw.empty()) return false;
  value = AnsiToWide(raw);
  return true;
}

bool AttributeEquals(const CXmlNode* element, XmlAtom attribute, const std::wstring& value) {
  const std::string expected = TrimAscii(WideToAnsi(value));
  std::string raw;
  if (!GetAttribute(element, attribute, raw)) return false;
  return TrimAscii(raw) == expected;
}

bool GetElementText(const CXmlNode* element, std::wstring& text) {
  if (!element || !element->firstChild) return false;
  text = TrimWide(AnsiToWide(element->firstChild->text));
  return true;
}

}  // namespace core
