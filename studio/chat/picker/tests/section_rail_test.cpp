// The section rail: where entries sit, scrolling it with the wheel, keeping the current entry in
// view, and its discs.

#include <gtest/gtest.h>

#include <QTest>
#include <QWheelEvent>

#include <utility>

#include "chat/picker/section_rail.h"
#include "chat/tests/fake_chat_core.h"

using namespace tandra::chat;

namespace {

QList<RailEntry> entries(int n) {
    QList<RailEntry> list;
    for (int i = 0; i < n; ++i) {
        list.append({QStringLiteral("s%1").arg(i), QStringLiteral("Section %1").arg(i), "channel", {}, {}, false});
    }
    return list;
}

void wheel(SectionRail& rail, int delta) {
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&rail, &event);
}

}  // namespace

TEST(SectionRail, ANotchScrollsFortyPixelsAndARailThatFitsNeverScrolls) {
    SectionRail rail(true);
    rail.resize(44, 200);
    rail.setEntries(entries(3), PickerStyle());
    wheel(rail, -120);
    EXPECT_EQ(rail.scrollOffset(), 0);

    rail.setEntries(entries(20), PickerStyle());  // 808 px of entries in 200
    wheel(rail, -120);
    EXPECT_EQ(rail.scrollOffset(), -40);
    for (int i = 0; i < 30; ++i) {
        wheel(rail, -120);
    }
    EXPECT_EQ(rail.scrollOffset(), -(40 * 20 + 8 - 200));
    wheel(rail, 240);
    EXPECT_EQ(rail.scrollOffset(), -(40 * 20 + 8 - 200) + 80);
}

TEST(SectionRail, PressingReportsTheEntryAndTheCurrentOneComesIntoView) {
    SectionRail rail(true);
    rail.resize(44, 200);
    rail.setEntries(entries(20), PickerStyle());
    QString pressed;
    rail.onEntryClicked = [&](const QString& key) { pressed = key; };
    QTest::mouseClick(&rail, Qt::LeftButton, Qt::NoModifier, QPoint(20, 4 + 40 + 10));
    EXPECT_EQ(pressed, "s1");
    EXPECT_TRUE(rail.current().isEmpty());
    rail.setCurrent("s10");
    const QRect shown = rail.entryRect(10).translated(0, rail.scrollOffset());
    EXPECT_GE(shown.top(), 0);
    EXPECT_LE(shown.bottom(), 200);
    EXPECT_EQ(rail.entryAt(QPoint(20, shown.center().y())), 10);

    SectionRail top(false);
    PickerStyle discs;
    discs.rail = "discs";
    top.setEntries(entries(2), discs);
    EXPECT_EQ(top.height(), 53);
    EXPECT_EQ(top.entryRect(1), QRect(54, 8, 36, 36));
}

TEST(SectionRailDiscs, DiscsWearTheirKindsColoursAndImageIconsWaitForTheirPictures) {
    tandra::chat::testing::FakeChatCore fake;
    SectionRail rail(false);
    rail.setCore(fake.entries());
    rail.resize(300, 53);
    PickerStyle discs;
    discs.rail = "discs";
    const QJsonObject image{{"t", "image"}, {"url", "https://e.example/cover"}};
    rail.setEntries({{"all", "All", "all", {}, {}, false},
                     {"chan", "Channel", "channel", image, QColor("#22C55E"), false}},
                    discs);
    rail.show();
    const QImage painted = rail.grab().toImage();
    const QPoint allCentre = rail.entryRect(0).translated(rail.scrollOffset(), 0).topLeft() + QPoint(8, 18);  // in the disc, left of its label
    const QColor amber = painted.pixelColor(allCentre * painted.devicePixelRatio());
    // Amber, where another entry's disc is a grey wash.
    EXPECT_GT(amber.red() - amber.blue(), 80) << amber.name().toStdString();
    EXPECT_GT(amber.green() - amber.blue(), 50) << amber.name().toStdString();
    EXPECT_FALSE(rail.iconsReady()) << "the channel's picture is still loading";
    fake.picture("https://e.example/cover", 40, 40, {0xFF0000FF});
    EXPECT_TRUE(rail.iconsReady());
    const QImage withPicture = rail.grab().toImage();
    const QPoint chanCentre = rail.entryRect(1).translated(rail.scrollOffset(), 0).center();
    EXPECT_EQ(withPicture.pixelColor(chanCentre * withPicture.devicePixelRatio()), QColor(0, 0, 255))
        << "the cover fills the disc";
    rail.hide();
    fake.reset();
    EXPECT_TRUE(rail.iconsReady()) << "a hidden rail waits for nothing";
}

TEST(SectionRailDiscs, APictureThatFailedToLoadShowsTheSectionsLetter) {
    tandra::chat::testing::FakeChatCore fake;
    PickerStyle discs;
    discs.rail = "discs";
    const QColor green("#22C55E");
    // The same disc drawn three ways: with the letter the core gave, and with a picture that
    // failed or is still loading.
    const auto paint = [&](const QJsonObject& icon) {
        SectionRail rail(false);
        rail.setCore(fake.entries());
        rail.resize(120, 53);
        rail.setEntries({{"chan", "channel", "channel", icon, green, false}}, discs);
        rail.show();
        return std::make_pair(rail.grab().toImage(), rail.iconsReady());
    };
    const auto [letter, letterReady] = paint({{"t", "initial"}, {"text", "C"}});
    fake.answer("core_emote_image_failed", "1");
    const auto [failed, failedReady] = paint({{"t", "image"}, {"url", "https://e.example/gone"}});
    fake.answer("core_emote_image_failed", "0");
    const auto [loading, loadingReady] = paint({{"t", "image"}, {"url", "https://e.example/slow"}});
    EXPECT_EQ(failed, letter) << "the title's first letter, upper case, as the core's own letter";
    EXPECT_NE(loading, letter) << "a picture still loading shows no letter";
    EXPECT_TRUE(failedReady) << "nothing to wait for once the load failed";
    EXPECT_FALSE(loadingReady);
    EXPECT_EQ(fake.requestsOf("core_emote_image_failed").first().first().toString(), "https://e.example/gone");
}
