#include "window/performance_settings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSettings>

#include "core/core_string.h"
#include "diagnostics/system_figures.h"
#include "ffi/tandra_core.h"
#include "preview/widget/preview_widget.h"

namespace tandra::performance {
namespace {

QString previewText(const char* text) {
    return QCoreApplication::translate("tandra::PreviewWidget", text);
}

// The renderers the previews run: only the main preview owns one.
QList<TandraRenderer*> runningRenderers() {
    QList<TandraRenderer*> renderers;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* preview = qobject_cast<PreviewWidget*>(widget)) {
            if (TandraRenderer* renderer = preview->renderer()) {
                renderers << renderer;
            }
        }
    }
    return renderers;
}

}  // namespace

bool keepReady() {
    return QSettings().value("performance/keepReady", false).toBool();
}

void setKeepReady(bool on) {
    QSettings().setValue("performance/keepReady", on);
    for (TandraRenderer* renderer : runningRenderers()) {
        core_renderer_set_keep_ready(renderer, on ? 1 : 0);
    }
}

bool hwDecode() {
    return PreviewWidget::hardwareDecoding();
}

void setHwDecode(bool on) {
    QSettings().setValue("performance/hwDecode", on);
    PreviewWidget::applyHardwareDecoding();
}

QString memoryText() {
    const QList<TandraRenderer*> renderers = runningRenderers();
    if (renderers.isEmpty()) {
        return {};
    }
    return memoryTextFor(
        parseObject(takeCoreString(core_renderer_keep_ready_estimate(renderers.first()))));
}

QString memoryTextFor(const QJsonObject& estimate) {
    if (estimate.isEmpty()) {
        return {};
    }
    const qint64 sources = estimate.value("sources").toInteger();
    if (sources == 0) {
        return previewText("nothing to keep ready in this collection");
    }
    const QString counted =
        sources == 1 ? previewText("1 source") : previewText("%1 sources").arg(sources);
    const double bytes = estimate.value("bytes").toDouble();
    const double extra = estimate.value("extra_bytes").toDouble();
    if (extra >= 1048576) {
        return previewText("about %1 for %2, %3 more than now")
            .arg(sessionlog::formatBytes(bytes), counted, sessionlog::formatBytes(extra));
    }
    return previewText("about %1 for %2, no more than now")
        .arg(sessionlog::formatBytes(bytes), counted);
}

}  // namespace tandra::performance

namespace tandra::webengine {

bool isWebView2() {
    return PreviewWidget::useWebView2();
}

void setEngine(int engine) {
    QSettings().setValue("web/engine", engine == 1 ? 1 : 0);
}

}  // namespace tandra::webengine
