#include "selftest/hooks/mixer/mixer_live_hook.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <cstdio>
#include <memory>

#include "core/core_client.h"
#include "live/mix/quillet_mix_dialog.h"
#include "mixer/gain_law.h"
#include "mixer/mixer_panel.h"
#include "panels/rebuild_counts.h"
#include "selftest/harness/routines.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "selftest/hooks/mixer/mixer_watch.h"
#include "sources/new_source_values.h"
#include "sources/source_names.h"
#include "sources/typed_values.h"

namespace tandra::selftest {
namespace {

constexpr int kMicrophones = 12;
const QString kWatched = QStringLiteral("Mic 5");

template <typename Control>
Control* findNamed(QWidget* within, const QString& accessibleName) {
    for (Control* control : within->findChildren<Control*>()) {
        if (control->accessibleName() == accessibleName) {
            return control;
        }
    }
    return nullptr;
}

QSlider* findFader(QWidget* within, const QString& source) {
    return findNamed<QSlider>(within, QCoreApplication::translate("tandra::MixerStrip", "Volume of %1").arg(source));
}

QToolButton* findMuteButton(QWidget* within, const QString& source) {
    return findNamed<QToolButton>(within, QCoreApplication::translate("tandra::MixerStrip", "Mute %1").arg(source));
}

int rebuilt(const char* key) {
    return rebuildCounts().value(QString::fromLatin1(key), 0);
}

QJsonObject sourceAudio(const CoreClient& client, const QString& sourceId) {
    return client.readers().source(sourceId).value("audio").toObject();
}

struct LiveRun {
    CoreClient* client = nullptr;
    QPointer<QWidget> mixer;
    QPointer<QWidget> viewerMix;
    QStringList mics;
    bool vertical = false;
    QStringList failures;

    void check(bool passed, const QString& text) {
        const QByteArray line = "mixer-live: " + QByteArray(passed ? "ok  " : "FAIL") + ' ' + text.toLocal8Bit() + '\n';
        std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
        std::fflush(stdout);
        if (!passed) {
            failures << text;
        }
    }
    void finish(const char* verdict, int code) {
        std::printf("mixer-live: %s\n", verdict);
        std::fflush(stdout);
        endRun(code);
    }
};

void mixerLiveCheck(LiveRun& run) {
    CoreClient& client = *run.client;
    const QString mic = run.mics.at(4);
    auto* area = run.mixer->findChild<QScrollArea*>();
    QScrollBar* bar = area == nullptr ? nullptr : (run.vertical ? area->horizontalScrollBar() : area->verticalScrollBar());
    if (bar == nullptr) {
        run.check(false, QStringLiteral("a dozen channels scroll (range 0)"));
        run.finish("FAILED", 4);
        return;
    }
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 3000) {
        const int before = bar->maximum();
        waitInLoop(150);
        if (before > 0 && before == bar->maximum()) {
            break;
        }
    }
    run.check(bar->maximum() > 0, QStringLiteral("a dozen channels scroll (range %1)").arg(bar->maximum()));
    const int end = bar->maximum();
    bar->setValue(end);
    QApplication::processEvents();

    QPointer<QSlider> fader = findFader(run.mixer, kWatched);
    QPointer<QToolButton> mute = findMuteButton(run.mixer, kWatched);
    run.check(fader && mute, QStringLiteral("Mic 5 has a fader and a mute button"));
    if (!fader || !mute) {
        run.finish("FAILED", 4);
        return;
    }
    rebuildCounts().clear();

