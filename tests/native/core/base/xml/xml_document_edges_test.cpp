// The reader at the edges of its scanning: texts, values and entities that
// end with the buffer or cross the sixteen-byte steps of the text search,
// quotes inside values, comments and markup it does not know, and documents
// that repeat attribute lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/xml/xml_document.h"

using namespace core;

namespace {

// A whole tree on one line: name, ":text", "[attributes]", "(children)".
std::string Tree(const CXmlNode* node) {
  std::string out;
  for (const CXmlNode* child = node->firstChild; child; child = child->next) {
    if (!out.empty()) out += ",";
    out += *child->name;
    if (!child->text.empty()) out += ":" + std::string(child->text);
    if (!child->attributes.empty()) {
      out += "[";
      for (std::size_t i = 0; i < child->attributes.size(); ++i) {
        const XmlAttributeEntry& attribute = child->attributes[i];
        out += (i ? "," : "") + *attribute.first + "=" + attribute.second;
      }
      out += "]";
    }
    if (child->firstChild) out += "(" + Tree(child) + ")";
  }
  return out;
}

struct Case {
  std::string xml;
  bool loads;
  std::string tree;
};

void ExpectTrees(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    CXmlDocument document;
    EXPECT_EQ(document.LoadFromText(c.xml), c.loads) << c.xml;
    EXPECT_EQ(Tree(&document), c.tree) << c.xml;
  }
}

std::string Repeat(char c, std::size_t count) { return std::string(count, c); }

TEST(XmlDocumentEdges, TextsOfEveryLengthUpToTheBufferEnd) {
  // Lengths across the sixteen-byte steps of the search, with the text last
  // in the buffer, before an end tag, and with blanks to trim on both sides.
  std::vector<Case> cases;
  for (std::size_t length = 1; length <= 40; ++length) {
    const std::string text = Repeat('t', length - 1) + "z";
    cases.push_back({"<a>" + text, true, "a(#text:" + text + ")"});
    cases.push_back({"<a>" + text + "</a>", true, "a(#text:" + text + ")"});
    cases.push_back({"<a> \r\n" + text + "\t \n", true, "a(#text:" + text + ")"});
    cases.push_back({"<a>" + text + " </a><b/>", true, "a(#text:" + text + "),b"});
    cases.push_back({"<a>" + Repeat(' ', length), true, "a"});
  }
  ExpectTrees(cases);
}

TEST(XmlDocumentEdges, EntitiesAtEveryPlaceOfAText) {
  // Each entity at each offset of a text of 40 bytes, and at each distance
  // from the buffer's end (where fewer bytes are left than the entity
  // comparison would otherwise read at once).
  struct Entity {
    std::string written;
    std::string decoded;
  };
  const Entity entities[] = {{"&amp;", "&"},  {"&lt;", "<"},    {"&gt;", ">"},
                             {"&apos;", "'"}, {"&quot;", "\""}, {"&#38;", "&#38;"}};
  std::vector<Case> cases;
  for (const Entity& entity : entities) {
    for (std::size_t before = 0; before <= 40; ++before) {
      const std::string head = Repeat('h', before);
      const std::string tail = Repeat('t', 40 - before);
      cases.push_back({"<a>" + head + entity.written + tail + "</a>", true,
                       "a(#text:" + head + entity.decoded + tail + ")"});
    }
    for (std::size_t after = 0; after <= 10; ++after) {
      const std::string tail = Repeat('t', after);
      cases.push_back(
          {"<a>x" + entity.written + tail, true, "a(#text:x" + entity.decoded + tail + ")"});
    }
  }
  ExpectTrees(cases);
}

TEST(XmlDocumentEdges, EntitiesCutShortStayAsWritten) {
  ExpectTrees({
      {"<a>x&am", true, "a(#text:x&am)"},
      {"<a>x&amp", true, "a(#text:x&amp)"},
      {"<a>x&amp;", true, "a(#text:x&)"},
      {"<a>x&", true, "a(#text:x&)"},
      {"<a>&lt</a>", true, "a(#text:&lt)"},
      {"<a>&quot</a>", true, "a(#text:&quot)"},
      {"<a>&ap;&apo;&apos</a>", true, "a(#text:&ap;&apo;&apos)"},
      {"<a>&AMP;&Lt;</a>", true, "a(#text:&AMP;&Lt;)"},
      {"<a>&&amp;;&amp;amp;</a>", true, "a(#text:&&;&amp;)"},
      {"<a>&amp;&lt;&gt;&apos;&quot;</a>", true, "a(#text:&<>'\")"},
      {"<a>&lt;b&gt;</a>", true, "a(#text:<b>)"},
      {"<a x='&lt' y=\"&gt;&\"/>", true, "a[x=&lt,y=>&]"},
      {"<a&amp;b>t</a&amp;b>", true, "a&b(#text:t)"},
      {"<a&amp;b>t</a&b>", true, "a&b(#text:t)"},
      {"<a&lt;>t</a&lt;>", true, "a<(#text:t)"},
  });
}

