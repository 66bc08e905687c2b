#pragma once
// The client's small XML reader, for the distribution table and the update
// server's documents. It works on 8-bit text in the ANSI code page (932 on
// the client's machines), parses a whole buffer in place into a tree, and
// knows elements, attributes, text, comments (dropped), declarations and the
// five entities &amp; &lt; &gt; &apos; &quot;. It validates only the pairing
// of end tags. Element and attribute names are interned per document and
// compared by identity.
//
// Portable: the file loading is in xml_document_win.cpp.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/xml/xml_arena.h"

namespace core {

class XmlParser;

// An interned name; two names of one document are equal exactly when their
// atoms are. Valid as long as the document lives.
using XmlAtom = const std::string*;

// The document's table of names. Looking a name up adds it.
class CNvxAtomProvider {
 public:
  CNvxAtomProvider() = default;
  CNvxAtomProvider(const CNvxAtomProvider&) = delete;
  CNvxAtomProvider& operator=(const CNvxAtomProvider&) = delete;
  ~CNvxAtomProvider();

  XmlAtom GetAtom(std::string_view name);
  // For tests: whether the name is in the table, without adding it.
  bool Contains(std::string_view name) const;

 private:
  struct Slot {  // all zero: free
    std::size_t hash;
    XmlAtom atom;  // null: the slot is free
  };
  std::size_t SlotOf(std::string_view name, std::size_t hash) const;
  void Grow();
  // A new name with the text, counted.
  std::string* StoreName(std::string_view name);

  // The table starts inside the provider, and so do the first names (made
  // as they are needed): a document of few names allocates nothing here.
  // The strings stay where they are.
  static constexpr std::size_t kFirstSlots = 64;
  static constexpr std::size_t kFirstChunkNames = 16;
  static constexpr std::size_t kChunkNames = 64;

  Slot firstSlots_[kFirstSlots] = {};
  std::unique_ptr<Slot[]> grownSlots_;
  Slot* slots_ = firstSlots_;  // open addressing; a power of two, at most half used
  std::size_t slotCount_ = kFirstSlots;
  alignas(std::string) unsigned char firstNames_[kFirstChunkNames * sizeof(std::string)];
  std::vector<std::unique_ptr<std::string[]>> chunks_;
  std::size_t nameCount_ = 0;
};

// A node's text and its attribute list share one word: a node is either a
// text or declaration node (text) or an element (attributes), never both.
// The word is 0 for neither, or the address of the text's first character,
// or the address of the attribute list, which starts with a zero byte, as
// no text does (a node's text is never empty).

// The text of a text or declaration node: bytes without NUL, kept by the
// document and NUL-terminated; empty for an element. Reads like a const
// std::string.
class XmlText {
 public:
  const char* c_str() const {
    // An attribute list reads as the empty text: its first byte is a zero.
    return content_ ? reinterpret_cast<const char*>(content_) : "";
  }
  const char* data() const { return c_str(); }
  std::size_t size() const { return std::strlen(c_str()); }
  std::size_t length() const { return size(); }
  bool empty() const { return *c_str() == '\0'; }
  const char* begin() const { return c_str(); }
  const char* end() const { return c_str() + size(); }
  operator std::string_view() const { return c_str(); }
  operator std::string() const { return c_str(); }

 private:
  friend class CXmlDocument;
  std::uintptr_t content_;  // the node's shared word; see above
};

inline bool operator==(const XmlText& a, const XmlText& b) {
  return std::string_view(a) == std::string_view(b);
}
inline bool operator!=(const XmlText& a, const XmlText& b) { return !(a == b); }
inline bool operator==(const XmlText& a, std::string_view b) { return std::string_view(a) == b; }
inline bool operator!=(const XmlText& a, std::string_view b) { return !(a == b); }
inline bool operator==(std::string_view a, const XmlText& b) { return b == a; }
inline bool operator!=(std::string_view a, const XmlText& b) { return !(b == a); }
inline std::string operator+(std::string a, const XmlText& b) { return a.append(b.c_str()); }
inline std::string operator+(const XmlText& a, std::string_view b) {
  return std::string(a).append(b.data(), b.size());
}

using XmlAttributeEntry = std::pair<XmlAtom, std::string>;

// The attributes of an element in the order of their first appearance, kept
// by the document; empty for a text node. Reads like a const
// std::vector<XmlAttributeEntry>. Elements with the same attributes and
// values may share one list.
class XmlAttributeList {
 public:
  // [4 zero bytes][count: 4 bytes][the list made before: 8 bytes][entries]
  static constexpr std::size_t kHeaderBytes = 16;