    bool follows = true;
    bool stays = true;
    double last = 0;
    for (int i = 0; i < 60; ++i) {
        last = -3.0 - i * 0.37;
        setAudioFromOutside(client, mic, QStringLiteral("gain_db"), last);
        QApplication::processEvents();
        follows = follows && fader && fader->value() == positionFromGain(last);
        stays = stays && bar->value() == end;
    }
    waitInLoop(120);
    const double kept = sourceAudio(client, mic).value("gain_db").toDouble(0);
    run.check(rebuilt(rebuildKeys::mixer) == 0,
              QStringLiteral("60 outside volume changes rebuild nothing (rebuilt %1)").arg(rebuilt(rebuildKeys::mixer)));
    run.check(!fader.isNull(), QStringLiteral("the same fader is still there"));
    run.check(follows, QStringLiteral("the fader follows every change"));
    run.check(stays && bar->value() == end,
              QStringLiteral("the panel stays where it was scrolled (%1, wanted %2)").arg(bar->value()).arg(end));
    run.check(std::abs(kept - last) < 0.0001, QStringLiteral("nothing is sent back (the model keeps %1 dB, has %2)")
                                                  .arg(last, 0, 'g', 6)
                                                  .arg(kept, 0, 'g', 6));

    setAudioFromOutside(client, mic, QStringLiteral("gain_db"), QJsonValue::Null);
    QApplication::processEvents();
    run.check(fader && fader->value() == 0, QStringLiteral("−∞ from outside puts the fader at the bottom"));
    setAudioFromOutside(client, mic, QStringLiteral("gain_db"), -6.0);
    QApplication::processEvents();
    setAudioFromOutside(client, mic, QStringLiteral("muted"), true);
    QApplication::processEvents();
    run.check(mute && mute->isChecked(), QStringLiteral("a mute from outside checks the mute button"));
    setAudioFromOutside(client, mic, QStringLiteral("monitor"), QStringLiteral("monitor_only"));
    QApplication::processEvents();
    waitInLoop(60);
    run.check(sourceAudio(client, mic).value("muted").toBool(), QStringLiteral("and nothing unmutes it again"));
    setAudioFromOutside(client, mic, QStringLiteral("muted"), false);
    QApplication::processEvents();
    run.check(mute && !mute->isChecked(), QStringLiteral("an unmute from outside unchecks it"));

    const int held = fader ? fader->value() : -1;
    if (fader) {
        fader->setSliderDown(true);
    }
    setAudioFromOutside(client, mic, QStringLiteral("gain_db"), -30.0);
    QApplication::processEvents();
    run.check(fader && fader->value() == held, QStringLiteral("a held fader isn't pulled from under the hand"));
    if (fader) {
        fader->setSliderDown(false);
    }
    QApplication::processEvents();
    waitInLoop(60);
    run.check(fader && fader->value() == positionFromGain(-30.0),
              QStringLiteral("let go without moving it, it catches up with the model"));
    run.check(rebuilt(rebuildKeys::mixer) == 0,
              QStringLiteral("nor mute, monitoring or a held fader rebuilds (rebuilt %1)").arg(rebuilt(rebuildKeys::mixer)));
    run.check(rebuilt(rebuildKeys::viewerMix) == 0,
              QStringLiteral("nor does What viewers can mix (rebuilt %1)").arg(rebuilt(rebuildKeys::viewerMix)));

    run.check(!addAudioInput(client, QStringLiteral("Guest mic")).isEmpty(), QStringLiteral("a source with sound added"));
    QApplication::processEvents();
    waitInLoop(60);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QElapsedTimer back;
    back.start();
    while (back.elapsed() < 3000 && !(bar->maximum() >= end && bar->value() == end)) {
        waitInLoop(20);
    }
    run.check(rebuilt(rebuildKeys::mixer) >= 1,
              QStringLiteral("adding a source with sound still rebuilds (rebuilt %1)").arg(rebuilt(rebuildKeys::mixer)));
    run.check(rebuilt(rebuildKeys::viewerMix) >= 1,
              QStringLiteral("and What viewers can mix too (rebuilt %1)").arg(rebuilt(rebuildKeys::viewerMix)));
    run.check(fader.isNull(), QStringLiteral("its rows are new"));
    run.check(bar->value() == end, QStringLiteral("and the rebuild keeps the scrolling (%1, wanted %2)").arg(bar->value()).arg(end));

