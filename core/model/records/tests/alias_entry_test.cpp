#include "base/uuid.h"
#include "json/record_io.h"
#include "json/testing/record_test_support.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "model/records/values/alias_entry.h"
#include "model/records/values/name.h"
#include "model/records/values/persisted_enums.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tandra {
namespace {

constexpr std::string_view owner_text = "00112233-4455-6677-8899-aabbccddeeff";

Uuid id(std::string_view text) {
    return *parse_uuid(text);
}

Name name(std::string_view text) {
    return *parse_name(text);
}

// "ok " and the compact text of what the input reads as, or the error.
template <typename T>
std::string from_text(std::string_view input) {
    auto read = json::read_text<T>(input);
    if (!read) {
        return read.error().text();
    }
    return "ok " + *json::to_compact(*read);
}

template <typename T>
std::string from_value(std::string_view input) {
    auto parsed = json::parse_json_value(input);
    if (!parsed) {
        return "parse: " + parsed.error().text();
    }
    auto read = json::read_value<T>(*parsed);
    if (!read) {
        return read.error().text();
    }
    return "ok " + *json::to_compact(*read);
}

// The outcome from text (with the position) and from the parsed value (without one).
struct Case {
    std::string_view input;
    std::string_view text;
    std::string_view value = {};
};

std::string without_position(std::string_view text) {
    const size_t at = text.rfind(" at line ");
    return std::string(at == std::string_view::npos ? text : text.substr(0, at));
}

template <typename T>
void expect_cases(std::span<const Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(from_text<T>(c.input), c.text);
        EXPECT_EQ(from_value<T>(c.input),
                  c.value.empty() ? without_position(c.text) : std::string(c.value));
    }
}

TEST(NamespaceJson, ReadsObjectsWithTheOwnerInEitherPlace) {
    const Case cases[] = {
        {R"({"ns":"canvases"})", R"(ok {"ns":"canvases"})"},
        {R"({"ns":"canvases","owner":null})", R"(ok {"ns":"canvases"})"},
        {R"({"ns":"detectors","other":[1,2]})", R"(ok {"ns":"detectors"})"},
        {R"({"owner":"00112233445566778899AABBCCDDEEFF","ns":"filters_of"})",
         R"(ok {"ns":"filters_of","owner":"00112233-4455-6677-8899-aabbccddeeff"})"},
        {R"({"ns":"filters_of","owner":"{00112233-4455-6677-8899-aabbccddeeff}"})",
         R"(ok {"ns":"filters_of","owner":"00112233-4455-6677-8899-aabbccddeeff"})"},
        {R"({"ns":"filters_of"})", "missing field `owner` at line 1 column 19"},
        {R"({"owner":null})", "missing field `ns` at line 1 column 14"},
        // A value tree holds each key once, so only text can repeat one.
        {R"({"ns":"inputs","ns":"inputs"})", "duplicate field `ns` at line 1 column 20",
         R"(ok {"ns":"inputs"})"},
        {R"({"ns":"inputs","owner":null,"owner":null})",
         "duplicate field `owner` at line 1 column 36", R"(ok {"ns":"inputs"})"},
        {R"({"ns":"scenes"})",
         "unknown variant `scenes`, expected one of `inputs`, `transitions`, `canvases`, "
         "`destinations`, `renditions`, `rules`, `detectors`, `filters_of` at line 1 column 14"},
        {R"({"ns":"Inputs"})",
         "unknown variant `Inputs`, expected one of `inputs`, `transitions`, `canvases`, "
         "`destinations`, `renditions`, `rules`, `detectors`, `filters_of` at line 1 column 14"},
        {R"({"ns":"inputs","owner":5})",
         "invalid type: integer `5`, expected unit variant Namespace::Inputs at line 1 column 24"},
        {R"({"ns":"filters_of","owner":5})",
         "invalid type: integer `5`, expected a formatted UUID string at line 1 column 28"},
        {R"({"ns":"filters_of","owner":"cam"})",
         "UUID parsing failed: invalid character: found `m` at 3 at line 1 column 32"},
    };
    expect_cases<Namespace>(cases);
}