  const XmlAttributeEntry* begin() const { return First(); }
  const XmlAttributeEntry* end() const { return First() + size(); }
  std::size_t size() const {
    std::uint32_t count = 0;
    if (IsList()) std::memcpy(&count, reinterpret_cast<const char*>(content_) + 4, sizeof count);
    return count;
  }
  bool empty() const { return size() == 0; }
  const XmlAttributeEntry& operator[](std::size_t index) const { return First()[index]; }

 private:
  friend class CXmlDocument;
  bool IsList() const { return content_ && *reinterpret_cast<const char*>(content_) == '\0'; }
  const XmlAttributeEntry* First() const {
    return IsList() ? reinterpret_cast<const XmlAttributeEntry*>(content_ + kHeaderBytes) : nullptr;
  }
  std::uintptr_t content_;  // the node's shared word, as in XmlText
};

// One node of the tree: an element (name = its tag), a text node or a
// declaration (both named "#text", with their text). The document keeps
// every node; they live as long as it and until it loads again.
struct CXmlNode {
  CXmlNode() = default;
  CXmlNode(const CXmlNode&) = delete;
  CXmlNode& operator=(const CXmlNode&) = delete;

  const std::string* FindAttribute(XmlAtom attribute) const;

  CXmlNode* prev = nullptr;
  CXmlNode* next = nullptr;
  CXmlNode* parent = nullptr;
  int childCount = 0;
  CXmlNode* firstChild = nullptr;
  CXmlNode* lastChild = nullptr;
  XmlAtom name = nullptr;  // null for the document itself
  union {
    XmlText text{};               // text and declaration nodes only
    XmlAttributeList attributes;  // elements only
  };
};

// One attribute of a start tag while the parser reads it: its name and
// where its value lies.
struct XmlAttributeDraft {
  XmlAtom name;
  const char* value;
  std::size_t length;
};

// Nesting deeper than this is taken for a broken or hostile document.
constexpr int kMaxXmlDepth = 256;

// Longest name in a FindElement path, in bytes.
constexpr std::size_t kMaxXmlPathNameBytes = 1023;

static_assert(alignof(CXmlNode) <= XmlArena::kAlignment &&
              alignof(XmlAttributeEntry) <= XmlArena::kAlignment);

class CXmlDocument : public CXmlNode {
 public:
  CXmlDocument() = default;
  ~CXmlDocument() { DestroyAttributeLists(); }

  XmlAtom GetAtom(std::string_view name) { return atoms.GetAtom(name); }

  // Replaces the document's nodes by those parsed from the text. False for a
  // malformed document (an end tag that does not close the open element,
  // nesting deeper than kMaxXmlDepth); the nodes read before the fault stay.
  bool LoadFromText(std::string text);

#ifdef _WIN32
  // Reads the whole file (writes by others denied while it is read) and
  // parses it. Throws CFileException when the file cannot be opened. False
  // for a file of 4 GiB or more, a file that cannot be read completely, or a
  // malformed document.
  bool LoadFromFile(const std::wstring& path);
  // The same for an open file, read from its start.
  bool LoadFromStream(void* fileHandle);
#endif

  // Follows a path of element names separated by backslashes from start:
  // at each step the first child of that name. Null when a step finds none
  // or start is null; start itself for an empty path.
  CXmlNode* FindElement(CXmlNode* start, std::string_view path);

  // Building the tree (the parser's side). A new last child of parent.
  CXmlNode* AppendChild(CXmlNode* parent, XmlAtom childName) {
    return Link(parent, new (arena_.Allocate(sizeof(CXmlNode))) CXmlNode, childName);
  }
  // A new last child of parent named "#text" with a copy of the text.
  void AppendText(CXmlNode* parent, std::string_view text) { AppendTextCopy(parent, text, {}); }
  // Gives the element copies of the attributes; a repeated name keeps its
  // first place and takes the last value.
  void SetAttributes(CXmlNode* element,
                     const std::vector<std::pair<XmlAtom, std::string_view>>& attributes);

