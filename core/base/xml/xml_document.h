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

#include "core/base/xml/xml_arena.h"

namespace core {

class XmlParser;

// A name of a document: its bytes (no NUL among them, a NUL behind them),
// which follow the object itself in the document's table of names. Reads
// like a const std::string.
class XmlName {
 public:
  XmlName(const XmlName&) = delete;
  XmlName& operator=(const XmlName&) = delete;

  const char* c_str() const { return reinterpret_cast<const char*>(this + 1); }
  const char* data() const { return c_str(); }
  std::size_t size() const { return size_; }
  std::size_t length() const { return size_; }
  bool empty() const { return size_ == 0; }
  const char* begin() const { return c_str(); }
  const char* end() const { return c_str() + size_; }
  operator std::string_view() const { return {c_str(), size_}; }
  operator std::string() const { return std::string(c_str(), size_); }

 private:
  friend class CNvxAtomProvider;
  XmlName(std::size_t size, std::size_t hash) : size_(size), hash_(hash) {}

  std::size_t size_;
  std::size_t hash_;  // for the table
};

inline bool operator==(const XmlName& a, std::string_view b) { return std::string_view(a) == b; }
inline bool operator!=(const XmlName& a, std::string_view b) { return !(a == b); }
inline bool operator==(std::string_view a, const XmlName& b) { return b == a; }
inline bool operator!=(std::string_view a, const XmlName& b) { return !(b == a); }
inline std::string operator+(std::string a, const XmlName& b) { return a.append(b.data(), b.size()); }
inline std::string operator+(const XmlName& a, std::string_view b) {
  return std::string(a).append(b.data(), b.size());
}

// An interned name; two names of one document are equal exactly when their
// atoms are. Valid as long as the document lives.
using XmlAtom = const XmlName*;

// The document's table of names. Looking a name up adds it.
class CNvxAtomProvider {
 public:
  CNvxAtomProvider();
  CNvxAtomProvider(const CNvxAtomProvider&) = delete;
  CNvxAtomProvider& operator=(const CNvxAtomProvider&) = delete;

  XmlAtom GetAtom(std::string_view name);
  // For tests: whether the name is in the table, without adding it.
  bool Contains(std::string_view name) const;

 private:
  std::size_t SlotOf(std::string_view name, std::size_t hash) const;
  void Grow();

  // The table and the first names start inside the provider: a document of
  // few names allocates nothing here. The names stay where they are until
  // the provider goes.
  static constexpr std::size_t kFirstSlots = 64;

  XmlAtom firstSlots_[kFirstSlots];  // cleared by the constructor
  std::unique_ptr<XmlAtom[]> grownSlots_;
  XmlAtom* slots_ = firstSlots_;  // open addressing; a power of two, at most half used; null: free
  std::size_t slotCount_ = kFirstSlots;
  std::size_t nameCount_ = 0;
  BasicXmlArena<512> names_;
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

// An attribute: its name and its value, a text kept by the document like a
// text node's (possibly empty).
using XmlAttributeEntry = std::pair<XmlAtom, XmlText>;

// The attributes of an element in the order of their first appearance, kept
// by the document; empty for a text node. Reads like a const
// std::vector<XmlAttributeEntry>.
class XmlAttributeList {
 public:
  // [4 zero bytes][count: 4 bytes][entries]
  static constexpr std::size_t kHeaderBytes = 8;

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

  const XmlText* FindAttribute(XmlAtom attribute) const;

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
  // Provided, not defaulted here: a value-initialised document (`{}`,
  // std::make_unique, std::optional::emplace) would otherwise be zeroed
  // whole first, its first arena block and names included.
  CXmlDocument();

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

  CNvxAtomProvider atoms;

 private:
  friend class XmlParser;

  // Drops every node and the text they were read from.
  void Clear();

  // A new last child of parent.
  CXmlNode* AppendChild(CXmlNode* parent, XmlAtom childName) {
    return Link(parent, new (arena_.Allocate(sizeof(CXmlNode))) CXmlNode, childName);
  }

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

  // Gives the element the attributes of the parser's draft of its start
  // tag, whose values lie in buffer_, each cut out with a NUL (defined with
  // the parser, whose hot path it is).
  void SetAttributes(CXmlNode* element, const XmlAttributeDraft* attributes, std::size_t count);

  // An attribute list's entries.
  static XmlAttributeEntry* ListEntriesOf(const char* list) {
    return reinterpret_cast<XmlAttributeEntry*>(const_cast<char*>(list) +
                                                XmlAttributeList::kHeaderBytes);
  }

  std::string buffer_;  // the text of the last load, which text nodes point into
  XmlArena arena_;      // nodes, copied texts and attribute lists
  XmlAtom textAtom_ = nullptr;
};

inline CXmlDocument::CXmlDocument() = default;

// Parser steps, exposed for the tests.
//
// Reads from cursor up to the end of the text or a character of stopSet,
// decoding entities in place, and cuts the token out with a NUL. Returns the
// stop character (the cursor is then behind it) or NUL at the end of the
// text. count = characters other than TAB, LF, CR and space.
char ReadToken(char*& cursor, const char* stopSet, int& count);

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