TEST(NamespaceJson, ReadsTheTwoElementArrayAndRefusesOtherShapes) {
    const Case cases[] = {
        {R"(["inputs",null])", R"(ok {"ns":"inputs"})"},
        {R"(["filters_of","00112233-4455-6677-8899-aabbccddeeff"])",
         R"(ok {"ns":"filters_of","owner":"00112233-4455-6677-8899-aabbccddeeff"})"},
        {R"(["filters_of"])",
         "invalid length 1, expected adjacently tagged enum Namespace at line 1 column 14"},
        {"[]", "invalid length 0, expected adjacently tagged enum Namespace at line 1 column 2"},
        // From text the reader stops after the two elements it takes.
        {R"(["inputs",null,null])", "trailing characters at line 1 column 16",
         "invalid length 3, expected fewer elements in array"},
        {"5",
         "invalid type: integer `5`, expected adjacently tagged enum Namespace at line 1 "
         "column 1"},
        {R"("inputs")",
         "invalid type: string \"inputs\", expected adjacently tagged enum "
         "Namespace at line 1 column 8"},
    };
    expect_cases<Namespace>(cases);
}

TEST(NamespaceJson, WritesTheTagAndOnlyTheFiltersOwner) {
    const std::pair<Namespace, std::string_view> cases[] = {
        {namespaces::Inputs{}, R"({"ns":"inputs"})"},
        {namespaces::Transitions{}, R"({"ns":"transitions"})"},
        {namespaces::Canvases{}, R"({"ns":"canvases"})"},
        {namespaces::Destinations{}, R"({"ns":"destinations"})"},
        {namespaces::Renditions{}, R"({"ns":"renditions"})"},
        {namespaces::Rules{}, R"({"ns":"rules"})"},
        {namespaces::Detectors{}, R"({"ns":"detectors"})"},
        {namespaces::FiltersOf{id(owner_text)},
         R"({"ns":"filters_of","owner":"00112233-4455-6677-8899-aabbccddeeff"})"},
    };
    for (const auto& [space, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(json::to_compact(space), text);
        auto document = json::to_document(space);
        ASSERT_TRUE(document);
        EXPECT_EQ(json::to_compact_text(*document), text);
        EXPECT_EQ(json::read_value<Namespace>(*document), space);
        EXPECT_EQ(json::read_text<Namespace>(text), space);
    }
}

TEST(AliasReasonJson, ReadsTheTwoWordsAndTheOneMemberObject) {
    const Case cases[] = {
        {R"("rename")", R"(ok "rename")"},
        {R"("import_dedupe")", R"(ok "import_dedupe")"},
        {R"({"import_dedupe":null})", R"(ok "import_dedupe")"},
        {R"("Rename")",
         "unknown variant `Rename`, expected `rename` or `import_dedupe` at line 1 column 8"},
        {R"("merge")",
         "unknown variant `merge`, expected `rename` or `import_dedupe` at line 1 column 7"},
    };
    expect_cases<AliasReason>(cases);
    EXPECT_EQ(json::to_compact(AliasReason::import_dedupe), R"("import_dedupe")");
}

TEST(AliasReasonJson, AnotherTypeIsAWrongTypeError) {
    const Case cases[] = {
        {"3", "invalid type: integer `3`, expected variant identifier at line 1 column 1",
         "invalid type: integer `3`, expected string or map"},
        {R"(["rename"])", "invalid type: sequence, expected variant identifier at line 1 column 0",
         "invalid type: sequence, expected string or map"},
        {R"({"rename":1})", "invalid type: integer `1`, expected unit at line 1 column 11"},
    };
    expect_cases<AliasReason>(cases);
}

// An entry's members with one of them replaced, added or left out.
std::string entry_with(std::string_view extra_or_changed = {}, std::string_view drop = {}) {
    const std::pair<std::string_view, std::string_view> members[] = {
        {"namespace", R"({"ns":"inputs"})"},
        {"name", R"("Intro")"},
        {"target", R"("00112233-4455-6677-8899-aabbccddeeff")"},
        {"reason", R"("rename")"},
        {"created_at", "1700000000"},
    };
    std::string out = "{";
    for (const auto& [key, value] : members) {
        if (key == drop) {
            continue;
        }
        if (out.size() > 1) {
            out += ',';
        }
        out += "\"" + std::string(key) + "\":" + std::string(value);
    }
    if (!extra_or_changed.empty()) {
        out += "," + std::string(extra_or_changed);
    }
    return out + "}";
}

struct EntryCase {
    std::string input;
    std::string text;   // the outcome from text
    std::string value;  // from the parsed value; empty: the text's outcome without position
};

constexpr std::string_view plain_written = R"(ok {"namespace":{"ns":"inputs"},"name":"Intro",)"
                                           R"("target":"00112233-4455-6677-8899-aabbccddeeff",)"
                                           R"("reason":"rename","created_at":1700000000})";

TEST(AliasEntryJson, ReadsObjectsWithObsDefaultedAndTheNameChecked) {
    const std::string plain(plain_written);
    const EntryCase cases[] = {
        {entry_with(), plain, ""},
        {entry_with(R"("obs":false)"), plain, ""},
        {entry_with(R"("obs":true)"),
         R"(ok {"namespace":{"ns":"inputs"},"name":"Intro",)"
         R"("target":"00112233-4455-6677-8899-aabbccddeeff",)"
         R"("reason":"rename","created_at":1700000000,"obs":true})",
         ""},
        {entry_with(R"("unknown":{"a":[1]})"), plain, ""},
        {entry_with(R"("name":"  Camera  ")", "name"),
         R"(ok {"namespace":{"ns":"inputs"},"name":"Camera",)"
         R"("target":"00112233-4455-6677-8899-aabbccddeeff",)"
         R"("reason":"rename","created_at":1700000000})",
         ""},
        {entry_with(R"("name":"")", "name"), "a name can't be empty at line 1 column 128", ""},
        {entry_with(R"("obs":"yes")"),
         "invalid type: string \"yes\", expected a boolean at line 1 column 145", ""},
        {entry_with(R"("obs":null)"), "invalid type: null, expected a boolean at line 1 column 144",
         ""},
        {entry_with(R"("name":"Other")"), "duplicate field `name` at line 1 column 141",
         R"(ok {"namespace":{"ns":"inputs"},"name":"Other",)"
         R"("target":"00112233-4455-6677-8899-aabbccddeeff",)"
         R"("reason":"rename","created_at":1700000000})"},
        {entry_with(R"("created_at":1.5)", "created_at"),
         "invalid type: floating point `1.5`, expected i64 at line 1 column 126", ""},
        {entry_with(R"("created_at":9223372036854775808)", "created_at"),
         "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 142", ""},
        {entry_with(R"("created_at":-1)", "created_at"),
         R"(ok {"namespace":{"ns":"inputs"},"name":"Intro",)"
         R"("target":"00112233-4455-6677-8899-aabbccddeeff",)"
         R"("reason":"rename","created_at":-1})",
         ""},
        {entry_with(R"("target":"x")", "target"),
         "UUID parsing failed: invalid character: found `x` at 1 at line 1 column 98", ""},
        {entry_with(R"("reason":"renamed")", "reason"),
         "unknown variant `renamed`, expected `rename` or `import_dedupe` at line 1 column 134",
         ""},
        {"5", "invalid type: integer `5`, expected struct AliasEntry at line 1 column 1", ""},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(from_text<AliasEntry>(c.input), c.text);
        EXPECT_EQ(from_value<AliasEntry>(c.input),
                  c.value.empty() ? without_position(c.text) : c.value);
    }
}

TEST(AliasEntryJson, NamesTheFirstMissingMemberInFieldOrder) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"namespace", "missing field `namespace`"},   {"name", "missing field `name`"},
        {"target", "missing field `target`"},         {"reason", "missing field `reason`"},
        {"created_at", "missing field `created_at`"},
    };
    for (const auto& [dropped, message] : cases) {
        SCOPED_TRACE(dropped);
        EXPECT_EQ(without_position(from_text<AliasEntry>(entry_with({}, dropped))), message);
        EXPECT_EQ(from_value<AliasEntry>(entry_with({}, dropped)), message);
    }
    EXPECT_EQ(from_value<AliasEntry>("{}"), "missing field `namespace`");
}

