// A source's audio settings: read from a collection document in object and array form, written
// in both forms, and their three word-valued enumerations read from JSON text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/testing/record_test_support.h"
#include "model/records/sources/audio_settings.h"

namespace tandra {
namespace {

using json::testing::expect_round_trips;
using json::testing::text_outcome;
using json::testing::value_outcome;

// The six members an object must hold, with one member replaced, added or left out.
std::string settings_object(std::vector<std::pair<std::string, std::string>> changes,
                            std::vector<std::string> without = {}) {
    std::vector<std::pair<std::string, std::string>> members = {
        {"pan", "0.5"},         {"muted", "false"}, {"mono", "false"},
        {"sync_offset", "0.0"}, {"tracks", "1"},    {"monitor", "\"off\""},
    };
    for (auto& [key, value] : changes) {
        bool replaced = false;
        for (auto& member : members) {
            if (member.first == key) {
                member.second = value;
                replaced = true;
            }
        }
        if (!replaced) {
            members.emplace_back(key, value);
        }
    }
    std::string out = "{";
    for (const auto& [key, value] : members) {
        if (std::find(without.begin(), without.end(), key) != without.end()) {
            continue;
        }
        if (out.size() > 1) {
            out += ',';
        }
        out += "\"" + key + "\":" + value;
    }
    return out + "}";
}

// "ok " and the written form of settings that hold the defaults but for `changes`; a member
// with an empty value is not written (the sends and "setting" are left out by default).
std::string ok_written(const std::map<std::string_view, std::string_view>& changes = {}) {
    constexpr std::pair<std::string_view, std::string_view> members[] = {
        {"gain_db", "null"},       {"pan", "0.5"},
        {"muted", "false"},        {"mono", "false"},
        {"sync_offset", "0.0"},    {"tracks", "1"},
        {"monitor", "\"off\""},    {"monitor_sends", ""},
        {"monitor_when", ""},      {"visibility", "\"public\""},
        {"group", "null"},         {"stem", "true"},
        {"sort_order", "0"},       {"viewer_volume", "1.0"},
        {"viewer_muted", "false"},
    };
    std::string out = "ok {";
    for (auto [key, value] : members) {
        if (auto changed = changes.find(key); changed != changes.end()) {
            value = changed->second;
        }
        if (value.empty()) {
            continue;
        }
        if (out.size() > 4) {
            out += ',';
        }
        out += "\"" + std::string(key) + "\":" + std::string(value);
    }
    return out + "}";
}

constexpr std::string_view five_visibilities =
    "one of `public`, `public_drop_vod`, `hidden_keep_vod`, `hidden_drop_vod`, `not_sent`";

TEST(AudioSettings, ObjectMembersReadWithTheirDefaultsAndFaults) {
    const std::string group = "\"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b\"";
    struct Case {
        std::string input;
        std::string outcome;
    };
    const Case cases[] = {
        {settings_object({}), ok_written()},
        {settings_object({{"gain_db", "-6"}}), ok_written({{"gain_db", "-6.0"}})},
        {settings_object({{"gain_db", "null"}}), ok_written()},
        {settings_object({{"gain_db", "\"-6\""}}), "invalid type: string \"-6\", expected f32"},
        {settings_object({{"pan", "null"}}), "invalid type: null, expected f32"},
        {settings_object({{"pan", "1"}}), ok_written({{"pan", "1.0"}})},
        {settings_object({{"monitor_sends", "[1, 0.5, 0, 0]"}}),
         ok_written({{"monitor_sends", "[1.0,0.5,0.0,0.0]"}})},
        {settings_object({{"monitor_sends", "null"}}), ok_written()},
        {settings_object({{"monitor_sends", "[1, 0.5, 0]"}}),
         "invalid length 3, expected an array of length 4"},
        {settings_object({{"monitor_sends", "[1, 0.5, 0, 0, 1]"}}),
         "invalid length 5, expected fewer elements in array"},
        {settings_object({{"monitor_sends", "{}"}}),
         "invalid type: map, expected an array of length 4"},
        {settings_object({{"monitor_sends", "[1, true, 0, 0]"}}),
         "invalid type: boolean `true`, expected f32"},
        {settings_object({{"monitor_when", "\"always\""}}),
         ok_written({{"monitor_when", R"("always")"}})},
        {settings_object({{"monitor_when", "\"setting\""}}), ok_written()},
        {settings_object({{"monitor_when", "\"On_Air\""}}),
         "unknown variant `On_Air`, expected one of `setting`, `always`, `on_air`"},
        {settings_object({{"monitor", "\"Off\""}}),
         "unknown variant `Off`, expected one of `off`, `monitor_only`, `monitor_and_output`"},
        {settings_object({{"monitor", "2"}}), "invalid type: integer `2`, expected string or map"},
        {settings_object({{"visibility", "\"private\""}}),
         "unknown variant `private`, expected " + std::string(five_visibilities)},
        {settings_object({{"visibility", R"({"not_sent": null})"}}),
         ok_written({{"visibility", R"("not_sent")"}})},
        {settings_object({{"visibility", R"({"not_sent": 0})"}}),
         "invalid type: integer `0`, expected unit"},
        {settings_object({{"tracks", "-1"}}), "invalid value: integer `-1`, expected u32"},
        {settings_object({{"tracks", "4294967296"}}),
         "invalid value: integer `4294967296`, expected u32"},
        {settings_object({{"tracks", "3.0"}}), "invalid type: floating point `3.0`, expected u32"},
        {settings_object({{"sort_order", "3000000000"}}),
         "invalid value: integer `3000000000`, expected i32"},
        {settings_object({{"sort_order", "-2147483648"}}),
         ok_written({{"sort_order", "-2147483648"}})},
        {settings_object({{"sync_offset", "\"0\""}}), "invalid type: string \"0\", expected f64"},
        {settings_object({{"stem", "1"}}), "invalid type: integer `1`, expected a boolean"},
        {settings_object({{"group", group}}), ok_written({{"group", group}})},
        {settings_object({{"group", "\"studio\""}}),
         "UUID parsing failed: invalid character: found `s` at 1"},
        {settings_object({{"group", "7"}}),
         "invalid type: integer `7`, expected a formatted UUID string"},
        {settings_object({{"Pan", "0.25"}, {"comment", "[1, {}]"}}), ok_written()},
        {settings_object({}, {"pan"}), "missing field `pan`"},
        {settings_object({}, {"muted", "tracks"}), "missing field `muted`"},
        {settings_object({}, {"monitor"}), "missing field `monitor`"},
        {settings_object({{"tracks", "-1"}}, {"pan"}), "invalid value: integer `-1`, expected u32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(value_outcome<AudioSettings>(c.input), c.outcome);
    }
}

TEST(AudioSettings, ArrayFormNeedsTheFirstSevenPositions) {
    const std::string seven = R"([null, 0.5, false, false, 0, 1, "off")";
    struct Case {
        std::string input;
        std::string outcome;
    };
    const Case cases[] = {
        {seven + "]", ok_written()},
        {R"([-3, 0.5, false, false, 0, 1, "off"])", ok_written({{"gain_db", "-3.0"}})},
        {seven + R"(, [0, 0, 0, 1], "on_air", "not_sent", null, false, 4, 0.5, true])",
         R"(ok {"gain_db":null,"pan":0.5,"muted":false,"mono":false,"sync_offset":0.0,)"
         R"("tracks":1,"monitor":"off","monitor_sends":[0.0,0.0,0.0,1.0],)"
         R"("monitor_when":"on_air","visibility":"not_sent","group":null,"stem":false,)"
         R"("sort_order":4,"viewer_volume":0.5,"viewer_muted":true})"},
        {seven + R"(, null, "always"])", ok_written({{"monitor_when", R"("always")"}})},
        {R"([null, 0.5, false, false, 0, 1])",
         "invalid length 6, expected struct AudioSettings with 15 elements"},
        {"[]", "invalid length 0, expected struct AudioSettings with 15 elements"},
        {seven + R"(, null, "setting", "public", null, true, 0, 1, false, 0])",
         "invalid length 16, expected fewer elements in array"},
        {"\"loud\"", "invalid type: string \"loud\", expected struct AudioSettings"},
        {"null", "invalid type: null, expected struct AudioSettings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(value_outcome<AudioSettings>(c.input), c.outcome);
    }
}

AudioSettings full_settings() {
    AudioSettings s;
    s.gain_db = -3.5f;
    s.pan = 0.3f;
    s.muted = true;
    s.sync_offset = 120 / 1000.0;  // the mixer's 120 ms
    s.tracks = 0b101;
    s.monitor = Monitor::monitor_and_output;
    s.monitor_sends = std::array<float, 4>{0.5f, 0.0f, 1.0f, 0.25f};
    s.monitor_when = MonitorWhen::on_air;
    s.visibility = AudioVisibility::hidden_drop_vod;
    s.group = *parse_uuid("0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b");
    s.stem = false;
    s.sort_order = -7;
    s.viewer_volume = 0.75f;
    s.viewer_muted = true;
    return s;
}

TEST(AudioSettings, CompactTextKeepsTheTableOrderAndTheDocumentSortsItsKeys) {
    EXPECT_EQ(*json::to_compact(full_settings()),
              R"({"gain_db":-3.5,"pan":0.3,"muted":true,"mono":false,"sync_offset":0.12,)"
              R"("tracks":5,"monitor":"monitor_and_output","monitor_sends":[0.5,0.0,1.0,0.25],)"
              R"("monitor_when":"on_air","visibility":"hidden_drop_vod",)"
              R"("group":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b","stem":false,"sort_order":-7,)"
              R"("viewer_volume":0.75,"viewer_muted":true})");
    // A 32-bit float is widened in the document, so 0.3 shows its widened digits there.
    EXPECT_EQ(json::to_compact_text(*json::to_document(full_settings())),
              R"({"gain_db":-3.5,"group":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b",)"
              R"("monitor":"monitor_and_output","monitor_sends":[0.5,0.0,1.0,0.25],)"
              R"("monitor_when":"on_air","mono":false,"muted":true,"pan":0.30000001192092896,)"
              R"("sort_order":-7,"stem":false,"sync_offset":0.12,"tracks":5,)"
              R"("viewer_muted":true,"viewer_volume":0.75,"visibility":"hidden_drop_vod"})");
    // Without sends and with "setting", 13 keys remain.
    const json::Value plain = *json::to_document(AudioSettings{});
    EXPECT_EQ(plain.if_object()->size(), 13u);
    EXPECT_EQ(plain.find("monitor_sends"), nullptr);
    EXPECT_EQ(plain.find("monitor_when"), nullptr);
    EXPECT_TRUE(plain.find("gain_db")->is_null());
    EXPECT_TRUE(plain.find("group")->is_null());
}

TEST(AudioSettings, RoundTripsThroughBothForms) {
    expect_round_trips(full_settings());
    expect_round_trips(AudioSettings{});
    AudioSettings always;
    always.monitor_when = MonitorWhen::always;
    always.gain_db = 0.0f;
    expect_round_trips(always);
}

TEST(AudioSettings, NonFiniteFloatsAreWrittenAsNullWhichOnlyAnOptionalNumberReadsBack) {
    AudioSettings s;
    s.gain_db = std::numeric_limits<float>::infinity();
    const std::string compact = *json::to_compact(s);
    EXPECT_NE(compact.find(R"("gain_db":null)"), std::string::npos);
    EXPECT_FALSE(json::read_text<AudioSettings>(compact)->gain_db.has_value());
    EXPECT_TRUE(json::to_document(s)->find("gain_db")->is_null());

    s.gain_db.reset();
    s.pan = std::nanf("");
    s.monitor_sends = std::array<float, 4>{1.0f, -std::numeric_limits<float>::infinity(), 0, 0};
    const std::string broken = *json::to_compact(s);
    EXPECT_NE(broken.find(R"("pan":null)"), std::string::npos);
    EXPECT_NE(broken.find(R"("monitor_sends":[1.0,null,0.0,0.0])"), std::string::npos);
    EXPECT_EQ(json::read_text<AudioSettings>(broken).error().text(),
              "invalid type: null, expected f32 at line 1 column 26");
    EXPECT_EQ(json::read_value<AudioSettings>(*json::to_document(s)).error().text(),
              "invalid type: null, expected f32");
}

// The three enumerations read from JSON text, each as its plain string or one-member object.
struct MonitorHolder {
    Monitor monitor = Monitor::off;
    MonitorWhen when = MonitorWhen::setting;
    AudioVisibility visibility = AudioVisibility::public_;
    friend bool operator==(const MonitorHolder&, const MonitorHolder&) = default;
};
constexpr auto describe(json::As<MonitorHolder>) {
    return json::record("MonitorHolder", json::defaulted("monitor", &MonitorHolder::monitor),
                        json::defaulted("when", &MonitorHolder::when),
                        json::defaulted("visibility", &MonitorHolder::visibility));
}

TEST(AudioSettings, EnumerationWordsReadFromTextInBothForms) {
    const std::string ok_default = R"(ok {"monitor":"off","when":"setting","visibility":"public"})";
    struct Case {
        std::string_view input;
        std::string outcome;
    };
    const Case cases[] = {
        {R"({"monitor":"monitor_only"})",
         R"(ok {"monitor":"monitor_only","when":"setting","visibility":"public"})"},
        {R"({"monitor":{"monitor_only":null}})",
         R"(ok {"monitor":"monitor_only","when":"setting","visibility":"public"})"},
        {R"({"when": { "on_air" : null }})",
         R"(ok {"monitor":"off","when":"on_air","visibility":"public"})"},
        {R"({"visibility":"\u006eot_sent"})",
         R"(ok {"monitor":"off","when":"setting","visibility":"not_sent"})"},
        {R"({"visibility":"Public"})", "unknown variant `Public`, expected " +
                                           std::string(five_visibilities) + " at line 1 column 22"},
        {R"({"monitor":2})",
         "invalid type: integer `2`, expected variant identifier at line 1 "
         "column 12"},
        {R"({"when":{"always":1}})",
         "invalid type: integer `1`, expected unit at line 1 column 19"},
        {R"({"when":{"always":null,"on_air":null}})", "expected value at line 1 column 23"},
        {R"({"when":{}})", "expected value at line 1 column 10"},
        {R"({"when":{"sometimes":null}})",
         "unknown variant `sometimes`, expected one of `setting`, `always`, `on_air` at line 1 "
         "column 21"},
        {"{}", ok_default},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(text_outcome<MonitorHolder>(c.input), c.outcome);
    }
}

}  // namespace
}  // namespace tandra
