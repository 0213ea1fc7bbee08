#include "selftest/hooks/panels/drag_reorder_routines.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QEventLoop>
#include <QGuiApplication>
#include <QJsonArray>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/core_client.h"
#include "sources/new_source_values.h"
#include "sources/source_names.h"
#include "sources/typed_values.h"
#include "diagnostics/source_files.h"
#include "theme/drag_handle.h"
#include "theme/reorder_list.h"

namespace tandra::selftest::reorder {
namespace {

constexpr int kMouseClockStepMs = 700;
constexpr int kHeldMoves = 14;
constexpr int kToolkitDragMoves = 8;
constexpr int kActivateWaits = 100;
constexpr int kGripOrderWaits = 150;

int mouseClock = 1000;
int heldPictures = 0;

void printLine(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

// Halves away from zero.
int nearest(double value) {
    return static_cast<int>(std::lround(value));
}

QList<DragHandle*> topToBottom(QList<DragHandle*> grips, const QWidget* root) {
    std::sort(grips.begin(), grips.end(), [root](const DragHandle* a, const DragHandle* b) {
        return centerIn(a, root).y() < centerIn(b, root).y();
    });
    return grips;
}

QJsonObject firstWithId(const QJsonArray& records, const QString& id) {
    for (const QJsonValue& record : records) {
        if (record.toObject().value("id").toString() == id) {
            return record.toObject();
        }
    }
    return {};
}

QString sourceName(const CoreClient& core, const QString& id) {
    return core.readers().source(id).value("name").toString();
}

}  // namespace

void report(Failures& failures, bool ok, const QString& text) {
    printLine(QStringLiteral("drag-reorder: %1 %2\n").arg(ok ? QStringLiteral("ok  ") : QStringLiteral("FAIL"), text));
    if (!ok) {
        failures.append(text);
    }
}

int verdict(const Failures& failures) {
    printLine(QStringLiteral("drag-reorder: %1\n").arg(failures.isEmpty() ? QStringLiteral("ok") : QStringLiteral("FAILED")));
    return failures.isEmpty() ? 0 : 4;
}

void noDragAndDropLine() {
    printLine(QStringLiteral("drag-reorder: (no drag and drop on %1: the drag is checked with QT_QPA_PLATFORM=minimal)\n")
                  .arg(QGuiApplication::platformName()));
}

void waitMs(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void sendMouse(QWidget* window, QEvent::Type type, QPoint pos) {
    QWindow* handle = window != nullptr ? window->windowHandle() : nullptr;
    if (handle == nullptr) {
        return;
    }
    mouseClock += kMouseClockStepMs;
    const QPointF local(pos);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
        handle, static_cast<ulong>(mouseClock), local, handle->mapToGlobal(local), held, button, type, Qt::NoModifier);
}

void sendKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers) {
    QWindow* handle = window != nullptr ? window->windowHandle() : nullptr;
    if (handle != nullptr) {
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            handle, QEvent::KeyPress, key, modifiers, QString(), false, 1);
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            handle, QEvent::KeyRelease, key, modifiers, QString(), false, 1);
    }
    waitMs(60);
}

bool activateWindowAndWait(QWidget* window) {
    window->activateWindow();
    for (int waits = 0; !window->isActiveWindow() && waits < kActivateWaits; ++waits) {
        waitMs(20);
    }
    return window->isActiveWindow();
}

QPoint centerIn(const QWidget* widget, const QWidget* relativeTo) {
    if (widget == nullptr || relativeTo == nullptr) {
        return {};
    }
    return widget->mapTo(relativeTo, QPoint(widget->width() / 2, widget->height() / 2));
}

QWidget* reorderRowOf(const QWidget* grip) {
    if (grip == nullptr) {
        return nullptr;
    }
    return qobject_cast<QWidget*>(grip->property("tandra.reorderRow").value<QObject*>());
}

DragHandle* gripFor(const QObject* root, const QString& rowName) {
    return findByAccessibleName<DragHandle>(root, QObject::tr("Reorder %1").arg(rowName));
}

int rowCenterY(const QWidget* root, const QWidget* reference, const QString& rowName) {
    const QWidget* row = reorderRowOf(gripFor(root, rowName));
    return row != nullptr ? centerIn(row, reference).y() : 0;
}

int rowHeight(const QWidget* root, const QString& rowName) {
    const QWidget* row = reorderRowOf(gripFor(root, rowName));
    return row != nullptr ? row->height() : 0;
}

