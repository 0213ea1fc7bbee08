// OBS capture devices become cameras with their device, capture mode and layout size, and OBS
// sources that open one device become one camera whose layers keep their own place.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "import-obs/sources/camera_sources.h"
#include "import_fixtures.h"

namespace tandra {
namespace {
namespace camera_sources_cases {


std::string text_prop(const Source& source, std::string_view key) {
    const auto found = source.props.values.find(key);
    if (found == source.props.values.end()) {
        return "none";
    }
    if (const auto* b = std::get_if<bool>(&found->second)) {
        return *b ? "true" : "false";
    }
    const auto* text = std::get_if<PropertyText>(&found->second);
    return text != nullptr ? text->text : "?";
}

const Source& one_camera(const ImportedCollection& done) {
    const Source* source = fx::source_named(done.collection, "Cam");
    EXPECT_NE(source, nullptr);
    static const Source none{};
    return source != nullptr ? *source : none;
}

TEST(ObsCameras, EachKindNamesItsDeviceAndKeepsTheModeOBSChose) {
    struct Case {
        std::string_view id;
        std::string_view settings;
        std::vector<std::pair<std::string_view, std::string_view>> props;
    };
    const Case cases[] = {
        {"dshow_input",
         R"({"video_device_id":"Cam#3A Pro:\\\\?\\usb#22vid","res_type":1,"resolution":"1280x720",
             "frame_interval":333333,"deactivate_when_not_showing":true})",
         {{"device", "Cam: Pro"}, {"device_path", "\\\\?\\usb#vid"},
          {"capture_resolution", "1280x720"}, {"capture_fps", "30"}, {"layout_size", "1280x720"},
          {"deactivate_when_hidden", "true"}}},
        {"dshow_input", R"({"video_device_id":"Plain","res_type":1,"resolution":"1280X720"})",
         {{"device", "Plain"}, {"device_path", "none"}, {"capture_resolution", "auto"},
          {"capture_fps", "auto"}, {"layout_size", "1280x720"}}},
        {"dshow_input", R"({"last_resolution":"640x480","use_custom_audio_device":true,
                            "audio_device_id":"Mic#3A 1:{guid}"})",
         {{"device", "none"}, {"capture_resolution", "auto"}, {"layout_size", "640x480"},
          {"audio_device", "Mic: 1"}, {"deactivate_when_hidden", "none"}}},
        {"v4l2_input", R"({"device_id":" /dev/video9 ","resolution":83886800,"framerate":65566})",
         {{"device", " /dev/video9 "}, {"capture_resolution", "1280x720"}, {"capture_fps", "30"},
          {"layout_size", "1280x720"}}},
        {"v4l2_input", R"({"resolution":5497558139600})",
         {{"device", "none"}, {"capture_resolution", "1280x720"}}},
        {"macos-avcapture", R"({"device_name":"","device":"uid-1"})", {{"device", "none"}}},
        {"macos-avcapture", R"({"device":"uid-1"})", {{"device", "uid-1"}}},
        {"av_capture_input", R"({"device_name":"FaceTime","device":"uid-1"})",
         {{"device", "FaceTime"}, {"capture_resolution", "none"}}},
    };
    for (const Case& c : cases) {
        const ImportedCollection done = fx::imported(
            std::string(R"({"sources":[{"id":")") + std::string(c.id) +
            R"(","name":"Cam","settings":)" + std::string(c.settings) + "}]}");
        const Source& camera = one_camera(done);
        EXPECT_EQ(camera.type_id, "tandra.camera");
        for (const auto& [key, want] : c.props) {
            EXPECT_EQ(text_prop(camera, key), want) << key << " of " << c.settings;
        }
    }
}

TEST(ObsCameras, SourcesOfOneDeviceBecomeOneCameraShownInEachOfTheirScenes) {
    const ImportedCollection done = fx::imported(R"({"sources":[
        {"id":"dshow_input","name":"Cam","uuid":"11000000-2222-4333-8444-555555555555",
         "settings":{"video_device_id":"USB Cam:\\\\?\\usb"}},
        {"id":"dshow_input","name":"cam","uuid":"12000000-2222-4333-8444-555555555555",
         "settings":{"video_device_id":"USB Cam:\\\\?\\usb"},
         "filters":[{"id":"hdr_tonemap_filter","name":"Tone"}]},
        {"id":"dshow_input","name":"Wide","uuid":"13000000-2222-4333-8444-555555555555",
         "settings":{"video_device_id":"usb cam:\\\\?\\USB","res_type":1,"frame_interval":166666}},
        {"id":"macos-avcapture","name":"Mac","settings":{"device":"X"}},
        {"id":"macos-avcapture","name":"Mac 2","settings":{"device":"x","device_name":"Studio"}},
        {"id":"scene","name":"Main","settings":{"items":[
            {"source_uuid":"12000000-2222-4333-8444-555555555555","pos":{"x":10,"y":0}},
            {"source_uuid":"13000000-2222-4333-8444-555555555555"}]}}]})");
    const Source& kept = one_camera(done);
    EXPECT_EQ(fx::source_named(done.collection, "Wide"), nullptr);
    EXPECT_EQ(fx::source_named(done.collection, "cam (2)"), nullptr);
    const std::vector<Item>& main = fx::layers_of(done.collection, "Main");
    ASSERT_EQ(main.size(), 2u);
    for (const Item& layer : main) {
        EXPECT_EQ(layer.content, ItemContent{item_contents::Source{kept.id}});
    }
    EXPECT_NE(std::get<Free>(main[0].placement).transform.pos,
              std::get<Free>(main[1].placement).transform.pos);
    ASSERT_EQ(done.report.camera_merges.size(), 2u);
    EXPECT_EQ(done.report.camera_merges[0],
              (CameraMerge{"USB Cam", "Cam", {"cam", "Wide"}, {"Wide"}}));
    // The label is the one of the source merged first; the key lowers the letters.
    EXPECT_EQ(done.report.camera_merges[1], (CameraMerge{"Studio", "Mac", {"Mac 2"}, {"Mac 2"}}));
    EXPECT_EQ(describe_camera_merge(done.report.camera_merges[0]),
              "Merged 3 camera sources that used the same USB Cam into one: \"Cam\" (also "
              "\"cam\", \"Wide\"). Each layer keeps its own place, size and crop. \"Wide\" had its "
              "own filters or settings, which weren't kept: the merged source has \"Cam\"'s.");
    EXPECT_EQ(obs_attention(done.report).merged_cameras, 2u);
    // A merged name that differs from the kept one answers to the kept camera; one that
    // differs only in letter case needs no alias.
    std::vector<std::string> aliases;
    for (const auto& [key, alias] : done.collection.aliases) {
        if (alias.target == kept.id) {
            aliases.emplace_back(alias.name.text());
        }
    }
    EXPECT_EQ(aliases, std::vector<std::string>{"Wide"});
}

}  // namespace camera_sources_cases
}  // namespace
}  // namespace tandra
