#include "json/read_error.h"
#include "json/record_describe.h"
#include "json/record_io.h"
#include "json/testing/record_test_support.h"
#include "json/text_reader.h"
#include "model/records/values/name.h"
#include "model/records/values/name_json.h"

#include <gtest/gtest.h>

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandra {
namespace {

// A record holding names the three ways records hold them.
struct Labelled {
    Name name;
    std::optional<Name> alias;
    std::vector<Name> former;
    friend bool operator==(const Labelled&, const Labelled&) = default;
};
constexpr auto describe(json::As<Labelled>) {
    return json::record("Labelled", json::required("name", &Labelled::name),
                        json::optional_defaulted("alias", &Labelled::alias),
                        json::defaulted("former", &Labelled::former));
}

std::string outcome(const std::expected<Labelled, json::ReadError>& read) {
    if (!read) {
        return read.error().text();
    }
    auto written = json::to_compact(*read);
    return written ? "ok " + *written : "write: " + written.error().message;
}

struct Case {
    std::string_view input;
    std::string_view from_text;
    std::string_view from_value;
};

TEST(NameField, ReadsThroughTheNameCheckFromTextAndValue) {
    const Case cases[] = {
        {R"({"name":"  Camera 1\t"})", R"(ok {"name":"Camera 1","alias":null,"former":[]})",
         R"(ok {"name":"Camera 1","alias":null,"former":[]})"},
        {R"({"name":"e\u0301"})", "ok {\"name\":\"\u00E9\",\"alias\":null,\"former\":[]}",
         "ok {\"name\":\"\u00E9\",\"alias\":null,\"former\":[]}"},
        {R"({"name":"    "})", "a name can't be empty at line 1 column 14",
         "a name can't be empty"},
        {R"({"name":""})", "a name can't be empty at line 1 column 10", "a name can't be empty"},
        {R"({"name":"a\u0007"})", "a name can't contain control characters at line 1 column 17",
         "a name can't contain control characters"},
        {R"({"name":"Cam","alias":" "})", "a name can't be empty at line 1 column 25",
         "a name can't be empty"},
        {R"({"name":"Cam","former":["Old",""]})", "a name can't be empty at line 1 column 32",
         "a name can't be empty"},
        {R"({"name":3})", "invalid type: integer `3`, expected a string at line 1 column 9",
         "invalid type: integer `3`, expected a string"},
        {R"({"name":null})", "invalid type: null, expected a string at line 1 column 12",
         "invalid type: null, expected a string"},
        {R"({"name":["Cam"]})", "invalid type: sequence, expected a string at line 1 column 8",
         "invalid type: sequence, expected a string"},
        {R"({"name":"Cam","alias":null})", R"(ok {"name":"Cam","alias":null,"former":[]})",
         R"(ok {"name":"Cam","alias":null,"former":[]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(outcome(json::read_text<Labelled>(c.input)), c.from_text);
        auto parsed = json::parse_json_value(c.input);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(outcome(json::read_value<Labelled>(*parsed)), c.from_value);
    }
}

TEST(NameField, AnOverLongNameFailsWithTheLimitInTheMessage) {
    const std::string text = "{\"name\":\"" + std::string(257, 'a') + "\"}";
    auto read = json::read_text<Labelled>(text);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message, "a name can be at most 256 characters");
}

// The writer puts out the stored text as it is: no second normalisation, quotes escaped as
// JSON needs.
TEST(NameField, WritesTheStoredTextAndReadsBackEqual) {
    const Labelled record{*parse_name("Say \"hi\" \u00C5"),
                          *parse_name("Cam"),
                          {*parse_name("Old"), *parse_name("Older")}};
    auto compact = json::to_compact(record);
    ASSERT_TRUE(compact);
    EXPECT_EQ(
        *compact,
        "{\"name\":\"Say \\\"hi\\\" \u00C5\",\"alias\":\"Cam\",\"former\":[\"Old\",\"Older\"]}");
    EXPECT_EQ(json::read_text<Labelled>(*compact), record);

    auto document = json::to_document(record);
    ASSERT_TRUE(document);
    EXPECT_EQ(json::read_value<Labelled>(*document), record);
}

TEST(NameField, ThePlaceholderIsEmptyAndNeverComesFromParsing) {
    const Name placeholder;
    EXPECT_EQ(placeholder.text(), "");
    EXPECT_EQ(placeholder, Name());
    EXPECT_NE(placeholder, *parse_name("a"));
    EXPECT_FALSE(parse_name(placeholder.text()));
}

}  // namespace
}  // namespace tandra