    bar->setValue(bar->value() - bar->pageStep());
    waitInLoop(20);
    const int chosen = bar->value();
    run.mixer->resize(run.mixer->width() + 7, run.mixer->height() + 9);
    waitInLoop(80);
    run.check(chosen < end && bar->value() == std::min(chosen, bar->maximum()),
              QStringLiteral("scrolling away lets go of the held place (%1, chose %2)").arg(bar->value()).arg(chosen));

    QSlider* fresh = findFader(run.mixer, kWatched);
    run.check(fresh != nullptr && fresh->value() == positionFromGain(sourceAudio(client, mic).value("gain_db")),
              QStringLiteral("the new fader shows the model's volume"));

    const bool ok = run.failures.isEmpty();
    run.mixer->close();
    if (run.viewerMix) {
        run.viewerMix->close();
    }
    run.finish(ok ? "ok" : "FAILED", ok ? 0 : 4);
}

}  // namespace

QString addAudioInput(CoreClient& client, const QString& name) {
    const QString unique = uniqueName(client.readers(), name);
    const QJsonArray commands = newSourceValues(client, QStringLiteral("tandra.audio_input"), unique,
                                                {{"device", typedText(QStringLiteral("default"))}}, false, {});
    if (commands.isEmpty() || !client.transact(QObject::tr("Add %1").arg(name), commands)) {
        return {};
    }
    return commands.first().toObject().value("id").toString();
}

bool setAudioFromOutside(CoreClient& client, const QString& sourceId, const QString& field, const QJsonValue& value) {
    return client.transact(QStringLiteral("Outside"),
                           QJsonArray{QJsonObject{{"cmd", "set_audio"},
                                                  {"source", sourceId},
                                                  {"field", QJsonObject{{"field", field}, {"value", value}}}}});
}

HookRow mixerLiveHook() {
    HookRow row;
    row.name = QStringLiteral("--mixer-live");
    row.value = ValueKind::Text;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.exitCodes = {0, 2, 4, 5, 9};
    row.arm = [](HookFrame& frame, const QString& view) {
        const bool watch = view == QLatin1String("watch");
        if (!watch && view != QLatin1String("rows") && view != QLatin1String("compact") && view != QLatin1String("vertical")) {
            QTimer::singleShot(0, frame.app, [] { endRun(2); });
            return;
        }
        QSettings().setValue(QStringLiteral("mixer/view"), watch ? QStringLiteral("rows") : view);
        auto run = std::make_shared<LiveRun>();
        run->client = frame.client;
        run->vertical = view == QLatin1String("vertical");
        for (int i = 1; i <= kMicrophones; ++i) {
            const QString id = addAudioInput(*frame.client, QStringLiteral("Mic %1").arg(i));
            if (id.isEmpty()) {
                QTimer::singleShot(0, frame.app, [] { endRun(9); });
                return;
            }
            run->mics << id;
        }
        if (watch) {
            startMixerWatch(frame, mixerWatchSeconds(switchValue(frame.arguments, QStringLiteral("--mixer-live-seconds"))));
            return;
        }
        auto* mixer = new MixerPanel(*frame.client);
        mixer->setAttribute(Qt::WA_DeleteOnClose);
        mixer->setWindowTitle(QStringLiteral("Mixer"));
        mixer->setRebuildCounter([] { countRebuild(rebuildKeys::mixer); });
        mixer->resize(run->vertical ? QSize(420, 520) : QSize(640, 300));
        mixer->show();
        auto* viewerMix = new QuilletMixDialog(*frame.client, [] { return false; });
        viewerMix->setAttribute(Qt::WA_DeleteOnClose);
        viewerMix->show();
        run->mixer = mixer;
        run->viewerMix = viewerMix;
        QTimer::singleShot(600, frame.app, [run] {
            if (run->mixer) {
                mixerLiveCheck(*run);
            } else {
                run->finish("FAILED", 4);
            }
        });
    };
    return row;
}

}  // namespace tandra::selftest
