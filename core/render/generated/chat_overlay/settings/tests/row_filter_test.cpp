#include <gtest/gtest.h>

#include "render/generated/chat_overlay/settings/read_overlay_settings.h"
#include "render/generated/chat_overlay/settings/row_filter.h"
#include "settings_testing.h"

namespace tandra::chat_overlay {
namespace {

ChatEvent support(double value) {
    ChatEvent e = event_of(ChatEventKind::support);
    e.amount = ChatAmount{};
    e.amount->value = value;
    return e;
}

TEST(ChatRowVisible, FollowsTheSettingsInOrder) {
    ChatOverlaySettings defaults = read_chat_overlay_settings(PropertyBag{}, 1080);
    ChatOverlaySettings threshold = defaults;
    threshold.min_support = 100;
    ChatOverlaySettings no_events = defaults;
    no_events.show_events = false;
    ChatOverlaySettings no_chat = defaults;
    no_chat.show_chat = false;
    ChatOverlaySettings no_bots = defaults;
    no_bots.hide_bots = true;
    ChatOverlaySettings commands_shown = defaults;
    commands_shown.hide_commands = false;

    ChatEvent deleted = event_of(ChatEventKind::message, "hi");
    deleted.state = chat_states::Deleted{};
    ChatEvent bot_author = event_of(ChatEventKind::message, "hi");
    bot_author.author = ChatAuthor{};
    bot_author.author->roles.bot = true;

    struct Case {
        const ChatOverlaySettings& settings;
        ChatEvent event;
        bool visible;
    };
    const Case cases[] = {
        {defaults, deleted, false},
        {threshold, support(99), false},
        {threshold, support(100), true},
        {threshold, event_of(ChatEventKind::support), true},  // no amount
        {no_events, support(500), false},
        {no_events, event_of(ChatEventKind::raid), false},
        {defaults, event_of(ChatEventKind::system, "x"), false},
        {no_chat, event_of(ChatEventKind::message, "hi"), false},
        {no_chat, event_of(ChatEventKind::follow), true},
        {no_bots, event_of(ChatEventKind::bot, "hi"), false},
        {no_bots, bot_author, false},
        {defaults, bot_author, true},
        {defaults, event_of(ChatEventKind::message, "  !uptime"), false},
        {defaults, event_of(ChatEventKind::message, "hey !uptime"), true},
        {defaults, event_of(ChatEventKind::message, ""), true},
        {commands_shown, event_of(ChatEventKind::message, "!uptime"), true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(chat_row_visible(cases[i].settings, cases[i].event), cases[i].visible) << i;
    }
}

TEST(ChatRowVisible, HiddenPlatformsMatchTheirKeysExactly) {
    ChatOverlaySettings s = read_chat_overlay_settings(
        bag_of({{"hide_platforms", text_value(" twitch, ,kick ")}}), 1080);
    ChatEvent e = event_of(ChatEventKind::message, "hi");
    for (auto [platform, visible] :
         {std::pair{ChatPlatform::twitch, false}, std::pair{ChatPlatform::kick, false},
          std::pair{ChatPlatform::youtube, true}}) {
        e.platform = platform;
        EXPECT_EQ(chat_row_visible(s, e), visible) << platform_key(platform);
    }
    ChatOverlaySettings capitals =
        read_chat_overlay_settings(bag_of({{"hide_platforms", text_value("Twitch")}}), 1080);
    e.platform = ChatPlatform::twitch;
    EXPECT_TRUE(chat_row_visible(capitals, e));
}

}  // namespace
}  // namespace tandra::chat_overlay
