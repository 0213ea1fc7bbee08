#include "selftest/hooks/mixer/mixer_watch.h"

#include <QApplication>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "ffi/tandra_core.h"
#include "mixer/mixer_panel.h"
#include "panels/rebuild_counts.h"
#include "selftest/harness/steps.h"

namespace tandra::selftest {
namespace {

constexpr int kWatchStartMs = 1500;

void printFlushed(const QByteArray& line) {
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
    std::fflush(stdout);
}

QJsonObject remoteControlStatus() {
    char* text = core_remote_control_settings_json();
    const QByteArray json = text != nullptr ? QByteArray(text) : QByteArray("{}");
    if (text != nullptr) {
        core_free_string(text);
    }
    return QJsonDocument::fromJson(json).object();
}

int watchedFader(QWidget* mixer) {
    const QString name = QCoreApplication::translate("tandra::MixerStrip", "Volume of %1").arg(QStringLiteral("Mic 1"));
    for (const QSlider* fader : mixer->findChildren<QSlider*>()) {
        if (fader->accessibleName() == name) {
            return fader->value();
        }
    }
    return -1;
}

void watchMixer(QWidget* window, int seconds) {
    auto* mixer = window->findChild<MixerPanel*>();
    auto* area = mixer != nullptr ? mixer->findChild<QScrollArea*>() : nullptr;
    if (area == nullptr) {
        printFlushed("mixer-live: no mixer in the window\n");
        endRun(5);
        return;
    }
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    rebuildCounts().clear();
    const QJsonObject status = remoteControlStatus();
    printFlushed(QStringLiteral("mixer-live: control API running=%1 port=%2 error=%3\n")
                     .arg(status.value("running").toBool() ? 1 : 0)
                     .arg(status.value("port").toInt())
                     .arg(status.value("error").toString())
                     .toLocal8Bit());
    printFlushed(QStringLiteral("mixer-live: watching for %1 s, scrolled to %2 of %3\n")
                     .arg(seconds)
                     .arg(bar->value())
                     .arg(bar->maximum())
                     .toLocal8Bit());
    auto* tick = new QTimer(qApp);
    tick->setInterval(1000);
    auto left = std::make_shared<int>(seconds);
    QObject::connect(tick, &QTimer::timeout, mixer, [mixer, bar, tick, left] {
        printFlushed(QStringLiteral("mixer-live: rebuilt mixer %1 | scrolled to %2 | Mic 1 fader at %3\n")
                         .arg(rebuildCounts().value(QString::fromLatin1(rebuildKeys::mixer), 0))
                         .arg(bar->value())
                         .arg(watchedFader(mixer))
                         .toLocal8Bit());
        if (--*left < 1) {
            tick->stop();
            endRun(0);
        }
    });
    tick->start();
}

}  // namespace

int mixerWatchSeconds(const QString& value) {
    return value.isEmpty() ? 30 : std::max(1, value.toInt());
}

void startMixerWatch(HookFrame& frame, int seconds) {
    frame.window->show();
    QWidget* window = frame.window;
    QTimer::singleShot(kWatchStartMs, frame.app, [window, seconds] { watchMixer(window, seconds); });
}

}  // namespace tandra::selftest
