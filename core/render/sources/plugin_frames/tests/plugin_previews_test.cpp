#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <variant>

#include "fake_plugin_host.h"
#include "render/sources/plugin_frames/manager_choice.h"
#include "render/sources/plugin_frames/plugin_previews.h"

namespace tandra::render::plugin_frames {
namespace {

using testing::FakeManager;
using testing::FakePicture;

TEST(PluginManagerChoice, TheSharedManagerIsToldTheOfferOncePerRenderer) {
    const TransportOffer offer = make_transport_offer();
    auto shared = std::make_shared<FakeManager>();
    PluginManagerSlot slot;
    EXPECT_EQ(plugin_manager_for(slot, nullptr, offer), nullptr);
    EXPECT_EQ(plugin_manager_for(slot, shared, offer), shared);
    EXPECT_EQ(plugin_manager_for(slot, shared, offer), shared);
    EXPECT_EQ(shared->told, (std::vector<uint32_t>{1}));
    EXPECT_TRUE(shared->told_luid.empty());

    PluginManagerSlot remade;  // a new renderer tells it again
    plugin_manager_for(remade, shared, offer);
    EXPECT_EQ(shared->told.size(), 2u);

    auto own = std::make_shared<FakeManager>();
    attach_plugin_manager(remade, own, offer);
    EXPECT_EQ(own->told, (std::vector<uint32_t>{1}));
    EXPECT_EQ(plugin_manager_for(remade, shared, offer), own);
    EXPECT_EQ(shared->told.size(), 2u);
}

TEST(PluginPreviews, APreviewAnswersWhyItHasNoPictureUntilItHasOne) {
    int rendered = 0;
    PluginPreviews previews([] { return std::make_unique<FakePicture>(); },
                            [&](PluginPicture& picture) -> Result<gpu::Picture> {
                                ++rendered;
                                gpu::Picture out;
                                out.width = picture.size()->width;
                                out.height = picture.size()->height;
                                return out;
                            });
    const TransportOffer offer = make_transport_offer();
    EXPECT_EQ(std::get<std::string>(previews.frame(nullptr, 4, offer, 4096, 0)),
              "no plugin manager");
    auto manager = std::make_shared<FakeManager>();
    EXPECT_EQ(std::get<std::string>(previews.frame(manager, 4, offer, 4096, 0)), "preview closed");

    // Running with its size told but no frame taken yet: starting.
    manager->status = InstanceStatus{InstanceRunning{}, {}, FrameSize{32, 18}, {}};
    EXPECT_EQ(std::get<std::string>(previews.frame(manager, 4, offer, 4096, 0)),
              "preview is starting");
    ASSERT_EQ(manager->requests.size(), 1u);
    EXPECT_EQ(manager->requests[0].rate, 30.0);
    manager->notices = {FrameNotice{0, 1, 0, 1, 0, 0, 0, std::nullopt}};
    auto answer = previews.frame(manager, 4, offer, 4096, 0);
    ASSERT_TRUE(std::holds_alternative<gpu::Picture>(answer));
    EXPECT_EQ(std::get<gpu::Picture>(answer).width, 32u);
    EXPECT_EQ(rendered, 1);
    EXPECT_EQ(previews.size(), 1u);

    // A stopped instance's placeholder is a picture like any other.
    manager->status = InstanceStatus{InstanceStopped{"it crashed", 1000}, {}, {}, {}};
    auto stopped = previews.frame(manager, 4, offer, 4096, 0);
    ASSERT_TRUE(std::holds_alternative<gpu::Picture>(stopped));
    EXPECT_EQ(std::get<gpu::Picture>(stopped).width, 32u);  // the picture's size is kept
    previews.frame(manager, 5, offer, 4096, 0);
    EXPECT_EQ(previews.size(), 2u);
    previews.retain({5});
    EXPECT_EQ(previews.size(), 1u);
    previews.retain({});
    EXPECT_EQ(previews.size(), 0u);
}

}  // namespace
}  // namespace tandra::render::plugin_frames
