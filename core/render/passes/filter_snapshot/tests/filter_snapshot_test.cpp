#include "render/passes/filter_snapshot/filter_snapshot.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "base/uuid.h"

namespace tandra::render {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

Filter blur() {
    Filter filter;
    filter.id = *parse_uuid("0123ABCD-4567-89ab-cdef-0123456789AB");
    filter.name = "Blur";
    filter.type_id = "tandra.filter.blur";
    return filter;
}

std::string snapshot_of(const std::vector<Filter>& filters) {
    std::vector<std::reference_wrapper<const Filter>> refs(filters.begin(), filters.end());
    return filter_chain_json(refs);
}

// The filter's object less its fixed head, for the cases that only vary the settings.
std::string props_of(const Filter& filter) {
    const std::string text = snapshot_of({filter});
    const std::string head =
        R"([{"id":"0123abcd-4567-89ab-cdef-0123456789ab","name":"Blur","type_id":)"
        R"("tandra.filter.blur","enabled":true,"props":)";
    EXPECT_EQ(text.substr(0, head.size()), head);
    return text.substr(head.size(), text.size() - head.size() - 2);
}

TEST(FilterSnapshot, ListsAndTheFilterObject) {
    EXPECT_EQ(snapshot_of({}), "[]");
    EXPECT_EQ(snapshot_of({blur()}),
              R"([{"id":"0123abcd-4567-89ab-cdef-0123456789ab","name":"Blur",)"
              R"("type_id":"tandra.filter.blur","enabled":true,"props":{"values":{}}}])");
    Filter off = blur();
    off.enabled = false;
    const std::string two = snapshot_of({blur(), off});
    EXPECT_NE(two.find(R"("enabled":true,"props":{"values":{}}},{"id")"), std::string::npos);
    EXPECT_NE(two.find(R"("enabled":false)"), std::string::npos);
}

TEST(FilterSnapshot, TypedValues) {
    struct Case {
        Value value;
        std::string text;
    };
    const Uuid node = *parse_uuid("AAAAAAAA-bbbb-cccc-dddd-eeeeeeeeeeee");
    const std::vector<Case> cases = {
        {true, R"({"t":"bool","v":true})"},
        {int64_t{-5}, R"({"t":"int","v":-5})"},
        {std::numeric_limits<int64_t>::min(), R"({"t":"int","v":-9223372036854775808})"},
        {2.0, R"({"t":"float","v":2.0})"},
        {0.1, R"({"t":"float","v":0.1})"},
        {-0.0, R"({"t":"float","v":-0.0})"},
        {nan, R"({"t":"float","v":null})"},
        {std::pair<double, double>{1920, inf}, R"({"t":"vec2","v":[1920.0,null]})"},
        {std::array<double, 4>{0, 0.5, -inf, 4}, R"({"t":"rect","v":[0.0,0.5,null,4.0]})"},
        // A tenth held in 32 bits is written 0.1, not its 64-bit widening.
        {Rgba{0.1f, 1, std::numeric_limits<float>::quiet_NaN(), 0.5f},
         R"({"t":"color","v":{"r":0.1,"g":1.0,"b":null,"a":0.5}})"},
        {PropertyEnum{"fit"}, R"({"t":"enum","v":"fit"})"},
        {PropertyText{"a"}, R"({"t":"text","v":"a"})"},
        {PropertyPath{"a"}, R"({"t":"path","v":"a"})"},
        {PropertyUrl{"a"}, R"({"t":"url","v":"a"})"},
        {PropertyNodeRef{}, R"({"t":"node_ref","v":null})"},
        {PropertyNodeRef{node}, R"({"t":"node_ref","v":"aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee"})"},
        {PropertyOpaque{json::Value(json::Object{{"z", json::Value(1)}, {"a", json::Value("x")}})},
         R"({"t":"opaque","v":{"a":"x","z":1}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Filter filter = blur();
        filter.props.values.emplace("k", c.value);
        EXPECT_EQ(props_of(filter), R"({"values":{"k":)" + c.text + "}}");
    }
}

TEST(FilterSnapshot, KeysInByteOrderAndUnknownOnlyWhenHeld) {
    Filter filter = blur();
    filter.props.values.emplace("ab", int64_t{3});
    filter.props.values.emplace("a", int64_t{2});
    filter.props.values.emplace("B", int64_t{1});
    EXPECT_EQ(props_of(filter),
              R"({"values":{"B":{"t":"int","v":1},"a":{"t":"int","v":2},"ab":{"t":"int","v":3}}})");
    filter.props.values.clear();
    filter.props.unknown.emplace("old", json::Value(json::Array{json::Value(1.5), json::Value()}));
    EXPECT_EQ(props_of(filter), R"({"values":{},"unknown":{"old":[1.5,null]}})");
}

TEST(FilterSnapshot, FadesWithTheirEasingNames) {
    Filter filter = blur();
    filter.fades.emplace("strength", Fade{inf, -20, 4000000000u, {Curve::back, EaseMode::in_out}});
    filter.fades.emplace("amount", Fade{0.5, 7, 250, {Curve::linear, EaseMode::in}});
    EXPECT_EQ(props_of(filter),
              R"({"values":{}},"fades":{"amount":{"from":0.5,"started_ms":7,"duration_ms":250,)"
              R"("easing":{"curve":"linear","mode":"in"}},"strength":{"from":null,)"
              R"("started_ms":-20,"duration_ms":4000000000,"easing":{"curve":"back",)"
              R"("mode":"in_out"}}})");
    const char* curves[] = {"linear",   "quadratic",   "cubic",   "quartic", "quintic", "sine",
                            "circular", "exponential", "elastic", "bounce",  "back"};
    for (int c = 0; c <= static_cast<int>(Curve::back); ++c) {
        Filter one = blur();
        one.fades.emplace("x", Fade{0, 0, 0, {static_cast<Curve>(c), EaseMode::out}});
        EXPECT_NE(
            snapshot_of({one}).find(std::string(R"("curve":")") + curves[c] + R"(","mode":"out")"),
            std::string::npos)
            << curves[c];
    }
}

TEST(FilterSnapshot, NamesAreEscapedAndOtherBytesCopied) {
    Filter filter = blur();
    filter.name =
        "a\"b\\c\td\x01"
        "e\x7f"
        "\xd0\x96";
    const std::string text = snapshot_of({filter});
    EXPECT_NE(text.find(R"("name":"a\"b\\c\td\u0001e)"
                        "\x7f"
                        "\xd0\x96"
                        R"(")"),
              std::string::npos)
        << text;
}

TEST(FilterSnapshot, AppendsToAnArrayAlreadyOpen) {
    std::string out = "[1";
    OpenJsonArray array{out, true};
    const Filter filter = blur();
    const std::vector<std::reference_wrapper<const Filter>> one = {filter};
    write_filter_chain_json(one, array);
    EXPECT_TRUE(out.starts_with("[1,{\"id\":"));
    EXPECT_TRUE(array.has_element);
    std::string empty;
    OpenJsonArray fresh{empty};
    write_filter_chain_json({}, fresh);
    EXPECT_EQ(empty, "");
    EXPECT_FALSE(fresh.has_element);
}

}  // namespace
}  // namespace tandra::render
