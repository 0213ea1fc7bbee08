#include "selftest/harness/routines.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QLineF>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>

#include "core/core_client.h"

namespace tandra::selftest {

namespace {

constexpr int kPumpSliceMs = 20;
constexpr int kStampStepMs = 16;
constexpr double kMissingCorner = 1e9;

}  // namespace

qint64 pumpFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    qint64 elapsed = clock.elapsed();
    while (elapsed < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, kPumpSliceMs);
        elapsed = clock.elapsed();
    }
    return elapsed;
}

void waitInLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitForCondition(const std::function<bool()>& holds, int limitMs, int sliceMs) {
    QElapsedTimer waited;
    waited.start();
    while (!holds()) {
        if (waited.elapsed() > limitMs) {
            return false;
        }
        waitInLoop(sliceMs);
    }
    return true;
}

void pauseInSlices(int ms, int sliceMs, const std::function<void()>& afterSlice) {
    QElapsedTimer paused;
    paused.start();
    while (paused.elapsed() < ms) {
        waitInLoop(sliceMs);
        if (afterSlice) {
            afterSlice();
        }
    }
}

void flushEvents() {
    for (int pass = 0; pass < 5; ++pass) {
        QCoreApplication::processEvents();
    }
}

void WindowMouse::send(QEvent::Type type, QPointF local, Qt::MouseButtons buttons, Qt::MouseButton changing) {
    stamp_ += kStampStepMs;
    if (window_.isNull()) {
        return;
    }
    const QPointF global = window_->mapToGlobal(local);
    QWindowSystemInterface::handleMouseEvent(window_, static_cast<ulong>(stamp_), local, global, buttons, changing,
                                             type, Qt::NoModifier);
    QWindowSystemInterface::flushWindowSystemEvents();
}

double cornerError(const QList<QPointF>& a, const QList<QPointF>& b) {
    double error = a.size() == 4 && b.size() == 4 ? 0 : kMissingCorner;
    for (qsizetype i = 0; i < std::min({a.size(), b.size(), qsizetype{4}}); ++i) {
        error = std::max(error, QLineF(a.at(i), b.at(i)).length());
    }
    return error;
}

bool byTopEdge(const QWidget* a, const QWidget* b) {
    return a->y() < b->y();
}

bool isShownTo(const QWidget* widget, const QWidget* ancestor) {
    return widget != nullptr && widget->isVisibleTo(ancestor);
}

QSizeF sourceSizeOf(const CoreClient& client, const QString& sourceId) {
    const QJsonObject size = client.readers()
                                 .source(sourceId)
                                 .value("props")
                                 .toObject()
                                 .value("values")
                                 .toObject()
                                 .value("size")
                                 .toObject();
    const QJsonArray pair = size.value("v").toArray();
    if (size.value("t").toString() != QLatin1String("vec2") || pair.size() != 2 || !pair.at(0).isDouble() ||
        !pair.at(1).isDouble()) {
        return {-1, -1};
    }
    return {pair.at(0).toDouble(), pair.at(1).toDouble()};
}

}  // namespace tandra::selftest
