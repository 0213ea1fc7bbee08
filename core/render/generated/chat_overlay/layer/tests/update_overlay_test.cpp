#include <gtest/gtest.h>

#include "model/records/values/property_bag.h"
#include "overlay_fakes.h"
#include "render/generated/chat_overlay/layer/update_overlay.h"
#include "render/generated/chat_overlay/settings/read_overlay_settings.h"

namespace tandra::chat_overlay {
namespace {

struct Overlay {
    FakeBus bus;
    FakeImages images;
    FakeEmotes emotes;
    FakePainter painter;
    ChatOverlayState state = new_overlay_state();
    ChatOverlaySettings settings = read_chat_overlay_settings(PropertyBag{}, 1080);
    OverlaySources sources{bus, images, emotes, painter};

    std::optional<OverlayPicture> frame(int64_t now) {
        return update_chat_overlay(state, settings, sources, now);
    }
    // The ids of the visible rows of the last picture, newest first.
    std::vector<uint64_t> visible() const {
        std::vector<uint64_t> out;
        for (const KeyEntry& e : state.last_key->entries) {
            if (e.tag < 1000000) {
                out.push_back(e.tag);
            }
        }
        return out;
    }
    const KeyEntry& entry(uint64_t id) const {
        for (const KeyEntry& e : state.last_key->entries) {
            if (e.tag == id) {
                return e;
            }
        }
        throw std::runtime_error("no entry");
    }
};

TEST(UpdateChatOverlay, RowLimitsAndTheBoxHeight) {
    Overlay o;
    o.painter.row_height = 1;
    for (uint64_t i = 1; i <= 100; ++i) {
        o.bus.history.push_back(chat_event(i, i));
    }
    ASSERT_TRUE(o.frame(10000));
    EXPECT_EQ(o.visible().size(), 60u);
    EXPECT_EQ(o.visible().front(), 100u);
    o.settings.max_rows = 5;
    ASSERT_TRUE(o.frame(10000));
    EXPECT_EQ(o.visible(), (std::vector<uint64_t>{100, 99, 98, 97, 96}));

    Overlay tall;
    tall.painter.row_height = 100;
    tall.settings.box_height = 300;
    tall.settings.gap = 8;
    for (uint64_t i = 1; i <= 10; ++i) {
        tall.bus.history.push_back(chat_event(i, i));
    }
    ASSERT_TRUE(tall.frame(10000));
    EXPECT_EQ(tall.visible().size(), 3u);  // 108, 216, 324: the third reaches past the box
    EXPECT_EQ(tall.painter.painted, 3);
}

TEST(UpdateChatOverlay, EntranceAndFade) {
    Overlay o;
    o.frame(0);
    o.bus.push(chat_changes::Row{chat_event(1, 0)});
    o.settings.fade_after = 10;
    ASSERT_TRUE(o.frame(1000));
    ASSERT_TRUE(o.frame(1160));
    EXPECT_EQ(o.entry(1).a, 500);  // progress 0.5 at 160 ms
    EXPECT_EQ(o.entry(1).b, 1000);
    ASSERT_TRUE(o.frame(1000 + 10300));
    EXPECT_EQ(o.entry(1).a, 1000);
    EXPECT_EQ(o.entry(1).b, 500);  // half faded at 10300 ms of age
    o.frame(1000 + 10600);
    EXPECT_TRUE(o.visible().empty());
    o.settings.entrance = EntranceStyle::none;
    o.settings.fade_after = 0;
    o.bus.push(chat_changes::Row{chat_event(2, 0)});
    ASSERT_TRUE(o.frame(20000));
    EXPECT_EQ(o.entry(2).a, 1000);
}

TEST(UpdateChatOverlay, NothingNewWhenNothingVisibleChanged) {
    Overlay o;
    o.bus.history = {chat_event(1, 1), chat_event(2, 2)};
    EXPECT_TRUE(o.frame(5000));
    EXPECT_FALSE(o.frame(5016));
    EXPECT_EQ(o.painter.painted, 2);
    o.settings.gap += 1;
    EXPECT_TRUE(o.frame(5032));
    EXPECT_EQ(o.painter.painted, 4);  // a new setting draws every row again
}

TEST(UpdateChatOverlay, AnAnimatedEmoteMakesAPictureOnlyWhenItsFrameChanges) {
    Overlay o;
    auto emote = std::make_shared<chat::ChatImage>();
    emote->width = emote->height = 1;
    emote->frames = {{{0, 0, 0, 255}, 100}, {{255, 255, 255, 255}, 100}};
    emote->total_ms = 200;
    o.images.loaded["e"] = emote;
    o.painter.images = {ImagePlacement{"e", 2, 2, 1, 1, false}};
    o.bus.history = {chat_event(1, 1)};
    EXPECT_TRUE(o.frame(1000));
    EXPECT_FALSE(o.frame(1050));
    EXPECT_TRUE(o.frame(1100));
    EXPECT_TRUE(o.state.animating);
}

TEST(UpdateChatOverlay, OneAtATimeShowsEachInItsSlotAndSoundsThen) {
    Overlay o;
    o.settings.max_rows = 1;
    o.settings.fade_after = 5;
    o.frame(0);
    for (uint64_t i = 1; i <= 3; ++i) {
        o.bus.push(chat_changes::Row{chat_event(i, 0, ChatEventKind::follow)});
    }
    o.frame(1000);
    EXPECT_EQ(o.state.schedule.at(1), 1000);
    EXPECT_EQ(o.state.schedule.at(2), 6600);
    EXPECT_EQ(o.state.schedule.at(3), 12200);
    EXPECT_EQ(pending_alert_kind(o.state, o.settings, 1000), ChatEventKind::follow);
    EXPECT_EQ(o.visible(), (std::vector<uint64_t>{1}));
    EXPECT_EQ(pending_alert_kind(o.state, o.settings, 5000), std::nullopt);
    o.frame(6600);
    EXPECT_EQ(o.visible(), (std::vector<uint64_t>{2}));
    EXPECT_EQ(pending_alert_kind(o.state, o.settings, 6600), ChatEventKind::follow);

    Overlay late;
    late.settings.max_rows = 1;
    late.settings.fade_after = 60;
    late.frame(0);
    for (uint64_t i = 1; i <= 4; ++i) {
        late.bus.push(chat_changes::Row{chat_event(i, 0)});
    }
    late.frame(0);
    EXPECT_EQ(late.state.schedule.at(2), 60600);
    EXPECT_EQ(late.state.schedule.at(3), never_shown);  // would wait more than two minutes
}

TEST(UpdateChatOverlay, TheNewestAddedEventSoundsOnce) {
    Overlay o;
    o.frame(0);
    o.bus.push(chat_changes::Row{chat_event(1, 0, ChatEventKind::follow)});
    o.bus.push(chat_changes::Row{chat_event(2, 0, ChatEventKind::raid)});
    o.bus.push(chat_changes::Row{chat_event(3, 0)});
    o.frame(100);
    EXPECT_EQ(pending_alert_kind(o.state, o.settings, 100), ChatEventKind::raid);
    EXPECT_EQ(pending_alert_kind(o.state, o.settings, 116), std::nullopt);
}

TEST(UpdateChatOverlay, TheFeaturedMessageIsLargerAndKeepsItsBand) {
    Overlay o;
    o.bus.pinned = chat_event(7, 0);
    o.bus.history = {chat_event(1, 1)};
    o.frame(1000);
    ASSERT_TRUE(o.state.featured_picture);
    ASSERT_EQ(o.painter.text_sizes.size(), 2u);
    EXPECT_EQ(o.painter.text_sizes[0], 31u);  // 28 px text gives 31 px
    EXPECT_EQ(o.entry(7).a, 320);             // after a reload it shows without its pop-in
    EXPECT_EQ(o.entry(7).b, 65535);
    o.bus.push(chat_changes::Featured{chat_event(8, 0)});
    o.frame(2000);
    EXPECT_EQ(o.entry(8).a, 0);  // a new pin pops in from the frame it arrived
    o.settings.show_featured = false;
    o.frame(1016);
    for (const KeyEntry& e : o.state.last_key->entries) {
        EXPECT_NE(e.tag, 7u);
    }
}

TEST(UpdateChatOverlay, IncompletePicturesAreDrawnAgainWhenEmotesChange) {
    Overlay o;
    o.painter.incomplete = true;
    o.bus.history = {chat_event(1, 1)};
    o.frame(1000);
    o.frame(1016);
    EXPECT_EQ(o.painter.painted, 1);
    o.emotes.gen = 5;
    o.painter.incomplete = false;
    o.frame(1032);
    EXPECT_EQ(o.painter.painted, 2);
}

TEST(ShownEvent, HostileNamesAndTextsReachThePainterAsPlainText) {
    Overlay o;
    ChatEvent hostile = chat_event(1, 1, ChatEventKind::message, "line one\nbroadcaster: line two");
    hostile.author = ChatAuthor{};
    hostile.author->display = "\u202Enimda\u202C";
    hostile.author->login = "evil\r\nmod";
    hostile.author->pronouns = std::string("she/her\x1b[0m") + std::string(100, 'x');
    hostile.parts = {chat_parts::Text{"a\u2066b"}};
    hostile.title = "t\x7Fitle";
    o.bus.history = {hostile};
    o.frame(1000);
    ASSERT_EQ(o.painter.seen.size(), 1u);
    const ChatEvent& seen = o.painter.seen[0];
    EXPECT_EQ(seen.text, "line one broadcaster: line two");
    EXPECT_EQ(seen.author->display, "nimda");
    EXPECT_EQ(seen.author->login, "evil  mod");
    EXPECT_EQ(seen.author->pronouns->size(), 32u);
    EXPECT_EQ(std::get<chat_parts::Text>(seen.parts[0]).text, "ab");
    EXPECT_EQ(seen.title, "title");
    EXPECT_EQ(shown_event(chat_event(2, 2, ChatEventKind::message, std::string(900, 'a'))).text,
              std::string(500, 'a'));
}

TEST(BoundedRowPicture, ARowIsNeverTallerThanTheTallestBox) {
    RowPicture tall;
    tall.width = 2;
    tall.height = 10000;
    tall.content.assign(size_t{2} * 10000 * 4, 255);
    tall.images = {ImagePlacement{"a", 0, 100, 1, 1, false},
                   ImagePlacement{"b", 0, 5000, 1, 1, false}};
    RowPicture bounded = bounded_row_picture(std::move(tall));
    EXPECT_EQ(bounded.height, row_picture_max_height);
    EXPECT_EQ(bounded.content.size(), size_t{2} * row_picture_max_height * 4);
    ASSERT_EQ(bounded.images.size(), 1u);
    EXPECT_EQ(bounded.images[0].address, "a");
}

TEST(UpdateChatOverlay, CardsGoThroughTheCardPaths) {
    Overlay o;
    ChatEvent first = chat_event(1, 1, ChatEventKind::redemption);
    first.meta = json::Object{{"builtInType", json::Value("first")}};
    ChatEvent designed = chat_event(2, 2, ChatEventKind::redemption);
    designed.meta = json::Object{
        {"cardDesign", json::Value(json::Object{{"version", json::Value(uint64_t{2})}})}};
    ChatEvent float_version = chat_event(3, 3, ChatEventKind::redemption);
    float_version.meta =
        json::Object{{"cardDesign", json::Value(json::Object{{"version", json::Value(2.0)}})}};
    ChatEvent capital = chat_event(4, 4, ChatEventKind::redemption);
    capital.meta = json::Object{{"builtInType", json::Value("First")}};
    o.bus.history = {first, designed, float_version, capital};
    o.frame(1000);
    EXPECT_EQ(o.state.pictures.at(1)->height, 40u);
    EXPECT_EQ(o.state.pictures.at(2)->height, 30u);
    EXPECT_EQ(o.state.pictures.at(3)->height, 20u);  // an ordinary row
    EXPECT_EQ(o.state.pictures.at(4)->height, 20u);
}

// Two settled rows, newest at the bottom, in a 40 x 50 box with a gap of 5: the newest row fills
// rows 30 to 49, the older one rows 5 to 24, and the top fades over the fade distance.
TEST(UpdateChatOverlay, TwoRowsComposeIntoTheBox) {
    Overlay o;
    o.settings.box_width = 40;
    o.settings.box_height = 50;
    o.settings.gap = 5;
    o.settings.text_size = 5;  // fade distance 8
    o.bus.history = {chat_event(1, 1), chat_event(2, 2)};
    std::optional<OverlayPicture> picture = o.frame(100000);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->pixels.size(), 40u * 50 * 4);
    auto alpha = [&](uint32_t y) { return picture->pixels[4 * (40 * y + 20) + 3]; };
    EXPECT_EQ(alpha(49), 255);
    EXPECT_EQ(alpha(30), 255);
    EXPECT_EQ(alpha(29), 0);  // the gap
    EXPECT_EQ(alpha(25), 0);
    EXPECT_EQ(alpha(24), 255);
    EXPECT_EQ(alpha(8), 255);
    EXPECT_EQ(alpha(5), 159);  // 5 / 8 of the way out of the far edge's fade
    EXPECT_EQ(alpha(4), 0);
    EXPECT_EQ(picture->pixels[4 * (40 * 40 + 3)], 255);  // red
    EXPECT_EQ(picture->pixels[4 * (40 * 40 + 3) + 1], 0);
}

}  // namespace
}  // namespace tandra::chat_overlay
