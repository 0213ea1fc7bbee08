// Plug-in window previews as pixels in memory: nothing until the preview has a picture, then its
// frames (or its placeholder) packed width x height x 4.

#include "render/sources/plugin_frames/preview_pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "fake_plugin_host.h"

namespace tandra::render::plugin_frames {
namespace {

using testing::FakeManager;

TEST(PluginPreviewPixels, NothingUntilThePreviewHasAPictureThenItsPixels) {
    PluginPreviewPixels previews;
    const TransportOffer offer = make_transport_offer();
    EXPECT_EQ(previews.frame(nullptr, 4, offer, 4096, 0), nullptr);
    auto manager = std::make_shared<FakeManager>();
    EXPECT_EQ(previews.frame(manager, 4, offer, 4096, 0), nullptr) << "a closed preview";

    manager->status = InstanceStatus{InstanceRunning{}, {}, FrameSize{32, 18}, {}};
    EXPECT_EQ(previews.frame(manager, 4, offer, 4096, 0), nullptr) << "starting";
    manager->notices = {FrameNotice{0, 1, 0, 1, 0, 0, 0, std::nullopt}};
    const auto frame = previews.frame(manager, 4, offer, 4096, 0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->size(), 32u * 18 * 4);

    // A stopped instance's placeholder comes as pixels of the same size.
    manager->status = InstanceStatus{InstanceStopped{"it crashed", 1000}, {}, {}, {}};
    const auto stopped = previews.frame(manager, 4, offer, 4096, 0);
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(stopped->size(), 32u * 18 * 4);
    previews.retain({});
    EXPECT_EQ(previews.size(), 0u);
}

TEST(PluginPreviewPixels, RowsArePackedAndAShortFrameIsRefused) {
    MemoryPluginPicture picture;
    // Two rows of one pixel, eight bytes apart.
    const std::vector<uint8_t> rows = {1, 2, 3, 4, 9, 9, 9, 9, 5, 6, 7, 8};
    ASSERT_TRUE(picture.show(FrameSize{1, 2}, rows, 8));
    EXPECT_EQ(*picture.pixels(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    const auto kept = picture.pixels();
    EXPECT_FALSE(picture.show(FrameSize{1, 3}, rows, 8));
    EXPECT_EQ(picture.pixels(), kept) << "a refused frame leaves the last one";
    EXPECT_EQ(picture.size(), (FrameSize{1, 2}));
}

}  // namespace
}  // namespace tandra::render::plugin_frames