TEST(AliasEntryJson, ReadsThePositionalArrayWithObsLast) {
    const std::string head =
        R"([{"ns":"rules"},"Intro","00112233-4455-6677-8899-aabbccddeeff","import_dedupe",12)";
    const EntryCase cases[] = {
        {head + "]",
         R"(ok {"namespace":{"ns":"rules"},"name":"Intro",)"
         R"("target":"00112233-4455-6677-8899-aabbccddeeff",)"
         R"("reason":"import_dedupe","created_at":12})",
         ""},
        {head + ",true]",
         R"(ok {"namespace":{"ns":"rules"},"name":"Intro",)"
         R"("target":"00112233-4455-6677-8899-aabbccddeeff",)"
         R"("reason":"import_dedupe","created_at":12,"obs":true})",
         ""},
        {R"([{"ns":"rules"},"Intro","00112233-4455-6677-8899-aabbccddeeff","rename"])",
         "invalid length 4, expected struct AliasEntry with 6 elements at line 1 column 72", ""},
        {"[]", "invalid length 0, expected struct AliasEntry with 6 elements at line 1 column 2",
         ""},
        {head + ",true,1]", "trailing characters at line 1 column 88",
         "invalid length 7, expected fewer elements in array"},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(from_text<AliasEntry>(c.input), c.text);
        EXPECT_EQ(from_value<AliasEntry>(c.input),
                  c.value.empty() ? without_position(c.text) : c.value);
    }
}

