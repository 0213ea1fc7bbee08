#pragma once
// Small routines the hooks' scripts share: waiting while the window keeps running, mouse input
// through the window system's own path, and the measures and readers a check compares.

#include <QEvent>
#include <QJsonObject>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWindow>

#include <functional>

class QWidget;

namespace tandra {
class CoreClient;
}

namespace tandra::selftest {

// Serves events, at most 20 ms at a time, until `ms` have passed (none for 0 or less); the time
// read last.
qint64 pumpFor(int ms);
// Runs a nested event loop for `ms`: timers and other steps go on meanwhile.
void waitInLoop(int ms);
// Serves the pending events five times over.
void flushEvents();
// True as soon as `holds` does (tested first, then after each nested event loop of `sliceMs`);
// false once more than `limitMs` passed without it.
bool waitForCondition(const std::function<bool()>& holds, int limitMs, int sliceMs);
// Runs nested event loops of `sliceMs` until `ms` have passed, `afterSlice` after each.
void pauseInSlices(int ms, int sliceMs, const std::function<void()>& afterSlice = {});

// Mouse events as the platform delivers them to one window, each stamped 16 ms after the last.
class WindowMouse {
  public:
    WindowMouse(QWindow* window, int& stamp) : window_(window), stamp_(stamp) {}
    void send(QEvent::Type type, QPointF local, Qt::MouseButtons buttons, Qt::MouseButton changing);

  private:
    QPointer<QWindow> window_;
    int& stamp_;
};

// The largest distance between the corners of two outlines; 1e9 or more unless both have four.
double cornerError(const QList<QPointF>& a, const QList<QPointF>& b);
// Whether `a`'s top edge lies above `b`'s in their parent: rows top to bottom.
bool byTopEdge(const QWidget* a, const QWidget* b);
// The widget is there and shown inside `ancestor`.
bool isShownTo(const QWidget* widget, const QWidget* ancestor);
// The source's "size" in the last snapshot; -1 x -1 when it has none of two numbers.
QSizeF sourceSizeOf(const CoreClient& client, const QString& sourceId);

}  // namespace tandra::selftest
