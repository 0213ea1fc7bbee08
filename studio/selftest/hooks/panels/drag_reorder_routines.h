#pragma once
// What the drag-reorder checks share: their report and closing lines, the synthesized mouse and
// key input with its own clock, finding grips and rows on screen, the two kinds of drag (rows
// that follow a held button, lists that move through the toolkit's drag and drop), the readers of
// the pulled state they compare, and the microphones they make.

#include <QJsonObject>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace tandra {
class CoreClient;
class DragHandle;
class ReorderList;
}

namespace tandra::selftest::reorder {

// The texts of the lines that failed, in the order they were printed.
using Failures = QStringList;

// "drag-reorder: ok  <text>" or "drag-reorder: FAIL <text>"; a failure is kept.
void report(Failures& failures, bool ok, const QString& text);
// "drag-reorder: ok" (0) or "drag-reorder: FAILED" (4).
int verdict(const Failures& failures);
// The line that stands for a toolkit drag on a platform without drag and drop.
void noDragAndDropLine();

// A nested event loop of `ms`, then the deferred deletions delivered.
void waitMs(int ms);
// One mouse event through the window system: "press", "move" or "release" as its type says.
void sendMouse(QWidget* window, QEvent::Type type, QPoint pos);
// A key press and release to the window's focus widget, then 60 ms.
void sendKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers);
bool activateWindowAndWait(QWidget* window);

QPoint centerIn(const QWidget* widget, const QWidget* relativeTo);
QWidget* reorderRowOf(const QWidget* grip);
template <class T>
T* findByAccessibleName(const QObject* root, const QString& name) {
    if (root == nullptr) {
        return nullptr;
    }
    for (T* found : root->findChildren<T*>()) {
        if (found->isVisible() && found->accessibleName() == name) {
            return found;
        }
    }
    return nullptr;
}
DragHandle* gripFor(const QObject* root, const QString& rowName);
int rowCenterY(const QWidget* root, const QWidget* reference, const QString& rowName);
int rowHeight(const QWidget* root, const QString& rowName);
QStringList gripOrder(const QWidget* root);
QList<DragHandle*> stepGrips(const QWidget* root);
// 0: the row's grip in the gutter, 1: just inside its top edge, 2: just inside its bottom edge;
// (0, 0) for a row the list doesn't have.
QPoint listRowPoint(const ReorderList* list, const QWidget* relativeTo, int row, int where);
int orientedSize(bool horizontal, const QWidget* widget);
int orientedCoord(bool horizontal, QPoint point);

// A drag that the rows follow themselves, the button held throughout (pictured while held when
// TANDRA_REORDER_SHOTS names a folder).
void dragHeld(QWidget* window, QPoint from, QPoint to);
// Moves the grip's row by a held drag from `pressWidget` so that its centre lands on `target`.
void dragRowTo(QWidget* window, const QWidget* grip, const QWidget* pressWidget, int target, bool horizontal);
bool dragAndDropAvailable();
// A drag through the toolkit's drag and drop, whose end is posted before it starts.
void dragAndDrop(QWidget* window, QPoint from, QPoint to);

QJsonObject detectorRecord(const CoreClient& core, const QString& id);
QJsonObject ruleRecord(const CoreClient& core, const QString& id);
QStringList filterNames(const CoreClient& core, const QString& sourceId);
QStringList playlistNames(const CoreClient& core, const QString& sourceId);
QStringList routeSourceNames(const CoreClient& core);
QStringList watchNames(const CoreClient& core, const QJsonObject& detector);
QList<int> stepDelays(const QJsonObject& rule);
QStringList groupMemberNames(const CoreClient& core, const QString& group);
QList<int> audioSortOrders(const CoreClient& core, const QStringList& ids);
QString voiceSummary(const CoreClient& core, const QString& group);
QString joinInts(const QList<int>& numbers);
bool waitForGripOrder(const QWidget* root, const CoreClient& core, const QString& group);

// `count` microphones "Mic <i>", one step each; empty when one was not made.
QStringList addMics(CoreClient& core, int count);
// The ids of the create-source commands of the type under the unique name for `name`.
QJsonArray createSourceCommands(const CoreClient& core, const QString& typeId, const QString& name,
                                const QJsonObject& values);

}  // namespace tandra::selftest::reorder
