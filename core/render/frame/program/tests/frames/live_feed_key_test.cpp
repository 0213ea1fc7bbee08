// A live source's feed opens again exactly when what it opens changes: its file or device, and
// for a camera whether it brings its own sound (only an Automatic camera does; a chosen input is
// the audio engine's, not the capture's).

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "render/frame/program/feeds/live_feeds.h"
#include "model/records/values/property_value.h"
#include "model/records/sources/source.h"

namespace tandra {
namespace {

Source source_of(std::string type, std::optional<std::string> audio_device) {
    Source source;
    source.type_id = std::move(type);
    source.props.values.insert_or_assign("device", Value(PropertyText{"/dev/video0"}));
    source.props.values.insert_or_assign("file", Value(PropertyText{"/clips/a.mp4"}));
    if (audio_device) {
        source.props.values.insert_or_assign("audio_device", Value(PropertyText{*audio_device}));
    }
    return source;
}

struct KeyCase {
    const char* type;
    std::optional<std::string> before;
    std::optional<std::string> after;
    bool reopens;
};

TEST(LiveFeedKey, AFeedOpensAgainOnlyWhenACameraTakesUpOrLetsGoOfItsOwnSound) {
    const KeyCase cases[] = {
        {"tandra.camera", std::nullopt, "auto", true},  // the pairing settles Automatic
        {"tandra.camera", "auto", "none", true},
        {"tandra.camera", "none", " auto ", true},    // read trimmed
        {"tandra.camera", "none", "usb-mic", false},  // a chosen input is not the capture's
        {"tandra.camera", std::nullopt, "none", false},
        {"tandra.camera", "auto", "auto", false},
        {"tandra.media", std::nullopt, "auto", false},  // only cameras open their own sound
    };
    for (const KeyCase& c : cases) {
        const bool reopens = clock::live_feed_key(source_of(c.type, c.before)) !=
                             clock::live_feed_key(source_of(c.type, c.after));
        EXPECT_EQ(reopens, c.reopens) << c.type << " " << c.before.value_or("(unset)") << " -> "
                                      << c.after.value_or("(unset)");
    }
}

}  // namespace
}  // namespace tandra
