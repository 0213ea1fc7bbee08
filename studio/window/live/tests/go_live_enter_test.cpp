// Return in the Go live window: on a destination's tick it goes live, on Cancel it does not, and
// with nothing ticked it does nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>

#include "testing/qt_eventually.h"
#include "testing/when_modal.h"
#include "window/live/go_live_dialog.h"

namespace tandra {
namespace {

using testing_support::eventually;

const QJsonArray kRecords{
    QJsonObject{{"kind", "whip"}, {"url", "https://w.example/one"}, {"name", "One"}}};

// Return pressed on `target` once the shown dialog holds the focus there.
void pressReturnOn(QDialog* shown, QWidget* target) {
    shown->activateWindow();
    target->setFocus();
    if (!eventually([&] { return QApplication::focusWidget() == target; })) {
        ADD_FAILURE() << "the dialog never took the focus";
        shown->reject();
        return;
    }
    QTest::keyClick(target, Qt::Key_Return);
}

TEST(GoLiveEnter, ReturnOnATickGoesLiveAndOnCancelDoesNot) {
    for (const bool onCancel : {false, true}) {
        GoLiveDialog dialog(kRecords);
        testing_support::whenModal([onCancel](QDialog* shown) {
            auto* box = shown->findChild<QDialogButtonBox*>();
            QWidget* target =
                onCancel ? static_cast<QWidget*>(box->button(QDialogButtonBox::Cancel))
                         : static_cast<QWidget*>(shown->findChild<QCheckBox*>("GoLiveDestination"));
            pressReturnOn(shown, target);
        });
        EXPECT_EQ(dialog.exec(), onCancel ? QDialog::Rejected : QDialog::Accepted) << onCancel;
    }
}

TEST(GoLiveEnter, WithNothingTickedReturnGoesNowhere) {
    GoLiveDialog dialog(kRecords);
    dialog.ticks().at(0)->setChecked(false);
    ASSERT_FALSE(dialog.goLiveButton()->isEnabled());
    dialog.show();
    // Shown, Go live is the only default: Cancel no longer takes Return when it merely has focus
    // by default.
    EXPECT_TRUE(dialog.goLiveButton()->isDefault());
    EXPECT_FALSE(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->autoDefault());
    QCheckBox* tick = dialog.ticks().at(0);
    dialog.activateWindow();
    tick->setFocus();
    ASSERT_TRUE(eventually([&] { return QApplication::focusWidget() == tick; }));
    QTest::keyClick(tick, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << "nothing accepted it";
    EXPECT_FALSE(tick->isChecked()) << "Return does not tick";
}

}  // namespace
}  // namespace tandra