QStringList gripOrder(const QWidget* root) {
    const QString prefix = QObject::tr("Reorder %1").arg(QString());
    QList<DragHandle*> grips;
    for (DragHandle* grip : root->findChildren<DragHandle*>()) {
        if (grip->isVisible() && grip->accessibleName().startsWith(prefix)) {
            grips.append(grip);
        }
    }
    QStringList names;
    for (const DragHandle* grip : topToBottom(grips, root)) {
        names.append(grip->accessibleName().mid(prefix.size()));
    }
    return names;
}

QList<DragHandle*> stepGrips(const QWidget* root) {
    QList<DragHandle*> grips;
    for (DragHandle* grip : root->findChildren<DragHandle*>()) {
        if (grip->isVisible() && grip->accessibleName() == QObject::tr("Reorder step")) {
            grips.append(grip);
        }
    }
    return topToBottom(grips, root);
}

QPoint listRowPoint(const ReorderList* list, const QWidget* relativeTo, int row, int where) {
    const QListWidgetItem* item = list != nullptr ? list->item(row) : nullptr;
    if (item == nullptr) {
        return {};
    }
    const QRect rect = list->visualItemRect(item);
    if (where == 0) {
        // Every list makes its gutter; the viewport's left edge stands in for one that didn't.
        const QWidget* gutter = list->findChild<QWidget*>(QStringLiteral("ReorderGutter"));
        if (gutter == nullptr) {
            return list->viewport()->mapTo(relativeTo, QPoint(0, rect.center().y()));
        }
        return gutter->mapTo(relativeTo, QPoint(gutter->width() / 2, rect.center().y()));
    }
    const int y = where == 1 ? rect.top() + 2 : rect.top() + rect.height() - 1 - 2;
    return list->viewport()->mapTo(relativeTo, QPoint(rect.left() + rect.width() / 3, y));
}

int orientedSize(bool horizontal, const QWidget* widget) {
    return widget == nullptr ? 0 : (horizontal ? widget->width() : widget->height());
}

int orientedCoord(bool horizontal, QPoint point) {
    return horizontal ? point.x() : point.y();
}

void dragHeld(QWidget* window, QPoint from, QPoint to) {
    sendMouse(window, QEvent::MouseButtonPress, from);
    QCoreApplication::processEvents();
    for (int i = 1; i <= kHeldMoves; ++i) {
        sendMouse(window, QEvent::MouseMove,
                  QPoint(from.x() + nearest((to.x() - from.x()) * static_cast<double>(i) / kHeldMoves),
                         from.y() + nearest((to.y() - from.y()) * static_cast<double>(i) / kHeldMoves)));
        waitMs(8);
    }
    waitMs(200);
    const QString shots = qEnvironmentVariable("TANDRA_REORDER_SHOTS");
    if (!shots.isEmpty() && window != nullptr) {
        ++heldPictures;
        window->grab().save(QStringLiteral("%1/held-%2.png").arg(shots).arg(heldPictures, 2, 10, QLatin1Char('0')));
    }
    const QPoint below(to.x(), to.y() + 1);
    sendMouse(window, QEvent::MouseMove, below);
    waitMs(10);
    sendMouse(window, QEvent::MouseButtonRelease, below);
    waitMs(60);
}

void dragRowTo(QWidget* window, const QWidget* grip, const QWidget* pressWidget, int target, bool horizontal) {
    const QWidget* row = reorderRowOf(grip);
    if (row == nullptr || pressWidget == nullptr) {
        return;
    }
    const QPoint from = centerIn(pressWidget, window);
    const QPoint r = centerIn(row, window);
    QPoint to = from;
    if (horizontal) {
        to.setX(from.x() + target - r.x());
    } else {
        to.setY(from.y() + target - r.y());
    }
    dragHeld(window, from, to);
}

