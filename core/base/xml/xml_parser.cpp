// The in-place parser behind CXmlDocument.
//
// One pass over the buffer. Names, texts and values are tokens of the
// buffer: a token without entities is used where it lies, one with entities
// is decoded in place (the output never runs ahead of the input, so nothing
// after the token is touched). Names go to the atom table; texts and values
// stay where they lie, cut out with a NUL, in the buffer that the document
// keeps.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/base/xml/xml_bytes.h"
#include "core/base/xml/xml_document.h"
#include "core/base/xml/xml_entity_match.h"
#include "core/base/xml/xml_run_scan.h"

namespace core {

namespace {

// TAB, LF, CR and space: what the parser skips and trims.
class BlankSet {
 public:
  constexpr BlankSet() : blank_() {
    blank_[static_cast<unsigned char>('\t')] = blank_[static_cast<unsigned char>('\n')] = true;
    blank_[static_cast<unsigned char>('\r')] = blank_[static_cast<unsigned char>(' ')] = true;
  }
  bool operator()(char c) const { return blank_[static_cast<unsigned char>(c)]; }

 private:
  bool blank_[256];
};

constexpr BlankSet IsBlank;

char* SkipBlanks(char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

// The next occurrence of text at or after p, or the end of the text.
char* FindOrEnd(char* p, const char* text) {
  char* found = std::strstr(p, text);
  return found ? found : p + std::strlen(p);
}

// Behind the next ">" at or after p, or the end of the text.
char* PastNextClose(char* p) {
  char* found = std::strchr(p, '>');
  return found ? found + 1 : p + std::strlen(p);
}

// How a token reader treats each byte: one that ends the token (NUL always
// does), the "&" that may start an entity, or one that is copied.
class StopSet {
 public:
  enum Kind : unsigned char { kCopy, kStop, kEntity };

  constexpr explicit StopSet(const char* stops) : kinds_() {
    kinds_[static_cast<unsigned char>('&')] = kEntity;
    for (; *stops; ++stops) kinds_[static_cast<unsigned char>(*stops)] = kStop;
    kinds_[0] = kStop;
  }
  Kind operator[](char c) const { return static_cast<Kind>(kinds_[static_cast<unsigned char>(c)]); }

 private:
  unsigned char kinds_[256];
};

// The token readers of the parser, one per place in the markup.
constexpr StopSet kTextStops("<");
constexpr StopSet kNameStops(" \t\r\n/>");
constexpr StopSet kEndTagStops(" \t\r\n>");
constexpr StopSet kAttributeNameStops("= \t\r\n");
constexpr StopSet kDoubleQuotedStops("\"");
constexpr StopSet kSingleQuotedStops("'");
constexpr StopSet kUnquotedStops(" />");

// A token: its characters [begin, end), decoded, and where the byte that
// ended it lies (a stop character, or the NUL at the end of the text).
struct Token {
  char* begin;
  char* end;
  char* stop;
  bool decoded = false;  // it held an "&"

  std::string_view Text() const { return {begin, static_cast<std::size_t>(end - begin)}; }
  // Where reading goes on: behind the stop character, or at the end.
  char* Next() const { return *stop != '\0' ? stop + 1 : stop; }
};

// The first byte at or after p that the stop set does not copy.
inline char* SkipCopies(const StopSet& stops, char* p) {
  // Four bytes a step while they are all copied (the NUL stops every step).
  while (stops[p[0]] == StopSet::kCopy && stops[p[1]] == StopSet::kCopy &&
         stops[p[2]] == StopSet::kCopy && stops[p[3]] == StopSet::kCopy) {
    p += 4;
  }
  while (stops[*p] == StopSet::kCopy) ++p;
  return p;
}

// The rest of a token from in, the first byte that is not copied, decoding
// entities in place. runEnd(p) is the first byte at or after p that the stop
// set does not copy; limit is the buffer's NUL, or null when not known.
template <class RunEnd>
Token DecodeToken(const StopSet& stops, char* begin, char* in, const char* limit, RunEnd runEnd) {
  char* out = in;
  while (stops[*in] == StopSet::kEntity) {
    char character = '&';
    in += 1 + MatchEntity(in + 1, limit, character);
    *out++ = character;
    char* end = runEnd(in);
    MoveShortRun(out, in, end - in);
    out += end - in;
    in = end;
  }
  return {begin, out, in, true};
}

// A token of any stop set, for ReadToken.
Token ScanToken(const StopSet& stops, char* begin) {
  const auto runEnd = [&stops](char* p) { return SkipCopies(stops, p); };
  char* in = runEnd(begin);
  if (stops[*in] == StopSet::kStop) return {begin, in, in};  // nothing to decode
  return DecodeToken(stops, begin, in, nullptr, runEnd);
}

// The attributes of one start tag while it is read. A repeated name keeps
// its first place and takes the last value; a tag with many attributes finds
// the repeated ones through an index rather than by comparing with each.
class AttributeCollector {
 public:
  void Clear() {
    count_ = 0;
    if (!spilled_.empty()) spilled_.clear();
    if (!index_.empty()) index_.clear();
  }

  __attribute__((always_inline)) void Set(XmlAtom attribute, const char* value,
                                          std::size_t length) {
    if (count_ >= kLinearSearchMax) {
      SetThroughIndex(attribute, value, length);
      return;
    }
    XmlAttributeDraft* drafts = MutableDrafts();
    for (std::size_t at = 0; at < count_; ++at) {
      if (drafts[at].name == attribute) {
        drafts[at].value = value;
        drafts[at].length = length;
        return;
      }
    }
    Add(attribute, value, length);
  }

  const XmlAttributeDraft* Drafts() const {
    return count_ <= kFirstDrafts ? first_ : spilled_.data();
  }
  std::size_t Count() const { return count_; }

 private:
  // The drafts of a tag lie in first_ while they fit there (no allocation
  // for a usual tag), then all in spilled_.
  static constexpr std::size_t kFirstDrafts = 16;
  static constexpr std::size_t kLinearSearchMax = 16;

  XmlAttributeDraft* MutableDrafts() { return count_ <= kFirstDrafts ? first_ : spilled_.data(); }

  // Field by field: a draft made on the stack and copied whole would be
  // stored in halves and loaded at once, which the processor cannot forward.
  void Add(XmlAtom attribute, const char* value, std::size_t length) {
    XmlAttributeDraft* entry;
    if (count_ < kFirstDrafts) {
      entry = &first_[count_];
    } else {
      if (count_ == kFirstDrafts) spilled_.assign(first_, first_ + kFirstDrafts);
      entry = &spilled_.emplace_back();
    }
    entry->name = attribute;
    entry->value = value;
    entry->length = length;
    ++count_;
  }

  __attribute__((noinline)) void SetThroughIndex(XmlAtom attribute, const char* value,
                                                 std::size_t length) {
    XmlAttributeDraft* drafts = MutableDrafts();
    if (index_.empty()) {
      for (std::size_t at = 0; at < count_; ++at) index_.emplace(drafts[at].name, at);
    }
    const auto [found, added] = index_.emplace(attribute, count_);
    if (!added) {
      drafts[found->second].value = value;
      drafts[found->second].length = length;
      return;
    }
    Add(attribute, value, length);
  }

  XmlAttributeDraft first_[kFirstDrafts];
  std::size_t count_ = 0;
  std::vector<XmlAttributeDraft> spilled_;
  std::unordered_map<XmlAtom, std::size_t> index_;  // used beyond kLinearSearchMax names
};

}  // namespace

class XmlParser {
 public:
  // limit: the NUL that ends the buffer (the text may end earlier, at its
  // first NUL).
  XmlParser(CXmlDocument& document, const char* limit) : document_(document), limit_(limit) {
    ClearTable(recentNames_);
  }

