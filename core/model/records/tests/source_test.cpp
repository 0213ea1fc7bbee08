// A source record with its settings, mixer settings, presence of sound, filter chain and owner:
// read in object and array form from a document, from text and from a buffered body, and written
// in both forms with its members left out when empty.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "json/record.h"
#include "json/testing/record_test_support.h"
#include "model/records/sources/source.h"

namespace tandra {
namespace {

using Case = json::testing::ValueCase;

std::string as_json_string(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

constexpr std::string_view source_id = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";
constexpr std::string_view owner_id = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a6c";
constexpr std::string_view filter_id = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a7d";

constexpr std::string_view typed_audio =
    R"({"gain_db": -6, "pan": 0.5, "muted": false, "mono": false, "sync_offset": 0,)"
    R"( "tracks": 1, "monitor": "off"})";
constexpr std::string_view written_audio =
    R"({"gain_db":-6.0,"pan":0.5,"muted":false,"mono":false,"sync_offset":0.0,"tracks":1,)"
    R"("monitor":"off","visibility":"public","group":null,"stem":true,"sort_order":0,)"
    R"("viewer_volume":1.0,"viewer_muted":false})";
const std::string typed_filter = R"({"id": )" + as_json_string(filter_id) +
                                 R"(, "name": " Blur ", "type_id": "tandra.filter.blur",)"
                                 R"( "enabled": true, "props": {"values": {}}})";
const std::string written_filter = R"({"id":)" + as_json_string(filter_id) +
                                   R"(,"name":" Blur ","type_id":"tandra.filter.blur",)"
                                   R"("enabled":true,"props":{"values":{}}})";

// A source that gives only its required members, as typed and as written back.
const json::testing::Member typed_source[] = {
    {"id", as_json_string(source_id)},
    {"name", R"("Camera")"},
    {"type_id", R"("tandra.camera")"},
    {"type_version", "2"},
    {"props", R"({"values": {}})"},
    {"audio", ""},
    {"audio_presence", ""},
    {"filters", ""},
    {"owner", ""},
};
const json::testing::Member written_source[] = {
    {"id", as_json_string(source_id)},
    {"name", R"("Camera")"},
    {"type_id", R"("tandra.camera")"},
    {"type_version", "2"},
    {"props", R"({"values":{}})"},
    {"audio", "null"},
    {"audio_presence", R"({"kind":"unknown"})"},
    {"filters", ""},
    {"owner", ""},
};

std::string source_with(std::string_view key = {}, std::string_view value = {}) {
    return json::testing::object_text(typed_source, key, value);
}

std::string ok_source(std::string_view key = {}, std::string_view value = {}) {
    return "ok " + json::testing::object_text(written_source, key, value, ",");
}

// The source as an array of its first `count` elements.
std::string source_array(size_t count) {
    const std::string elements[] = {
        as_json_string(source_id), R"("Camera")",
        R"("tandra.camera")",      "2",
        R"({"values": {}})",       "null",
        R"({"kind": "present"})",  "[" + typed_filter + "]",
        as_json_string(owner_id),  "null",
    };
    std::string out = "[";
    for (size_t i = 0; i < count; ++i) {
        out += (i > 0 ? ", " : "") + elements[i];
    }
    return out + "]";
}

TEST(Source, MembersBeyondTheSettingsTakeTheirDefaults) {
    const std::string owner = as_json_string(owner_id);
    const Case cases[] = {
        {source_with(), ok_source()},
        {source_with("audio", "null"), ok_source()},
        {source_with("owner", "null"), ok_source()},
        {source_with("filters", "[]"), ok_source()},
        {source_with("audio_presence", R"({"kind": "unknown"})"), ok_source()},
        {source_with("audio", std::string(typed_audio)),
         ok_source("audio", std::string(written_audio))},
        {source_with("audio_presence", R"({"kind": "marked_silent"})"),
         ok_source("audio_presence", R"({"kind":"marked_silent"})")},
        {source_with("audio_presence", R"(["detected_silent", "no signal"])"),
         ok_source("audio_presence", R"({"kind":"detected_silent","detail":"no signal"})")},
        {source_with("filters", "[" + typed_filter + ", " + typed_filter + "]"),
         ok_source("filters", "[" + written_filter + "," + written_filter + "]")},
        {source_with("owner", owner), ok_source("owner", owner)},
        {source_with("owner", R"("{0190A1B2-C3D4-7E5F-8A9B-0C1D2E3F4A6C}")"),
         ok_source("owner", owner)},
        {source_with("type_version", "4294967295"), ok_source("type_version", "4294967295")},
        {source_with("props", "[{}]"), ok_source()},
        // Keys are matched exactly; anything else is skipped with its value.
        {source_with("Owner", owner), ok_source()},
        {source_with("comment", R"({"filters": null})"), ok_source()},
    };
    json::testing::expect_value_cases<Source>(cases, json::testing::TextCheck::without_position);
}

TEST(Source, NameGoesThroughTheDisplayNameRules) {
    const std::string longest(256, 'x');
    const Case cases[] = {
        {source_with("name", R"("  Camera  ")"), ok_source()},
        {source_with("name", R"("\tCamera\t")"), ok_source()},
        // Composed to NFC: e and a combining acute become one character.
        {source_with("name", R"("Cafe\u0301")"), ok_source("name", "\"Caf\xc3\xa9\"")},
        {source_with("name", R"("   ")"), "a name can't be empty"},
        {source_with("name", R"("")"), "a name can't be empty"},
        {source_with("name", R"("Front\tCamera")"), "a name can't contain control characters"},
        {source_with("name", R"("Front\u0085Camera")"), "a name can't contain control characters"},
        {source_with("name", as_json_string(longest)), ok_source("name", as_json_string(longest))},
        {source_with("name", as_json_string(longest + "x")),
         "a name can be at most 256 characters"},
        {source_with("name", as_json_string("  " + longest + "  ")),
         ok_source("name", as_json_string(longest))},
        {source_with("name", "7"), "invalid type: integer `7`, expected a string"},
    };
    json::testing::expect_value_cases<Source>(cases, json::testing::TextCheck::without_position);
}

TEST(Source, RefusesWrongMembers) {
    const Case cases[] = {
        {source_with("filters", "null"), "invalid type: null, expected a sequence"},
        {source_with("filters", "{}"), "invalid type: map, expected a sequence"},
        {source_with("filters", "[" + typed_filter + R"(, {"id": 1}])"),
         "invalid type: integer `1`, expected a formatted UUID string"},
        {source_with("filters", "[null]"), "invalid type: null, expected struct Filter"},
        {source_with("audio_presence", "null"),
         "invalid type: null, expected internally tagged enum AudioPresence"},
        {source_with("audio_presence", R"({"kind": "silent"})"),
         "unknown variant `silent`, expected one of `unknown`, `present`, `marked_silent`, "
         "`detected_silent`"},
        {source_with("audio_presence", R"({"kind": "detected_silent"})"), "missing field `detail`"},
        {source_with("audio", "{}"), "missing field `pan`"},
        {source_with("audio", "1"), "invalid type: integer `1`, expected struct AudioSettings"},
        {source_with("type_version", "2.5"), "invalid type: floating point `2.5`, expected u32"},
        {source_with("type_version", "-1"), "invalid value: integer `-1`, expected u32"},
        {source_with("type_version", "4294967296"),
         "invalid value: integer `4294967296`, expected u32"},
        {source_with("type_version", R"("2")"), R"(invalid type: string "2", expected u32)"},
        {source_with("type_id", "null"), "invalid type: null, expected a string"},
        {source_with("props", "[]"),
         "invalid length 0, expected struct PropertyBag with 2 elements"},
        {source_with("id", "5"), "invalid type: integer `5`, expected a formatted UUID string"},
        {source_with("id", "null"), "invalid type: null, expected a formatted UUID string"},
        {source_with("id", R"("camera-1")"),
         "UUID parsing failed: invalid character: found `m` at 3"},
        {source_with("owner", "7"), "invalid type: integer `7`, expected a formatted UUID string"},
        {"null", "invalid type: null, expected struct Source"},
    };
    json::testing::expect_value_cases<Source>(cases, json::testing::TextCheck::without_position);
}

TEST(Source, ReportsTheFirstMissingRequiredMemberAfterTheValues) {
    const Case cases[] = {
        {source_with("id", ""), "missing field `id`"},
        {source_with("name", ""), "missing field `name`"},
        {source_with("type_id", ""), "missing field `type_id`"},
        {source_with("type_version", ""), "missing field `type_version`"},
        {source_with("props", ""), "missing field `props`"},
        {"{}", "missing field `id`"},
        {R"({"props": {"values": {}}, "type_version": 1, "type_id": "x"})", "missing field `id`"},
        {R"({"id": )" + as_json_string(source_id) + R"(, "props": {"values": {}}, "type_id": "x"})",
         "missing field `name`"},
        // A faulty value is reported before any missing member.
        {R"({"filters": null})", "invalid type: null, expected a sequence"},
    };
    json::testing::expect_value_cases<Source>(cases, json::testing::TextCheck::without_position);
}

TEST(Source, ArrayFormNeedsTheAudioElementAndMayLeaveOffTheRest) {
    const json::testing::Member full[] = {
        {"id", as_json_string(source_id)},
        {"name", R"("Camera")"},
        {"type_id", R"("tandra.camera")"},
        {"type_version", "2"},
        {"props", R"({"values":{}})"},
        {"audio", "null"},
        {"audio_presence", R"({"kind":"present"})"},
        {"filters", "[" + written_filter + "]"},
        {"owner", as_json_string(owner_id)},
    };
    const Case cases[] = {
        {source_array(0), "invalid length 0, expected struct Source with 9 elements"},
        {source_array(4), "invalid length 4, expected struct Source with 9 elements"},
        {source_array(5), "invalid length 5, expected struct Source with 9 elements"},
        {source_array(6), ok_source()},
        {source_array(7), ok_source("audio_presence", R"({"kind":"present"})")},
        {source_array(8), "ok " + json::testing::object_text(full, "owner", "", ",")},
        {source_array(9), "ok " + json::testing::object_text(full, {}, {}, ",")},
        {source_array(10), "invalid length 10, expected fewer elements in array",
         "invalid length 10, expected 9 elements in sequence", "trailing characters"},
    };
    json::testing::expect_value_cases<Source>(cases, json::testing::TextCheck::without_position);
}

Source camera() {
    Source s;
    s.id = *parse_uuid(source_id);
    s.name = *parse_name("Camera");
    s.type_id = "tandra.camera";
    s.type_version = 2;
    return s;
}

TEST(Source, WritesFiltersOnlyWhenTheChainHoldsOneAndTheOwnerOnlyWhenSet) {
    Source s = camera();
    const std::string head = R"({"id":)" + as_json_string(source_id) +
                             R"(,"name":"Camera","type_id":"tandra.camera","type_version":2,)"
                             R"("props":{"values":{}},"audio":null,"audio_presence":)";
    EXPECT_EQ(json::to_compact(s).value(), head + R"({"kind":"unknown"}})");
    EXPECT_EQ(json::testing::document_text(s),
              R"({"audio":null,"audio_presence":{"kind":"unknown"},"id":)" +
                  as_json_string(source_id) +
                  R"(,"name":"Camera","props":{"values":{}},"type_id":"tandra.camera",)"
                  R"("type_version":2})");
    json::testing::expect_round_trips(s);

    Filter blur;
    blur.id = *parse_uuid(filter_id);
    blur.name = " Blur ";
    blur.type_id = "tandra.filter.blur";
    s.filters.push_back(blur);
    s.owner = *parse_uuid(owner_id);
    s.audio_presence = audio_presences::DetectedSilent{"no signal"};
    EXPECT_EQ(json::to_compact(s).value(),
              head + R"({"kind":"detected_silent","detail":"no signal"},"filters":[)" +
                  written_filter + R"(],"owner":)" + as_json_string(owner_id) + "}");
    EXPECT_EQ(json::testing::document_text(s),
              R"({"audio":null,"audio_presence":{"detail":"no signal","kind":"detected_silent"},)"
              R"("filters":[{"enabled":true,"id":)" +
                  as_json_string(filter_id) +
                  R"(,"name":" Blur ","props":{"values":{}},"type_id":"tandra.filter.blur"}],)"
                  R"("id":)" +
                  as_json_string(source_id) + R"(,"name":"Camera","owner":)" +
                  as_json_string(owner_id) +
                  R"(,"props":{"values":{}},"type_id":"tandra.camera","type_version":2})");
    json::testing::expect_round_trips(s);
}

TEST(Source, ARecordWithEveryMemberSetReadsBackEqual) {
    Source s = camera();
    s.props.values.emplace("device", Value{PropertyText{"usb-1"}});
    AudioSettings audio;
    audio.gain_db = -6.0f;
    audio.group = *parse_uuid(owner_id);
    s.audio = audio;
    s.audio_presence = audio_presences::MarkedSilent{};
    Filter blur;
    blur.id = *parse_uuid(filter_id);
    blur.name = "";
    blur.type_id = "tandra.filter.blur";
    blur.enabled = false;
    blur.props.values.emplace("radius", Value{4.0});
    blur.fades.emplace("radius", Fade{1.5, -1, 250, Easing{Curve::back, EaseMode::out}});
    s.filters = {blur, blur};
    s.filters[1].name = "second";
    s.owner = *parse_uuid(owner_id);
    json::testing::expect_round_trips(s);
}

}  // namespace
}  // namespace tandra
