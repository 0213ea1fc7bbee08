#include "render/generated/chat_overlay/frame/chat_overlay_layers.h"

#include <gtest/gtest.h>

#include "model/state/tests/model_fixtures.h"
#include "render/generated/chat_overlay/layer/tests/overlay_fakes.h"
#include "render/generated/chat_overlay/settings/tests/settings_testing.h"
#include "render/lettering/text_engine/tests/test_fonts.h"

namespace tandra::chat_overlay {
namespace {

using namespace tandra::testing;

struct Studio {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    render::TextEngine engine = render::testing::pinned_engine();
    FakeBus bus;
    FakeImages images;
    FakeEmotes emotes;
    ChatOverlayFeeds feeds{bus, images, emotes, engine};
    ChatOverlayLayers layers;

    Uuid chat_source(PropertyBag props) {
        const Uuid id = add_source(state, "Chat", chat_overlay_type);
        edit_source(state, id, [&](Source& s) { s.props = std::move(props); });
        return id;
    }
};

TEST(ChatOverlayLayers, EachShownOverlayGivesItsPictureOnceAndSoundsItsAlert) {
    Studio s;
    const Uuid chat = s.chat_source(bag_of({{"font_family", text_value("DejaVu Sans")},
                                            {"alert_sound.follow", text_value("follow.wav")}}));
    const Uuid colour = add_source(s.state, "Colour", "tandra.color");
    s.bus.history = {chat_event(1, 1, ChatEventKind::message, "hello")};

    std::map<Uuid, ChatOverlayFrame> first =
        s.layers.update(s.state, {chat, colour}, s.feeds, 1000);
    ASSERT_EQ(first.size(), 1u);  // the colour source is no chat overlay
    ASSERT_TRUE(first[chat].picture);
    // The default box on a 1080-line canvas, with the message's letters drawn in it.
    EXPECT_EQ(first[chat].picture->width, 540u);
    EXPECT_GT(first[chat].picture->height, 0u);
    size_t lettered = 0;
    const std::vector<uint8_t>& px = first[chat].picture->pixels;
    for (size_t i = 0; i < px.size(); i += 4) {
        lettered += px[i] > 240 && px[i + 1] > 240 && px[i + 2] > 240 && px[i + 3] > 240;
    }
    EXPECT_GT(lettered, 20u);
    EXPECT_FALSE(first[chat].alert_sound);  // the reloaded history sounds nothing

    // Nothing visible changed: no new picture.
    EXPECT_FALSE(s.layers.update(s.state, {chat}, s.feeds, 1000)[chat].picture);

    // A follow arrives through the bus's change log and sounds its kind's alert.
    s.bus.push(chat_changes::Row{chat_event(2, 2000, ChatEventKind::follow, "")});
    std::map<Uuid, ChatOverlayFrame> next = s.layers.update(s.state, {chat}, s.feeds, 2000);
    EXPECT_TRUE(next[chat].picture);
    EXPECT_EQ(next[chat].alert_sound, "follow.wav");
}

TEST(ChatOverlayLayers, AnOverlayKeepsItsStateWhileHiddenAndLosesItWhenRemoved) {
    Studio s;
    const Uuid chat = s.chat_source({});
    s.bus.history = {chat_event(1, 1)};
    s.layers.update(s.state, {chat}, s.feeds, 1000);
    EXPECT_EQ(s.layers.kept_states(), 1u);
    // Not shown this frame: kept, so showing it again needs no new history reload picture.
    EXPECT_TRUE(s.layers.update(s.state, {}, s.feeds, 1000).empty());
    EXPECT_EQ(s.layers.kept_states(), 1u);
    EXPECT_FALSE(s.layers.update(s.state, {chat}, s.feeds, 1000)[chat].picture);
    // Gone from the collection: forgotten.
    s.state.sources = std::move(s.state.sources).erase(chat);
    s.layers.update(s.state, {chat}, s.feeds, 1000);
    EXPECT_EQ(s.layers.kept_states(), 0u);
}

TEST(ChatOverlayLayers, AnOverlaysLocalAlertPicturesMayBeReadAndNoOthers) {
    Studio s;
    const Uuid chat =
        s.chat_source(bag_of({{"alert_image.follow", text_value("/pictures/follow.gif")},
                              {"alert_image.raid", text_value("https://cdn.example.com/r.png")},
                              {"alert_image", text_value("none")}}));
    s.layers.update(s.state, {chat}, s.feeds, 1000);
    EXPECT_EQ(s.images.allowed, std::vector<std::string>{"file:///pictures/follow.gif"});
}

}  // namespace
}  // namespace tandra::chat_overlay
