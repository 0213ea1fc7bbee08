// A user's mouse as the checks drive it, on plain widgets: the window system's path with the
// check's own clock, events sent straight to a widget, the layer list's rows and the layer menu's
// entries; and the checks' verdicts, waits, core answers and the modal dialog's picture.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "panels/layers_panel.h"
#include "preview/widget/layer_menu_filler.h"
#include "selftest/harness/check_verdicts.h"
#include "selftest/harness/pointer_input.h"
#include "selftest/harness/routines.h"

namespace tandra::selftest {
namespace {

struct Seen {
    QEvent::Type type;
    QPointF at;
    Qt::MouseButton button;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    ulong stamp;
};

class MouseLog : public QWidget {
  public:
    QList<Seen> seen;

  protected:
    void record(QMouseEvent* event) {
        seen.append({event->type(), event->position(), event->button(), event->buttons(), event->modifiers(),
                     event->timestamp()});
    }
    void mousePressEvent(QMouseEvent* event) override { record(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { record(event); }
    void mouseMoveEvent(QMouseEvent* event) override { record(event); }
};

TEST(PointerInput, WindowEventsCarryTheChecksClockSevenHundredMillisecondsApart) {
    MouseLog widget;
    widget.resize(200, 100);
    widget.show();
    ASSERT_NE(widget.windowHandle(), nullptr);
    int clock = 5000;
    for (const auto& [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
                                        std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)},
                                        std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)}}) {
        injectMouseEvent(widget.windowHandle(), clock, type, {30, 20}, buttons, Qt::LeftButton, Qt::ShiftModifier);
    }
    EXPECT_EQ(clock, 7100);
    ASSERT_EQ(widget.seen.size(), 3) << "delivered before the call returns";
    EXPECT_EQ(widget.seen.at(0).stamp, 5700u);
    EXPECT_EQ(widget.seen.at(1).stamp, 6400u);
    EXPECT_EQ(widget.seen.at(2).stamp, 7100u);
    EXPECT_EQ(widget.seen.at(2).type, QEvent::MouseButtonPress) << "not read as a double click";
    EXPECT_EQ(widget.seen.at(1).modifiers, Qt::ShiftModifier);
}

