// The segmented row: one exclusive choice of buttons, ids in label order, none chosen at first.

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QFrame>
#include <QSignalSpy>
#include <QToolButton>

#include <memory>

#include "theme/studio/segmented_control.h"

namespace tandra {
namespace {

TEST(SegmentedControl, OneExclusiveChoiceInLabelOrder) {
    QButtonGroup group;
    std::unique_ptr<QFrame> row(segmentedControl({"Typical", "Protanopia", "Tritanopia"}, &group));
    EXPECT_EQ(row->objectName(), "Segmented");
    EXPECT_TRUE(group.exclusive());
    EXPECT_EQ(group.checkedButton(), nullptr);
    const QList<QToolButton*> buttons = row->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 3);
    const char* labels[] = {"Typical", "Protanopia", "Tritanopia"};
    for (int id = 0; id < 3; ++id) {
        auto* button = qobject_cast<QToolButton*>(group.button(id));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), labels[id]);
        EXPECT_EQ(button->parentWidget(), row.get());
        EXPECT_TRUE(button->autoRaise());
    }
    QSignalSpy clicked(&group, &QButtonGroup::idClicked);
    group.button(2)->click();
    group.button(1)->click();
    EXPECT_TRUE(group.button(1)->isChecked());
    EXPECT_FALSE(group.button(2)->isChecked());
    ASSERT_EQ(clicked.size(), 2);
    EXPECT_EQ(clicked.at(1).at(0).toInt(), 1);
    // Setting the choice in code tells no click, so a refresh can set it freely.
    group.button(0)->setChecked(true);
    EXPECT_EQ(clicked.size(), 2);
}

}  // namespace
}  // namespace tandra
