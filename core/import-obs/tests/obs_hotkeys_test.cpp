// OBS hotkey bindings become key chord texts, and only chords our hotkeys know are kept.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "import-obs/obs_hotkeys.h"
#include "import_fixtures.h"

namespace tandra {
namespace {
namespace obs_hotkeys_cases {


TEST(ObsHotkeys, TheFirstBindingBecomesAChordOfItsHeldModifiersAndItsKey) {
    struct Case {
        std::string_view bindings;
        std::optional<std::string_view> chord;
    };
    const Case cases[] = {
        {R"([{"key":"OBS_KEY_F5","control":true,"shift":true}])", "Ctrl+Shift+F5"},
        {R"([{"key":"OBS_KEY_A","command":true},{"key":"OBS_KEY_B"}])", "Meta+A"},
        {R"([{"key":"OBS_KEY_7","shift":true,"alt":true,"control":true,"command":true}])",
         "Ctrl+Alt+Shift+Meta+7"},
        {R"([{"key":"OBS_KEY_F"}])", "F"},
        {R"([{"key":"OBS_KEY_F24"}])", "F24"},
        {R"([{"key":"OBS_KEY_F+7"}])", "F7"},
        {R"([{"key":"OBS_KEY_F0"}])", std::nullopt},
        {R"([{"key":"OBS_KEY_F25"}])", std::nullopt},
        {R"([{"key":"OBS_KEY_F-1"}])", std::nullopt},
        {R"([{"key":"OBS_KEY_F1x"}])", std::nullopt},
        {R"([{"key":"OBS_KEY_PAGEDOWN","alt":true}])", "Alt+PgDown"},
        {R"([{"key":"OBS_KEY_DELETE"}])", "Del"},
        {R"([{"key":"OBS_KEY_ESCAPE"}])", "Esc"},
        {R"([{"key":"OBS_KEY_NUM5"}])", std::nullopt},
        {R"([{"key":"OBS_KEY_NUMLOCK"}])", std::nullopt},
        {R"([{"key":"OBS_KEY_delete"}])", std::nullopt},
        {R"([{"key":"OBS_KEY_"}])", std::nullopt},
        {R"([{"key":"OBS_KEY_+"}])", std::nullopt},
        {R"([{"control":true,"shift":true}])", std::nullopt},
        {R"([{"key":"KEY_A"}])", std::nullopt},
        {R"([])", std::nullopt},
        {R"(["OBS_KEY_A"])", std::nullopt},
        {R"({"key":"OBS_KEY_A"})", std::nullopt},
        {R"([{"key":"OBS_KEY_B","control":1,"shift":"true"}])", "B"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> chord = obs_key_chord(fx::parsed(c.bindings));
        ASSERT_EQ(chord.has_value(), c.chord.has_value()) << c.bindings;
        if (chord) {
            EXPECT_EQ(*chord, *c.chord) << c.bindings;
        }
    }
}

TEST(ObsHotkeys, AChordIsModifiersOnceEachThenOneKnownKey) {
    for (std::string_view good : {"A", "Ctrl+Shift+F5", "Meta+Space", "Shift+Ctrl+9"}) {
        EXPECT_TRUE(is_valid_key_chord(good)) << good;
    }
    for (std::string_view bad : {"", "Ctrl", "Ctrl+Ctrl+A", "Ctrl+", "+A", "Hyper+A", "F0",
                                 "F+7", "A+B", "ctrl+A", "Num5"}) {
        EXPECT_FALSE(is_valid_key_chord(bad)) << bad;
    }
}

}  // namespace obs_hotkeys_cases
}  // namespace
}  // namespace tandra
