#include "core/base/xml/xml_document.h"

#include <algorithm>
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
  const std::size_t mask = slotCount_ - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (!slot.atom || (slot.hash == hash && slot.atom->size() == name.size() &&
                       SameNameBytes(slot.atom->data(), name.data(), name.size()))) {
      return at;
    }
  }
}

void CNvxAtomProvider::Grow() {
  std::unique_ptr<Slot[]> grown(new Slot[slotCount_ * 2]());
  const Slot* old = slots_;
  const std::size_t oldCount = slotCount_;
  slots_ = grown.get();
  slotCount_ *= 2;
  for (std::size_t at = 0; at < oldCount; ++at) {
    if (old[at].atom) slots_[SlotOf(*old[at].atom, old[at].hash)] = old[at];
  }
  grownSlots_ = std::move(grown);  // and the table before, if it was grown too, goes
}

CNvxAtomProvider::~CNvxAtomProvider() {
  const std::size_t made = std::min(nameCount_, kFirstChunkNames);
  for (std::size_t at = 0; at < made; ++at) {
    std::launder(reinterpret_cast<std::string*>(firstNames_) + at)->~basic_string();
  }
}

std::string* CNvxAtomProvider::StoreName(std::string_view name) {
  std::string* stored;
  if (nameCount_ < kFirstChunkNames) {
    stored =
        new (firstNames_ + nameCount_ * sizeof(std::string)) std::string(name.data(), name.size());
  } else {
    const std::size_t inChunks = nameCount_ - kFirstChunkNames;
    if (inChunks % kChunkNames == 0) {
      chunks_.push_back(std::make_unique<std::string[]>(kChunkNames));
    }
    stored = &chunks_.back()[inChunks % kChunkNames];
    stored->assign(name.data(), name.size());
  }
  ++nameCount_;
  return stored;
}

XmlAtom CNvxAtomProvider::GetAtom(std::string_view name) {
  const std::size_t hash = HashName(name);
  std::size_t at = SlotOf(name, hash);
  if (slots_[at].atom) return slots_[at].atom;
  if ((nameCount_ + 1) * 2 > slotCount_) {
    Grow();
    at = SlotOf(name, hash);
  }
  std::string* stored = StoreName(name);
  slots_[at] = {hash, stored};
  return stored;
}

bool CNvxAtomProvider::Contains(std::string_view name) const {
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

void CXmlDocument::SetAttributes(
    CXmlNode* element, const std::vector<std::pair<XmlAtom, std::string_view>>& attributes) {
  std::vector<XmlAttributeDraft> drafts;
  drafts.reserve(attributes.size());
  for (const auto& attribute : attributes) {
    drafts.push_back({attribute.first, attribute.second.data(), attribute.second.size()});
  }
  SetAttributes(element, drafts.data(), drafts.size());
}

void CXmlDocument::DestroyAttributeLists() {
  while (lastAttributeList_) {
    const std::size_t count = ListCountOf(lastAttributeList_);
    XmlAttributeEntry* entries = ListEntriesOf(lastAttributeList_);
    for (std::size_t i = 0; i < count; ++i) entries[i].~XmlAttributeEntry();
    std::memcpy(&lastAttributeList_, lastAttributeList_ + 8, sizeof lastAttributeList_);
  }
}

void CXmlDocument::Clear() {
  if (arena_.Empty() && buffer_.empty()) return;  // nothing loaded
  DestroyAttributeLists();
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