TEST(PointerInput, ARowDragEndsWithAMoreMoveAndTheReleaseAtItsEnd) {
    MouseLog widget;
    widget.resize(200, 200);
    widget.setMouseTracking(true);
    widget.show();
    ASSERT_NE(widget.windowHandle(), nullptr);
    int clock = 0;
    injectMouseEvent(widget.windowHandle(), clock, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    injectDragTo(widget.windowHandle(), clock, {10, 10}, {90, 170});
    EXPECT_EQ(clock, 11 * 700) << "the press, nine moves and the release";
    // Moves held with the left button: the first an eighth of the way, and every eighth after.
    // (The toolkit may fold a move that goes nowhere, so they are not counted.)
    for (const QPointF at : {QPointF(20, 30), QPointF(50, 90), QPointF(90, 170)}) {
        EXPECT_TRUE(std::any_of(widget.seen.begin(), widget.seen.end(), [at](const Seen& event) {
            return event.type == QEvent::MouseMove && event.at == at && event.buttons == Qt::LeftButton;
        })) << at.x() << "," << at.y();
    }
    EXPECT_EQ(widget.seen.last().type, QEvent::MouseButtonRelease);
    EXPECT_EQ(widget.seen.last().stamp, 7700u);
}

TEST(PointerInput, ClicksAndDragsGoStraightToTheWidget) {
    MouseLog widget;
    widget.resize(200, 100);
    clickWidgetAt(&widget, {10, 10}, Qt::ShiftModifier);
    ASSERT_EQ(widget.seen.size(), 2);
    for (const Seen& event : widget.seen) {
        EXPECT_EQ(event.modifiers, Qt::ShiftModifier) << "on the press and the release";
        EXPECT_EQ(event.button, Qt::LeftButton);
    }
    EXPECT_EQ(widget.seen.at(0).buttons, Qt::LeftButton);
    EXPECT_EQ(widget.seen.at(1).buttons, Qt::NoButton);

    struct Case {
        QPointF from;
        QPointF to;
    };
    for (const Case& c : {Case{{0, 0}, {60, 30}}, Case{{50, 50}, {50, 50}}}) {
        widget.seen.clear();
        dragWidgetFromTo(&widget, c.from, c.to);
        ASSERT_EQ(widget.seen.size(), 8) << "a press, six moves and a release, even without moving";
        EXPECT_EQ(widget.seen.first().type, QEvent::MouseButtonPress);
        EXPECT_EQ(widget.seen.last().type, QEvent::MouseButtonRelease);
        EXPECT_EQ(widget.seen.last().at, c.to);
        EXPECT_EQ(widget.seen.at(3).at, c.from + (c.to - c.from) * 3 / 6);
        EXPECT_EQ(widget.seen.at(3).button, Qt::NoButton);
        EXPECT_EQ(widget.seen.at(3).buttons, Qt::LeftButton);
    }

    // The crop check's drag: eight moves, every event with its modifiers.
    widget.seen.clear();
    cropMouseDrag(&widget, {0, 0}, {80, 40}, Qt::AltModifier);
    ASSERT_EQ(widget.seen.size(), 10);
    EXPECT_EQ(widget.seen.at(4).at, QPointF(40, 20));
    for (const Seen& event : widget.seen) {
        EXPECT_EQ(event.modifiers, Qt::AltModifier);
    }
}

TEST(PointerInput, RowPointsAndClicksLandOnTheLayersRows) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(10, 20, 10, 10);
    auto* list = new QListWidget;
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setUniformItemSizes(true);
    layout->addWidget(list);
    for (const char* id : {"a", "b", "c", "d"}) {
        auto* row = new QListWidgetItem(QString("Layer ") + id, list);
        row->setData(LayersPanel::kIdRole, QString(id));
        row->setSizeHint(QSize(100, 30));
    }
    window.resize(300, 300);
    window.show();
    flushEvents();
    const QRect b = list->visualItemRect(findListRow(list, "b"));
    ASSERT_EQ(b.height(), 30);
    const QPoint origin = list->viewport()->mapTo(&window, QPoint(0, 0));
    EXPECT_EQ(rowDropPoint(list, &window, "b", 1).y(), origin.y() + b.top() + 1);
    EXPECT_EQ(rowDropPoint(list, &window, "b", 2).y(), origin.y() + b.top() + 28);
    EXPECT_EQ(rowDropPoint(list, &window, "b", 0).y(), origin.y() + b.top() + 14);
    EXPECT_EQ(rowDropPoint(list, &window, "b", 0).x(), origin.x() + b.left() + b.width() / 3);
    const QRect d = list->visualItemRect(findListRow(list, "d"));
    EXPECT_EQ(rowDropPoint(list, &window, "", 3).y(), origin.y() + d.bottom() + 16);
    EXPECT_EQ(rowDropPoint(list, &window, "missing", 0), QPointF(origin));

    int clock = 100;
    clickRow(list, &window, clock, "b");
    clickRow(list, &window, clock, "d", Qt::ShiftModifier);
    EXPECT_EQ(clock, 2900) << "four events, 700 ms each";
    QStringList picked;
    for (const QListWidgetItem* row : list->selectedItems()) {
        picked << row->data(LayersPanel::kIdRole).toString();
    }
    picked.sort();
    EXPECT_EQ(picked, (QStringList{"b", "c", "d"})) << "the list's own rules for a shift-click";
}

TEST(PointerInput, TheLayerMenuIsReadByTextWithSubmenuEntriesReplacingEarlierOnes) {
    QAction* inner = nullptr;
    setLayerMenuFiller([&inner](QMenu* menu, const QString& id) {
        menu->addAction("Copy layer");
        menu->addSeparator();
        QMenu* more = menu->addMenu("More");
        inner = more->addAction("Copy layer");
        more->addAction("Rename " + id);
    });
    QMenu menu;
    const QHash<QString, QAction*> table = layerMenuActions(&menu, "x");
    setLayerMenuFiller({});
    EXPECT_EQ(table.value("Copy layer"), inner);
    EXPECT_TRUE(table.contains("More"));
    EXPECT_TRUE(table.contains("Rename x"));
    EXPECT_FALSE(table.contains("")) << "no separator";
    EXPECT_EQ(table.size(), 3);
}

