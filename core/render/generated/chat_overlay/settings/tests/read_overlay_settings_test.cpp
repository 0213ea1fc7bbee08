#include <gtest/gtest.h>

#include "render/generated/chat_overlay/settings/read_overlay_settings.h"
#include "settings_testing.h"

namespace tandra::chat_overlay {
namespace {

TEST(ReadOverlaySettings, AnEmptyBagGivesTheDefaultsInPixelsOfTheBaseLength) {
    ChatOverlaySettings s = read_chat_overlay_settings(PropertyBag{}, 1080);
    EXPECT_EQ(s.box_width, 540u);
    EXPECT_EQ(s.box_height, 810u);
    EXPECT_EQ(s.look, OverlayLook::bubbles);
    EXPECT_EQ(s.font_family, "Inter");
    EXPECT_EQ(s.text_size, 28u);
    EXPECT_EQ(s.weight, 500);
    EXPECT_EQ(s.color, (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(s.background, (Rgba8{18, 18, 23, 184}));
    EXPECT_EQ(s.radius, 13u);
    EXPECT_EQ(s.gap, 8u);
    EXPECT_FALSE(s.newest_top);
    EXPECT_FALSE(s.align_right || s.align_center);
    EXPECT_TRUE(s.show_chat && s.show_events && s.show_platform && s.show_pronouns);
    EXPECT_TRUE(s.hide_commands && s.show_featured);
    EXPECT_FALSE(s.hide_bots);
    EXPECT_EQ(s.badges, BadgeMode::compact);
    EXPECT_FALSE(s.host_color || s.mod_color || s.vip_color || s.sub_color);
    EXPECT_EQ(s.min_support, 0u);
    EXPECT_TRUE(s.hide_platforms.empty());
    EXPECT_EQ(s.fade_after, 0u);
    EXPECT_EQ(s.entrance, EntranceStyle::slide);
    EXPECT_EQ(s.max_rows, 0u);
    EXPECT_EQ(s.emote_size, 130);
    for (const auto& slot : s.alert_pictures) {
        EXPECT_FALSE(slot);
    }
    for (const auto& slot : s.alert_texts) {
        EXPECT_FALSE(slot);
    }
    EXPECT_EQ(s.alert_picture_size, 173u);
}

TEST(ReadOverlaySettings, NumbersAreHeldAtTheirBounds) {
    struct Case {
        const char* key;
        Value value;
        uint32_t ChatOverlaySettings::*field;
        uint32_t expected;
    };
    const Case cases[] = {
        {"text_size", Value(1.0), &ChatOverlaySettings::text_size, 400},
        {"text_size", Value(int64_t{1}), &ChatOverlaySettings::text_size, 400},
        {"radius", Value(-1.0), &ChatOverlaySettings::radius, 1},
        {"fade_after", Value(5000.0), &ChatOverlaySettings::fade_after, 3600},
        {"max_rows", Value(7.9), &ChatOverlaySettings::max_rows, 7},
        {"min_support", Value(1e12), &ChatOverlaySettings::min_support, 1000000000},
        {"alert_image_size", Value(std::numeric_limits<double>::quiet_NaN()),
         &ChatOverlaySettings::alert_picture_size, 16},
        {"text_size", text_value("0.5"), &ChatOverlaySettings::text_size, 28},  // wrong kind
    };
    for (const Case& c : cases) {
        ChatOverlaySettings s = read_chat_overlay_settings(bag_of({{c.key, c.value}}), 1080);
        EXPECT_EQ(s.*c.field, c.expected) << c.key;
    }
    ChatOverlaySettings box = read_chat_overlay_settings(
        bag_of({{"size", Value(std::pair<double, double>{0.01, 10})}}), 1080);
    EXPECT_EQ(box.box_width, 40u);
    EXPECT_EQ(box.box_height, 4096u);
    EXPECT_EQ(read_chat_overlay_settings(bag_of({{"weight", Value(950.7)}}), 1080).weight, 900);
    EXPECT_EQ(read_chat_overlay_settings(bag_of({{"weight", Value(333.9)}}), 1080).weight, 333);
    EXPECT_EQ(read_chat_overlay_settings(bag_of({{"weight", Value(HUGE_VAL)}}), 1080).weight, 900);
    EXPECT_EQ(read_chat_overlay_settings(bag_of({{"emote_size", Value(0.1)}}), 1080).emote_size,
              60);
    EXPECT_EQ(read_chat_overlay_settings(bag_of({{"emote_size", Value(1.257)}}), 1080).emote_size,
              125);
}

TEST(ReadOverlaySettings, WordsAreComparedExactly) {
    auto read = [](std::initializer_list<std::pair<std::string, Value>> entries) {
        return read_chat_overlay_settings(bag_of(entries), 1080);
    };
    EXPECT_EQ(read({{"badges", enum_value("ALL")}, {"show_roles", Value(false)}}).badges,
              BadgeMode::none);
    EXPECT_EQ(read({{"badges", enum_value("ALL")}}).badges, BadgeMode::compact);
    EXPECT_EQ(read({{"badges", enum_value("all")}, {"show_roles", Value(false)}}).badges,
              BadgeMode::all);
    EXPECT_EQ(read({{"look", enum_value("panel")}}).look, OverlayLook::panel);
    EXPECT_EQ(read({{"look", enum_value("Panel")}}).look, OverlayLook::bubbles);
    EXPECT_EQ(read({{"entrance", text_value("pop")}}).entrance, EntranceStyle::pop);
    EXPECT_TRUE(read({{"order", enum_value("newest_top")}}).newest_top);
    EXPECT_TRUE(read({{"align", enum_value("center")}}).align_center);
    EXPECT_EQ(read({{"font_family", text_value("")}}).font_family, "Inter");
    EXPECT_EQ(read({{"hide_platforms", text_value(" twitch, ,kick ")}}).hide_platforms,
              (std::vector<std::string>{"twitch", "kick"}));
    EXPECT_EQ(read({{"mod_color", Value(Rgba{0, 1, 0, 1})}}).mod_color, (Rgba8{0, 255, 0, 255}));
}

TEST(ReadOverlaySettings, AlertPicturesAndTexts) {
    ChatOverlaySettings s = read_chat_overlay_settings(
        bag_of({{"alert_image", text_value("C:\\pics\\a.png")},
                {"alert_image.follow", text_value("  none ")},
                {"alert_image.sub", text_value("   ")},
                {"alert_image.support", url_value("https://cdn.example.com/a.png")},
                {"alert_image.redemption", path_value("/home/me/my%20cat.gif")},
                {"alert_image.raid", text_value("/home/me/.ssh/id_rsa")},
                {"alert_image.card", text_value("https://cdn.example.com/card.webp")},
                {"alert_text.follow", text_value(std::string(300, 'x'))},
                {"alert_text.raid", text_value("  ")}}),
        1080);
    EXPECT_EQ(s.alert_pictures[0], "file://C:\\pics\\a.png");
    EXPECT_EQ(s.alert_pictures[1], "none");
    EXPECT_EQ(s.alert_pictures[2], std::nullopt);
    EXPECT_EQ(s.alert_pictures[3], std::nullopt);  // a url-kind value is not taken
    EXPECT_EQ(s.alert_pictures[4], "file:///home/me/my%20cat.gif");  // never URL-decoded
    EXPECT_EQ(s.alert_pictures[5], std::nullopt);  // not an image file: never read
    EXPECT_EQ(s.alert_pictures[6], "https://cdn.example.com/card.webp");
    EXPECT_EQ(s.alert_texts[0], std::string(200, 'x'));
    EXPECT_EQ(s.alert_texts[6], std::nullopt);
}

}  // namespace
}  // namespace tandra::chat_overlay