TEST(XmlDocumentEdges, ValuesWithTheOtherQuoteAndCutShort) {
  std::vector<Case> cases = {
      {"<a x='say \"hi\"' y=\"it's\"/>", true, "a[x=say \"hi\",y=it's]"},
      {"<a x='&quot;&apos;' y=\"&apos;&quot;\"/>", true, "a[x=\"',y='\"]"},
      {"<a x=\"a'b'c\" y='a\"b\"c'>t</a>", true, "a[x=a'b'c,y=a\"b\"c](#text:t)"},
      {"<a x=\"\" y=''/>", true, "a[x=,y=]"},
      {"<a x=\"open", true, "a[x=open]"},
      {"<a x='", true, "a[x=]"},
      {"<a x=\"1\" y='2", true, "a[x=1,y=2]"},
      {"<a x=\"1\"y='2'/>", true, "a[x=1,y=2]"},
      {"<a x = '1' y\t=\r\n\"2\" />", true, "a[x=1,y=2]"},
      {"<a x=\"<b>\"/><c/>", true, "a[x=<b>],c"},
  };
  // Values of every length up to the buffer's end, closed and open.
  for (std::size_t length = 0; length <= 40; ++length) {
    const std::string value = Repeat('v', length);
    cases.push_back({"<a x=\"" + value, true, "a[x=" + value + "]"});
    cases.push_back({"<a x='" + value + "'/>", true, "a[x=" + value + "]"});
    cases.push_back({"<a x=\"" + value + "&amp;\"/>", true, "a[x=" + value + "&]"});
  }
  ExpectTrees(cases);
}

TEST(XmlDocumentEdges, CommentsAndMarkupTheReaderDoesNotKnow) {
  ExpectTrees({
      {"<r><!-- a -- b -->x</r>", true, "r(#text:x)"},
      {"<r><!-- -- > y -->z</r>", true, "r(#text:y -->z)"},
      {"<r>a<!---->b</r>", true, "r(#text:a,#text:b)"},
      {"<r><!--", true, "r"},
      {"<r><!-- open --", true, "r"},
      {"<r><!- not a comment -></r>", true, "r(!-[not=comment])"},
      {"<r><![CDATA[x]]></r>", false, "r(![CDATA[x]])"},
      {"<r><!DOCTYPE r></r>", true, "r(!DOCTYPE)"},
  });
}

TEST(XmlDocumentEdges, NamesAtTheSamePlaceAsBeforeButWrittenOtherwise) {
  // A name met again where it was met before, but written with an entity
  // the first time or the second, or ending differently.
  ExpectTrees({
      {"<r><x&gt;y/></r><r><x>y z</x></r>", true, "r(x>y),r(x(#text:y z))"},
      {"<r><x&amp;lt;/></r><r><x&lt;/></r>", true, "r(x&lt;),r(x<)"},
      {"<r><x/></r><r><xy/></r><r><x y='1'/></r>", true, "r(x),r(xy),r(x[y=1])"},
      {"<r><item/><item/><itemx/><ite/></r>", true, "r(item,item,itemx,ite)"},
      {"<e a&amp;lt;='1'/><e a&lt;='2'/><e a&lt;b='3'/>", true, "e[a&lt;=1],e[a<=2],e[a<b=3]"},
      {"<e a='1' b='2'/><e a='1' bc='2'/><e a='1' b=2 /><e ab='1'/>", true,
       "e[a=1,b=2],e[a=1,bc=2],e[a=1,b=2],e[ab=1]"},
      {"<e a='1'/><e a", true, "e[a=1],e"},
  });
}

