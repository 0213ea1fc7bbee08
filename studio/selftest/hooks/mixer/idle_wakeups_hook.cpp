#include "selftest/hooks/mixer/idle_wakeups_hook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "chat/chat_dock.h"
#include "core/core_client.h"
#include "selftest/harness/routines.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "selftest/hooks/mixer/check_sources.h"
#include "selftest/probes/event_probes.h"
#include "sources/new_source_values.h"
#include "sources/typed_values.h"

namespace tandra::selftest {
namespace {

struct Measurement {
    double rate = 0;
    double load = -1;
    QHash<QString, qint32> counts;
};

struct WakeupsRun {
    QPointer<QWidget> window;
    QApplication* app = nullptr;
    Wakeups* counter = nullptr;
    int seconds = 5;
    bool media = false;
    QStringList failures;

    Measurement measure(const char* label) {
        counter->counts.clear();
        QElapsedTimer clock;
        clock.start();
        app->installEventFilter(counter);
        waitInLoop(seconds * 1000);
        app->removeEventFilter(counter);
        const double elapsed = std::max(0.001, clock.elapsed() / 1000.0);
        Measurement taken;
        taken.counts = counter->counts;
        qint64 all = 0;
        QList<std::pair<qint32, QString>> pairs;
        for (auto it = taken.counts.constBegin(); it != taken.counts.constEnd(); ++it) {
            all += it.value();
            pairs.append({it.value(), it.key()});
        }
        taken.rate = double(all) / elapsed;
        std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        QStringList listed;
        for (qsizetype i = 0; i < std::min<qsizetype>(10, pairs.size()); ++i) {
            listed << QStringLiteral("%1 %2/s").arg(pairs.at(i).second).arg(pairs.at(i).first / elapsed, 0, 'f', 1);
        }
        std::printf("idle-wakeups: %s: %.1f wakeups/s, UI thread %.1f%% of a core | %s\n", label, taken.rate, taken.load,
                    listed.join(QStringLiteral(", ")).toLocal8Bit().constData());
        std::fflush(stdout);
        return taken;
    }
    double rateOf(const Measurement& taken, const char* className) const {
        qint64 sum = 0;
        for (auto it = taken.counts.constBegin(); it != taken.counts.constEnd(); ++it) {
            sum += it.key().startsWith(QLatin1String(className)) ? it.value() : 0;
        }
        return double(sum) / seconds;
    }
    void check(bool passed, const QString& text) {
        std::printf("idle-wakeups: %s %s\n", passed ? "ok  " : "FAIL", text.toLocal8Bit().constData());
        std::fflush(stdout);
        if (!passed) {
            failures << text;
        }
    }
};

// A media source "Sound" playing the file over and over, added as one step.
QString createSoundSource(CoreClient& client, const QString& file) {
    const QJsonArray commands = newSourceValues(client, QStringLiteral("tandra.media"), QStringLiteral("Sound"),
                                                {{"file", typedPath(file)}, {"loop", typedBool(true)}}, false, {});
    if (commands.isEmpty() || !client.transact(QObject::tr("Add sound"), commands)) {
        return {};
    }
    return commands.first().toObject().value("id").toString();
}

QString wakeupFigure(double value) {
    return QString::number(value, 'f', 1);
}

void runWakeups(WakeupsRun& run) {
    const Measurement shown = run.measure("shown");
    if (run.window) {
        run.window->showMinimized();
    }
    waitInLoop(300);
    const Measurement minimized = run.measure("minimized");
    if (run.window) {
        run.window->showNormal();
        run.window->raise();
    }
    run.counter->counts.clear();
    run.app->installEventFilter(run.counter);
    waitInLoop(500);
    run.app->removeEventFilter(run.counter);
    qint64 firstMeters = 0;
    for (auto it = run.counter->counts.constBegin(); it != run.counter->counts.constEnd(); ++it) {
        firstMeters += it.key().startsWith(QLatin1String("tandra::MixerPanel")) ? it.value() : 0;
    }
    const Measurement again = run.measure("shown again");

    const double meters = run.rateOf(shown, "tandra::MixerPanel");
    run.check(meters >= 20, QStringLiteral("shown, the meters poll at 30/s (%1/s)").arg(wakeupFigure(meters)));
    const double restingMeters = run.rateOf(minimized, "tandra::MixerPanel");
    run.check(restingMeters <= 1.5, QStringLiteral("minimized, the meters only look once a second (%1/s)").arg(wakeupFigure(restingMeters)));
    // By the dock's own class name: its timers' key is that name, namespace and all.
    const double chat = run.rateOf(minimized, chat::ChatDock::staticMetaObject.className());
    run.check(chat <= 1.5, QStringLiteral("minimized, chat is read once a second (%1/s)").arg(wakeupFigure(chat)));
    if (run.media) {
        const double preview = run.rateOf(shown, "tandra::PreviewWidget");
        run.check(preview >= 20, QStringLiteral("shown, a moving picture repaints the preview (%1/s)").arg(wakeupFigure(preview)));
        const double restingPreview = run.rateOf(minimized, "tandra::PreviewWidget");
        run.check(restingPreview <= 2.5,
                  QStringLiteral("minimized, the previews only look once a second (%1/s)").arg(wakeupFigure(restingPreview)));
        const double back = run.rateOf(again, "tandra::PreviewWidget");
        run.check(back >= 20, QStringLiteral("shown again, the preview repaints at the canvas rate (%1/s)").arg(wakeupFigure(back)));
    }
    run.check(shown.rate > 3 * minimized.rate, QStringLiteral("minimized, a third of the wakeups or fewer (%1/s against %2/s)")
                                                   .arg(wakeupFigure(minimized.rate), wakeupFigure(shown.rate)));
    run.check(firstMeters >= 10, QStringLiteral("shown again, the meters poll at once (%1 in the first half second)").arg(firstMeters));
    const double againMeters = run.rateOf(again, "tandra::MixerPanel");
    run.check(againMeters >= 20, QStringLiteral("shown again, the meters poll at 30/s (%1/s)").arg(wakeupFigure(againMeters)));
    const bool ok = run.failures.isEmpty();
    std::printf("idle-wakeups: %s\n", ok ? "ok" : "FAILED");
    std::fflush(stdout);
    endRun(ok ? 0 : 4);
}

}  // namespace

HookRow idleWakeupsHook() {
    HookRow row;
    row.name = QStringLiteral("--idle-wakeups");
    row.value = ValueKind::Flag;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.exitCodes = {0, 4, 9};
    row.arm = [](HookFrame& frame, const QString&) {
        auto run = std::make_shared<WakeupsRun>();
        run->app = frame.app;
        run->window = frame.window;
        const QString given = switchValue(frame.arguments, QStringLiteral("--idle-wakeups-seconds"));
        run->seconds = given.isEmpty() ? 5 : std::max(1, numberIn(given));
        const QString media = switchValue(frame.arguments, QStringLiteral("--idle-wakeups-media"));
        run->media = !media.isEmpty();
        bool added = !addCheckSource(*frame.client, "tandra.audio_input", QStringLiteral("Mic"), QStringLiteral("default")).isEmpty() &&
                     !addCheckSource(*frame.client, "tandra.audio_input", QStringLiteral("Desktop"), QStringLiteral("default")).isEmpty();
        if (added && run->media) {
            added = !createSoundSource(*frame.client, media).isEmpty();
        }
        if (!added) {
            QTimer::singleShot(0, frame.app, [] { endRun(9); });
            return;
        }
        run->counter = new Wakeups(frame.app);
        frame.window->resize(1440, 900);
        frame.window->show();
        QTimer::singleShot(2000, frame.app, [run] { runWakeups(*run); });
    };
    return row;
}

}  // namespace tandra::selftest
