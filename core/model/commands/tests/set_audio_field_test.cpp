// The one audio setting a "set_audio" command changes travels as its own object under "field":
// {"cmd": "set_audio", "source": id, "field": {"field": "muted", "value": true}}.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/uuid.h"
#include "json/record_io.h"
#include "json/write.h"
#include "model/commands/command.h"

namespace tandra {
namespace {

namespace af = audio_fields;

const std::string source_id = "0192f3a0-7a5e-7000-8000-000000000001";

std::string set_audio(const std::string& field) {
    return R"({"cmd":"set_audio","source":")" + source_id + R"(","field":)" + field + "}";
}

Command command_of(AudioField field) {
    return commands::SetAudio{.source = *parse_uuid_opt(source_id), .field = std::move(field)};
}

TEST(SetAudioField, ObjectAndArrayFormsGiveTheSetting) {
    const Uuid group = *parse_uuid_opt(source_id);
    const std::vector<std::pair<std::string, AudioField>> cases = {
        {R"({"field":"muted","value":true})", af::Muted{true}},
        {R"({"value":true,"field":"muted"})", af::Muted{true}},
        {R"(["muted",true])", af::Muted{true}},
        {R"([2,true])", af::Muted{true}},
        {R"({"field":"muted","value":true,"note":1})", af::Muted{true}},
        {R"({"field":{"muted":null},"value":true})", af::Muted{true}},
        {R"({"field":"gain_db"})", af::GainDb{}},
        {R"({"field":"gain_db","value":null})", af::GainDb{}},
        {R"({"value":-6.5,"field":"gain_db"})", af::GainDb{-6.5f}},
        {R"({"field":"group"})", af::Group{}},
        {R"({"field":"group","value":null})", af::Group{}},
        {R"({"field":"group","value":")" + source_id + "\"}", af::Group{group}},
        {R"([1,0.25])", af::Pan{0.25f}},
        {R"({"field":"sync_offset","value":1})", af::SyncOffset{1.0}},
        {R"({"field":"tracks","value":3})", af::Tracks{3}},
        {R"({"field":"sort_order","value":-4})", af::SortOrder{-4}},
        {R"({"field":"monitor","value":"monitor_only"})", af::MonitorMode{Monitor::monitor_only}},
        {R"({"field":"visibility","value":{"hidden_drop_vod":null}})",
         af::Visibility{AudioVisibility::hidden_drop_vod}},
        {R"({"field":"monitor_send","value":{"level":0.5,"bus":2,"x":0}})",
         af::MonitorSend{{2, 0.5f}}},
        {R"([14,true])", af::ViewerMuted{true}},
    };
    for (const auto& [field, expected] : cases) {
        SCOPED_TRACE(field);
        const auto read = json::read_text<Command>(set_audio(field));
        ASSERT_TRUE(read.has_value()) << read.error().text();
        EXPECT_EQ(*read, command_of(expected));
    }
}

TEST(SetAudioField, RefusalsSayWhatWasWrong) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"("muted")",
         R"(invalid type: string "muted", expected adjacently tagged enum AudioField)"},
        {R"({"value":true})", "missing field `field`"},
        {R"({"field":"pan"})", "missing field `value`"},
        {R"({"field":"muted"})", "missing field `value`"},
        {R"({"field":"muted","field":"mono","value":true})", "duplicate field `field`"},
        {R"({"value":true,"value":false,"field":"muted"})", "duplicate field `value`"},
        {R"({"field":"muted","value":true,"value":false})", "duplicate field `value`"},
        {R"({"field":"Muted","value":true})",
         "unknown variant `Muted`, expected one of `gain_db`, `pan`, `muted`, `mono`, "
         "`sync_offset`, `tracks`, `monitor`, `monitor_send`, `monitor_when`, `visibility`, "
         "`group`, `stem`, `sort_order`, `viewer_volume`, `viewer_muted`"},
        {R"([])", "invalid length 0, expected adjacently tagged enum AudioField"},
        {R"(["muted"])", "invalid length 1, expected adjacently tagged enum AudioField"},
        {R"([15,0.25])", "invalid value: integer `15`, expected variant index 0 <= i < 15"},
        {R"([true,0.25])", "invalid type: boolean `true`, expected variant identifier"},
        {R"(["pan",0.25,1])", "invalid length 3, expected 2 elements in sequence"},
        {R"({"field":"tracks","value":3.0})", "invalid type: floating point `3.0`, expected u32"},
        {R"({"field":"tracks","value":-1})", "invalid value: integer `-1`, expected u32"},
        {R"({"field":"visibility","value":3})",
         "invalid type: integer `3`, expected string or map"},
        {R"({"field":"muted","value":"yes"})", R"(invalid type: string "yes", expected a boolean)"},
        {R"({"field":"monitor_send","value":[2,0.5]})",
         "invalid type: sequence, expected struct variant AudioField::MonitorSend"},
        {R"({"field":"monitor_send","value":{"bus":2}})", "missing field `level`"},
        {R"({"field":"monitor_send","value":{"level":1}})", "missing field `bus`"},
        {R"({"field":"monitor_send","value":{"bus":256,"level":1}})",
         "invalid value: integer `256`, expected u8"},
    };
    for (const auto& [field, message] : cases) {
        SCOPED_TRACE(field);
        const std::string text = set_audio(field);
        const auto read = json::read_text<Command>(text);
        ASSERT_FALSE(read.has_value());
        // The command is buffered before its body is read: errors stand past its end.
        EXPECT_EQ(read.error().text(),
                  message + " at line 1 column " + std::to_string(text.size()));
    }
}

TEST(SetAudioField, WritersNestTheSettingUnderField) {
    const std::string id = R"({"cmd":"set_audio","source":")" + source_id + R"(","field":)";
    const std::vector<std::pair<AudioField, std::string>> cases = {
        {af::Muted{true}, R"({"field":"muted","value":true})"},
        {af::GainDb{}, R"({"field":"gain_db","value":null})"},
        {af::Group{}, R"({"field":"group","value":null})"},
        {af::MonitorSend{{2, 0.5f}}, R"({"field":"monitor_send","value":{"bus":2,"level":0.5}})"},
        {af::Visibility{AudioVisibility::not_sent}, R"({"field":"visibility","value":"not_sent"})"},
    };
    for (const auto& [field, text] : cases) {
        SCOPED_TRACE(text);
        const Command command = command_of(field);
        EXPECT_EQ(json::to_compact(command), id + text + "}");
        EXPECT_EQ(json::read_text<Command>(id + text + "}"), command);
    }
    // A level that is not a number is written as null rather than as text no reader takes.
    EXPECT_EQ(json::to_compact(command_of(af::Pan{std::numeric_limits<float>::infinity()})),
              id + R"({"field":"pan","value":null}})");
}

}  // namespace
}  // namespace tandra