  // One loop for the whole nesting: open is the element whose content is
  // read, its end tag goes back to its parent. The stack is that of the tree.
  bool ParseChildren(CXmlNode* parent, char*& cursor, int depth) {
    CXmlNode* open = parent;
    // What the next element's name is predicted from: the name of open's
    // last child, or (first) open's own name while it has none.
    XmlAtom before = open->lastChild ? open->lastChild->name : open->name;
    bool first = open->lastChild == nullptr;
    char* p = cursor;
    for (;;) {
      // The text up to the next "<"; most often only the blanks between two
      // tags, which make no node.
      p = SkipBlanks(p);
      if (*p != '<') {
        if (*p == '\0') break;
        const Token text = ReadRun<'<'>(kTextStops, p);
        // Not empty: its first byte is neither blank nor a stop, and an
        // entity decodes to a character that is not blank.
        char* end = text.end;
        while (IsBlank(end[-1])) --end;
        const std::size_t length = end - text.begin;
        const char stop = *text.stop;  // read before the text's NUL may overwrite it
        p = text.stop;
        document_.AppendBufferText(open, text.begin, length);
        before = document_.textAtom_;
        first = false;
        if (stop == '\0') break;
      }
      ++p;  // behind the "<"

      if (p[0] == '!' && p[1] == '-' && p[2] == '-') {
        p = PastNextClose(FindOrEnd(p + 3, "--"));
        continue;
      }

      if (*p == '/') {
        const Token name = ReadName<kEndTagStops>(SkipBlanks(p + 1));
        const std::string_view endName = name.Text();
        const char stop = *name.stop;
        p = name.Next();
        // Equal text means the same atom, already in the table; only a
        // mismatch needs the lookup (which adds the name).
        if (!open->name || open->name->size() != endName.size() ||
            !SameNameBytes(open->name->data(), endName.data(), endName.size())) {
          if (document_.GetAtom(endName) != open->name) {
            cursor = p;
            return false;
          }
        }
        if (stop != '>' && stop != '\0') p = PastNextClose(p);
        if (open == parent) {
          cursor = p;
          return true;
        }
        before = open->name;  // the closed element is its parent's last child
        first = false;
        open = open->parent;
        --depth;
        continue;
      }

      if (*p == '?') {
        // From the "<" through the "?>". It stays where it lies when the "<"
        // is still there (no text before it was cut out with a NUL on it)
        // and a blank follows, which becomes its NUL; else it is copied, as
        // the byte behind the ">" is still to be read.
        char* start = p;
        p = FindOrEnd(p, "?>");
        if (*p) p += 2;
        if (start[-1] == '<' && IsBlank(*p)) {
          *p++ = '\0';
          document_.AppendTextNode(open, start - 1);
        } else {
          document_.AppendTextCopy(open, "<", {start, static_cast<std::size_t>(p - start)});
        }
        before = document_.textAtom_;
        first = false;
        continue;
      }

      XmlAtom& expected = elementNames_.At(before, first);
      Token name;
      XmlAtom elementName = expected;
      if (!NameAt<kNameStops>(elementName, p, name)) {
        name = ReadName<kNameStops>(p);
        elementName = Atom(name.Text());
        if (!name.decoded) expected = elementName;
      }
      CXmlNode* element = document_.AppendChild(open, elementName);
      before = elementName;
      first = false;
      char stop = *name.stop;
      p = name.Next();
      if (stop != '>' && stop != '/' && stop != '\0') stop = ReadAttributes(element, p);
      if (stop == '\0') break;
      if (stop == '/') {
        if (*p == '>') ++p;
        continue;
      }
      // stop == '>': the element has content.
      if (depth + 1 >= kMaxXmlDepth) {
        cursor = p;
        return false;
      }
      open = element;
      first = true;  // before is its name
      ++depth;
    }
    cursor = p;
    return true;
  }

