// The wheel guard on the offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "testing/qt_eventually.h"
#include "theme/wheel_guard.h"

namespace tandra {
namespace {

// One notch down over the widget's centre, delivered the way the application delivers it.
void turnWheel(QWidget* widget) {
    const QPointF at = QPointF(widget->rect().center());
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// A tall form in a scroll area with a spin box near its top.
struct Form {
    Form() {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        spin = new QSpinBox;
        spin->setRange(0, 100);
        spin->setValue(50);
        column->addWidget(spin);
        exempted = new QWidget;
        auto* exemptColumn = new QVBoxLayout(exempted);
        free = new QSpinBox;
        free->setRange(0, 100);
        free->setValue(50);
        free->setFocusPolicy(Qt::WheelFocus);
        exemptColumn->addWidget(free);
        column->addWidget(exempted);
        column->addSpacing(3000);
        area.setWidget(content);
        area.resize(300, 200);
        spin->setFocusPolicy(Qt::WheelFocus);
        wheelguard::exempt(exempted);
        wheelguard::install(&area);
        area.show();
    }
    QScrollArea area;
    QSpinBox* spin = nullptr;
    QWidget* exempted = nullptr;
    QSpinBox* free = nullptr;
};

TEST(WheelGuard, AnUnfocusedSpinBoxScrollsTheFormInstead) {
    Form form;
    ASSERT_TRUE(testing_support::exposed(&form.area));
    form.area.setFocus();
    ASSERT_FALSE(form.spin->hasFocus());
    EXPECT_EQ(form.spin->focusPolicy(), Qt::StrongFocus);
    turnWheel(form.spin);
    EXPECT_EQ(form.spin->value(), 50);
    EXPECT_GT(form.area.verticalScrollBar()->value(), 0);
    form.area.verticalScrollBar()->setValue(0);
    // Clicked into, as a user gives it the focus.
    QTest::mouseClick(form.spin, Qt::LeftButton, Qt::NoModifier, form.spin->rect().center());
    ASSERT_TRUE(form.spin->hasFocus());
    turnWheel(form.spin);
    EXPECT_EQ(form.spin->value(), 49);
}

// A focus the user gave (a click, Tab either way, a shortcut) lets the wheel change the box; the
// focus a window gives on opening, a popup hands back or code sets leaves the wheel to the form.
TEST(WheelGuard, AFocusedBoxTakesTheWheelOnlyWhenTheUserGaveTheFocus) {
    Form form;
    ASSERT_TRUE(testing_support::active(&form.area));
    const struct {
        Qt::FocusReason reason;
        const char* name;
        bool takes;
    } cases[] = {
        {Qt::MouseFocusReason, "a click", true},
        {Qt::TabFocusReason, "Tab", true},
        {Qt::BacktabFocusReason, "Shift+Tab", true},
        {Qt::ShortcutFocusReason, "a shortcut", true},
        {Qt::ActiveWindowFocusReason, "the window opening", false},
        {Qt::PopupFocusReason, "a popup closing", false},
        {Qt::OtherFocusReason, "code", false},
    };
    for (const auto& c : cases) {
        form.area.setFocus();
        form.area.verticalScrollBar()->setValue(0);
        form.spin->setValue(50);
        form.spin->setFocus(c.reason);
        ASSERT_TRUE(form.spin->hasFocus()) << c.name;
        EXPECT_EQ(wheelguard::hasChosenFocus(form.spin), c.takes) << c.name;
        turnWheel(form.spin);
        EXPECT_EQ(form.spin->value(), c.takes ? 49 : 50) << c.name;
        EXPECT_EQ(form.area.verticalScrollBar()->value() > 0, !c.takes) << c.name;
    }
}

// The user's choice outlasts a visit to another window and the box's focus coming back with the
// window; once the focus went elsewhere, code giving it back doesn't make it the user's again.
TEST(WheelGuard, TheUsersChoiceOutlastsAnotherWindowButNotAFocusMovedAway) {
    Form form;
    ASSERT_TRUE(testing_support::active(&form.area));
    // The window focused the box as it opened; the user tabs away and back.
    form.area.setFocus(Qt::TabFocusReason);
    form.spin->setFocus(Qt::BacktabFocusReason);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(testing_support::active(&other));
    EXPECT_FALSE(form.spin->hasFocus());
    form.area.activateWindow();
    ASSERT_TRUE(testing_support::active(&form.area));
    ASSERT_TRUE(form.spin->hasFocus());
    turnWheel(form.spin);
    EXPECT_EQ(form.spin->value(), 49);

    form.area.setFocus(Qt::MouseFocusReason);
    form.spin->setFocus();
    ASSERT_TRUE(form.spin->hasFocus());
    turnWheel(form.spin);
    EXPECT_EQ(form.spin->value(), 49);
}

TEST(WheelGuard, AnExemptTreeKeepsQtsWheel) {
    Form form;
    ASSERT_TRUE(testing_support::exposed(&form.area));
    EXPECT_EQ(form.free->focusPolicy(), Qt::WheelFocus);
    EXPECT_FALSE(wheelguard::isGuarded(form.free));
    turnWheel(form.free);
    EXPECT_EQ(form.free->value(), 49);
}

TEST(WheelGuard, OutsideAScrollAreaTheWheelGoesToTheParents) {
    QWidget root;
    auto* spin = new QSpinBox(&root);
    spin->setValue(5);
    wheelguard::install(&root);
    root.show();
    turnWheel(spin);
    EXPECT_EQ(spin->value(), 5);
}

TEST(WheelGuard, LaterWidgetsAreCalmedAndOnlyWheelFocusChanges) {
    QWidget root;
    wheelguard::install(&root);
    auto* slider = new QSlider;
    slider->setFocusPolicy(Qt::WheelFocus);
    slider->setParent(&root);
    EXPECT_EQ(slider->focusPolicy(), Qt::StrongFocus);
    auto* clicked = new QSpinBox;
    clicked->setFocusPolicy(Qt::ClickFocus);
    clicked->setParent(&root);
    EXPECT_EQ(clicked->focusPolicy(), Qt::ClickFocus);
    EXPECT_FALSE(wheelguard::isValueWidget(new QScrollBar(&root)));
    EXPECT_TRUE(wheelguard::isValueWidget(slider));
}

TEST(WheelGuard, APopupIsNotGuardedThroughItsParent) {
    QWidget root;
    wheelguard::install(&root);
    auto* popup = new QWidget(&root, Qt::Popup);
    auto* slider = new QSlider(popup);
    EXPECT_FALSE(wheelguard::isGuarded(slider));
    popup->setProperty("tandraWheelGuard", true);
    EXPECT_TRUE(wheelguard::isGuarded(slider));
}

// With every window guarded (as the program starts), a window nobody marked is guarded too; a tree
// marked false and a popup keep Qt's wheel, and the marked trees alone are guarded again after.
TEST(WheelGuard, EveryWindowIsGuardedButExemptTreesAndPopups) {
    wheelguard::guardEveryWindow(true);
    // The other cases guard only what they mark, even when this one fails.
    const auto off = qScopeGuard([] { wheelguard::guardEveryWindow(false); });
    QWidget window;
    auto* plain = new QSpinBox(&window);
    auto* exempted = new QWidget(&window);
    auto* kept = new QSpinBox(exempted);
    wheelguard::exempt(exempted);
    auto* popup = new QWidget(&window, Qt::Popup);
    auto* popupSlider = new QSlider(popup);
    const struct {
        const char* name;
        QWidget* widget;
        bool guarded;
    } cases[] = {
        {"an unmarked window's box", plain, true},
        {"a box in a tree marked false", kept, false},
        {"a slider in a popup", popupSlider, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wheelguard::isGuarded(c.widget), c.guarded) << c.name;
    }
    plain->setValue(5);
    window.show();
    turnWheel(plain);
    EXPECT_EQ(plain->value(), 5);
    EXPECT_EQ(plain->focusPolicy(), Qt::StrongFocus);
    wheelguard::guardEveryWindow(false);
    EXPECT_FALSE(wheelguard::isGuarded(plain));
    turnWheel(plain);
    EXPECT_EQ(plain->value(), 4);
}

}  // namespace
}  // namespace tandra
