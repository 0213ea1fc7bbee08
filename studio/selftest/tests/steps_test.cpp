// The hooks' steps on plain widgets: a chain runs its steps in order, a poller finds only the
// window of its class and name and gives up after its ticks, and the picture steps write the
// picture and give 0, or give 3 and write nothing, and reject a dialog they pictured; the steps
// that follow the running window: the quit once live, the transitions bar's list closed, the
// layer list's open rows followed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QAbstractItemView>
#include <QMainWindow>
#include <QDialog>
#include <QFileInfo>
#include <QJsonObject>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTimer>

#include "core/core_client.h"
#include "panels/layers_panel.h"
#include "preview/transitions/transition_bar.h"
#include "inspector/sections/effect_previews.h"
#include "selftest/harness/run_steps.h"
#include "selftest/harness/steps.h"
#include "testing/scratch_settings.h"
#include "testing/qt_eventually.h"

namespace tandra::selftest {
namespace {

using testing_support::eventually;

class Steps : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    QString path(const QString& name) const { return folder_.filePath(name); }
    QTemporaryDir folder_;
};

// Runs `step` from the modal dialog's own loop and gives what exec() returned.
int execWith(QDialog& dialog, const std::function<void()>& step) {
    QTimer::singleShot(0, &dialog, step);
    return dialog.exec();
}

TEST_F(Steps, AChainRunsItsStepsInOrderAndEndsWhereAStepArmsNoNext) {
    QObject context;
    QList<int> ran;
    auto steps = std::make_shared<std::function<void(int)>>();
    *steps = [&](int step) {
        ran << step;
        if (step < 3) {
            nextStep(&context, 0, steps, step);
        }
    };
    startChain(&context, 0, steps);
    ASSERT_TRUE(eventually([&] { return ran.size() == 4; }));
    QTest::qWait(50);
    EXPECT_EQ(ran, (QList<int>{0, 1, 2, 3}));
    *steps = nullptr;  // the chain's function may go: no timer holds a step any more
}

TEST_F(Steps, APictureStepWritesThePopupAndClosesIt) {
    QMenu menu;
    menu.setObjectName("CanvasMenu");
    menu.addAction("Custom…");
    QMenu other;
    other.setObjectName("OtherMenu");
    other.addAction("Else");

    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(eventually([&] { return QApplication::activePopupWidget() == &menu; }));
    EXPECT_EQ(picturePopup({"QMenu", "OtherMenu"}, path("wrong.png")), 3) << "another menu is no match";
    EXPECT_FALSE(QFileInfo::exists(path("wrong.png")));
    EXPECT_TRUE(menu.isVisible()) << "a step acted on a window it did not look for";
    EXPECT_EQ(picturePopup({"QMenu", "CanvasMenu"}, path("menu.png")), 0);
    EXPECT_TRUE(QFileInfo(path("menu.png")).size() > 0);
    EXPECT_FALSE(menu.isVisible());

    EXPECT_EQ(picturePopup({"QMenu", "CanvasMenu"}, path("none.png")), 3) << "no menu open";
    EXPECT_FALSE(QFileInfo::exists(path("none.png")));
}

TEST_F(Steps, APicturedDialogIsRejectedAndAMissingOneGivesThree) {
    EXPECT_EQ(pictureModal({"QDialog", "CustomSize"}, path("none.png")), 3);
    EXPECT_FALSE(QFileInfo::exists(path("none.png")));

    QDialog dialog;
    dialog.setObjectName("CustomSize");
    auto* accept = new QPushButton("OK", &dialog);
    accept->setDefault(true);
    QObject::connect(accept, &QPushButton::clicked, &dialog, &QDialog::accept);
    int code = -1;
    const int result = execWith(dialog, [&] { code = pictureModal({"QDialog", "CustomSize"}, path("dialog.png")); });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(result, QDialog::Rejected) << "a pictured dialog is rejected, not accepted";
    EXPECT_TRUE(QFileInfo(path("dialog.png")).size() > 0);

    // Into a folder that is not there: nothing is written and the run ends with 3.
    const int missing = execWith(dialog, [&] {
        code = pictureModal({"QDialog", "CustomSize"}, path("no/such/folder/dialog.png"));
    });
    EXPECT_EQ(code, 3);
    EXPECT_EQ(missing, QDialog::Rejected);
    QWidget plain;
    plain.resize(40, 30);
    EXPECT_EQ(pictureOf(&plain, path("no/such/folder/plain.png")), 3);
    EXPECT_EQ(pictureOf(nullptr, path("nothing.png")), 3);
    EXPECT_FALSE(QFileInfo::exists(path("nothing.png")));
    EXPECT_EQ(pictureOf(&plain, path("plain.png")), 0);
}

TEST_F(Steps, APollerFindsOnlyItsOwnDialogAndGivesUpAfterItsTicks) {
    QDialog other;
    other.setObjectName("SomethingElse");
    bool called = false;
    QWidget* found = reinterpret_cast<QWidget*>(&other);
    execWith(other, [&] {
        waitForWindow(&other, Opened::Modal, {"QDialog", "CustomSize"}, 1, [&](QWidget* widget) {
            called = true;
            found = widget;
            other.reject();
        });
    });
    EXPECT_TRUE(called) << "the poller never ended";
    EXPECT_EQ(found, nullptr) << "another dialog was taken for the one waited for";
    EXPECT_TRUE(other.isHidden());

    QDialog wanted;
    wanted.setObjectName("CustomSize");
    found = nullptr;
    execWith(wanted, [&] {
        waitForWindow(&wanted, Opened::Modal, {"QDialog", "CustomSize"}, 1, [&](QWidget* widget) {
            found = widget;
            wanted.reject();
        });
    });
    EXPECT_EQ(found, &wanted);
}

TEST_F(Steps, ADialogClosedBeforeItsHandOverIsNeverHandedOver) {
    QObject context;
    QDialog dialog;
    dialog.setObjectName("EndStream");
    bool handled = false;
    bool gaveUp = false;
    // Closed as soon as the poller has seen it (its timer is gone), within the 300 ms of the
    // hand-over; then longer than those 300 ms are waited out.
    auto* closer = new QTimer(&dialog);
    QObject::connect(closer, &QTimer::timeout, &dialog, [&] {
        if (context.findChildren<QTimer*>().isEmpty()) {
            closer->stop();
            dialog.reject();
        }
    });
    execWith(dialog, [&] {
        handOverModal(&context, {"QDialog", "EndStream"}, 1, [&](QWidget*) { handled = true; },
                      [&] { gaveUp = true; });
        closer->start(0);
    });
    QTest::qWait(600);
    EXPECT_FALSE(handled);
    EXPECT_FALSE(gaveUp);

    QDialog kept;
    kept.setObjectName("EndStream");
    QWidget* handedOver = nullptr;
    execWith(kept, [&] {
        handOverModal(&context, {"QDialog", "EndStream"}, 1, [&](QWidget* widget) {
            handedOver = widget;
            kept.reject();
        });
    });
    EXPECT_EQ(handedOver, &kept);

    bool nothing = false;
    handOverModal(&context, {"QDialog", "EndStream"}, 1, [](QWidget*) {}, [&] { nothing = true; });
    EXPECT_TRUE(eventually([&] { return nothing; })) << "a poller without its dialog never gave up";
}

QStringList* quitLines = nullptr;
void keepQuitLine(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (quitLines != nullptr) {
        quitLines->append(text);
    }
}

TEST(RunSteps, TheQuitOnceLiveWritesItsFramesAndQuitsTheApplication) {
    EXPECT_EQ(quitLiveLine(QJsonObject{{"state", "live"}, {"frames_published", 94}}),
              "quit-live: live, 94 frames out; quitting");
    EXPECT_EQ(quitLiveLine(QJsonObject{}), "quit-live: live, 0 frames out; quitting");
    // No core answers no status: 0 frames, and the application still quits with 0.
    QStringList lines;
    quitLines = &lines;
    const QtMessageHandler before = qInstallMessageHandler(keepQuitLine);
    QTimer::singleShot(0, qApp, [] { quitWhenLive(nullptr); });
    const int code = QApplication::exec();
    qInstallMessageHandler(before);
    quitLines = nullptr;
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(lines.contains("quit-live: live, 0 frames out; quitting")) << lines.join("\n").toStdString();
}

// The effect-render wait ends its loop once a render started or one is under way, and else
// leaves the loop to the check.
TEST(RunSteps, TheEffectRenderWaitEndsItsLoopOnlyOnceARenderStartedOrRuns) {
    struct Case {
        bool started;
        bool jobRunning;
        bool ends;
    };
    for (const Case& c : {Case{true, false, true}, Case{false, true, true}, Case{false, false, false}}) {
        SCOPED_TRACE(::testing::Message() << "started " << c.started << ", job " << c.jobRunning);
        preview_counters::setJobRunning(c.jobRunning);
        QEventLoop loop;
        EXPECT_EQ(endWaitOnEffectRender(loop, c.started), c.ends);
    }
    // Armed while the check waits in its loop, it ends that loop.
    preview_counters::setJobRunning(true);
    QEventLoop waiting;
    QTimer::singleShot(0, &waiting, [&waiting] { endWaitOnEffectRender(waiting, false); });
    EXPECT_EQ(waiting.exec(), 0);
    preview_counters::setJobRunning(false);
}

TEST_F(Steps, TheTransitionsBarsListClosesAndTheLayerListsOpenRowsAreFollowed) {
    testing_support::keepSettingsIn(path("settings"));
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(path("collection"), &error)) << error.toStdString();
    closeTransitionList(nullptr);
    QMainWindow window;
    auto* bar = new TransitionBar(client);
    window.setCentralWidget(bar);
    window.show();
    bar->transitionBox()->showPopup();
    ASSERT_TRUE(eventually([&] { return bar->transitionBox()->view()->isVisible(); }));
    closeTransitionList(&window);
    EXPECT_TRUE(eventually([&] { return !bar->transitionBox()->view()->isVisible(); }));

    auto expanded = std::make_shared<QSet<QString>>(QSet<QString>{"before"});
    auto* panel = new LayersPanel(client);
    followExpandedRows(panel, expanded);
    emit panel->expandedChanged({"scene-a", "scene-b"});
    EXPECT_EQ(*expanded, QSet<QString>({"scene-a", "scene-b"}));
    emit panel->expandedChanged({});
    EXPECT_TRUE(expanded->isEmpty());
    delete panel;
    EXPECT_EQ(expanded.use_count(), 1) << "the panel's connection let go of the set";
}

}  // namespace
}  // namespace tandra::selftest