AliasEntry imported_entry() {
    return AliasEntry{namespaces::FiltersOf{id(owner_text)},
                      name("Blur \"soft\""),
                      id("0190a0b1-c2d3-7e4f-8a5b-6c7d8e9fa0b1"),
                      AliasReason::import_dedupe,
                      0,
                      true};
}

// The collection file holds the document form, so its members come out in key order.
TEST(AliasEntryJson, TheDocumentFormStandsInKeyOrderAndLeavesOutAFalseObs) {
    AliasEntry entry = imported_entry();
    auto document = json::to_document(entry);
    ASSERT_TRUE(document);
    EXPECT_EQ(json::to_compact_text(*document),
              R"({"created_at":0,"name":"Blur \"soft\"",)"
              R"("namespace":{"ns":"filters_of","owner":"00112233-4455-6677-8899-aabbccddeeff"},)"
              R"("obs":true,"reason":"import_dedupe",)"
              R"("target":"0190a0b1-c2d3-7e4f-8a5b-6c7d8e9fa0b1"})");

    entry.obs = false;
    document = json::to_document(entry);
    ASSERT_TRUE(document);
    EXPECT_EQ(json::to_compact_text(*document),
              R"({"created_at":0,"name":"Blur \"soft\"",)"
              R"("namespace":{"ns":"filters_of","owner":"00112233-4455-6677-8899-aabbccddeeff"},)"
              R"("reason":"import_dedupe","target":"0190a0b1-c2d3-7e4f-8a5b-6c7d8e9fa0b1"})");
    auto back = json::read_value<AliasEntry>(*document);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->obs);
    EXPECT_EQ(*back, entry);
}

