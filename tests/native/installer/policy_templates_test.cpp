// The group-policy templates say what the programs read: every key, value
// name, kind and limit is the code's own (core/client/settings), and every
// text the templates name exists in both languages.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "core/base/xml/xml_document.h"
#include "core/client/settings/setting_names.h"

namespace {

const std::string kPolicies = std::string(CLIENT_SOURCE_DIR) + "/installer/policies/";
constexpr const char* kLanguages[] = {"en-US", "ja-JP"};

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file) << path;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void Load(const std::string& path, core::CXmlDocument& document) {
  ASSERT_TRUE(document.LoadFromText(ReadFile(path))) << path;
}

// The names of the code are ASCII.
std::string Narrow(const wchar_t* text) { return std::string(text, text + std::wcslen(text)); }

std::string Attribute(core::CXmlDocument& document, const core::CXmlNode* element,
                      const char* name) {
  std::string value;
  if (!element || !core::GetAttribute(element, document.GetAtom(name), value)) return "(none)";
  return value;
}

// The element below start whose attribute "name" (or "id") is name.
core::CXmlNode* Named(core::CXmlDocument& document, core::CXmlNode* start, const char* path,
                      const std::string& name, const char* attribute = "name") {
  core::CXmlNode* list = document.FindElement(start, path);
  for (core::CXmlNode* child = list ? list->firstChild : nullptr; child; child = child->next) {
    if (Attribute(document, child, attribute) == name) return child;
  }
  return nullptr;
}

std::string DecimalIn(core::CXmlDocument& document, core::CXmlNode* element, const char* path) {
  return Attribute(document, document.FindElement(element, path), "value");
}

TEST(PolicyTemplates, EveryPolicyIsWhatTheProgramsRead) {
  core::CXmlDocument admx;
  Load(kPolicies + "PaveOnlineUpdateLI.admx", admx);
  core::CXmlNode* root = admx.FindElement(&admx, "policyDefinitions");
  ASSERT_NE(root, nullptr);

  // The base folder: text of at most 100 characters, as REG_SZ.
  core::CXmlNode* baseFolder = Named(admx, root, "policies", "BaseFolder");
  ASSERT_NE(baseFolder, nullptr);
  EXPECT_EQ(Attribute(admx, baseFolder, "class"), "User");
  EXPECT_EQ(Attribute(admx, baseFolder, "key"), Narrow(core::kDownloadPolicyKey));
  core::CXmlNode* text = admx.FindElement(baseFolder, "elements\\text");
  EXPECT_EQ(Attribute(admx, text, "valueName"), Narrow(core::kBaseFolderPolicyValue));
  EXPECT_EQ(Attribute(admx, text, "maxLength"), std::to_string(core::kMaxBaseFolderChars));
  EXPECT_EQ(Attribute(admx, text, "expandable"), "(none)");

  // The action: numbers (REG_DWORD), one that applies and one that does not.
  core::CXmlNode* action = Named(admx, root, "policies", "Action");
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(Attribute(admx, action, "class"), "User");
  EXPECT_EQ(Attribute(admx, action, "key"), Narrow(core::kDownloadPolicyKey));
  core::CXmlNode* choices = admx.FindElement(action, "elements\\enum");
  EXPECT_EQ(Attribute(admx, choices, "valueName"), Narrow(core::kActionPolicyValue));
  std::set<int> values;
  for (core::CXmlNode* item = choices ? choices->firstChild : nullptr; item; item = item->next) {
    if (*item->name != "item") continue;
    const std::string decimal = DecimalIn(admx, item, "value\\decimal");
    ASSERT_NE(decimal, "(none)") << "an action is a REG_DWORD number";
    values.insert(std::stoi(decimal));
  }
  EXPECT_EQ(values.size(), 2u);
  EXPECT_EQ(values.count(core::kApplyAction), 1u);
  EXPECT_EQ(values.count(core::kAlsoApplyAction), 0u) << "2 means the same as 1";
  const int doNotApply = *values.begin() == core::kApplyAction ? *values.rbegin() : *values.begin();
  EXPECT_NE(doNotApply, core::kApplyAction);
  EXPECT_NE(doNotApply, core::kAlsoApplyAction);

  // Balloon windows: on or off, as REG_DWORD.
  core::CXmlNode* balloon = Named(admx, root, "policies", "Balloon");
  ASSERT_NE(balloon, nullptr);
  EXPECT_EQ(Attribute(admx, balloon, "class"), "User");
  EXPECT_EQ(Attribute(admx, balloon, "key"), Narrow(core::kUpdatePolicyKey));
  EXPECT_EQ(Attribute(admx, balloon, "valueName"), Narrow(core::kBalloonPolicyValue));
  EXPECT_EQ(DecimalIn(admx, balloon, "enabledValue\\decimal"), "1");
  EXPECT_EQ(DecimalIn(admx, balloon, "disabledValue\\decimal"), std::to_string(core::kDefaultBalloon));
}

TEST(PolicyTemplates, EveryTextTheTemplatesNameExistsInBothLanguages) {
  const std::string admx = ReadFile(kPolicies + "PaveOnlineUpdateLI.admx");
  const std::regex reference(R"(\$\((string|presentation)\.([A-Za-z0-9_]+)\))");
  int references = 0;
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    core::CXmlDocument adml;
    Load(kPolicies + language + "/PaveOnlineUpdateLI.adml", adml);
    core::CXmlNode* resources = adml.FindElement(&adml, "policyDefinitionResources\\resources");
    ASSERT_NE(resources, nullptr);
    references = 0;
    for (std::sregex_iterator match(admx.begin(), admx.end(), reference), end; match != end;
         ++match, ++references) {
      const bool isString = (*match)[1] == "string";
      const std::string id = (*match)[2];
      EXPECT_NE(Named(adml, resources, isString ? "stringTable" : "presentationTable", id, "id"),
                nullptr)
          << (*match)[0];
    }
  }
  EXPECT_GT(references, 10);
}

}  // namespace