 private:
  // A token that ends at kStop (or NUL): a text or a quoted value. Its
  // first run is searched for as a long one; the runs between entities are
  // short.
  template <char kStop>
  Token ReadRun(const StopSet& stops, char* begin) {
    char* in = FindRunEnd<kStop>(begin, limit_);
    if (*in != '&') return {begin, in, in};
    return DecodeToken(stops, begin, in, limit_,
                       [&stops](char* p) { return SkipCopies(stops, p); });
  }

  // A name or an unquoted value.
  template <const StopSet& kStops>
  Token ReadName(char* begin) {
    char* in = SkipCopies(kStops, begin);
    if (kStops[*in] == StopSet::kStop) return {begin, in, in};
    return DecodeToken(kStops, begin, in, limit_, [](char* p) { return SkipCopies(kStops, p); });
  }

  // Reads attributes after a tag name that ended at white space, up to the
  // character that closes the tag, and gives them to the element. Returns
  // that character ('/' or '>', p is then behind it) or NUL at the end of
  // the text. The values point into the buffer; in the document's own
  // buffer each is cut out with a NUL once the byte that ended it was read.
  char ReadAttributes(CXmlNode* element, char*& p) {
    attributes_.Clear();
    const char stop = ReadAttributeDraft(element->name, p);
    document_.SetAttributes(element, attributes_.Drafts(), attributes_.Count());
    return stop;
  }

