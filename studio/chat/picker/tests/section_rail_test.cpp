// The section rail: where entries sit, scrolling it with the wheel, and keeping the current
// entry in view.

#include <gtest/gtest.h>

#include <QTest>
#include <QWheelEvent>

#include "chat/picker/section_rail.h"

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
