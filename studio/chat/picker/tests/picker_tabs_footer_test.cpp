// The picker's platform tabs (full or shrunk to their marks, the selected tab's count, what a press
// reports) and its footer (the star of an emote that can be a favourite, animation only while on).

#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

#include "chat/picker/artwork_cache.h"
#include "chat/picker/picker_footer.h"
#include "chat/picker/platform_tabs_bar.h"
#include "chat/tests/fake_chat_core.h"
#include "theme/theme_manager.h"

using namespace tandra::chat;

namespace {

QList<double> tabWidths(PlatformTabsBar& bar) {
    bar.grab();  // the tabs are laid out as they are painted
    QList<double> widths;
    for (const QRectF& r : bar.tabRects()) {
        widths.append(r.width());
    }
    return widths;
}

TEST(PickerTabs, TabsShrinkToTheirMarksOnlyWhenTheyDontFit) {
    PlatformTabsBar bar({"orbisk", "twitch", "kick"});
    bar.setCurrent("twitch");
    bar.resize(2000, 48);
    const QList<double> natural = tabWidths(bar);
    ASSERT_FALSE(bar.compact());
    double total = 0;
    for (double w : natural) {
        total += w + 4;
    }
    const struct {
        int width;
        bool compact;
    } cases[] = {{int(std::ceil(total)) + 16, false}, {int(std::ceil(total)) + 14, true}, {200, true}};
    for (const auto& c : cases) {
        bar.resize(c.width, 48);
        const QList<double> widths = tabWidths(bar);
        EXPECT_EQ(bar.compact(), c.compact) << c.width;
        EXPECT_EQ(widths.at(1), natural.at(1)) << "the selected tab keeps its label";
        EXPECT_EQ(widths.at(0), c.compact ? 40 : natural.at(0)) << c.width;
    }
}

TEST(PickerTabs, OnlyTheSelectedTabCountsItsEmotesAndAPressOnlyReports) {
    PlatformTabsBar bar({"orbisk", "twitch"});
    bar.resize(800, 48);
    bar.setCurrent("twitch");
    const QList<double> before = tabWidths(bar);
    bar.setCount("twitch", 0);
    EXPECT_EQ(tabWidths(bar), before) << "no count, no room for one";
    bar.setCount("twitch", 1234);
    bar.setCount("orbisk", 50);
    const QList<double> counted = tabWidths(bar);
    EXPECT_GT(counted.at(1), before.at(1));
    EXPECT_EQ(counted.at(0), before.at(0));

    QStringList pressed;
    bar.onTabClicked = [&](const QString& platform) { pressed.append(platform); };
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRects().at(0).center().toPoint());
    EXPECT_EQ(pressed, QStringList({"orbisk"}));
    tabWidths(bar);
    EXPECT_EQ(bar.tabRects().at(1).width(), counted.at(1)) << "the bar never selects by itself";

    EXPECT_EQ(bar.accentFor("kick"), tandra::ThemeManager::instance().color("color.accent"));
    bar.setAccent("kick", QColor("#53FC18"));
    EXPECT_EQ(bar.accentFor("kick"), QColor("#53FC18"));
    EXPECT_EQ(platformLabel("youtube"), "YouTube");
    EXPECT_EQ(platformLabel("Twitch"), "Twitch");
}

TEST(PickerFooterCard, TheStarIsForEmotesThatCanBeFavouritesAndMotionFollowsTheSwitch) {
    tandra::chat::testing::FakeChatCore fake;
    artworkCache().clear();
    fake.picture("https://e.example/blink", 28, 28, {0xFFFF0000, 0xFF0000FF}, 100);
    PickerFooter footer(fake.entries());
    footer.resize(360, 56);
    footer.show();
    PickerEmote blink;
    blink.code = "Blink";
    blink.urls = {"https://e.example/blink"};
    footer.showEmote(&blink, true, {});
    EXPECT_TRUE(footer.starButton()->isVisible());
    EXPECT_EQ(footer.starButton()->toolTip(), "Remove from favorites (Ctrl+D)");
    footer.grab();
    EXPECT_TRUE(footer.frameTimer().isActive()) << "an animated picture plays";
    footer.setAnimate(false);
    footer.grab();
    EXPECT_FALSE(footer.frameTimer().isActive());

    PickerEmote locked = blink;
    locked.locked = "Subscribe to use";
    footer.showEmote(&locked, false, {});
    EXPECT_FALSE(footer.starButton()->isVisible()) << "a locked emote can't be a favourite";
    footer.showEmote(nullptr, false, {});
    EXPECT_FALSE(footer.shown());
    EXPECT_FALSE(footer.starButton()->isVisible());
    artworkCache().clear();
}

}  // namespace
