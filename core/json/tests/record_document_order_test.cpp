// The compact text in the document order: for every shape of record, the text the document value
// prints compactly, written without that value.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "json/record.h"
#include "json/tests/record_samples.h"
#include "json/write.h"

namespace record_samples {
namespace {

// A type with a codec of its own that writes its members in its own order: written in the
// document order through its document.
struct Backwards {
    uint32_t z = 0;
    uint32_t a = 0;
    friend bool operator==(const Backwards&, const Backwards&) = default;
};

// A spread record whose member has the owner's key: in the document the member written later
// counts.
struct Shadow {
    std::string name;
    float weight = 0;
    friend bool operator==(const Shadow&, const Shadow&) = default;
};
constexpr auto describe(json::As<Shadow>) {
    return json::record("Shadow", json::required("name", &Shadow::name),
                        json::defaulted("weight", &Shadow::weight));
}
struct Shadowed {
    std::string name;
    Shadow shadow;
    std::vector<Backwards> backwards;
    std::map<Uuid, Backwards> by_id;
    friend bool operator==(const Shadowed&, const Shadowed&) = default;
};
constexpr auto describe(json::As<Shadowed>) {
    return json::record("Shadowed", json::required("name", &Shadowed::name),
                        json::spread(&Shadowed::shadow),
                        json::defaulted("backwards", &Shadowed::backwards),
                        json::defaulted("by_id", &Shadowed::by_id));
}

}  // namespace
}  // namespace record_samples

namespace tandra::json {
template <>
struct Codec<record_samples::Backwards> {
    template <typename In>
    static Read<void> read(In&, record_samples::Backwards&) {
        return {};
    }
    static Result<void> write_compact(CompactWriter& w, const record_samples::Backwards& v) {
        w.out() += R"({"z":)";
        append_u64(w.out(), v.z);
        w.out() += R"(,"a":)";
        append_u64(w.out(), v.a);
        w.out() += '}';
        return {};
    }
    static Result<Value> write_document(DocWriter&, const record_samples::Backwards& v) {
        return Value(Object{{"z", Value(v.z)}, {"a", Value(v.a)}});
    }
};
}  // namespace tandra::json

