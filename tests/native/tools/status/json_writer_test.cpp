#include "tools/status/json_writer.h"

#include <gtest/gtest.h>

#include <string>

using namespace status;

namespace {

TEST(JsonString, EscapesWhatJsonRequiresAndKeepsEverythingElse) {
  struct Case {
    std::wstring text;
    std::wstring literal;
  };
  const Case cases[] = {
      {L"", L"\"\""},
      {L"plain text", L"\"plain text\""},
      {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
      {L"C:\\ProgramData\\Nortavi", L"\"C:\\\\ProgramData\\\\Nortavi\""},
      {L"\\\\server\\share\\", L"\"\\\\\\\\server\\\\share\\\\\""},
      {L"a\bb\fc\nd\re\tf", L"\"a\\bb\\fc\\nd\\re\\tf\""},
      {std::wstring(L"nul\0end", 7), L"\"nul\\u0000end\""},
      {L"\x01\x1f", L"\"\\u0001\\u001f\""},
      {L"\x1b[31mred", L"\"\\u001b[31mred\""},
      // Not control characters for JSON: DEL and the C1 range stay.
      {L"\x7f\x85", L"\"\x7f\x85\""},
      {L"製品A の修正", L"\"製品A の修正\""},
      {L"/</script>", L"\"/</script>\""},
      // A surrogate pair stays; a lone half is escaped, so that UTF-8 of the
      // result stays valid.
      {L"\xD83D\xDE00", L"\"\xD83D\xDE00\""},
      {L"a\xD800" L"b", L"\"a\\ud800b\""},
      {L"\xDC00x", L"\"\\udc00x\""},
      {L"end\xDBFF", L"\"end\\udbff\""},
      {L"\xDE00\xD83D", L"\"\\ude00\\ud83d\""},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.text), c.literal) << c.literal;
}

TEST(JsonWriter, LaysOutTwoSpacesPerLevel) {
  struct Case {
    const char* what;
    void (*write)(CJsonWriter&);
    std::wstring document;
  };
  const Case cases[] = {
      {"empty object", [](CJsonWriter& json) { json.BeginObject(), json.EndObject(); }, L"{}\n"},
      {"empty array", [](CJsonWriter& json) { json.BeginArray(), json.EndArray(); }, L"[]\n"},
      {"members of every kind",
       [](CJsonWriter& json) {
         json.BeginObject();
         json.Field(L"text", L"x\"y");
         json.Field(L"number", std::int64_t{-4294967296});
         json.Field(L"small", 7);
         json.Field(L"yes", true);
         json.Key(L"nothing");
         json.Null();
         json.EndObject();
       },
       L"{\n  \"text\": \"x\\\"y\",\n  \"number\": -4294967296,\n  \"small\": 7,\n"
       L"  \"yes\": true,\n  \"nothing\": null\n}\n"},
      {"nested containers",
       [](CJsonWriter& json) {
         json.BeginObject();
         json.Key(L"list");
         json.BeginArray();
         json.String(L"a");
         json.BeginObject();
         json.Field(L"k", false);
         json.EndObject();
         json.BeginArray();
         json.EndArray();
         json.EndArray();
         json.Key(L"empty");
         json.BeginObject();
         json.EndObject();
         json.EndObject();
       },
       L"{\n  \"list\": [\n    \"a\",\n    {\n      \"k\": false\n    },\n    []\n  ],\n"
       L"  \"empty\": {}\n}\n"},
      {"names are escaped too",
       [](CJsonWriter& json) {
         json.BeginObject();
         json.Field(L"a\\b", L"");
         json.EndObject();
       },
       L"{\n  \"a\\\\b\": \"\"\n}\n"},
  };
  for (const auto& c : cases) {
    CJsonWriter json;
    c.write(json);
    EXPECT_EQ(json.Finish(), c.document) << c.what;
  }
}

}  // namespace
