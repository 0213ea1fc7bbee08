// Tagged enumerations: internally tagged families with variant bodies, adjacently tagged values,
// and tagged values spread into the record that holds them.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

#include "record_samples.h"

namespace record_samples {
namespace {

TEST(RecordTagged, InternallyTaggedBodyFollowsItsTagInObjectOrArrayForm) {
    static const Case cases[] = {
        {R"({"kind": "title", "phrases": ["hello"]})",
         R"(ok {"kind":"title","phrases":["hello"],"anywhere":false})"},
        {R"({"phrases":["hello"],"anywhere":true,"kind":"title"})",
         R"(ok {"kind":"title","phrases":["hello"],"anywhere":true})"},
        {R"(["title", ["hello"]])", R"(ok {"kind":"title","phrases":["hello"],"anywhere":false})"},
        {R"({"kind": "title", "anywhere": true})", "missing field `phrases` at line 1 column 35"},
        {R"(["title"])",
         "invalid length 0, expected struct variant Match::Title with 2 elements at line 1 column "
         "9"},
        {R"(["title", ["hello"], true, 5])",
         "invalid length 3, expected 2 elements in sequence at line 1 column 29"},
        {R"(["category","x"])",
         "invalid length 1, expected struct variant Match::Category with 2 elements at line 1 "
         "column 16"},
        {R"(["times",480,1020])", R"(ok {"kind":"times","from":480,"to":1020,"days":0})"},
        {R"({"kind":"times","from":0})", "missing field `to` at line 1 column 25"},
        {R"({"kind":"times","from":70000,"to":1})",
         "invalid value: integer `70000`, expected u16 at line 1 column 36"},
        // Two faulty members: arrival order on text, byte order on a value.
        {R"({"kind":"times","to":"x","from":70000})",
         "invalid type: string \"x\", expected u16 at line 1 column 38",
         "invalid value: integer `70000`, expected u16"},
        {R"({"kind":"title","phrases":[],"phrases":[]})",
         "duplicate field `phrases` at line 1 column 42",
         R"(ok {"kind":"title","phrases":[],"anywhere":false})"},
        {R"({"kind":"dates","from":{"month":12,"day":20},"to":[1,6],"year":null})",
         R"(ok {"kind":"dates","from":{"month":12,"day":20},"to":{"month":1,"day":6},)"
         R"("year":null})"},
        {R"({"kind":"dates","from":{"month":12},"to":[1,6]})",
         "missing field `day` at line 1 column 47"},
        // A variant without members ignores the object's other members, not array elements.
        {R"({"kind":"never","x":[1]})", R"(ok {"kind":"never"})"},
        {R"(["never", 1])",
         "invalid length 1, expected 0 elements in sequence at line 1 column 12"},
        {R"({"kind":"when"})",
         "unknown variant `when`, expected one of `dates`, `times`, `category`, `holiday`, "
         "`title`, `never` at line 1 column 14"},
        {R"({"kind":"Title","phrases":[]})",
         "unknown variant `Title`, expected one of `dates`, `times`, `category`, `holiday`, "
         "`title`, `never` at line 1 column 15"},
        {R"({"phrases":["x"]})", "missing field `kind` at line 1 column 17"},
        {"[]", "missing field `kind` at line 1 column 2"},
        {R"({"kind":"title","kind":"title","phrases":[]})",
         "duplicate field `kind` at line 1 column 23",
         R"(ok {"kind":"title","phrases":[],"anywhere":false})"},
        {R"({"kind":4,"phrases":[]})",
         "invalid type: integer `4`, expected variant identifier at line 1 column 9"},
        {"\"title\"",
         "invalid type: string \"title\", expected internally tagged enum Match at line 1 column "
         "7"},
        // Syntax errors inside a buffered member keep their own position.
        {R"({"kind":"title","phrases":[1 2]})", "expected `,` or `]` at line 1 column 30",
         "parse: expected `,` or `]` at line 1 column 30"},
    };
    expect_cases<Match>(cases);
}

TEST(RecordTagged, NestedTagInABufferedBodyMayBeAnIndex) {
    static const Case cases[] = {
        {R"({"cmd":"add_library_item","item":{"source":"s","when":{"kind":1,"from":0,"to":9}}})",
         R"(ok {"cmd":"add_library_item","item":{"source":"s","when":{"kind":"times",)"
         R"("from":0,"to":9,"days":0}}})"},
        {R"({"cmd":"add_library_item","item":{"source":"s","when":{"kind":6}}})",
         "invalid value: integer `6`, expected variant index 0 <= i < 6 at line 1 column 66"},
        {R"({"cmd":"add_library_item","item":{"source":"s","when":{"kind":-1}}})",
         "invalid type: integer `-1`, expected variant identifier at line 1 column 67"},
        {R"({"cmd":"add_library_item","item":{"source":"s","when":{"kind":1.5}}})",
         "invalid type: floating point `1.5`, expected variant identifier at line 1 column 68"},
        {R"({"cmd":"add_library_item","item":{"source":"s","when":["holiday",{"easter":{}}]}})",
         R"(ok {"cmd":"add_library_item","item":{"source":"s","when":{"kind":"holiday",)"
         R"("holiday":"easter","before":0,"after":0}}})"},
        // A body error read from buffered text is placed just past the tagged object.
        {"{\"cmd\":\"rename\",\n\"node\":7,\"name\":\"n\"}",
         "invalid type: integer `7`, expected a string at line 2 column 20"},
        {R"({"cmd":"rename","node":"x"})", "missing field `name` at line 1 column 27"},
        {R"({"cmd":"set_item_blend","item":"i","blend":"screen"})",
         "unknown variant `screen`, expected one of `normal`, `additive`, `subtract` at line 1 "
         "column 52"},
    };
    expect_cases<Command>(cases);
}

TEST(RecordTagged, AdjacentlyTaggedValueTakesKindAndPayloadInEitherOrder) {
    static const Case cases[] = {
        {R"({"t":"int","v":3})", R"(ok {"t":"int","v":3})"},
        {R"({"v":3,"t":"int"})", R"(ok {"t":"int","v":3})"},
        {R"({"t":"node_ref"})", R"(ok {"t":"node_ref","v":null})"},
        {R"({"t":"node_ref","v":"67e55044-10b1-426f-9247-bb680e5fe0c8"})",
         R"(ok {"t":"node_ref","v":"67e55044-10b1-426f-9247-bb680e5fe0c8"})"},
        {R"({"t":"int"})", "missing field `v` at line 1 column 11"},
        {R"({"v":3})", "missing field `t` at line 1 column 7"},
        {R"({"t":"color","v":{"r":1,"g":0.5,"b":0,"a":1},"x":[]})",
         R"(ok {"t":"color","v":{"r":1.0,"g":0.5,"b":0.0,"a":1.0}})"},
        {R"({"t":"opaque","v":{"b":[1],"a":null}})", R"(ok {"t":"opaque","v":{"a":null,"b":[1]}})"},
        {R"({"t":{"int":null},"v":5})", R"(ok {"t":"int","v":5})"},
        {R"({"t":"Int","v":1})",
         "unknown variant `Int`, expected one of `bool`, `int`, `float`, `vec2`, `rect`, `color`, "
         "`enum`, `node_ref`, `opaque` at line 1 column 10"},
        {R"({"t":3,"v":1})",
         "invalid type: integer `3`, expected variant identifier at line 1 "
         "column 6"},
        {R"({"t":"int","v":3,"t":"int"})", "duplicate field `t` at line 1 column 21",
         R"(ok {"t":"int","v":3})"},
        {R"({"t":"int","v":"3"})", "invalid type: string \"3\", expected i64 at line 1 column 18"},
        {R"({"t":"vec2","v":[1,2,3]})", "trailing characters at line 1 column 22",
         "invalid length 3, expected fewer elements in array"},
        // A payload met before the kind is read as buffered content.
        {R"({"v":[1,2,3],"t":"vec2"})",
         "invalid length 3, expected 2 elements in sequence at line 1 column 24",
         "invalid length 3, expected fewer elements in array"},
        {"[]", "invalid length 0, expected adjacently tagged enum Value at line 1 column 2"},
        {R"(["int"])",
         "invalid length 1, expected adjacently tagged enum Value at line 1 column 7"},
        {R"(["int",3])", R"(ok {"t":"int","v":3})"},
        {R"(["int",3,4])", "trailing characters at line 1 column 10",
         "invalid length 3, expected fewer elements in array"},
        {"3",
         "invalid type: integer `3`, expected adjacently tagged enum Value at line 1 column 1"},
    };
    expect_cases<PropertyValue>(cases);
}

TEST(RecordTagged, AdjacentKindInABufferedBodyMayBeAnIndex) {
    static const Case cases[] = {
        {R"({"cmd":"set_property","node":"n","value":{"t":1,"v":3}})",
         R"(ok {"cmd":"set_property","node":"n","value":{"t":"int","v":3}})"},
        {R"({"cmd":"set_property","node":"n","value":{"t":9,"v":3}})",
         "invalid value: integer `9`, expected variant index 0 <= i < 9 at line 1 column 55"},
        {R"({"cmd":"set_property","node":"n","value":{"v":[1,2,3],"t":"vec2"}})",
         "invalid length 3, expected 2 elements in sequence at line 1 column 66"},
    };
    expect_cases<Command>(cases);
}

TEST(RecordTagged, VariantsWithoutPayloadTakeNoContent) {
    static const Case cases[] = {
        {R"({"ns":"inputs"})", R"(ok {"ns":"inputs"})"},
        {R"({"ns":"inputs","owner":null})", R"(ok {"ns":"inputs"})"},
        {R"({"ns":"inputs","owner":1})",
         "invalid type: integer `1`, expected unit variant Namespace::Inputs at line 1 column 24"},
        {R"({"ns":"owned","owner":{"id":"x"}})", R"(ok {"ns":"owned","owner":{"id":"x"}})"},
        {R"({"ns":"owned","owner":{}})", "missing field `id` at line 1 column 24"},
        {R"({"ns":"owned"})", "missing field `owner` at line 1 column 14"},
        {R"(["inputs"])",
         "invalid length 1, expected adjacently tagged enum Namespace at line 1 column 10"},
        {R"(["inputs",null])", R"(ok {"ns":"inputs"})"},
        {R"(["owned",["x"]])", R"(ok {"ns":"owned","owner":{"id":"x"}})"},
        {R"(["owned",[]])",
         "invalid length 0, expected struct variant Namespace::Owned with 1 element at line 1 "
         "column 11"},
    };
    expect_cases<Namespace>(cases);
}

TEST(RecordTagged, SpreadKindStandsBesideTheOwnersMembers) {
    static const Case cases[] = {
        {R"({"type":"cut"})", R"(ok {"type":"cut","duration_ms":0})"},
        {R"({"duration_ms":300,"type":"fade_to_color","color":{"r":1,"g":0,"b":0,"a":1},)"
         R"("name":"Red"})",
         R"(ok {"type":"fade_to_color","color":{"r":1.0,"g":0.0,"b":0.0,"a":1.0},)"
         R"("switch_point":0.5,"duration_ms":300,"name":"Red"})"},
        {R"({"type":"stinger","path":"a.webm","reverse":true,"ease":{"in":{}}})",
         R"(ok {"type":"stinger","path":"a.webm","point_ms":0,"ease":"in","duration_ms":0,)"
         R"("reverse":true})"},
        // The tag of a spread kind is read from buffered content, so it may be an index.
        {R"({"type":1,"color":[1,1,1,1]})",
         R"(ok {"type":"fade_to_color","color":{"r":1.0,"g":1.0,"b":1.0,"a":1.0},)"
         R"("switch_point":0.5,"duration_ms":0})"},
        {R"({"type":3})",
         "invalid value: integer `3`, expected variant index 0 <= i < 3 at line 1 column 10"},
        {R"({"type":-1})",
         "invalid type: integer `-1`, expected variant identifier at line 1 "
         "column 11"},
        {R"({"duration_ms":300})", "missing field `type` at line 1 column 19"},
        {R"({"type":"cut","type":"cut"})", "duplicate field `type` at line 1 column 27",
         R"(ok {"type":"cut","duration_ms":0})"},
        {R"({"type":"stinger"})", "missing field `path` at line 1 column 18"},
        // The owner's own members are read as they come, before the spread kind.
        {R"({"type":"fade_to_color","color":{"r":"x"},"duration_ms":-1})",
         "invalid value: integer `-1`, expected u32 at line 1 column 58"},
        {R"({"type":"fade_to_color","color":{"r":"x"}})",
         "invalid type: string \"x\", expected f32 at line 1 column 42"},
        {R"(["cut"])", "invalid type: sequence, expected struct Transition at line 1 column 0"},
    };
    expect_cases<Transition>(cases);
}

TEST(RecordTagged, SpreadAfterOwnFieldsIsSettledInDeclarationOrder) {
    static const Case cases[] = {
        {R"({"op":"add","ms":5,"timer":"t"})", R"(ok {"timer":"t","op":"add","ms":5})"},
        {R"({"timer":"t","op":"start","ms":5})", R"(ok {"timer":"t","op":"start"})"},
        {R"({"timer":"t"})", "missing field `op` at line 1 column 13"},
        {R"({"op":"add","timer":"t"})", "missing field `ms` at line 1 column 24"},
        {R"({"op":"add","ms":5})", "missing field `timer` at line 1 column 19"},
        {R"({"timer":"t","op":"add","ms":1,"op":"start"})",
         "duplicate field `op` at line 1 column 44", R"(ok {"timer":"t","op":"start"})"},
    };
    expect_cases<TimerStep>(cases);
}

TEST(RecordTagged, SpreadRecordReadsItsMembersFromTheOwnersObject) {
    static const Case cases[] = {
        {R"({"x":1,"name":"a","y":-2,"z":0})", R"(ok {"name":"a","x":1,"y":-2,"flags":[]})"},
        {R"({"name":"a","x":1,"flags":[true,false]})",
         R"(ok {"name":"a","x":1,"y":0,"flags":[true,false]})"},
        {R"({"name":"a"})", "missing field `x` at line 1 column 12"},
        {R"({"x":1})", "missing field `name` at line 1 column 7"},
        {R"({"name":"a","x":"1"})", "invalid type: string \"1\", expected i32 at line 1 column 20"},
        {R"({"name":"a","x":1,"x":2})", "duplicate field `x` at line 1 column 24",
         R"(ok {"name":"a","x":2,"y":0,"flags":[]})"},
        {R"(["a",1])", "invalid type: sequence, expected struct Placed at line 1 column 0"},
    };
    expect_cases<Placed>(cases);
}

TEST(RecordTagged, RecursiveFamilyReadsItsOwnKind) {
    static const Case cases[] = {
        {R"({"kind":"all","tests":[{"kind":"muted","source":"m"},{"tests":[],"kind":"all"}]})",
         R"(ok {"kind":"all","tests":[{"kind":"muted","source":"m"},{"kind":"all","tests":[]}]})"},
        {R"(["all",[["muted","x"]]])",
         R"(ok {"kind":"all","tests":[{"kind":"muted","source":"x"}]})"},
        {R"({"kind":"all","tests":[{"kind":"muted"}]})",
         "missing field `source` at line 1 column 41"},
    };
    expect_cases<Condition>(cases);
}

// Match's kinds and one more, last, as a family that keeps the kinds it does not know has.
struct MatchKept {
    json::Value object;
    friend bool operator==(const MatchKept&, const MatchKept&) = default;
};
using KeptMatch = std::variant<MatchDates, MatchTimes, MatchCategory, MatchHoliday, MatchTitle,
                               MatchNever, MatchKept>;

std::string kept_outcome(const json::Value& value, KeptMatch& out) {
    auto read = json::read_value_into<Match>(value, out);
    if (!read) {
        return read.error().text();
    }
    std::string text;
    json::CompactWriter w(text);
    auto written = json::write_tagged_compact(w, &out, json::tagged_table<Match, KeptMatch>);
    return written ? "ok " + text : "write: " + written.error().message;
}

TEST(RecordTagged, FamilyReadIntoAWiderVariantReadsAndWritesAsTheFamily) {
    static const std::string_view inputs[] = {
        R"({"kind":"dates","from":{"month":12,"day":20},"to":[1,6],"year":null})",
        R"({"kind":"times","from":480,"to":1020})",
        R"({"kind":"category","category":"x"})",
        R"({"phrases":["hello"],"anywhere":true,"kind":"title"})",
        R"(["title", ["hello"]])",
        R"({"kind":"never","x":[1]})",
        R"({"kind":"when"})",
        R"({"kind":"times","to":"x","from":70000})",
        R"({"kind":4,"phrases":[]})",
        R"({"phrases":["x"]})",
        R"("title")",
    };
    for (std::string_view input : inputs) {
        SCOPED_TRACE(input);
        const json::Value value = *json::parse_json_value(input);
        // Whatever the wider variant held before, kept kinds included.
        KeptMatch out = MatchKept{json::Value("before")};
        EXPECT_EQ(kept_outcome(value, out), value_outcome<Match>(input));
        if (auto family = json::read_value<Match>(value)) {
            EXPECT_EQ(out.index(), family->index());
        }
    }
}

// The table has no entry for the wider variant's own alternative: it must not reach past its
// entries, and writes no members, which the variant's owner writes itself.
TEST(RecordTagged, WiderVariantsOwnAlternativeIsLeftToItsOwner) {
    const KeptMatch kept = MatchKept{json::Value("kept")};
    std::string text;
    json::CompactWriter w(text);
    ASSERT_TRUE(json::write_tagged_compact(w, &kept, json::tagged_table<Match, KeptMatch>));
    EXPECT_EQ(text, "{}");
    json::DocWriter doc;
    auto document = json::write_tagged_document(doc, &kept, json::tagged_table<Match, KeptMatch>);
    ASSERT_TRUE(document);
    EXPECT_EQ(*document, json::Value(json::Object{}));
}

}  // namespace
}  // namespace record_samples
