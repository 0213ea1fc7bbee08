// Buttons that drop their icon when narrow: alone, in the tool form, and as a group that shows
// icons all together or not at all.

#include <gtest/gtest.h>

#include <QPixmap>
#include <QPointer>
#include <QTest>

#include "testing/qt_eventually.h"
#include "widgets/roomy_icon_button.h"

namespace tandra {
namespace {

using testing_support::eventually;

QIcon redIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

TEST(RoomyIconButton, WithoutAnIconItNeverShowsOne) {
    RoomyPushButton button(QStringLiteral("Reset"));
    button.show();
    button.resize(300, 30);
    button.setOptionalIcon(QIcon());
    EXPECT_TRUE(button.icon().isNull());
    EXPECT_EQ(button.minimumWidth(), button.textOnlyWidth());
    EXPECT_TRUE(button.hasIconRoom());
}

TEST(RoomyIconButton, APushButtonLosesItsIconWhenNarrowAndGetsItBack) {
    RoomyPushButton button(QStringLiteral("Add another timer"));
    button.setOptionalIcon(redIcon());
    button.show();
    const int textOnly = button.textOnlyWidth();
    const int room = button.iconSize().width() + 4;
    EXPECT_EQ(button.sizeHint().width(), textOnly + room);
    EXPECT_EQ(button.minimumSizeHint().width(), textOnly);
    struct Row {
        int width;
        bool icon;
    };
    for (const Row row : {Row{textOnly + room, true}, Row{textOnly + room - 1, false},
                          Row{textOnly + room + 20, true}, Row{textOnly, false}}) {
        SCOPED_TRACE(row.width);
        button.resize(row.width, 30);
        EXPECT_EQ(!button.icon().isNull(), row.icon);
        EXPECT_EQ(button.textOnlyWidth(), textOnly);
    }
}

TEST(RoomyIconButton, AToolButtonKeepsItsIconAndSwitchesItsStyle) {
    RoomyToolButton button(QStringLiteral("Frame the face"));
    button.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button.setOptionalIcon(redIcon());
    button.show();
    const int textOnly = button.textOnlyWidth();
    const int room = button.iconSize().width() + 4;
    button.resize(textOnly + room - 1, 30);
    EXPECT_EQ(button.toolButtonStyle(), Qt::ToolButtonTextOnly);
    EXPECT_FALSE(button.icon().isNull());
    button.resize(textOnly + room, 30);
    EXPECT_EQ(button.toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
}

TEST(RoomyIconButton, AGroupShowsIconsTogetherOrNotAtAll) {
    QWidget row;
    QList<RoomyPushButton*> group;
    for (const char* text : {"Add a timer", "Remove the timer", "Set the time"}) {
        auto* button = new RoomyPushButton(QString::fromLatin1(text), &row);
        button->setOptionalIcon(redIcon());
        group << button;
    }
    RoomyPushButton::linkIconGroup(group);
    row.show();
    for (RoomyPushButton* button : group) {
        button->resize(button->sizeHint().width() + 10, 30);
    }
    EXPECT_TRUE(eventually([&] {
        return std::all_of(group.begin(), group.end(), [](auto* b) { return !b->icon().isNull(); });
    }));
    group[1]->resize(group[1]->textOnlyWidth(), 30);
    EXPECT_TRUE(eventually([&] {
        return std::all_of(group.begin(), group.end(), [](auto* b) { return b->icon().isNull(); });
    }));
    QPointer<RoomyPushButton> gone = group[1];
    delete group[1];
    ASSERT_TRUE(gone.isNull());
    group[0]->resize(group[0]->width() + 1, 30);
    EXPECT_TRUE(
        eventually([&] { return !group[0]->icon().isNull() && !group[2]->icon().isNull(); }));
}

TEST(RoomyIconButton, TheSameIconAgainStillRefits) {
    RoomyPushButton button(QStringLiteral("Add another timer"));
    const QIcon icon = redIcon();
    button.setOptionalIcon(icon);
    button.show();
    button.resize(button.sizeHint().width(), 30);
    EXPECT_FALSE(button.icon().isNull());
    button.setMinimumWidth(0);
    button.setOptionalIcon(icon);
    EXPECT_EQ(button.minimumWidth(), button.textOnlyWidth());
}

}  // namespace
}  // namespace tandra
