// Dragging rows by their grips: a press and a move past the drag distance start a drag, the
// release names the index among the other rows; a click is no drag; the mixer's channels move.

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "core/core_client.h"
#include "theme/drag_handle.h"
#include "theme/drag_reorder.h"
#include "mixer/mixer_panel.h"
#include "mixer/mixer_strip.h"
#include "mixer/tests/mixer_test_collection.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"

namespace tandra {
namespace {

using namespace mixer_testing;

void send(QWidget* widget, QEvent::Type type, const QPoint& global, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
    const QPointF local = widget->mapFromGlobal(QPointF(global));
    QMouseEvent event(type, local, local, QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Presses the grip, moves over to `to` (global) and lets go there.
void drag(QWidget* grip, const QPoint& to) {
    const QPoint from = grip->mapToGlobal(grip->rect().center());
    send(grip, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    const QPoint half = from + (to - from) / 2;
    send(grip, QEvent::MouseMove, half, Qt::NoButton, Qt::LeftButton);
    send(grip, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(grip, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

TEST(DragReorder, TheReleaseNamesTheIndexAmongTheOtherRows) {
    QWidget holder;
    auto* box = new QVBoxLayout(&holder);
    QList<QLabel*> rows;
    for (const char* name : {"a", "b", "c"}) {
        auto* row = new QLabel(QString::fromLatin1(name), &holder);
        row->setFixedHeight(30);
        box->addWidget(row);
        rows.append(row);
    }
    holder.show();
    ASSERT_TRUE(testing_support::exposed(&holder));
    DragReorder reorder(nullptr, Qt::Vertical);
    reorder.addGroup(box, "zone");
    for (QLabel* row : rows) {
        reorder.track(row, row->text(), box, {row});
    }
    QSignalSpy moved(&reorder, &DragReorder::moved);
    QSignalSpy finished(&reorder, &DragReorder::dragFinished);
    drag(rows[0], rows[2]->mapToGlobal(QPoint(5, rows[2]->height() - 2)));
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved.at(0).at(0).toString(), "a");
    EXPECT_EQ(moved.at(0).at(1).toString(), "zone");
    EXPECT_EQ(moved.at(0).at(2).toInt(), 2);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_TRUE(reorder.draggedId().isEmpty());
    drag(rows[2], rows[0]->mapToGlobal(QPoint(5, 1)));
    ASSERT_EQ(moved.size(), 2);
    EXPECT_EQ(moved.at(1).at(2).toInt(), 0);
    // A click is no drag.
    const QPoint at = rows[1]->mapToGlobal(rows[1]->rect().center());
    send(rows[1], QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    send(rows[1], QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(moved.size(), 2);
    EXPECT_EQ(finished.size(), 2);
    // Forgotten rows are not dragged.
    reorder.clear();
    drag(rows[0], rows[2]->mapToGlobal(QPoint(5, rows[2]->height() - 2)));
    EXPECT_EQ(moved.size(), 2);
}

TEST(DragReorder, AChannelDraggedByItsNameMovesInTheMixer) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testing_support::keepSettingsIn(folder.path());
    QSettings().clear();
    QSettings().setValue("mixer/view", "rows");
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    ASSERT_TRUE(addOnAir(client, {soundSource(micId, "tandra.audio_input", "Mic"),
                                  soundSource(musicId, "tandra.audio_input", "Music")}));
    MixerPanel panel(client);
    panel.resize(480, 400);
    panel.show();
    ASSERT_TRUE(testing_support::exposed(&panel));
    const QStringList before = panel.channelIds();
    ASSERT_EQ(before.size(), 2);
    MixerStrip* first = panel.strip(before[0]);
    MixerStrip* second = panel.strip(before[1]);
    drag(first->nameLabel(), second->mapToGlobal(QPoint(10, second->height() - 2)));
    ASSERT_TRUE(testing_support::eventually([&] {
        return panel.channelIds() == QStringList{before[1], before[0]};
    }));
    EXPECT_EQ(client.undoLabel(), "Reorder mixer");
    // Its handle drags it as well.
    MixerStrip* now = panel.strip(before[0]);
    QWidget* handle = now->grips().first();
    EXPECT_EQ(handle->accessibleName(), QStringLiteral("Reorder %1").arg(now->nameLabel()->text()));
    MixerStrip* top = panel.strip(before[1]);
    drag(handle, top->mapToGlobal(QPoint(10, 1)));
    ASSERT_TRUE(testing_support::eventually([&] { return panel.channelIds() == before; }));
}

TEST(DragReorder, TheMixersGripIsTheFilterCardsGripAndAltArrowsMoveIt) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testing_support::keepSettingsIn(folder.path());
    const struct {
        const char* view;
        const char* tooltip;
        Qt::Key later;
    } cases[] = {{"rows", "Drag to reorder (or Alt+↑/↓)", Qt::Key_Down},
                 {"vertical", "Drag to reorder (or Alt+←/→)", Qt::Key_Right}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        QSettings().clear();
        QSettings().setValue("mixer/view", c.view);
        CoreClient client;
        QString error;
        ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
        ASSERT_TRUE(addOnAir(client, {soundSource(micId, "tandra.audio_input", "Mic"),
                                      soundSource(musicId, "tandra.audio_input", "Music")}));
        MixerPanel panel(client);
        panel.resize(480, 400);
        panel.show();
        ASSERT_TRUE(testing_support::exposed(&panel));
        const QStringList before = panel.channelIds();
        ASSERT_EQ(before.size(), 2);
        auto* grip = qobject_cast<DragHandle*>(panel.strip(before[0])->grips().first());
        ASSERT_NE(grip, nullptr);
        EXPECT_EQ(grip->toolTip(), QString::fromUtf8(c.tooltip));
        QTest::keyClick(grip, c.later, Qt::AltModifier);
        ASSERT_TRUE(testing_support::eventually([&] {
            return panel.channelIds() == QStringList{before[1], before[0]};
        }));
        EXPECT_EQ(client.undoLabel(), "Reorder mixer");
    }
    QSettings().clear();
}

TEST(DragReorder, AChangeDuringADragWaitsForItsEnd) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testing_support::keepSettingsIn(folder.path());
    QSettings().clear();
    QSettings().setValue("mixer/view", "rows");
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    ASSERT_TRUE(addOnAir(client, {soundSource(micId, "tandra.audio_input", "Mic"),
                                  soundSource(musicId, "tandra.audio_input", "Music")}));
    MixerPanel panel(client);
    panel.resize(480, 400);
    panel.show();
    ASSERT_TRUE(testing_support::exposed(&panel));
    QPointer<MixerStrip> held = panel.strip(micId);
    QWidget* grip = held->nameLabel();
    const QPoint from = grip->mapToGlobal(grip->rect().center());
    send(grip, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(grip, QEvent::MouseMove, from + QPoint(0, 40), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(client.transact(
        "Rename", QJsonArray{QJsonObject{{"cmd", "rename"}, {"id", musicId}, {"name", "Songs"}}}));
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.strip(micId), held.data());
    // Let go where it was: nothing moves, and the held-back rebuild runs.
    send(grip, QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(testing_support::eventually([&] { return panel.strip(micId) != held.data(); }));
    EXPECT_EQ(panel.strip(musicId)->nameLabel()->text(), "Songs");
}

}  // namespace
}  // namespace tandra
