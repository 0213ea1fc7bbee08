// A live source's chroma key that keys on "auto" takes its colour from the border of the frames
// its feed delivers, in program frames drawn by the clock's renderer: a media clip's decoded YUV
// frames and a camera's packed RGBA frames alike, with the key as a pass of its own or in a chain
// of filters. The clip and the camera show plain red, which none of the fixed key colours would
// take out: only the colour found in the frame does.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "render/frame/program/feeds/media_feed.h"
#include "render/frame/program/tests/frames/live_source_rig.h"
#include "media/capture/capture_shared.h"
#include "model/records/values/property_value.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace tandra::testing;
using namespace tandra::clip_testing;

// A camera that delivers a new plain red picture for every frame.
class RedCameraFeed final : public clock::LiveFeed {
  public:
    std::shared_ptr<const LatestPicture> picture(int64_t) override {
        auto latest = std::make_shared<LatestPicture>();
        latest->width = 16;
        latest->height = 16;
        std::vector<uint8_t> rgba;
        for (int i = 0; i < 16 * 16; ++i) {
            rgba.insert(rgba.end(), {255, 0, 0, 255});
        }
        latest->picture =
            source_pictures::Rgba{std::make_shared<const std::vector<uint8_t>>(std::move(rgba))};
        return latest;
    }
    std::optional<std::string> problem() override { return std::nullopt; }
};

struct KeyedSource {
    const char* name;
    // Makes the rig and its red source.
    std::function<std::unique_ptr<Rig>()> make;
    // A crop that takes nothing off before the key: the filters run as a chain of their own.
    bool cropped_first = false;
};

TEST(LiveAutoKey, ARedFrameKeyedOnAutoGoesClearOnceItsFilterIsOn) {
    const KeyedSource sources[] = {
        {"a media clip",
         [] {
             auto rig = std::make_unique<Rig>(
                 [](const Source& source) { return clock::open_live_feed(source); });
             // Long enough to play through the test without looping.
             rig->add_live("tandra.media", "file",
                           one_colour_clip(*rig, "red.mkv", clip_red, 25 * 60));
             return rig;
         }},
        {"a camera",
         [] {
             auto rig = std::make_unique<Rig>(
                 [](const Source&) { return std::make_unique<RedCameraFeed>(); });
             rig->add_live("tandra.camera", "device_path", "/dev/video-stand-in");
             return rig;
         }},
        {"a camera whose filters run as a chain",
         [] {
             auto rig = std::make_unique<Rig>(
                 [](const Source&) { return std::make_unique<RedCameraFeed>(); });
             rig->add_live("tandra.camera", "device_path", "/dev/video-stand-in");
             return rig;
         },
         true},
    };
    for (const KeyedSource& keyed : sources) {
        SCOPED_TRACE(keyed.name);
        std::unique_ptr<Rig> rig = keyed.make();
        ASSERT_NE(rig->renderer, nullptr);
        if (keyed.cropped_first) {
            add_filter(rig->state, rig->source, "Crop");
            edit_source(rig->state, rig->source, [](Source& source) {
                source.filters.back().type_id = "tandra.filter.crop";
            });
        }
        add_filter(rig->state, rig->source, "Key");
        edit_source(rig->state, rig->source, [](Source& source) {
            Filter& key = source.filters.back();
            key.type_id = "tandra.filter.chroma_key";
            key.enabled = false;
            key.props.values.insert_or_assign("key", Value(PropertyEnum{"auto"}));
        });
        // Shown as it comes while its filter is off (nothing asks for the key yet).
        rig->shows_soon(red, start_ms);
        edit_source(rig->state, rig->source,
                    [](Source& source) { source.filters.back().enabled = true; });
        const std::vector<uint8_t> keyed_out = rig->shows_soon({0, 0, 0, 0}, rig->now_ms);
        EXPECT_LT(Rig::at(keyed_out, 8, 8)[3], 20) << shown(Rig::at(keyed_out, 8, 8));
    }
}

// Two cameras on one device: only the one sharing the owner's device is shown, and only it keys
// on "auto". The owner's frames are analysed for it, and the key comes with the picture.
TEST(LiveAutoKey, ACameraSharingAnothersDeviceKeysOnTheColourOfTheSharedFrames) {
    Rig rig([](const Source&) { return std::make_unique<RedCameraFeed>(); });
    ASSERT_NE(rig.renderer, nullptr);
    const Uuid first = add_source(rig.state, "Camera", "tandra.camera");
    const Uuid second = add_source(rig.state, "Camera again", "tandra.camera");
    const Uuid owner = std::min(first, second);
    const Uuid sharer = std::max(first, second);
    for (const Uuid& camera : {first, second}) {
        set_source_property(rig.state, camera, "device_path", Value(PropertyPath{"/dev/video7"}));
    }
    const Uuid owner_layer = add_layer(rig.state, rig.scene, item_contents::Source{owner});
    add_layer(rig.state, rig.scene, item_contents::Source{sharer});
    change_layer(rig.state, rig.scene, owner_layer, [](Item& item) { item.visible = false; });
    add_filter(rig.state, sharer, "Key");
    edit_source(rig.state, sharer, [](Source& source) {
        Filter& key = source.filters.back();
        key.type_id = "tandra.filter.chroma_key";
        key.enabled = false;
        key.props.values.insert_or_assign("key", Value(PropertyEnum{"auto"}));
    });
    rig.shows_soon(red, start_ms);
    edit_source(rig.state, sharer, [](Source& source) { source.filters.back().enabled = true; });
    const std::vector<uint8_t> keyed_out = rig.shows_soon({0, 0, 0, 0}, rig.now_ms);
    EXPECT_LT(Rig::at(keyed_out, 8, 8)[3], 20) << shown(Rig::at(keyed_out, 8, 8));
}

}  // namespace
}  // namespace tandra
