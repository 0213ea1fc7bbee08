// The writers: compact text in declaration order with the omission rules, the tag first in tagged
// objects; document values with byte-ordered members, 32-bit floats widened, null for what is not
// finite.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "record_samples.h"

namespace record_samples {
namespace {

std::string compact(const auto& v) {
    auto text = json::to_compact(v);
    return text ? *text : "error: " + text.error().message;
}

std::string document_text(const auto& v) {
    auto doc = json::to_document(v);
    return doc ? json::to_compact_text(*doc) : "error: " + doc.error().message;
}

Transition fade_transition() {
    Transition t;
    t.kind = FadeToColor{Rgba{1.0f, 0.5f, 0.0f, 1.0f}, 0.5};
    t.duration_ms = 300;
    return t;
}

TEST(RecordWrite, CompactTextKeepsDeclarationOrderAndLeavesOutWhatIsOmitted) {
    Transaction txn{"Move", ApiOrigin{"c"}, {SetBlendCommand{"i", BlendMode::additive}}, {}};
    EXPECT_EQ(compact(txn),
              R"({"label":"Move","origin":{"kind":"api","client":"c"},)"
              R"("commands":[{"cmd":"set_item_blend","item":"i","blend":"additive"}]})");
    txn.coalesce = "k";
    txn.origin = UiOrigin{};
    txn.commands.clear();
    EXPECT_EQ(compact(txn),
              R"({"label":"Move","origin":{"kind":"ui"},"commands":[],"coalesce":"k"})");

    Transition t = fade_transition();
    EXPECT_EQ(compact(t), R"({"type":"fade_to_color","color":{"r":1.0,"g":0.5,"b":0.0,"a":1.0},)"
                          R"("switch_point":0.5,"duration_ms":300})");
    t.kind = Cut{};
    t.name = "Quick";
    t.reverse = true;
    EXPECT_EQ(compact(t), R"({"type":"cut","duration_ms":300,"name":"Quick","reverse":true})");

    EXPECT_EQ(compact(PropertyBag{}), R"({"values":{}})");
    EXPECT_EQ(compact(Namespace{Inputs{}}), R"({"ns":"inputs"})");
    EXPECT_EQ(compact(Namespace{Owned{"o"}}), R"({"ns":"owned","owner":{"id":"o"}})");
    EXPECT_EQ(compact(Match{MatchNever{}}), R"({"kind":"never"})");
}

TEST(RecordWrite, DocumentListsMembersInByteOrder) {
    EXPECT_EQ(document_text(fade_transition()),
              R"({"color":{"a":1.0,"b":0.0,"g":0.5,"r":1.0},"duration_ms":300,)"
              R"("switch_point":0.5,"type":"fade_to_color"})");
    auto doc = json::to_document(TimerStep{"t", TimerAdd{5}});
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(json::to_pretty_text(*doc),
              "{\n  \"ms\": 5,\n  \"op\": \"add\",\n  \"timer\": \"t\"\n}");
}

TEST(RecordWrite, FloatsKeepTheirWidthInTextAndWidenInDocuments) {
    const Rgba tenth{0.1f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(compact(tenth), R"({"r":0.1,"g":0.0,"b":0.0,"a":1.0})");
    EXPECT_EQ(document_text(tenth), R"({"a":1.0,"b":0.0,"g":0.0,"r":0.10000000149011612})");

    const PropertyValue nan{std::in_place_index<2>, std::numeric_limits<double>::quiet_NaN()};
    EXPECT_EQ(compact(nan), R"({"t":"float","v":null})");
    EXPECT_EQ(document_text(nan), R"({"t":"float","v":null})");

    Numbers n;
    n.f32 = std::numeric_limits<float>::infinity();
    n.i64 = std::numeric_limits<int64_t>::min();
    n.u64 = std::numeric_limits<uint64_t>::max();
    n.i32 = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(compact(n),
              R"({"u8":0,"u16":0,"u32":0,"u64":18446744073709551615,"i8":0,"i32":-2147483648,)"
              R"("i64":-9223372036854775808,"f32":null,"f64":0.0})");
}

TEST(RecordWrite, IdsAreWrittenHyphenatedInLowerCaseAndMapsInKeyOrder) {
    Ids ids;
    ids.id = *parse_uuid("67E55044-10B1-426F-9247-BB680E5FE0C8");
    ids.names[*parse_uuid("00000000-0000-0000-0000-0000000000ff")] = "b";
    ids.names[*parse_uuid("00000000-0000-0000-0000-00000000000a")] = "a";
    EXPECT_EQ(compact(ids),
              R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","parent":null,"names":{)"
              R"("00000000-0000-0000-0000-00000000000a":"a",)"
              R"("00000000-0000-0000-0000-0000000000ff":"b"}})");
}

template <typename T>
void expect_round_trips(const T& v) {
    auto text = json::to_compact(v);
    ASSERT_TRUE(text.has_value());
    auto from_text = json::read_text<T>(*text);
    ASSERT_TRUE(from_text.has_value()) << *text << ": " << from_text.error().text();
    EXPECT_EQ(*from_text, v) << *text;

    auto doc = json::to_document(v);
    ASSERT_TRUE(doc.has_value());
    auto from_doc = json::read_value<T>(*doc);
    ASSERT_TRUE(from_doc.has_value()) << *text << ": " << from_doc.error().text();
    EXPECT_EQ(*from_doc, v) << *text;
}

TEST(RecordWrite, WhatIsWrittenReadsBackEqual) {
    expect_round_trips(fade_transition());
    expect_round_trips(Transition{Stinger{"s.webm", 250, EaseMode::out}, 1, "S", true});
    expect_round_trips(Transaction{
        "L",
        ApiOrigin{"x"},
        {RenameCommand{"n", "m"}, SetPropertyCommand{"n", PropertyValue{Rgba{0.1f, 1, 2, 3}}},
         SetPropertyCommand{"n", PropertyValue{NodeRef{}}}},
        "k"});
    PropertyBag bag;
    bag.values["a"] = PropertyValue{std::in_place_index<3>, std::pair{1.5, -2.0}};
    bag.values["b"] = PropertyValue{Opaque{json::Value(json::Array{1, "x", nullptr})}};
    bag.unknown["z"] = json::Value(json::Object{{"q", 0.25}});
    expect_round_trips(bag);
    expect_round_trips(
        Condition{ConditionAll{{Condition{ConditionMuted{"m"}}, Condition{ConditionAll{}}}}});
    Numbers n;
    n.f32 = 0.3f;
    n.f64 = 1e-7;
    n.i8 = -5;
    expect_round_trips(n);
}

}  // namespace
}  // namespace record_samples