  __attribute__((always_inline)) char ReadAttributeDraft(XmlAtom elementName, char*& p) {
    XmlAtom previous = elementName;  // what the next attribute's name follows
    bool first = true;
    for (;;) {
      p = SkipBlanks(p);
      if (*p == '\0') return '\0';
      if (*p == '/' || *p == '>') return *p++;

      XmlAtom& expected = attributeNames_.At(previous, first);
      Token name;
      XmlAtom attribute = expected;
      const bool known = NameAt<kAttributeNameStops>(attribute, p, name);
      if (!known) name = ReadName<kAttributeNameStops>(p);
      const char nameStop = *name.stop;
      p = name.Next();
      if (nameStop == '\0') return '\0';
      if (!known) {
        attribute = Atom(name.Text());
        if (!name.decoded) expected = attribute;
      }
      previous = attribute;
      first = false;
      if (nameStop != '=') {
        p = SkipBlanks(p);
        if (*p) ++p;  // the "="
      }
      p = SkipBlanks(p);

      if (*p == '"' || *p == '\'') {
        const Token value = *p == '"' ? ReadRun<'"'>(kDoubleQuotedStops, p + 1)
                                      : ReadRun<'\''>(kSingleQuotedStops, p + 1);
        p = value.Next();
        CutValue(value);
        attributes_.Set(attribute, value.begin, value.end - value.begin);
        continue;
      }
      const Token value = ReadName<kUnquotedStops>(p);
      const char valueStop = *value.stop;
      p = value.Next();
      CutValue(value);
      if (valueStop == ' ') {
        attributes_.Set(attribute, value.begin, value.end - value.begin);
      } else if (valueStop == '/' || valueStop == '>') {
        // The value ends the tag: keep both the value and what follows.
        attributes_.Set(attribute, value.begin, value.end - value.begin);
        return valueStop;
      }
    }
  }

  // Ends a value with a NUL, where its stop byte (already read) or a byte
  // its entities freed lies.
  static void CutValue(const Token& value) { *value.end = '\0'; }

  // Whether the expected name lies at begin as a whole token of kStops;
  // then token is it. Valid for names learnt from tokens of the same stop
  // set read without an entity: their bytes are all ones the stop set
  // copies, so a scan would end right behind them.
  template <const StopSet& kStops>
  bool NameAt(XmlAtom expected, char* begin, Token& token) const {
    if (!expected) return false;
    const std::size_t n = expected->size();
    if (static_cast<std::size_t>(limit_ - begin) < n ||
        !SameNameBytes(expected->data(), begin, n) || kStops[begin[n]] != StopSet::kStop) {
      return false;
    }
    token = {begin, begin + n, begin + n};
    return true;
  }