TEST(AliasEntryJson, RoundTripsThroughBothForms) {
    for (bool obs : {false, true}) {
        AliasEntry entry = imported_entry();
        entry.obs = obs;
        entry.created_at = -5;
        auto compact = json::to_compact(entry);
        ASSERT_TRUE(compact);
        EXPECT_EQ(json::read_text<AliasEntry>(*compact), entry);
        auto document = json::to_document(entry);
        ASSERT_TRUE(document);
        EXPECT_EQ(json::read_value<AliasEntry>(*document), entry);
        EXPECT_EQ(json::read_text<AliasEntry>(json::to_pretty_text(*document)), entry);
    }
}

TEST(AliasEntryJson, TheRegistryListKeepsItsOrder) {
    AliasEntry second = imported_entry();
    second.name = name("Intro");
    const std::vector<AliasEntry> registry = {imported_entry(), second};
    auto compact = json::to_compact(registry);
    ASSERT_TRUE(compact);
    EXPECT_EQ(json::read_text<std::vector<AliasEntry>>(*compact), registry);
}

AliasEntry entry_in(Namespace space, std::string_view retired) {
    return AliasEntry{space, name(retired), id(owner_text), AliasReason::rename, 1, false};
}

TEST(AliasIndex, OrdersBySpaceOwnerNameKeyThenName) {
    const Uuid low = id("00000000-0000-0000-0000-000000000001");
    const Uuid high = id("ff000000-0000-0000-0000-000000000000");
    // In index order.
    const std::vector<AliasEntry> ordered = {
        entry_in(namespaces::Inputs{}, "a"),
        entry_in(namespaces::Inputs{}, "B"),  // key "b" after "a", though 'B' < 'a'
        entry_in(namespaces::Inputs{}, "Cam"),
        entry_in(namespaces::Inputs{}, "Cam 2"),  // a proper prefix first
        entry_in(namespaces::Inputs{}, "INTRO"),  // one key: by the names' bytes
        entry_in(namespaces::Inputs{}, "Intro"),
        entry_in(namespaces::Transitions{}, "a"),
        entry_in(namespaces::Canvases{}, "a"),
        entry_in(namespaces::Destinations{}, "a"),
        entry_in(namespaces::Renditions{}, "a"),
        entry_in(namespaces::Rules{}, "a"),
        entry_in(namespaces::Detectors{}, "zzz"),
        entry_in(namespaces::FiltersOf{low}, "zzz"),  // the owner before the name
        entry_in(namespaces::FiltersOf{high}, "a"),
    };
    AliasIndex index;
    for (size_t i = ordered.size(); i-- > 0;) {
        index.insert_or_assign(alias_key(ordered[i]), ordered[i]);
    }
    ASSERT_EQ(index.size(), ordered.size());
    size_t at = 0;
    for (const auto& [key, entry] : index) {
        SCOPED_TRACE(at);
        EXPECT_EQ(entry, ordered[at]);
        EXPECT_EQ(key, alias_key(entry));
        ++at;
    }
}

TEST(AliasIndex, TheKeyComesFromTheEntryAlone) {
    const AliasKey key = alias_key(entry_in(namespaces::Inputs{}, "Stra\u00DFe"));
    EXPECT_EQ(key.key.bytes(), "strasse");
    EXPECT_EQ(key.name.text(), "Stra\u00DFe");
    EXPECT_EQ(key.name_space, Namespace(namespaces::Inputs{}));
    // A second entry under the same key takes the first one's place.
    AliasIndex index;
    AliasEntry first = entry_in(namespaces::Inputs{}, "Intro");
    AliasEntry again = first;
    again.created_at = 99;
    EXPECT_TRUE(index.insert_or_assign(alias_key(first), first));
    EXPECT_FALSE(index.insert_or_assign(alias_key(again), again));
    ASSERT_EQ(index.size(), 1u);
    EXPECT_EQ(index.find(alias_key(first))->created_at, 99);
}

}  // namespace
}  // namespace tandra
