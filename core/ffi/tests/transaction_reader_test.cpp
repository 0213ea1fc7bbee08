// The transaction a client sends, read member by member in both forms: what each member must be,
// what is left out or defaulted, and the reader's words for each fault with where it stopped.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ffi/transaction_reader.h"
#include "json/write.h"

namespace tandra {
namespace {

// "ok " and the transaction written back, or the reader's message.
std::string outcome(std::string_view text) {
    auto read = read_transaction(text);
    if (!read) {
        return read.error().text();
    }
    auto written = json::to_compact(*read);
    return written ? "ok " + *written : "write: " + written.error().message;
}

TEST(TransactionReader, MembersInBothFormsAndTheFirstFault) {
    const std::string empty = R"(ok {"label":"Move","origin":{"kind":"ui"},"commands":[]})";
    struct Case {
        std::string text;
        std::string outcome;
    };
    const std::vector<Case> cases = {
        {R"({"label":"Move","origin":{"kind":"ui"},"commands":[]})", empty},
        {R"(["Move",{"kind":"ui"},[]])", empty},
        {R"(["Move",{"kind":"ui"},[],null])", empty},
        {R"({"commands":[],"origin":{"kind":"ui"},"label":"Move"})", empty},
        {R"({"label":"Move","note":{"a":[1,2]},"origin":{"kind":"ui"},"commands":[]})", empty},
        {R"({"label":"Move","origin":{"kind":"ui"},"commands":[],"coalesce":null})", empty},
        {"{\"label\":\"Move\",\"origin\":{\"kind\":\"ui\"},\"commands\":[]} \t\r\n", empty},
        {R"({"label":"","origin":{"kind":"ui"},"commands":[],"coalesce":""})",
         R"(ok {"label":"","origin":{"kind":"ui"},"commands":[],"coalesce":""})"},
        {R"(["Move",{"kind":"ui"}])",
         "invalid length 2, expected struct Transaction with 4 elements at line 1 column 22"},
        {"[]", "invalid length 0, expected struct Transaction with 4 elements at line 1 column 2"},
        {R"(["x",{"kind":"ui"},[],null,1])", "trailing characters at line 1 column 28"},
        {R"(["x",{"kind":"ui"},[],null,])", "trailing comma at line 1 column 28"},
        {R"({"label":"x","label":"x","origin":{"kind":"ui"},"commands":[]})",
         "duplicate field `label` at line 1 column 21"},
        {R"({"label":"x","commands":[]})", "missing field `origin` at line 1 column 27"},
        {"{}", "missing field `label` at line 1 column 2"},
        {R"({"label":"x","origin":{"kind":"ui"}})", "missing field `commands` at line 1 column 36"},
        {R"({"label":null,"origin":{"kind":"ui"},"commands":[]})",
         "invalid type: null, expected a string at line 1 column 13"},
        {R"({"label":"x","origin":{"kind":"ui"},"commands":[],"coalesce":3})",
         "invalid type: integer `3`, expected a string at line 1 column 62"},
        {R"({"label":"x","origin":{"kind":"ui"},"commands":{}})",
         "invalid type: map, expected a sequence at line 1 column 47"},
        {R"({"label":"x","origin":{"kind":"web"},"commands":[]})",
         "unknown variant `web`, expected one of `ui`, `api`, `automation`, `plugin`, `import`, "
         "`system`, `ui_import` at line 1 column 35"},
        {R"({"label":"x","origin":{"kind":"api"},"commands":[]})",
         "missing field `client` at line 1 column 36"},
        // Only space, tab, line feed and carriage return may follow the record.
        {R"({"label":"x","origin":{"kind":"ui"},"commands":[]} x)",
         "trailing characters at line 1 column 52"},
        {"{\"label\":\"x\",\"origin\":{\"kind\":\"ui\"},\"commands\":[]}\f",
         "trailing characters at line 1 column 51"},
        {"7", "invalid type: integer `7`, expected struct Transaction at line 1 column 1"},
        {"", "EOF while parsing a value at line 1 column 0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(c.text), c.outcome) << c.text;
    }
}

}  // namespace
}  // namespace tandra