TEST(XmlDocumentEdges, DeclarationsNextToTexts) {
  ExpectTrees({
      {"<r>x<?pi a?>y</r>", true, "r(#text:x,#text:<?pi a?>,#text:y)"},
      {"<r>x&amp;<?pi?><?pj?></r>", true, "r(#text:x&,#text:<?pi?>,#text:<?pj?>)"},
      {"<?xml version=\"1.0\"?><r/>", true, "#text:<?xml version=\"1.0\"?>,r"},
      {"<r>x<?pi", true, "r(#text:x,#text:<?pi)"},
      {"<r><?pi ?", true, "r(#text:<?pi ?)"},
      // Kept where it lies: a blank behind it, its "<" not cut by a text.
      {"<?xml version=\"1.0\"?>\r\n<r/>", true, "#text:<?xml version=\"1.0\"?>,r"},
      {"<r>x <?pi a?> y</r>", true, "r(#text:x,#text:<?pi a?>,#text:y)"},
      {"<r>x<?pi?> y<?pj?>\t</r>", true, "r(#text:x,#text:<?pi?>,#text:y,#text:<?pj?>)"},
      {"<?pi?> ", true, "#text:<?pi?>"},
  });
}

TEST(XmlDocumentEdges, ManyAttributesKeepTheirFirstPlaceAndLastValue) {
  // More attributes than the first block of the document's memory holds,
  // and more than are searched one by one for a repeated name.
  std::string xml = "<a";
  std::string tree = "a[";
  for (int i = 0; i < 60; ++i) {
    xml += " n" + std::to_string(i) + "='" + std::to_string(i) + "'";
    tree += (i ? "," : "") + std::string("n") + std::to_string(i) + "=" +
            (i % 7 == 0 ? "again" + std::to_string(i) : std::to_string(i));
  }
  for (int i = 0; i < 60; i += 7)
    xml += " n" + std::to_string(i) + "='again" + std::to_string(i) + "'";
  ExpectTrees({{xml + "/>", true, tree + "]"}});
}

TEST(XmlDocumentEdges, ElementsWithAlikeAttributesKeepTheirOwnValues) {
  // Lists of the same count, first name, value length and end bytes, and
  // lists that differ only after their first attribute, in turns: more
  // kinds than a document remembers at once.
  const char* const kinds[] = {
      "type='nvdl01'",       "type='nxdl01'",  "type='nvdl01' x='1'", "type='nvdl01' x='2'",
      "type='nvdl01' y='1'", "type='n' x='1'", "kind='nvdl01'",       "type='nvdl01' x='1' z=''",
  };
  std::string xml = "<r>";
  std::string tree = "r(";
  for (int i = 0; i < 200; ++i) {
    const std::string kind = kinds[(i * 5) % 8];
    xml += "<e " + kind + "/>";
    std::string attributes;
    for (std::size_t at = 0; at < kind.size();) {
      const std::size_t equals = kind.find('=', at);
      const std::size_t close = kind.find('\'', equals + 2);
      attributes += (attributes.empty() ? "" : ",") + kind.substr(at, equals - at) + "=" +
                    kind.substr(equals + 2, close - equals - 2);
      at = close + 2;
    }
    tree += (i ? "," : "") + std::string("e[") + attributes + "]";
  }
  ExpectTrees({{xml + "</r>", true, tree + ")"}});
}

TEST(XmlDocumentEdges, TextsLiveAsLongAsTheDocumentAndUntilItLoadsAgain) {
  CXmlDocument document;
  {
    std::string text = "<a>first &amp; only</a>";
    ASSERT_TRUE(document.LoadFromText(std::move(text)));
  }
  const CXmlNode* text = document.firstChild->firstChild;
  EXPECT_EQ(std::string(text->text), "first & only");
  EXPECT_EQ(text->text.size(), 12u);
  EXPECT_EQ(std::string(text->text.c_str()), "first & only");
  EXPECT_TRUE(document.firstChild->text.empty());  // an element has no text
  EXPECT_TRUE(text->attributes.empty());           // and a text no attributes

  ASSERT_TRUE(document.LoadFromText("<b x='1'>second</b>"));
  EXPECT_EQ(Tree(&document), "b[x=1](#text:second)");
  EXPECT_TRUE(document.firstChild->text.empty());
  EXPECT_EQ(document.firstChild->text.c_str(), std::string());
}

}  // namespace
