// Return and Enter in a guarded dialog: a focused push button is clicked, a text entry keeps
// them unless Ctrl is held, anything else clicks the chosen button when it can be clicked.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include "mixer/enter_guard.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

struct GuardedDialog {
    explicit GuardedDialog(bool withButton) {
        auto* box = new QVBoxLayout(&dialog);
        box->addWidget(line);
        box->addWidget(spin);
        box->addWidget(tick);
        box->addWidget(other);
        box->addWidget(chosen);
        other->setAutoDefault(true);
        if (withButton) {
            installEnterGuard(&dialog, chosen);
        } else {
            installEnterGuard(&dialog);
        }
        dialog.show();
        dialog.activateWindow();
        // The guard reads the application's focus widget, which only an active window has.
        activated = testing_support::active(&dialog);
    }

    void focusAndPress(QWidget* widget, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        widget->setFocus();
        ASSERT_TRUE(testing_support::eventually([&] { return widget->hasFocus(); }));
        QTest::keyClick(widget, Qt::Key_Return, modifiers);
    }

    QDialog dialog;
    bool activated = false;
    QLineEdit* line = new QLineEdit;
    QSpinBox* spin = new QSpinBox;
    QCheckBox* tick = new QCheckBox("Tick");
    QPushButton* other = new QPushButton("Other");
    QPushButton* chosen = new QPushButton("Chosen");
    QSignalSpy chosenClicks{chosen, &QPushButton::clicked};
    QSignalSpy otherClicks{other, &QPushButton::clicked};
};

TEST(EnterGuard, ATextEntryKeepsReturnUnlessCtrlIsHeld) {
    GuardedDialog guarded(true);
    ASSERT_TRUE(guarded.activated);
    guarded.focusAndPress(guarded.line);
    guarded.focusAndPress(guarded.spin);
    EXPECT_EQ(guarded.chosenClicks.count(), 0);
    guarded.focusAndPress(guarded.line, Qt::ControlModifier);
    EXPECT_EQ(guarded.chosenClicks.count(), 1);
    EXPECT_TRUE(guarded.dialog.isVisible());
}

TEST(EnterGuard, AFocusedPushButtonIsClickedInsteadOfTheChosenOne) {
    GuardedDialog guarded(true);
    ASSERT_TRUE(guarded.activated);
    guarded.focusAndPress(guarded.other);
    EXPECT_EQ(guarded.otherClicks.count(), 1);
    EXPECT_EQ(guarded.chosenClicks.count(), 0);
}

TEST(EnterGuard, ReturnElsewhereClicksTheChosenButtonOnlyWhenItCanBeClicked) {
    GuardedDialog guarded(true);
    ASSERT_TRUE(guarded.activated);
    guarded.focusAndPress(guarded.tick);
    EXPECT_EQ(guarded.chosenClicks.count(), 1);
    guarded.chosen->setEnabled(false);
    guarded.focusAndPress(guarded.tick);
    guarded.chosen->setEnabled(true);
    guarded.chosen->hide();
    guarded.focusAndPress(guarded.tick);
    EXPECT_EQ(guarded.chosenClicks.count(), 1);
    EXPECT_TRUE(guarded.dialog.isVisible());  // the key press was swallowed, not accepted
}

TEST(EnterGuard, OnceShownTheChosenButtonIsTheOnlyDefault) {
    GuardedDialog guarded(true);
    ASSERT_TRUE(guarded.activated);
    EXPECT_TRUE(guarded.chosen->isDefault());
    EXPECT_FALSE(guarded.chosen->autoDefault());
    EXPECT_FALSE(guarded.other->autoDefault());
    EXPECT_FALSE(guarded.other->isDefault());
}

TEST(EnterGuard, WithoutAChosenButtonOnlyAFocusedPushButtonTakesReturn) {
    GuardedDialog guarded(false);
    ASSERT_TRUE(guarded.activated);
    guarded.focusAndPress(guarded.tick);
    guarded.focusAndPress(guarded.tick, Qt::ControlModifier);
    EXPECT_EQ(guarded.chosenClicks.count(), 0);
    EXPECT_TRUE(guarded.dialog.isVisible());
    guarded.focusAndPress(guarded.other);
    EXPECT_EQ(guarded.otherClicks.count(), 1);
}

TEST(EnterGuard, TextEntriesAreFoundUpToTheWindow) {
    QWidget window;
    auto* combo = new QComboBox(&window);
    EXPECT_FALSE(isTextEntry(combo));
    combo->setEditable(true);
    EXPECT_TRUE(isTextEntry(combo));
    EXPECT_TRUE(isTextEntry(combo->lineEdit()));
    EXPECT_FALSE(isTextEntry(&window));
    EXPECT_FALSE(isTextEntry(nullptr));
}

}  // namespace
}  // namespace tandra