namespace record_samples {
namespace {

template <typename T>
std::string in_document_order(const T& v) {
    std::string out;
    json::CompactWriter w(out, json::CompactOrder::document);
    EXPECT_TRUE(json::Codec<T>::write_compact(w, v));
    return out;
}

template <typename T>
std::string through_document(const T& v) {
    return json::to_compact_text(*json::to_document(v));
}

template <typename T>
void expect_document_text(const T& v) {
    EXPECT_EQ(in_document_order(v), through_document(v));
}

Uuid id_with(uint8_t last) {
    Uuid id;
    id.bytes[15] = last;
    id.bytes[0] = static_cast<uint8_t>(0xf0 - last);
    return id;
}

TEST(RecordDocumentOrder, RecordsWriteTheirMembersInKeyOrder) {
    expect_document_text(Border{BorderStyle::tube, Monitor::monitor_only, Protocol::vmc});
    expect_document_text(NdiOutputSettings{});
    expect_document_text(NdiOutputSettings{"Booth", NdiAudio::tracks, NdiExtra::scene, "Intro",
                                           "Booth (Scene)"});
    expect_document_text(Presences{1, std::nullopt, 3, 4, 5});
    expect_document_text(Gaps{"b", "a", true, "c"});
    expect_document_text(Aliased{"red", {}});
    expect_document_text(Aliased{"red", {"x", "y"}});
    expect_document_text(Named{"Cam", "Front"});
    expect_document_text(Framed{});
}

TEST(RecordDocumentOrder, NumbersAreWrittenAsTheDocumentHoldsThem) {
    for (const float f : {0.1f, 1e-6f, 1e12f, 1e13f, 3.4e38f, -0.0f, 16777216.0f, 0.3f}) {
        Numbers n;
        n.u64 = std::numeric_limits<uint64_t>::max();
        n.i64 = std::numeric_limits<int64_t>::min();
        n.i8 = -5;
        n.f32 = f;
        n.f64 = static_cast<double>(f) / 3;
        expect_document_text(n);
    }
    Numbers not_finite;
    not_finite.f32 = std::numeric_limits<float>::infinity();
    not_finite.f64 = std::nan("");
    expect_document_text(not_finite);
}

TEST(RecordDocumentOrder, ContainersMapsAndRawValuesKeepTheDocumentsOrder) {
    Shapes s;
    s.rgb = {1, 2, 3};
    s.pos = {0.5, -2};
    s.names = {"b", std::nullopt, "a\"\n"};
    s.counts = {{"zeta", 1}, {"Alpha", 2}, {"\xc3\xa9t\xc3\xa9", 3}, {"alpha", 4}};
    s.extra = json::Value(json::Object{{"y", json::Value(json::Array{json::Value(1.5f)})},
                                       {"b", json::Value(nullptr)}});
    expect_document_text(s);

    Ids ids;
    ids.id = id_with(1);
    ids.parent = id_with(2);
    ids.names = {{id_with(3), "three"}, {id_with(9), "nine"}, {id_with(200), "two hundred"}};
    expect_document_text(ids);
}

TEST(RecordDocumentOrder, TaggedFamiliesPutTheirTagAmongTheMembers) {
    const std::vector<Match> matches = {
        MatchDates{{1, 2}, {3, 4}, 2026}, MatchTimes{5, 6, 7},   MatchCategory{"s", "n"},
        MatchHoliday{Holiday::easter, 1, 2}, MatchTitle{{"a"}, true}, MatchNever{}};
    for (const Match& m : matches) {
        expect_document_text(LibraryItem{"src", m});
    }
    const std::vector<PropertyValue> values = {
        true,
        int64_t{-3},
        0.25,
        std::pair<double, double>{1, 2},
        std::array<double, 4>{1, 2, 3, 4},
        Rgba{0.1f, 0.2f, 0.3f, 1},
        EnumText{"left"},
        NodeRef{id_with(4)},
        Opaque{json::Value(json::Object{{"k", json::Value("v")}, {"a", json::Value(2)}})}};
    PropertyBag bag;
    for (size_t i = 0; i < values.size(); ++i) {
        bag.values.emplace("p" + std::to_string(9 - i), values[i]);
    }
    bag.unknown.emplace("later", json::Value(true));
    expect_document_text(bag);

    Transaction tx;
    tx.label = "Edit";
    tx.origin = ApiOrigin{"deck"};
    tx.commands = {RenameCommand{"n", "m"}, SetBlendCommand{"i", BlendMode::additive},
                   AddLibraryItemCommand{{"s", MatchTimes{1, 2, 3}}},
                   SetPropertyCommand{"n", Rgba{1, 0, 0, 1}}};
    tx.coalesce = "drag";
    expect_document_text(tx);
    expect_document_text(Namespace{Inputs{}});
    expect_document_text(Namespace{Owned{"me"}});
}

TEST(RecordDocumentOrder, SpreadMembersStandInKeyOrderBesideTheOwners) {
    expect_document_text(Transition{Cut{}, 300, std::nullopt, false});
    expect_document_text(Transition{FadeToColor{{0, 0, 0, 1}, 0.25}, 500, "Fade", true});
    expect_document_text(Transition{Stinger{"a.webm", 400, EaseMode::out}, 0, "Sting", false});
    expect_document_text(TimerStep{"t", TimerStart{}});
    expect_document_text(TimerStep{"t", TimerAdd{30}});
    expect_document_text(Placed{"p", {3, -4}, {true, false}});
}

TEST(RecordDocumentOrder, AMemberWrittenTwiceKeepsItsLastValueAndOwnCodecsTheirDocument) {
    Shadowed s;
    s.name = "owner";
    s.shadow = {"spread", 0.1f};
    s.backwards = {{2, 1}, {4, 3}};
    s.by_id = {{id_with(7), {6, 5}}, {id_with(8), {0, 0}}};
    expect_document_text(s);
    EXPECT_NE(in_document_order(s).find(R"("name":"spread")"), std::string::npos);
    EXPECT_NE(in_document_order(s).find(R"({"a":1,"z":2})"), std::string::npos);
}

TEST(RecordDocumentOrder, TheDeclaredOrderStaysTheCompactDefault) {
    std::string out;
    ASSERT_TRUE(json::append_compact(out, Gaps{"b", "a", true, "c"}));
    EXPECT_EQ(out, R"({"first":"b","second":"a","flag":true,"last":"c"})");
}

}  // namespace
}  // namespace record_samples