  CNvxAtomProvider atoms;

 private:
  friend class XmlParser;

  // Drops every node and the text they were read from.
  void Clear();
  // Destroys the values of every attribute list (their memory stays).
  void DestroyAttributeLists();

  CXmlNode* Link(CXmlNode* parent, CXmlNode* child, XmlAtom childName) {
    child->name = childName;
    child->parent = parent;
    child->prev = parent->lastChild;
    if (parent->lastChild) {
      parent->lastChild->next = child;
    } else {
      parent->firstChild = child;
    }
    parent->lastChild = child;
    ++parent->childCount;
    return child;
  }

  // A new last child of parent named "#text" with the NUL-terminated text at
  // chars, which the document keeps; null or empty: no text.
  CXmlNode* AppendTextNode(CXmlNode* parent, const char* chars) {
    if (!textAtom_) textAtom_ = GetAtom("#text");
    CXmlNode* node = AppendChild(parent, textAtom_);
    if (chars && *chars) node->text.content_ = reinterpret_cast<std::uintptr_t>(chars);
    return node;
  }

  // A new last child of parent named "#text" whose text is the length bytes
  // at chars, which lie in buffer_ and are cut out of it with a NUL.
  void AppendBufferText(CXmlNode* parent, char* chars, std::size_t length) {
    chars[length] = '\0';
    AppendTextNode(parent, chars);
  }

  // A text node with a copy of first and second, one after the other.
  void AppendTextCopy(CXmlNode* parent, std::string_view first, std::string_view second);

  // The same for the parser's draft of a start tag's attributes (defined
  // with the parser, whose hot path it is).
  void SetAttributes(CXmlNode* element, const XmlAttributeDraft* attributes, std::size_t count);

  // An attribute list's count and entries.
  static std::size_t ListCountOf(const char* list) {
    std::uint32_t count;
    std::memcpy(&count, list + 4, sizeof count);
    return count;
  }
  static XmlAttributeEntry* ListEntriesOf(const char* list) {
    return reinterpret_cast<XmlAttributeEntry*>(const_cast<char*>(list) +
                                                XmlAttributeList::kHeaderBytes);
  }

  std::string buffer_;  // the text of the last load, which text nodes point into
  XmlArena arena_;      // nodes, copied texts and attribute lists
  const char* lastAttributeList_ = nullptr;  // the chain of lists, for Clear to destroy the values
  XmlAtom textAtom_ = nullptr;

  // Lists lately made, two for each set of keys of their attributes and
  // values: elements with the same attributes share a list.
  struct RecentList {
    std::uint64_t key;
    const char* list;  // null: the slot is free
  };
  static constexpr std::size_t kRecentListSets = 16;
  static constexpr std::size_t kRecentLists = 2 * kRecentListSets;
  RecentList recentLists_[kRecentLists] = {};
};

// Parser steps, exposed for the tests.
//
// Reads from cursor up to the end of the text or a character of stopSet,
// decoding entities in place, and cuts the token out with a NUL. Returns the
// stop character (the cursor is then behind it) or NUL at the end of the
// text. count = characters other than TAB, LF, CR and space.
char ReadToken(char*& cursor, const char* stopSet, int& count);

// Parses nodes into parent until parent's end tag (true), the end of the
// text (true) or a fault (false). depth is parent's nesting level.
bool ParseChildren(CXmlDocument& document, CXmlNode* parent, char*& cursor, int depth);

// Accessors.
bool GetAttribute(const CXmlNode* element, XmlAtom attribute, std::string& value);
// The value trimmed of white space and in wide text; false when absent or
// empty after trimming.
bool GetAttributeText(const CXmlNode* element, XmlAtom attribute, std::wstring& value);
// The trimmed value equals the trimmed text, byte for byte, case-sensitive.
bool AttributeEquals(const CXmlNode* element, XmlAtom attribute, const std::wstring& value);
// The text of the element's first child, in wide text and trimmed; false
// when the element has no child.
bool GetElementText(const CXmlNode* element, std::wstring& text);

}  // namespace core
