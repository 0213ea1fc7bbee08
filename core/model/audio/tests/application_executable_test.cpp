// Which program an audio-output source captures, from its own identity or an OBS import.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/audio/imported_app_audio.h"

namespace tandra {
namespace {

Value opaque(std::string_view text) {
    return Value{PropertyOpaque{*json::parse_json_value(text)}};
}

Source output_with(std::initializer_list<std::pair<std::string, Value>> props,
                   std::string type_id = "tandra.audio_output") {
    Source source;
    source.type_id = std::move(type_id);
    for (const auto& [key, value] : props) {
        source.props.values.insert_or_assign(key, value);
    }
    return source;
}

const Value obs_capture{PropertyText{"wasapi_process_output_capture"}};
const char* const obs_window = R"({"window": "Game#3A Title:Cls:C#3A\\games\\game.exe "})";

TEST(ApplicationExecutable, OwnIdentityDecidesElseTheImportedWindow) {
    struct Case {
        const char* what;
        Source source;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"own executable, trimmed",
         output_with({{"application", opaque(R"({"executable": "  obs64.exe "})")}}),
         "obs64.exe"},
        {"only spaces: none, without falling back to the import",
         output_with({{"application", opaque(R"({"executable": "   "})")},
                      {"obs_id", obs_capture},
                      {"obs_settings", opaque(obs_window)}}),
         std::nullopt},
        {"an empty identity names nothing", output_with({{"application", opaque("{}")}}),
         std::nullopt},
        {"a non-opaque application is as good as missing",
         output_with({{"application", Value{PropertyText{"x.exe"}}},
                      {"obs_id", obs_capture},
                      {"obs_settings", opaque(obs_window)}}),
         "C:\\games\\game.exe"},
        {"imported window", output_with({{"obs_id", obs_capture}, {"obs_settings", opaque(obs_window)}}),
         "C:\\games\\game.exe"},
        {"imported without OBS's capture kind",
         output_with({{"obs_id", Value{PropertyText{"wasapi_output_capture"}}},
                      {"obs_settings", opaque(obs_window)}}),
         std::nullopt},
        {"imported window not a string",
         output_with({{"obs_id", obs_capture}, {"obs_settings", opaque(R"({"window": 3})")}}),
         std::nullopt},
        {"another type",
         output_with({{"application", opaque(R"({"executable": "a.exe"})")}}, "tandra.audio_input"),
         std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(application_executable(c.source), c.expected) << c.what;
    }
}

TEST(ApplicationExecutable, CaptureKindAndVolumeFlagReadOnlyTheirOwnKinds) {
    EXPECT_TRUE(is_obs_app_capture(output_with({{"obs_id", obs_capture}})));
    EXPECT_FALSE(is_obs_app_capture(output_with({{"obs_id", Value{PropertyEnum{
                                                              "wasapi_process_output_capture"}}}})));
    EXPECT_TRUE(ignore_app_volume(output_with({{"ignore_app_volume", Value{true}}})));
    EXPECT_FALSE(ignore_app_volume(output_with({{"ignore_app_volume", Value{int64_t{1}}}})));
    EXPECT_FALSE(ignore_app_volume(output_with({})));
}

}  // namespace
}  // namespace tandra
