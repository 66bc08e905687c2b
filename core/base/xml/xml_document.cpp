#include "core/base/xml/xml_document.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <tuple>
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

std::size_t CNvxAtomProvider::SlotOf(std::string_view name, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (!slot.atom || (slot.hash == hash && slot.atom->size() == name.size() &&
                       SameNameBytes(slot.atom->data(), name.data(), name.size()))) {
      return at;
    }
  }
}

void CNvxAtomProvider::Grow() {
  std::vector<Slot> old(slots_.empty() ? 64 : slots_.size() * 2);
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.atom) slots_[SlotOf(*slot.atom, slot.hash)] = slot;
  }
}

XmlAtom CNvxAtomProvider::GetAtom(std::string_view name) {
  const std::size_t hash = HashName(name);
  if (!slots_.empty()) {
    const Slot& found = slots_[SlotOf(name, hash)];
    if (found.atom) return found.atom;
  }
  if ((names_.size() + 1) * 2 > slots_.size()) Grow();
  Slot& slot = slots_[SlotOf(name, hash)];
  names_.emplace_back(name);
  slot.hash = hash;
  slot.atom = &names_.back();
  return slot.atom;
}

bool CNvxAtomProvider::Contains(std::string_view name) const {
  if (slots_.empty()) return false;
  return slots_[SlotOf(name, HashName(name))].atom != nullptr;
}

const std::string* CXmlNode::FindAttribute(XmlAtom attribute) const {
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

namespace {

using AttributeDraftEntry = std::pair<XmlAtom, std::string_view>;

// Which recent list to compare attributes with: a key from their count, the
// first name and the first value's length and end bytes. Lists that share it
// are told apart by the comparison; this only has to be cheap.
std::size_t KeyOf(const AttributeDraftEntry* attributes, std::size_t count) {
  const std::string_view value = attributes[0].second;
  std::size_t key = (count * 0x9E3779B97F4A7C15u) ^
                    (reinterpret_cast<std::uintptr_t>(attributes[0].first) * 0xBF58476D1CE4E5B9u) ^
                    (value.size() * 0x94D049BB133111EBu);
  if (!value.empty()) {
    key ^=
        (static_cast<unsigned char>(value.front()) << 8 | static_cast<unsigned char>(value.back()));
  }
  key = (key ^ (key >> 29)) * 0xBF58476D1CE4E5B9u;
  return key ^ (key >> 32);
}

const XmlAttributeEntry* EntriesOf(const char* list) {
  return reinterpret_cast<const XmlAttributeEntry*>(list + XmlAttributeList::kHeaderBytes);
}

std::size_t CountOf(const char* list) {
  std::uint32_t count;
  std::memcpy(&count, list + 4, sizeof count);
  return count;
}

bool SameAttributes(const char* list, const AttributeDraftEntry* attributes, std::size_t count) {
  if (CountOf(list) != count) return false;
  const XmlAttributeEntry* entries = EntriesOf(list);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view value = attributes[i].second;
    if (entries[i].first != attributes[i].first || entries[i].second.size() != value.size() ||
        !SameNameBytes(entries[i].second.data(), value.data(), value.size())) {
      return false;
    }
  }
  return true;
}

}  // namespace

const char* CXmlDocument::FindRecentList(const AttributeDraftEntry* attributes, std::size_t count,
                                         std::size_t key) const {
  const RecentList* set = &recentLists_[key % (kRecentLists / 2) * 2];
  for (const RecentList* recent = set; recent != set + 2; ++recent) {
    if (recent->list && recent->key == key && SameAttributes(recent->list, attributes, count)) {
      return recent->list;
    }
  }
  return nullptr;
}

// An attribute list is kept in the attribute arena as [4 zero bytes]
// [count: 4 bytes][the entries]. Clear walks the arena from list to list to
// destroy the values.
void CXmlDocument::SetAttributes(CXmlNode* element, const AttributeDraftEntry* attributes,
                                 std::size_t count) {
  static_assert(XmlAttributeList::kHeaderBytes % alignof(XmlAttributeEntry) == 0 &&
                sizeof(XmlAttributeEntry) % XmlArena::kAlignment == 0);
  if (count == 0) return;
  if (count > std::uint32_t(-1)) throw std::bad_alloc();
  const std::size_t key = KeyOf(attributes, count);
  const char* list = FindRecentList(attributes, count, key);
  if (!list) {
    char* block = static_cast<char*>(attributeArena_.Allocate(XmlAttributeList::kHeaderBytes +
                                                              count * sizeof(XmlAttributeEntry)));
    const std::uint32_t zero = 0, storedCount = static_cast<std::uint32_t>(count);
    std::memcpy(block, &zero, sizeof zero);
    std::memcpy(block + 4, &storedCount, sizeof storedCount);
    XmlAttributeEntry* entries =
        reinterpret_cast<XmlAttributeEntry*>(block + XmlAttributeList::kHeaderBytes);
    // Every pair is made before a value is copied, which may throw: the list
    // is then whole for Clear, and given to no element.
    for (std::size_t i = 0; i < count; ++i)
      new (entries + i) XmlAttributeEntry(attributes[i].first, std::string());
    for (std::size_t i = 0; i < count; ++i) {
      entries[i].second.assign(attributes[i].second.data(), attributes[i].second.size());
    }
    // The new list takes the set's first place; the one there moves on.
    RecentList* set = &recentLists_[key % (kRecentLists / 2) * 2];
    set[1] = set[0];
    set[0] = {key, block};
    list = block;
  }
  element->attributes.content_ = reinterpret_cast<std::uintptr_t>(list);
}

void CXmlDocument::Clear() {
  attributeArena_.ForEachUsedRange([](unsigned char* at, unsigned char* end) {
    while (at < end) {
      const std::size_t count = CountOf(reinterpret_cast<const char*>(at));
      XmlAttributeEntry* entries =
          reinterpret_cast<XmlAttributeEntry*>(at + XmlAttributeList::kHeaderBytes);
      for (std::size_t i = 0; i < count; ++i) entries[i].~XmlAttributeEntry();
      at += XmlAttributeList::kHeaderBytes + count * sizeof(XmlAttributeEntry);
    }
  });
  attributeArena_.Release();
  arena_.Release();
  std::string().swap(buffer_);
  for (RecentList& recent : recentLists_) recent = {};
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
  const std::string* found = element ? element->FindAttribute(attribute) : nullptr;
  if (!found) return false;
  value = *found;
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