TEST(CheckVerdicts, AFailedStepWarnsOnceAndTheFlagNeverComesBack) {
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg) {
            warnings << text;
        }
    });
    bool ok = true;
    recordMultiSelectStep(ok, true, "click picks one");
    recordMultiSelectStep(ok, false, "shift-click picks three");
    recordMultiSelectStep(ok, false, "ctrl-click adds one");
    recordMultiSelectStep(ok, true, "undo keeps them");
    qInstallMessageHandler(previous);
    EXPECT_FALSE(ok);
    EXPECT_EQ(warnings, (QStringList{"multi-select: failed: shift-click picks three",
                                     "multi-select: failed: ctrl-click adds one"}));
}

TEST(CheckVerdicts, TheChooseAgainCheckGoesOnOnlyWhenTheDialogWasAskedOnce) {
    static QStringList infos;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtInfoMsg) {
            infos << text;
        }
    });
    struct Case {
        int asked;
        bool goesOn;
        QStringList lines;
    };
    for (const Case& c : {Case{1, true, {}},
                          Case{0, false, {"choose-again: FAIL\n  the closed dialog was asked again by itself (0 times)"}},
                          Case{2, false, {"choose-again: FAIL\n  the closed dialog was asked again by itself (2 times)"}}}) {
        infos.clear();
        QStringList failures;
        int next = -1;
        checkAskedOnce(c.asked, failures, [&next](int step) { next = step; });
        EXPECT_EQ(next, c.goesOn ? 0 : -1) << c.asked;
        EXPECT_EQ(infos, c.lines) << c.asked;
    }
    qInstallMessageHandler(previous);
}

TEST(CheckVerdicts, TheViewerMixScrollAndTheFreshLogFailure) {
    struct Case {
        int before;
        int after;
        int code;
    };
    for (const Case& c : {Case{40, 42, 0}, Case{40, 38, 0}, Case{40, 43, 4}, Case{40, 0, 4}}) {
        EXPECT_EQ(viewerMixScrollVerdict(c.before, c.after, 200), c.code) << c.after;
    }
    EXPECT_EQ(freshLogFail("no Settings button or no log"), 1);
}

TEST(CheckVerdicts, CoreAnswersAndWaits) {
    EXPECT_TRUE(jsonObjectOf(nullptr).isEmpty());
    EXPECT_TRUE(jsonObjectOf("not json").isEmpty());
    EXPECT_TRUE(jsonObjectOf("[1, 2]").isEmpty());
    EXPECT_EQ(jsonObjectOf("{\"active\": true}").value("active").toBool(), true);
    EXPECT_TRUE(readCoreReply(nullptr).isEmpty());
    EXPECT_FALSE(raidStatus().value("active").toBool()) << "no raid runs";
    EXPECT_EQ(reportRaidStepFailure("the raid never started"), 4);

    int fired = 0;
    QTimer::singleShot(0, [&fired] { ++fired; });
    waitPumpingEvents(9);
    EXPECT_EQ(fired, 0) << "under 10 ms nothing is served";
    waitPumpingEvents(19);
    EXPECT_EQ(fired, 1);
}

TEST(CheckVerdicts, TheModalDialogIsPicturedAndRejected) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        QString path;
        bool saved;
    };
    for (const Case& c : {Case{folder.filePath("stinger.png"), true}, Case{folder.filePath("missing/stinger.png"), false}}) {
        QDialog dialog;
        dialog.resize(240, 120);
        bool saved = !c.saved;
        QTimer::singleShot(100, &dialog, [&saved, &c] { snapshotModalDialog(saved, c.path); });
        QTimer::singleShot(5000, &dialog, [&dialog] { dialog.accept(); });  // only a hang gets here
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(QImage(c.path).width(), c.saved ? 240 : 0);
    }
    bool untouched = true;
    snapshotModalDialog(untouched, folder.filePath("none.png"));
    EXPECT_TRUE(untouched) << "no modal dialog, the flag as it was";
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("none.png")));
}

}  // namespace
}  // namespace tandra::selftest
