// Property values as the host reads them from the studio and serves them to the plug-in: typed
// values, defaults, the store an instance's values build, and the readers of the services table.

#include <cmath>
#include <cstring>
#include <limits>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "json/text_reader.h"
#include "json/write.h"
#include "plugin/schema.h"
#include "services/services_table.h"
#include "services/values.h"

namespace tandra::plugin_host {
namespace {

const TandraHostServices& host = *host_services();

json::Value parse(std::string_view text) {
    auto parsed = json::parse_json_value(text);
    EXPECT_TRUE(parsed) << text;
    return parsed ? *parsed : json::Value();
}
json::Object object(std::string_view text) { return std::get<json::Object>(parse(text).data); }

plugin::Schema schema_of(std::string_view text) {
    auto schema = plugin::read_schema(text);
    EXPECT_TRUE(schema) << schema.error().text();
    return schema ? *schema : plugin::Schema{};
}

TEST(TypedValues, DecodeOnlyWhatTheHostUnderstands) {
    struct Case {
        const char* typed;
        std::optional<PropValue> expected;
    };
    auto is_same = [](const std::optional<PropValue>& a, const std::optional<PropValue>& b) {
        if (a.has_value() != b.has_value()) {
            return false;
        }
        if (!a) {
            return true;
        }
        return json::to_compact_text(json::Value(static_cast<int64_t>(a->index()))) ==
               json::to_compact_text(json::Value(static_cast<int64_t>(b->index())));
    };
    const Case cases[] = {
        {R"({"t":"int","v":9223372036854775807})", value::Int{INT64_MAX}},
        {R"({"t":"int","v":9223372036854775808})", std::nullopt},
        {R"({"t":"int","v":2.0})", std::nullopt},
        {R"({"t":"float","v":2})", value::Float{2.0}},
        {R"({"t":"url","v":"x"})", value::Text{"x"}},
        {R"({"t":"color","v":{"r":1,"g":0.5,"b":0}})", std::nullopt},
        {R"({"t":"color","v":{"r":1,"g":0.5,"b":0,"a":1,"x":3}})", value::Color{{1, 0.5, 0, 1}}},
        {R"({"t":"opaque","v":[]})", value::List{}},
        {R"({"t":"opaque","v":["a",1]})", std::nullopt},
        {R"({"t":"node_ref","v":null})", value::NoNode{}},
        {R"({"t":"vec2","v":[0,0]})", std::nullopt},
        {R"({"t":"bool"})", std::nullopt},
        {R"("bare")", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(is_same(decode_prop_value(parse(c.typed)), c.expected)) << c.typed;
    }
    auto node = decode_prop_value(parse(R"({"t":"node_ref","v":"intro"})"));
    ASSERT_TRUE(node);
    const auto& reference = std::get<value::Node>(*node);
    EXPECT_EQ(reference.id, "intro");
    EXPECT_EQ(reference.name, "");
    EXPECT_EQ(reference.kind, "source");
    EXPECT_EQ(std::get<value::Int>(*decode_prop_value(parse(R"({"t":"int","v":-5})"))).v, -5);
}

TEST(Defaults, AreTheSchemasLeavesInKeyOrder) {
    const plugin::Schema schema = schema_of(R"({"props":[
        {"key":"ba","label":"A","type":"bool","default":true},
        {"key":"go","label":"Go","type":"button"},
        {"key":"g","label":"G","type":"group","props":[
            {"key":"b_2","label":"B","type":"int","default":-3,"min":-5,"max":5,"step":1,"unit":"unitless"},
            {"key":"b2","label":"B","type":"noderef","kinds":["source"]}]},
        {"key":"dev","label":"D","type":"deviceref","device":"audio_input"},
        {"key":"items","label":"I","type":"list","item":"text","max_items":4},
        {"key":"secret","label":"S","type":"secret"}]})");
    EXPECT_EQ(json::to_compact_text(schema_defaults(schema)),
              R"({"b2":{"t":"node_ref","v":null},"b_2":{"t":"int","v":-3},)"
              R"("ba":{"t":"bool","v":true},"dev":{"t":"text","v":""},)"
              R"("items":{"t":"opaque","v":[]}})");
    plugin::Prop infinite{"f", "F", "", false, false, false, false, std::nullopt,
                          plugin::Float{INFINITY, 0, 1, 1, plugin::Unit::unitless}};
    EXPECT_EQ(json::to_compact_text(*prop_default(infinite)), R"({"t":"float","v":null})");
}

TEST(PropStore, BuildsDefaultsUnderTheGivenValues) {
    const plugin::Schema schema = schema_of(R"({"props":[
        {"key":"n","label":"N","type":"int","default":4,"min":0,"max":9,"step":1,"unit":"unitless"},
        {"key":"items","label":"I","type":"list","item":"text","max_items":4},
        {"key":"r","label":"R","type":"noderef","kinds":["source"]}]})");
    const PropStore empty = build_prop_store(nullptr, {});
    EXPECT_TRUE(empty.typed.empty());
    EXPECT_EQ(empty.values_text, "{}");

    const PropStore store = build_prop_store(
        &schema, object(R"({"n":{"t":"int","v":1.5},"b":{"t":"opaque","v":{"a":1}},
                            "a":{"t":"opaque","v":["x","y"]},"c":{"t":"opaque"}})"));
    EXPECT_EQ(std::get<value::Int>(store.typed.at("n")).v, 4);  // 1.5 isn't an int: the default stays
    EXPECT_EQ(std::get<value::List>(store.typed.at("a")).items, (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(std::get<value::List>(store.typed.at("items")).items.empty());
    EXPECT_TRUE(std::holds_alternative<value::NoNode>(store.typed.at("r")));
    EXPECT_EQ(store.opaque.size(), 1u);
    EXPECT_TRUE(store.opaque.contains("b"));
    EXPECT_EQ(store.values_text,
              R"({"a":{"t":"opaque","v":["x","y"]},"c":{"t":"opaque"},"n":{"t":"int","v":1.5}})");
}

TEST(ValueReaders, AnswerByKindWithTheirStatusCodes) {
    const void* set = new_value_set(build_prop_store(
        nullptr, object(R"({"i":{"t":"int","v":7},"f":{"t":"float","v":7.0},
                           "half":{"t":"float","v":7.5},"big":{"t":"float","v":1e300},
                           "odd":{"t":"int","v":9007199254740993},"s":{"t":"text","v":"hi"},
                           "l":{"t":"opaque","v":["a"]},
                           "scene":{"t":"node_ref","v":"n1","name":"Intro","kind":"scene"},
                           "none":{"t":"node_ref","v":null}})")));
    auto key = [](const char* k) { return TandraStr{k, std::strlen(k)}; };
    double d = 0;
    int64_t i = 0;
    int32_t b = 0;
    TandraStr k = key("i");
    EXPECT_EQ(host.value_float(set, &k, &d), 0);
    EXPECT_EQ(d, 7.0);
    k = key("f");
    EXPECT_EQ(host.value_int(set, &k, &i), 0);
    EXPECT_EQ(i, 7);
    k = key("half");
    EXPECT_EQ(host.value_int(set, &k, &i), TANDRA_STATUS_NOT_FOUND);
    k = key("big");
    EXPECT_EQ(host.value_int(set, &k, &i), 0);
    EXPECT_EQ(i, INT64_MAX);
    k = key("odd");
    EXPECT_EQ(host.value_float(set, &k, &d), 0);
    EXPECT_EQ(d, 9007199254740992.0);
    k = key("s");
    EXPECT_EQ(host.value_bool(set, &k, &b), TANDRA_STATUS_NOT_FOUND);
    EXPECT_EQ(host.value_int(set, &k, &i), TANDRA_STATUS_NOT_FOUND);
    EXPECT_EQ(host.value_bool(set, &k, nullptr), TANDRA_STATUS_INVALID_PARAMS);
    k = key("missing");
    EXPECT_EQ(host.value_bool(set, &k, &b), TANDRA_STATUS_NOT_FOUND);
    const std::string bad = "\xff";
    k = TandraStr{bad.data(), bad.size()};
    EXPECT_EQ(host.value_bool(set, &k, &b), TANDRA_STATUS_INVALID_PARAMS);
    k = key("l");
    TandraStr item{};
    EXPECT_EQ(host.value_list_item(set, &k, 1, &item), TANDRA_STATUS_INVALID_PARAMS);
    EXPECT_EQ(host.value_list_item(set, &k, 0, &item), 0);
    EXPECT_EQ(std::string(item.ptr, item.len), "a");
    k = key("s");
    EXPECT_EQ(host.value_list_item(set, &k, 0, &item), TANDRA_STATUS_NOT_FOUND);

    // A node reference is written as far as the caller's record reaches.
    k = key("scene");
    TandraNodeRef node{};
    node.struct_size = 24;
    node.name = TandraStr{"untouched", 9};
    EXPECT_EQ(host.value_node_ref(set, &k, &node), 0);
    EXPECT_EQ(node.struct_size, 24u);
    EXPECT_EQ(node.kind, 2u);
    EXPECT_EQ(std::string(node.id.ptr, node.id.len), "n1");
    EXPECT_EQ(std::string(node.name.ptr, node.name.len), "untouched");
    struct Larger {
        TandraNodeRef node;
        char more[60];
    } larger{};
    larger.node.struct_size = 100;
    EXPECT_EQ(host.value_node_ref(set, &k, &larger.node), 0);
    EXPECT_EQ(larger.node.struct_size, 40u);
    EXPECT_EQ(std::string(larger.node.name.ptr, larger.node.name.len), "Intro");
    node.struct_size = 4;
    EXPECT_EQ(host.value_node_ref(set, &k, &node), TANDRA_STATUS_INVALID_PARAMS);
    k = key("none");
    node.struct_size = 40;
    EXPECT_EQ(host.value_node_ref(set, &k, &node), 0);
    EXPECT_EQ(node.kind, 0u);

    // A set the plug-in retained outlives the host's own reference.
    host.values_retain(set);
    release_value_set(set);
    k = key("i");
    EXPECT_EQ(host.value_int(set, &k, &i), 0);
    host.values_release(set);
}

TEST(HostServices, TheTableHasItsHeaderAndSlotsInPlace) {
    EXPECT_EQ(host.struct_size, 408u);
    EXPECT_EQ(host.abi_major, 1u);
    EXPECT_EQ(host.abi_minor, 5u);
    const auto* slots = reinterpret_cast<const void* const*>(reinterpret_cast<const uint8_t*>(&host) + 8);
    EXPECT_EQ(slots[31], reinterpret_cast<const void*>(host.secret_read));
    for (size_t i = 0; i < 50; ++i) {
        EXPECT_NE(slots[i], nullptr) << i;
    }
    void* wide = host.mem_alloc(100, 64);
    void* odd = host.mem_alloc(100, 3);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(odd) % 16, 0u);
    std::memset(wide, 1, 100);
    host.mem_free(wide);
    host.mem_free(odd);
    host.mem_free(nullptr);
    EXPECT_EQ(host.mem_alloc(8, (size_t{1} << 63) + 1), nullptr);
    TandraFrameInfo info{40, 1, 2, 3, 30};
    EXPECT_EQ(host.copy_frame_info(&info, nullptr), TANDRA_STATUS_INVALID_PARAMS);
}

TEST(HostServices, ReportsRefuseBadArgumentsBeforeAnythingIsSent) {
    const uint64_t id = 9;
    const TandraStr text{"x", 1};
    EXPECT_EQ(host.caption_set(nullptr, &text), TANDRA_STATUS_INVALID_PARAMS);
    const std::string long_text(4001, 'x');
    const TandraStr too_long{long_text.data(), long_text.size()};
    EXPECT_EQ(host.caption_set(&id, &too_long), TANDRA_STATUS_INVALID_PARAMS);
    const TandraStr capital{"Key", 3};
    EXPECT_EQ(host.readout_set(&id, &capital, &text), TANDRA_STATUS_INVALID_PARAMS);
    const TandraFilterLayout layout{16, 4, 0};
    EXPECT_EQ(host.filter_layout_set(&id, &layout), TANDRA_STATUS_INVALID_PARAMS);
    const TandraFilterLayout high{16, 0, 10000000001ull};
    EXPECT_EQ(host.filter_layout_set(&id, &high), TANDRA_STATUS_INVALID_PARAMS);
    // Off the control thread a commit is refused before its values are looked at.
    const TandraStr label{"Move", 4};
    const TandraStr values{"{}", 2};
    EXPECT_EQ(host.properties_commit(&id, &label, &values), TANDRA_STATUS_INVALID_STATE);
    // With no writer yet, a well-formed report can't be queued.
    const TandraFilterLayout fine{16, 3, 10000000000ull};
    EXPECT_EQ(host.filter_layout_set(&id, &fine), TANDRA_STATUS_BUSY);
}

}  // namespace
}  // namespace tandra::plugin_host
