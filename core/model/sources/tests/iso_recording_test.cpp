#include "model/sources/iso_recording.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandra {
namespace {

TEST(IsoRecording, FlagsNeedTrueBoolsAndRecordNeedsACapableType) {
    struct Case {
        std::string name;
        std::string type_id;
        std::vector<std::pair<std::string, Value>> props;
        IsoRecordingSettings expected;
    };
    const std::vector<Case> cases = {
        {"screen capture", "tandra.display_capture", {{"iso_record", Value{true}}}, {true, false, false}},
        {"text keeps sound flag", "tandra.text",
         {{"iso_record", Value{true}}, {"iso_audio", Value{true}}}, {false, true, false}},
        {"plug-in", "plugin.x", {{"iso_record", Value{true}}, {"iso_cap_canvas", Value{true}}},
         {true, false, true}},
        {"false and not a bool", "tandra.camera",
         {{"iso_record", Value{false}}, {"iso_audio", Value{1.0}}},
         {false, false, false}},
        {"name case counts", "tandra.camera", {{"ISO_RECORD", Value{true}}}, {false, false, false}},
        {"short type", "plugin", {{"iso_record", Value{true}}}, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Source source;
        source.type_id = c.type_id;
        for (const auto& [key, value] : c.props) {
            source.props.values.emplace(key, value);
        }
        EXPECT_EQ(iso_recording_settings(source), c.expected);
    }
}

TEST(IsoRecording, CapableTypesAreWholeIdentifiers) {
    for (std::string_view type : {"tandra.ndi", "tandra.browser", "plugin.", "plugin.a.b"}) {
        EXPECT_TRUE(iso_capable_type(type)) << type;
    }
    for (std::string_view type : {"", "plugin", "tandra.media.x", "tandra.ndi2", "Plugin.a"}) {
        EXPECT_FALSE(iso_capable_type(type)) << type;
    }
}

}  // namespace
}  // namespace tandra