  // The name that followed a name the last time: a document repeats its
  // structure, so the name met at a place is mostly the one met there
  // before, and is then only compared where it lies. Keyed by the name
  // before (the previous sibling or attribute) or, first, by the name of
  // the element it is in.
  class NamesThatFollow {
   public:
    NamesThatFollow() { ClearTable(names_); }

    XmlAtom& At(XmlAtom before, bool first) {
      const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(before) + (first ? 1 : 0);
      return names_[(key ^ (key >> 7) ^ (key >> 13)) % kNames];
    }

   private:
    static constexpr std::size_t kNames = 32;
    XmlAtom names_[kNames];
  };

  // The atom of a name, looked up in the table only when the recent names
  // do not hold it: a document repeats a few names many times.
  XmlAtom Atom(std::string_view name) {
    const std::size_t n = name.size();
    const std::size_t slot = n == 0 ? 0
                                    : (n * 7 + static_cast<unsigned char>(name[0]) * 3 +
                                       static_cast<unsigned char>(name[n - 1])) %
                                          kRecentNames;
    XmlAtom& recent = recentNames_[slot];
    if (recent && recent->size() == n && SameNameBytes(recent->data(), name.data(), n)) {
      return recent;
    }
    recent = document_.GetAtom(name);
    return recent;
  }

  static constexpr std::size_t kRecentNames = 32;

  CXmlDocument& document_;
  const char* const limit_;
  AttributeCollector attributes_;
  XmlAtom recentNames_[kRecentNames];  // cleared by the constructor
  NamesThatFollow elementNames_;    // learnt from start tags (kNameStops)
  NamesThatFollow attributeNames_;  // learnt from attribute names (kAttributeNameStops)
};

char ReadToken(char*& cursor, const char* stopSet, int& count) {
  const StopSet stops(stopSet);
  const Token token = ScanToken(stops, cursor);
  const char stop = *token.stop;  // read before the NUL may overwrite it
  cursor = token.Next();
  *token.end = '\0';
  // Every entity decodes to one character that is not blank.
  count = 0;
  for (const char* at = token.begin; at != token.end; ++at) {
    if (!IsBlank(*at)) ++count;
  }
  return stop;
}

// An attribute list is kept in the arena as [4 zero bytes][count: 4 bytes]
// [the entries].
__attribute__((always_inline)) inline void CXmlDocument::SetAttributes(
    CXmlNode* element, const XmlAttributeDraft* attributes, std::size_t count) {
  static_assert(XmlAttributeList::kHeaderBytes % alignof(XmlAttributeEntry) == 0 &&
                sizeof(XmlAttributeEntry) % XmlArena::kAlignment == 0 &&
                std::is_trivially_destructible_v<XmlAttributeEntry>);
  if (count == 0) return;
  if (count > std::uint32_t(-1)) throw std::bad_alloc();
  char* list = static_cast<char*>(
      arena_.Allocate(XmlAttributeList::kHeaderBytes + count * sizeof(XmlAttributeEntry)));
  const std::uint32_t zero = 0;
  const std::uint32_t made = static_cast<std::uint32_t>(count);
  std::memcpy(list, &zero, sizeof zero);
  std::memcpy(list + 4, &made, sizeof made);
  XmlAttributeEntry* entries = ListEntriesOf(list);
  for (std::size_t i = 0; i < count; ++i) {
    XmlAttributeEntry* entry = new (entries + i) XmlAttributeEntry(attributes[i].name, XmlText{});
    entry->second.content_ =
        attributes[i].length != 0 ? reinterpret_cast<std::uintptr_t>(attributes[i].value) : 0;
  }
  element->attributes.content_ = reinterpret_cast<std::uintptr_t>(list);
}

bool CXmlDocument::LoadFromText(std::string text) {
  Clear();
  // The document keeps the text: its text nodes point into it. The
  // string's own terminating NUL ends the buffer.
  buffer_ = std::move(text);
  char* cursor = buffer_.data();
  XmlParser parser(*this, cursor + buffer_.size());
  return parser.ParseChildren(this, cursor, 0);
}

}  // namespace core