bool dragAndDropAvailable() {
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

void dragAndDrop(QWidget* window, QPoint from, QPoint to) {
    sendMouse(window, QEvent::MouseButtonPress, from);
    // The toolkit's drag runs its own loop from the move below: its end is posted beforehand.
    QTimer::singleShot(0, window, [window, from, to] {
        for (int i = 1; i <= kToolkitDragMoves; ++i) {
            sendMouse(window, QEvent::MouseMove,
                      QPoint(from.x() + nearest((to.x() - from.x()) * static_cast<double>(i) / kToolkitDragMoves),
                             from.y() + nearest((to.y() - from.y()) * static_cast<double>(i) / kToolkitDragMoves)));
        }
        sendMouse(window, QEvent::MouseMove, to);
        sendMouse(window, QEvent::MouseButtonRelease, to);
    });
    int d = QApplication::startDragDistance();
    if (to.y() < from.y()) {
        d = -d;
    }
    sendMouse(window, QEvent::MouseMove, QPoint(from.x(), from.y() + 3 * d));
    waitMs(60);
}

QJsonObject detectorRecord(const CoreClient& core, const QString& id) {
    return firstWithId(core.readers().collection().value("detectors").toArray(), id);
}

QJsonObject ruleRecord(const CoreClient& core, const QString& id) {
    return firstWithId(core.readers().collection().value("rules").toArray(), id);
}

QStringList filterNames(const CoreClient& core, const QString& sourceId) {
    QStringList names;
    for (const QJsonValue& filter : core.readers().source(sourceId).value("filters").toArray()) {
        names.append(filter.toObject().value("name").toString());
    }
    return names;
}

QStringList playlistNames(const CoreClient& core, const QString& sourceId) {
    QStringList names;
    for (const QString& path : sourceFilePaths(core.readers().source(sourceId))) {
        names.append(QFileInfo(path).completeBaseName());
    }
    return names;
}

QStringList routeSourceNames(const CoreClient& core) {
    QStringList names;
    for (const QJsonValue& route : core.audioRouting(false).value("routes").toArray()) {
        const QJsonObject source = core.readers().source(route.toObject().value("source").toString());
        if (!source.isEmpty()) {
            names.append(source.value("name").toString());
        }
    }
    return names;
}

QStringList watchNames(const CoreClient& core, const QJsonObject& detector) {
    QStringList names;
    for (const QJsonValue& entry : detector.value("watch").toArray()) {
        names.append(sourceName(core, entry.toObject().value("source").toString()));
    }
    return names;
}

QList<int> stepDelays(const QJsonObject& rule) {
    QList<int> delays;
    for (const QJsonValue& step : rule.value("steps").toArray()) {
        const QJsonValue ms = step.toObject().value("ms");
        delays.append(ms.isDouble() ? ms.toInt() : 0);
    }
    return delays;
}

QStringList groupMemberNames(const CoreClient& core, const QString& group) {
    QStringList names;
    for (const QJsonValue& route : core.viewerMixPlan(false, 0, 0).value("routes").toArray()) {
        const QJsonObject source = core.readers().source(route.toObject().value("source").toString());
        if (!source.isEmpty() && source.value("audio").toObject().value("group").toString() == group) {
            names.append(source.value("name").toString());
        }
    }
    return names;
}

QList<int> audioSortOrders(const CoreClient& core, const QStringList& ids) {
    QList<int> orders;
    for (const QString& id : ids) {
        orders.append(core.readers().source(id).value("audio").toObject().value("sort_order").toInt());
    }
    return orders;
}

QString voiceSummary(const CoreClient& core, const QString& group) {
    return QStringLiteral("Voice: %1 | none: %2")
        .arg(groupMemberNames(core, group).join(QStringLiteral(", ")),
             groupMemberNames(core, QString()).join(QStringLiteral(", ")));
}

QString joinInts(const QList<int>& numbers) {
    QStringList texts;
    for (int number : numbers) {
        texts.append(QString::number(number));
    }
    return texts.join(QStringLiteral(", "));
}

bool waitForGripOrder(const QWidget* root, const CoreClient& core, const QString& group) {
    const auto expected = [&] { return groupMemberNames(core, QString()) + groupMemberNames(core, group); };
    for (int waits = 0; waits < kGripOrderWaits && gripOrder(root) != expected(); ++waits) {
        waitMs(20);
    }
    return gripOrder(root) == expected();
}

QJsonArray createSourceCommands(const CoreClient& core, const QString& typeId, const QString& name,
                                const QJsonObject& values) {
    return newSourceValues(core, typeId, uniqueName(core.readers(), name), values, false, {});
}

QStringList addMics(CoreClient& core, int count) {
    QStringList ids;
    for (int i = 1; i <= count; ++i) {
        const QJsonArray commands = createSourceCommands(core, QStringLiteral("tandra.audio_input"),
                                                         QStringLiteral("Mic %1").arg(i),
                                                         QJsonObject{{"device", typedText(QStringLiteral("default"))}});
        if (!core.transact(QStringLiteral("Add Mic %1").arg(i), commands)) {
            return {};
        }
        ids.append(commands.first().toObject().value("id").toString());
    }
    return ids;
}

}  // namespace tandra::selftest::reorder
