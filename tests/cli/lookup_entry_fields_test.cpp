// The parsed parts of each hit in JSON, for an entry of every convention
// of the dictionary.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cli/lookup_command.h"
#include "support/dictionary_dir.h"
#include "support/read_back.h"

namespace szotar {
namespace {

struct FieldsCase {
  const char* line;
  const char* fields;  // the members after "match", as JSON
};

const FieldsCase kCases[] = {
    {"Dotter (r)(s)     tojássárgája",
     R"("headword":"Dotter","gender":["der","das"],"plural_only":false,"reflexive":false,)"
     R"("valency":[],"expression":false,"abbreviation":null,"see":null,)"
     R"("senses":["tojássárgája"],"labels":[])"},
    {"Kosten (Pl.)      költség & ár",
     R"("headword":"Kosten","gender":[],"plural_only":true,"reflexive":false,)"
     R"("valency":[],"expression":false,"abbreviation":null,"see":null,)"
     R"("senses":["költség","ár"],"labels":[])"},
    {"abgrenzen s. +von+D/+gegen+A  elhatárolódik vkitől/vmitől",
     R"("headword":"abgrenzen","gender":[],"plural_only":false,"reflexive":true,)"
     R"("valency":["+von+D","+gegen+A"],"expression":false,"abbreviation":null,"see":null,)"
     R"("senses":["elhatárolódik vkitől/vmitől"],"labels":[])"},
    {"// Anstoß nehmen +an+D  megütközik vmin & megbotránkozik vmin //",
     R"("headword":"Anstoß nehmen","gender":[],"plural_only":false,"reflexive":false,)"
     R"("valency":["+an+D"],"expression":true,"abbreviation":null,"see":null,)"
     R"("senses":["megütközik vmin","megbotránkozik vmin"],"labels":[])"},
    // Two valencies side by side, a label that is not shortened, an "&" in
    // brackets.
    {"abknöpfen +D +A   /biz./ kicsal vkitől vmit (pénzt)",
     R"("headword":"abknöpfen","gender":[],"plural_only":false,"reflexive":false,)"
     R"("valency":["+D","+A"],"expression":false,"abbreviation":null,"see":null,)"
     R"x("senses":["kicsal vkitől vmit (pénzt)"],"labels":["biz."])x"},
    {"Arsch (r)         /durva/ segg",
     R"("headword":"Arsch","gender":["der"],"plural_only":false,"reflexive":false,)"
     R"("valency":[],"expression":false,"abbreviation":null,"see":null,)"
     R"("senses":["segg"],"labels":["durva"])"},
    {"derjenige         az (aki & amely)",
     R"("headword":"derjenige","gender":[],"plural_only":false,"reflexive":false,)"
     R"("valency":[],"expression":false,"abbreviation":null,"see":null,)"
     R"x("senses":["az (aki & amely)"],"labels":[])x"},
    {"z.B. (zum Beispiel)  /röv./ például & pl.",
     R"("headword":"z.B.","gender":[],"plural_only":false,"reflexive":false,)"
     R"("valency":[],"expression":false,"abbreviation":"zum Beispiel","see":null,)"
     R"("senses":["például","pl."],"labels":[])"},
    {"brach             ld. brechen",
     R"("headword":"brach","gender":[],"plural_only":false,"reflexive":false,)"
     R"("valency":[],"expression":false,"abbreviation":null,"see":"brechen",)"
     R"("senses":[],"labels":[])"},
    {"Erdapfel (r)      /osztr./ burgonya & krumpli",
     R"("headword":"Erdapfel","gender":["der"],"plural_only":false,"reflexive":false,)"
     R"("valency":[],"expression":false,"abbreviation":null,"see":null,)"
     R"("senses":["burgonya","krumpli"],"labels":["osztr."])"},
    {"Jän. (Jänner)     /röv./ /osztr./ január",
     R"("headword":"Jän.","gender":[],"plural_only":false,"reflexive":false,)"
     R"("valency":[],"expression":false,"abbreviation":"Jänner","see":null,)"
     R"("senses":["január"],"labels":["osztr."])"},
    {"say \"so\"         mond \"így\"",
     R"("headword":"say \"so\"","gender":[],"plural_only":false,"reflexive":false,)"
     R"("valency":[],"expression":false,"abbreviation":null,"see":null,)"
     R"("senses":["mond \"így\""],"labels":[])"},
};

TEST(LookupEntryFields, JsonCarriesTheParsedParts) {
  test_support::DictionaryDir dictionary;
  std::vector<std::string> lines;
  for (const FieldsCase& c : kCases) lines.emplace_back(c.line);
  dictionary.Write("a01.txt", lines);
  LookupOptions options;
  options.format = OutputFormat::kJson;
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  EXPECT_EQ(RunLookupCommand(dictionary.dir(), "  ", false, out, err, false, options), 0);
  const std::string json = test_support::ReadBack(out);
  EXPECT_EQ(test_support::ReadBack(err), "");
  std::fclose(out);
  std::fclose(err);
  std::size_t at = 0;
  for (const FieldsCase& c : kCases) {
    SCOPED_TRACE(c.line);
    const std::size_t end = json.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    const std::string object = json.substr(at, end - at);
    at = end + 1;
    // Today's members come first, the parsed ones after "match".
    const std::size_t fields = object.find("},\"headword\"");
    ASSERT_NE(fields, std::string::npos) << object;
    EXPECT_EQ(object.substr(fields + 2), std::string(c.fields) + "}");
  }
  EXPECT_EQ(at, json.size());
}

}  // namespace
}  // namespace szotar
