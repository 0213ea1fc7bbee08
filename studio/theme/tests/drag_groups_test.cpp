// Rows dragged and moved by keyboard across the groups of one controller: a drop in another
// group names that group's key, Escape puts a row back, Alt and an arrow step over a group's end
// into the next, and the grip shows its dots only while its row is hovered.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <utility>

#include "testing/qt_eventually.h"
#include "theme/drag_handle.h"
#include "theme/drag_reorder.h"

namespace tandra {
namespace {

void send(QWidget* widget, QEvent::Type type, const QPoint& global, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
    const QPointF local = widget->mapFromGlobal(QPointF(global));
    QMouseEvent event(type, local, local, QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Two folders side by side ("one": a, b, c; "two": d, or nothing), each row its own grip.
struct Folders {
    QWidget window;
    QList<QVBoxLayout*> layouts;
    QList<QFrame*> frames;
    QList<QLabel*> rows;
    DragReorder reorder{nullptr, Qt::Vertical};

    explicit Folders(const QList<QStringList>& groups) {
        auto* across = new QHBoxLayout(&window);
        for (const QStringList& names : groups) {
            auto* frame = new QFrame(&window);
            frame->setMinimumSize(120, 200);
            auto* box = new QVBoxLayout(frame);
            for (const QString& name : names) {
                auto* row = new QLabel(name, frame);
                row->setFixedHeight(30);
                box->addWidget(row);
                rows << row;
            }
            box->addStretch(1);
            across->addWidget(frame);
            layouts << box;
            frames << frame;
        }
        window.show();
    }
    void trackAll() {
        reorder.clear();
        for (qsizetype g = 0; g < layouts.size(); ++g) {
            reorder.addGroup(layouts[g], g == 0 ? QStringLiteral("one") : QStringLiteral("two"),
                             frames[g]);
        }
        for (QLabel* row : rows) {
            reorder.track(row, row->text(), qobject_cast<QVBoxLayout*>(
                                                row->parentWidget()->layout()), {row});
        }
    }
    // Where the slot for the dragged row stands: its layout and index there; (-1, -1) for none.
    std::pair<int, int> slot() const {
        for (qsizetype g = 0; g < layouts.size(); ++g) {
            for (int i = layouts[g]->count() - 1; i >= 0; --i) {
                QWidget* widget = layouts[g]->itemAt(i)->widget();
                if (widget != nullptr && widget->objectName() == "DragReorderSlot") {
                    return {static_cast<int>(g), i};  // the last one opened
                }
            }
        }
        return {-1, -1};
    }
    // The index of the last slot in the group's layout; -1 for none.
    int slotIn(int group) const {
        for (int i = layouts[group]->count() - 1; i >= 0; --i) {
            QWidget* widget = layouts[group]->itemAt(i)->widget();
            if (widget != nullptr && widget->objectName() == "DragReorderSlot") {
                return i;
            }
        }
        return -1;
    }
    QLabel* row(const QString& name) const {
        for (QLabel* r : rows) {
            if (r->text() == name) {
                return r;
            }
        }
        return nullptr;
    }
};

// Presses the grip, moves to `to` (global) through its half-way point, and lets go there
// unless `release` is false.
void drag(QWidget* grip, const QPoint& to, bool release = true) {
    const QPoint from = grip->mapToGlobal(grip->rect().center());
    send(grip, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(grip, QEvent::MouseMove, from + (to - from) / 2, Qt::NoButton, Qt::LeftButton);
    send(grip, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    if (release) {
        send(grip, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
}

TEST(DragGroups, ARowDroppedInAnotherFolderNamesThatFolder) {
    struct Case {
        const char* what;
        QList<QStringList> groups;
        const char* dragged;
        const char* over;  // a row of the other folder; none: that folder's empty middle
        bool below;
        int index;
    };
    const Case cases[] = {
        {"above the other folder's row", {{"a", "b", "c"}, {"d"}}, "b", "d", false, 0},
        {"below the other folder's row", {{"a", "b", "c"}, {"d"}}, "a", "d", true, 1},
        {"into an empty folder", {{"a", "b"}, {}}, "a", nullptr, false, 0},
    };
    for (const Case& c : cases) {
        Folders folders(c.groups);
        ASSERT_TRUE(testing_support::exposed(&folders.window)) << c.what;
        folders.trackAll();
        QSignalSpy started(&folders.reorder, &DragReorder::dragStarted);
        QSignalSpy moved(&folders.reorder, &DragReorder::moved);
        QSignalSpy finished(&folders.reorder, &DragReorder::dragFinished);
        QLabel* dragged = folders.row(c.dragged);
        QWidget* over = c.over != nullptr ? folders.row(c.over) : folders.frames[1];
        const QPoint to = over->mapToGlobal(
            c.over == nullptr ? over->rect().center()
                              : QPoint(5, c.below ? over->height() - 2 : 2));
        drag(dragged, to, false);
        // While held, its picture follows the pointer, a slot opens in the other folder, and the
        // row waits out of sight in its place.
        EXPECT_GE(folders.slotIn(1), 0) << c.what;
        EXPECT_TRUE(dragged->isHidden()) << c.what;
        EXPECT_NE(folders.window.findChild<QLabel*>("DragReorderGhost"), nullptr) << c.what;
        EXPECT_EQ(folders.reorder.draggedId(), c.dragged) << c.what;
        send(dragged, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        ASSERT_EQ(moved.size(), 1) << c.what;
        EXPECT_EQ(moved[0], (QVariantList{c.dragged, "two", c.index})) << c.what;
        EXPECT_EQ(started.size(), 1) << c.what;
        EXPECT_EQ(finished.size(), 1) << c.what;
        // The owner moves it for good: until then it shows where it was.
        EXPECT_EQ(folders.slot(), (std::pair{-1, -1})) << c.what;
        EXPECT_EQ(dragged->parentWidget(), folders.frames[0]) << c.what;
        EXPECT_EQ(folders.layouts[0]->indexOf(dragged), c.groups[0].indexOf(c.dragged))
            << c.what;
        EXPECT_TRUE(dragged->isVisible()) << c.what;
        EXPECT_TRUE(folders.reorder.draggedId().isEmpty()) << c.what;
    }
}

TEST(DragGroups, EscapePutsTheRowBackAndMovesNothing) {
    Folders folders({{"a", "b", "c"}, {"d"}});
    ASSERT_TRUE(testing_support::exposed(&folders.window));
    folders.trackAll();
    QSignalSpy moved(&folders.reorder, &DragReorder::moved);
    QSignalSpy finished(&folders.reorder, &DragReorder::dragFinished);
    QLabel* a = folders.row("a");
    QLabel* c = folders.row("c");
    drag(a, c->mapToGlobal(QPoint(5, c->height() - 2)), false);
    ASSERT_EQ(folders.reorder.draggedRow(), a);
    EXPECT_EQ(folders.slot(), (std::pair{0, folders.layouts[0]->indexOf(c) + 1}))
        << "the slot opens below c";
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&folders.window, &escape);
    EXPECT_EQ(folders.reorder.draggedRow(), nullptr);
    EXPECT_EQ(folders.layouts[0]->indexOf(a), 0);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(folders.slot(), (std::pair{-1, -1}));
    EXPECT_EQ(finished.size(), 1);
    // The release that follows is no drop.
    send(a, QEvent::MouseButtonRelease, c->mapToGlobal(QPoint(5, 28)), Qt::LeftButton,
         Qt::NoButton);
    EXPECT_EQ(moved.size(), 0);
    EXPECT_EQ(finished.size(), 1);
}

TEST(DragGroups, AltArrowsStepIntoTheNeighbouringFolder) {
    Folders folders({{"a", "b", "c"}, {"d", "e"}});
    ASSERT_TRUE(testing_support::exposed(&folders.window));
    folders.row("b")->hide();  // a hidden row is not counted
    folders.trackAll();
    QSignalSpy moved(&folders.reorder, &DragReorder::moved);
    struct Case {
        const char* row;
        Qt::Key key;
        QVariantList asked;  // empty: nothing is asked
    };
    const Case cases[] = {
        {"d", Qt::Key_Up, {"d", "one", 2}},   // the end of the first folder: a and c
        {"c", Qt::Key_Down, {"c", "two", 0}},  // the start of the second
        {"a", Qt::Key_Right, {"a", "one", 1}},
        {"a", Qt::Key_Up, {}},                 // before the first folder
        {"e", Qt::Key_Down, {}},               // after the last
        {"d", Qt::Key_Down, {"d", "two", 1}},
    };
    for (const Case& c : cases) {
        moved.clear();
        QTest::keyClick(folders.row(c.row), c.key, Qt::AltModifier);
        if (c.asked.isEmpty()) {
            EXPECT_EQ(moved.size(), 0) << c.row;
        } else {
            ASSERT_EQ(moved.size(), 1) << c.row;
            EXPECT_EQ(moved[0], c.asked) << c.row;
        }
    }
    EXPECT_FALSE(folders.reorder.moveBy("d", 0));
    EXPECT_FALSE(folders.reorder.moveBy("nobody", 1));
}

TEST(DragGroups, AKeyboardMovesRowsGripTakesTheFocusBackAfterTheRebuild) {
    QWidget window;
    auto* box = new QVBoxLayout(&window);
    DragReorder reorder(nullptr, Qt::Vertical);
    const auto build = [&](const QStringList& order) {
        reorder.clear();
        QList<DragHandle*> handles;
        while (QLayoutItem* item = box->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const QString& id : order) {
            auto* row = new QWidget(&window);
            auto* line = new QHBoxLayout(row);
            auto* handle = new DragHandle(row, Qt::Vertical, row);
            line->addWidget(handle);
            line->addWidget(new QLabel(id, row));
            box->addWidget(row);
            reorder.track(row, id, box, {handle});
            handles << handle;
        }
        return handles;
    };
    QList<DragHandle*> handles = build({"a", "b"});
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    ASSERT_TRUE(reorder.moveBy("a", 1));
    handles = build({"b", "a"});
    EXPECT_TRUE(testing_support::eventually([&] { return window.focusWidget() == handles[1]; }));
}

TEST(DragGroups, ARowHeldNearTheEdgeScrollsTheListFasterNearerTheEdge) {
    struct Case {
        const char* what;
        int fromTop;  // the pointer's distance below the viewport's top edge
        int step;
    };
    const Case cases[] = {
        {"10 px inside the top", 10, 11},
        {"30 px inside the top", 30, 2},
        {"40 px above the top", -40, 24},
    };
    for (const Case& c : cases) {
        QScrollArea area;
        auto* list = new QWidget;
        auto* box = new QVBoxLayout(list);
        DragReorder reorder(nullptr, Qt::Vertical);
        QList<QLabel*> rows;
        for (int i = 0; i < 200; ++i) {
            auto* row = new QLabel(QString::number(i), list);
            row->setFixedHeight(30);
            box->addWidget(row);
            rows << row;
        }
        area.setWidget(list);
        area.setWidgetResizable(true);
        area.resize(200, 240);
        area.show();
        ASSERT_TRUE(testing_support::exposed(&area)) << c.what;
        for (QLabel* row : rows) {
            reorder.track(row, row->text(), box, {row});
        }
        QScrollBar* bar = area.verticalScrollBar();
        // Half-way down: slots opening and closing never bring the end of the list up to it.
        bar->setValue(bar->maximum() / 2);
        QLabel* held = nullptr;
        for (QLabel* row : rows) {
            if (row->visibleRegion().boundingRect().height() == row->height()) {
                held = row;  // the first row that shows whole
                break;
            }
        }
        ASSERT_NE(held, nullptr) << c.what;
        const QPoint top = area.viewport()->mapToGlobal(QPoint(40, 0));
        drag(held, top + QPoint(0, c.fromTop), false);
        ASSERT_EQ(reorder.draggedRow(), held) << c.what;
        const int start = bar->value();
        ASSERT_TRUE(testing_support::eventually([&] { return bar->value() != start; })) << c.what;
        // However many ticks have passed, each one scrolled by the same step.
        EXPECT_EQ((start - bar->value()) % c.step, 0) << c.what << ": " << start - bar->value();
        EXPECT_LT(bar->value(), start) << c.what;
        send(held, QEvent::MouseButtonRelease, top + QPoint(0, c.fromTop), Qt::LeftButton,
             Qt::NoButton);
        const int after = bar->value();
        QTest::qWait(50);
        EXPECT_EQ(bar->value(), after) << c.what << ": a drop stops the scrolling";
    }
}

TEST(DragGroups, TheGripShowsItsDotsWhileItsRowIsHovered) {
    QWidget row;
    auto* line = new QHBoxLayout(&row);
    auto* handle = new DragHandle(&row, Qt::Vertical, &row);
    line->addWidget(handle);
    // The focus stays on the row: a grip with the focus shows its dots (and a frame) anyway.
    // Away from the pointer too: a grip under the mouse shows them brighter.
    row.setFocusPolicy(Qt::StrongFocus);
    row.move(QCursor::pos() + QPoint(300, 300));
    row.show();
    ASSERT_TRUE(testing_support::exposed(&row));
    row.setFocus();
    EXPECT_EQ(handle->sizeHint(), QSize(12, 20));
    EXPECT_EQ(DragHandle(nullptr, Qt::Horizontal).sizeHint(), QSize(20, 12));
    EXPECT_EQ(handle->cursor().shape(), Qt::OpenHandCursor);
    const auto inked = [handle] {
        QImage image(handle->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        handle->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_EQ(inked(), 0);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&row, &enter);
    EXPECT_TRUE(handle->hovered());
    EXPECT_GT(inked(), 0);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&row, &leave);
    EXPECT_FALSE(handle->hovered());
    EXPECT_EQ(inked(), 0);
}

}  // namespace
}  // namespace tandra
