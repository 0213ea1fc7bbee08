// The end-stream dialog ends only when End (or Return, which goes to End) confirms it with a
// destination ticked; every other way out ends nothing.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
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
                shown->findChild<QPushButton*>("EndStreamKeep")->click();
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
                onKeep ? static_cast<QWidget*>(shown->findChild<QPushButton*>("EndStreamKeep"))
                       : static_cast<QWidget*>(shown->findChild<QCheckBox*>("EndStreamTick"));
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

TEST(EndStreamDialog, TheButtonAndHintFollowTheTicksAndARowClickFlipsItsTick) {
    const QList<endplan::Row> three{{.key = "orbisk", .label = "Orbisk", .vertical = false},
                                    {.key = "platform:a", .label = "Jazz", .vertical = true},
                                    {.key = "platform:b", .label = "Blues"}};
    EndStreamDialog dialog(three, {});
    dialog.show();
    const struct {
        int untick;
        QString end, hint;
    } steps[] = {
        {-1, "End stream", "Your viewers everywhere will see the stream end."},
        {1, "End 2 of 3", "Jazz keeps going."},
        {2, "End 1 of 3", "Jazz and Blues keep going."},
        {0, "End 0 of 3", "Tick at least one to end, or keep streaming."},
    };
    for (const auto& step : steps) {
        if (step.untick >= 0) {
            dialog.ticks().at(step.untick)->setChecked(false);
        }
        EXPECT_EQ(dialog.endButton()->text(), step.end);
        EXPECT_EQ(dialog.hint()->text(), step.hint);
    }
    EXPECT_FALSE(dialog.endButton()->isEnabled());
    // Ticked by its key, as a caller that knows only the keys does; an unknown key changes nothing.
    dialog.setTicked("platform:b", true);
    dialog.setTicked("platform:gone", true);
    EXPECT_EQ(dialog.tickedKeys(), QStringList{"platform:b"});
    EXPECT_EQ(dialog.endButton()->text(), "End 1 of 3");
    dialog.setTicked("platform:b", false);
    QStringList tags;
    for (QLabel* label : dialog.findChildren<QLabel*>("GoLiveDestSub")) {
        if (label->property("canvasTag").toBool()) {
            tags.append(label->text());
        }
    }
    EXPECT_EQ(tags, QStringList({"Horizontal", "Vertical", "Horizontal"})) << "the list mixes canvases";
    QLabel* name = dialog.findChildren<QLabel*>("GoLiveDestName").at(1);
    QTest::mouseClick(name, Qt::LeftButton);
    EXPECT_TRUE(dialog.ticks().at(1)->isChecked());
    QTest::mouseClick(dialog.ticks().at(1), Qt::LeftButton);
    EXPECT_FALSE(dialog.ticks().at(1)->isChecked()) << "a click on the box flips it once";
    EXPECT_EQ(EndStreamDialog::joinWithAnd({"a", "b", "c"}), "a, b and c");
}

}  // namespace
}  // namespace tandra
