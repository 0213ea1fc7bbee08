#include "shell/health_tick.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

#include <memory>

#include "core/core_client.h"
#include "core/core_jobs.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "preview/widget/preview_widget.h"
#include "window/main_window.h"

namespace tandra {

std::int64_t gpuFallbackTotal(const QJsonObject& gpu) {
    return gpu.value(QLatin1String("frames_dropped")).toInteger() + gpu.value(QLatin1String("left_out")).toInteger() +
           gpu.value(QLatin1String("downscaled")).toInteger();
}

bool OutOfMemoryNotice::shouldTell(std::int64_t total, std::int64_t nowMs) {
    if (total <= lastTotal_) {
        return false;
    }
    lastTotal_ = total;
    if (toldAtMs_ && nowMs - *toldAtMs_ <= kQuietMs) {
        return false;
    }
    toldAtMs_ = nowMs;
    return true;
}

QString outOfMemoryText() {
    return QCoreApplication::translate(
        "MainWindow",
        "The graphics card is out of memory, so Studio is showing some pictures smaller or holding the last frame "
        "until there's room. Closing other apps that use the graphics card frees some up.");
}

void runHealthTick(const QJsonObject& stats, const HealthTickRoads& roads, OutOfMemoryNotice& notice) {
    for (const QJsonValue& text : QJsonDocument::fromJson(roads.takeNotices()).array()) {
        if (text.isString()) {
            roads.showToast(text.toString(), kQueuedNoticeMs);
        }
    }
    const QJsonObject gpu = stats.value(QLatin1String("gpu")).toObject();
    if (notice.shouldTell(gpuFallbackTotal(gpu), roads.nowMs())) {
        roads.warn(QStringLiteral("[gpu] out of memory: ") +
                   QString::fromUtf8(QJsonDocument(gpu).toJson(QJsonDocument::Compact)));
        roads.showToast(outOfMemoryText(), kOutOfMemoryNoticeMs);
    }
}

void startHealthTick(MainWindow& window) {
    QPointer<PreviewWidget> preview = window.mainPreview();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    HealthTickRoads roads;
    roads.takeNotices = [] { return takeCoreString(core_take_notices()); };
    roads.nowMs = [clock] { return clock->elapsed(); };
    QPointer<MainWindow> shown(&window);
    roads.showToast = [shown](const QString& text, int msec) {
        if (shown) {
            shown->showToast(text, msec);
        }
    };
    roads.warn = [](const QString& line) { qWarning().noquote() << line; };
    auto notice = std::make_shared<OutOfMemoryNotice>();
    auto reading = std::make_shared<bool>(false);
    auto* timer = new QTimer(&window);
    timer->setInterval(kHealthTickMs);
    QObject::connect(timer, &QTimer::timeout, &window, [&window, preview, roads, notice, reading] {
        TandraRenderer* renderer = preview ? preview->renderer() : nullptr;
        if (renderer == nullptr || *reading) {
            return;
        }
        *reading = true;
        // Registered under the core handle: the window waits for it before its renderer goes.
        offThread(
            &window, window.coreClient().handle(),
            [renderer] { return parseObject(takeCoreString(core_renderer_stats(renderer))); },
            [roads, notice, reading](const QJsonObject& stats) {
                *reading = false;
                runHealthTick(stats, roads, *notice);
            });
    });
    timer->start();
}

}  // namespace tandra
