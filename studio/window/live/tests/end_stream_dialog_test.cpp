// The end-stream dialog ends only when End (or Return, which goes to End) confirms it with a
// destination ticked; every other way out ends nothing.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include "testing/qt_eventually.h"
#include "testing/when_modal.h"
#include "window/live/end_stream_dialog.h"

namespace tandra {
namespace {

using testing_support::eventually;

const QList<endplan::Row> kTwo{{.key = "orbisk", .label = "Orbisk"},
                               {.key = "platform:a", .label = "Jazz"}};

TEST(EndStreamDialog, EndWithADestinationTickedConfirmsAndCloses) {
    EndStreamDialog dialog(kTwo, {"platform:a"});
    testing_support::whenModal(
        [](QDialog* shown) { qobject_cast<EndStreamDialog*>(shown)->endButton()->click(); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(dialog.ended());
    EXPECT_EQ(dialog.tickedKeys(), QStringList{"platform:a"});
}

TEST(EndStreamDialog, WithNothingTickedTheConfirmationDoesNothing) {
    EndStreamDialog dialog(kTwo, {"platform:a"});
    dialog.ticks().at(1)->setChecked(false);
    EXPECT_FALSE(dialog.endButton()->isEnabled());
    dialog.show();
    dialog.confirm();
    EXPECT_FALSE(dialog.ended());
    EXPECT_TRUE(dialog.isVisible());
}

TEST(EndStreamDialog, KeepStreamingAndEscapeEndNothing) {
    for (const bool escape : {false, true}) {
        EndStreamDialog dialog(kTwo, {});
        testing_support::whenModal([escape](QDialog* shown) {
            if (escape) {
                QTest::keyClick(shown, Qt::Key_Escape);
            } else {
                shown->findChild<QPushButton*>("KeepStreaming")->click();
            }
        });
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_FALSE(dialog.ended());
    }
}

TEST(EndStreamDialog, ReturnOnATickConfirmsAndOnKeepStreamingEndsNothing) {
    for (const bool onKeep : {false, true}) {
        EndStreamDialog dialog(kTwo, {});
        testing_support::whenModal([onKeep](QDialog* shown) {
            QWidget* target =
                onKeep ? static_cast<QWidget*>(shown->findChild<QPushButton*>("KeepStreaming"))
                       : static_cast<QWidget*>(shown->findChild<QCheckBox*>("EndDestination"));
            shown->activateWindow();
            target->setFocus();
            if (!eventually([&] { return QApplication::focusWidget() == target; })) {
                ADD_FAILURE() << "the dialog never took the focus";
                shown->reject();
                return;
            }
            QTest::keyClick(target, Qt::Key_Return);
        });
        dialog.exec();
        EXPECT_EQ(dialog.ended(), !onKeep);
    }
}

}  // namespace
}  // namespace tandra
