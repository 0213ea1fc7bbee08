// LED lettering and NDI sending read from a node's property bag: defaults, clamps, kinds that do
// not count, and texts matched exactly.

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "model/sources/node_settings.h"

namespace tandra {
namespace {

PropertyBag bag_of(std::vector<std::pair<std::string, Value>> values) {
    PropertyBag bag;
    for (auto& [name, value] : values) {
        bag.values.emplace(name, std::move(value));
    }
    return bag;
}

TEST(LedSettings, DefaultsAndReadValuesAreClampedAndWrongKindsReadAsAbsent) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const LedSettings defaults;
    struct Case {
        const char* name;
        PropertyBag props;
        std::optional<LedSettings> expected;
    };
    const std::vector<Case> cases = {
        {"no led switch", bag_of({{"led_dot", Value{0.5}}}), std::nullopt},
        {"led is not a switch", bag_of({{"led", Value{int64_t{1}}}}), std::nullopt},
        {"led off", bag_of({{"led", Value{false}}}), std::nullopt},
        {"led alone", bag_of({{"led", Value{true}}}),
         LedSettings{std::nullopt, 0.72, 0.06, 0.45, 2.5, std::nullopt, LedLettering::smooth}},
        {"clamps and kinds",
         bag_of({{"led", Value{true}},
                 {"led_glow_size", Value{int64_t{20}}},
                 {"led_dot", Value{nan}},
                 {"led_ghost", Value{-1.0}},
                 {"led_glow", Value{PropertyText{"0.9"}}},
                 {"led_lettering", Value{PropertyText{"Sign5x7"}}}}),
         LedSettings{std::nullopt, 0.72, 0.0, 0.45, 8.0, std::nullopt, LedLettering::smooth}},
        {"read values",
         bag_of({{"led", Value{true}},
                 {"led_spacing", Value{int64_t{3}}},
                 {"led_dot", Value{0.1}},
                 {"led_color", Value{Rgba{1, 0, 0, 1}}},
                 {"led_lettering", Value{PropertyEnum{"sign7x9"}}}}),
         LedSettings{3.0, 0.2, 0.06, 0.45, 2.5, Rgba{1, 0, 0, 1}, LedLettering::sign_7x9}},
        {"spacing must be above 0, dot of 3",
         bag_of({{"led", Value{true}},
                 {"led_spacing", Value{0.0}},
                 {"led_dot", Value{int64_t{3}}},
                 {"led_lettering", Value{PropertyText{"sign5x7"}}}}),
         LedSettings{std::nullopt, 1.0, 0.06, 0.45, 2.5, std::nullopt, LedLettering::sign_5x7}},
    };
    EXPECT_EQ(defaults, *cases[3].expected);
    for (const Case& c : cases) {
        EXPECT_EQ(led_settings(c.props), c.expected) << c.name;
    }
}

TEST(NdiSending, ModeNamesAndTextsAreTakenExactly) {
    struct ModeCase {
        const char* type_id;
        PropertyBag props;
        NdiSendMode mode;
    };
    const std::vector<ModeCase> modes = {
        {"tandra.camera", bag_of({{"ndi_send", Value{PropertyEnum{"video_audio"}}}}),
         NdiSendMode::video_and_audio},
        {"tandra.camera", bag_of({{"ndi_send", Value{PropertyText{"video"}}}}),
         NdiSendMode::video_only},
        {"tandra.camera", bag_of({{"ndi_send", Value{PropertyEnum{"audio"}}}}),
         NdiSendMode::audio_only},
        {"tandra.camera", bag_of({{"ndi_send", Value{PropertyEnum{"Video"}}}}), NdiSendMode::off},
        {"tandra.camera", bag_of({{"ndi_send", Value{PropertyPath{"video"}}}}), NdiSendMode::off},
        {"tandra.camera", bag_of({}), NdiSendMode::off},
        {"scene", bag_of({{"ndi_send", Value{PropertyEnum{"video"}}}}), NdiSendMode::off},
    };
    for (const ModeCase& c : modes) {
        EXPECT_EQ(ndi_send_enabled(c.type_id, c.props), c.mode) << c.type_id;
    }

    struct TextCase {
        PropertyBag props;
        std::string channels;
        std::string bandwidth;
        std::string sender;
        bool on_air_sound;
    };
    const std::vector<TextCase> texts = {
        {bag_of({}), "1-2", "highest", "Studio - Cam 1", false},
        {bag_of({{"audio_channels", Value{PropertyText{" 3-4 "}}},
                 {"bandwidth", Value{PropertyEnum{"lowest"}}},
                 {"ndi_send_name", Value{PropertyText{"  Wide shot \t"}}},
                 {"ndi_send_sound", Value{PropertyEnum{"on_air"}}}}),
         " 3-4 ", "lowest", "Wide shot", true},
        {bag_of({{"audio_channels", Value{PropertyText{"   "}}},
                 {"bandwidth", Value{PropertyText{"low"}}},
                 {"ndi_send_name", Value{PropertyText{" "}}},
                 {"ndi_send_sound", Value{PropertyText{"On_air"}}}}),
         "1-2", "highest", "Studio - Cam 1", false},
        {bag_of({{"bandwidth", Value{PropertyText{"audio_only"}}},
                 {"ndi_send_name", Value{PropertyUrl{"Wide"}}}}),
         "1-2", "audio_only", "Studio - Cam 1", false},
    };
    for (const TextCase& c : texts) {
        EXPECT_EQ(ndi_audio_channels(c.props), c.channels);
        EXPECT_EQ(ndi_bandwidth(c.props), c.bandwidth);
        EXPECT_EQ(ndi_sender_name(c.props, "Studio", "Cam 1"), c.sender);
        EXPECT_EQ(ndi_sends_on_air_sound(c.props), c.on_air_sound);
    }
}

}  // namespace
}  // namespace tandra
