#include "selftest/hooks/live/end_stream_hook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

#include "selftest/harness/routines.h"
#include "selftest/harness/steps.h"
#include "window/live/destinations.h"
#include "window/live/end_stream_dialog.h"
#include "window/live/live_control.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kEndStreamStartMs = 4000;
constexpr int kEndStreamGoLiveMs = 45000;
constexpr int kEndStreamEndMs = 20000;
constexpr int kEndStreamSliceMs = 20;
constexpr int kEndStreamWatchMs = 100;
constexpr int kEndStreamHandOverMs = 300;
constexpr int kEndStreamQuestionTicks = 20;
constexpr int kEndStreamTooFewPorts = 5;
constexpr int kEndStreamFailed = 6;

// The settings the run writes, put back as they were when it ends.
const char* const kEndStreamKeptSettings[] = {"destinations/platforms", "destinations/on", "raid/askOnEnd"};

struct EndStreamRun {
    QStringList keys;
    QStringList passed;
    QStringList failed;
    QPointer<MainWindow> main;
    QString picture;
    // What the last dialog handler found.
    QString step;
    // A question box came up after the end-stream window was answered.
    bool asked = false;
    QList<std::pair<QString, QVariant>> kept;

    LiveControl& live() const { return *main->live(); }

    void record(bool condition, const QString& label) {
        (condition ? passed : failed).append(label);
        qInfo().noquote() << QStringLiteral("end-stream-test: %1 %2")
                                 .arg(condition ? QStringLiteral("ok  ") : QStringLiteral("FAIL"), label);
    }
    QString sending() const { return live().sendingKeys().join(QLatin1Char(',')); }
    bool liveWithAll(const QStringList& asked) const {
        return live().isLive() && !live().isStarting() && live().sendingKeys().size() == asked.size();
    }
    bool streamEnded() const { return live().liveStatus().isEmpty() && !live().isLiveOrStarting(); }
    bool waitStreamEnded() const {
        return waitForCondition([this] { return streamEnded(); }, kEndStreamEndMs, kEndStreamSliceMs);
    }
    bool goLiveTo(const QStringList& on) {
        QSettings().setValue(QStringLiteral("destinations/on"), on);
        live().startLive(live().destinationsToStart(), {});
        return waitForCondition([this, on] { return liveWithAll(on); }, kEndStreamGoLiveMs, kEndStreamSliceMs);
    }
};

using EndStreamRunPtr = std::shared_ptr<EndStreamRun>;
using EndStreamHandler = std::function<void(QWidget*)>;

// Hands the next visible modal widget to the handler 300 ms after it shows; no time limit.
void watchNextEndStreamModal(EndStreamHandler handler) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(kEndStreamWatchMs);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, handler = std::move(handler)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        const QPointer<QWidget> found(modal);
        QTimer::singleShot(kEndStreamHandOverMs, modal, [found, handler] {
            if (found) {
                handler(found);
            }
        });
    });
    timer->start();
}

// For about two seconds every question box is noted and turned down.
void rejectEndStreamQuestions(const EndStreamRunPtr& run) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(kEndStreamWatchMs);
    auto ticks = std::make_shared<int>(kEndStreamQuestionTicks);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, ticks, run] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            run->asked = true;
            box->reject();
        }
        if (--*ticks <= 0) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// The end-stream window, or the step text naming what came instead (which is closed).
EndStreamDialog* endStreamStep(const EndStreamRunPtr& run, QWidget* widget) {
    auto* dialog = qobject_cast<EndStreamDialog*>(widget);
    if (dialog == nullptr) {
        run->step = QStringLiteral("not the step: %1").arg(QString::fromLatin1(widget->metaObject()->className()));
        widget->close();
    }
    return dialog;
}

qsizetype endStreamRows(const EndStreamDialog* dialog) {
    return dialog->findChildren<QCheckBox*>(QStringLiteral("EndStreamTick")).size();
}

EndStreamHandler endOneOfThree(const EndStreamRunPtr& run) {
    return [run](QWidget* widget) {
        EndStreamDialog* dialog = endStreamStep(run, widget);
        if (dialog == nullptr) {
            return;
        }
        const QString before = dialog->endButton()->text();
        if (!run->picture.isEmpty()) {
            savePicture(dialog, QFileInfo(run->picture).dir().filePath(QStringLiteral("end-stream-step-three.png")));
        }
        dialog->setTicked(run->keys.at(1), false);
        dialog->setTicked(run->keys.at(2), false);
        run->step = QStringLiteral("rows %1, \"%2\" then \"%3\"")
                        .arg(endStreamRows(dialog))
                        .arg(before, dialog->endButton()->text());
        dialog->endButton()->click();
    };
}

EndStreamHandler endAllRemaining(const EndStreamRunPtr& run) {
    return [run](QWidget* widget) {
        EndStreamDialog* dialog = endStreamStep(run, widget);
        if (dialog == nullptr) {
            return;
        }
        run->step = QStringLiteral("rows %1, ticked %2, \"%3\"")
                        .arg(endStreamRows(dialog))
                        .arg(dialog->tickedKeys().size())
                        .arg(dialog->endButton()->text());
        QTimer::singleShot(0, qApp, [run] { rejectEndStreamQuestions(run); });
        dialog->endButton()->click();
    };
}

EndStreamHandler endPlainQuestion(const EndStreamRunPtr& run) {
    return [run](QWidget* widget) {
        if (qobject_cast<EndStreamDialog*>(widget) != nullptr) {
            run->step = QStringLiteral("the step (shouldn't be)");
            widget->close();
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr) {
            run->step = QStringLiteral("something else: %1").arg(QString::fromLatin1(widget->metaObject()->className()));
            widget->close();
            return;
        }
        run->step = box->windowTitle();
        if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
            yes->click();
        } else {
            box->close();
        }
    };
}

EndStreamHandler endTurnedOff(const EndStreamRunPtr& run) {
    return [run](QWidget* widget) {
        EndStreamDialog* dialog = endStreamStep(run, widget);
        if (dialog == nullptr) {
            return;
        }
        run->step = QStringLiteral("ticked %1, \"%2\"")
                        .arg(dialog->tickedKeys().join(QLatin1Char(',')), dialog->endButton()->text());
        dialog->endButton()->click();
    };
}

void endStreamWith(const EndStreamRunPtr& run, EndStreamHandler handler) {
    watchNextEndStreamModal(std::move(handler));
    run->live().askEndStream({});
}

void finishEndStream(const EndStreamRunPtr& run) {
    const qsizetype failures = run->failed.size();
    qInfo().noquote() << QStringLiteral("end-stream-test: %1 (%2 checks, %3 failed)")
                             .arg(failures > 0 ? QStringLiteral("FAIL") : QStringLiteral("ok"))
                             .arg(run->passed.size() + failures)
                             .arg(failures);
    if (!run->picture.isEmpty()) {
        savePicture(run->main, run->picture);
    }
    QSettings settings;
    for (const auto& [key, value] : run->kept) {
        if (value.isValid()) {
            settings.setValue(key, value);
        } else {
            settings.remove(key);
        }
    }
    endRun(failures > 0 ? kEndStreamFailed : 0);
}

void endStreamScript(const EndStreamRunPtr& run) {
    const QStringList& keys = run->keys;
    LiveControl& live = run->live();

    const bool three = run->goLiveTo(keys);
    run->record(three, QStringLiteral("live to three local servers (%1)").arg(run->sending()));

    run->step.clear();
    endStreamWith(run, endOneOfThree(run));
    run->record(run->step == QStringLiteral("rows 3, \"End stream\" then \"End 1 of 3\""),
                QStringLiteral("partial: the step %1").arg(run->step));
    const QStringList goingOut = live.sendingKeys();
    run->record(goingOut == keys.mid(1, 2),
                QStringLiteral("partial: Server A gone from what's going out at once (%1)").arg(goingOut.join(QLatin1Char(','))));
    pumpFor(6000);
    QStringList ids;
    for (const QJsonValue& canvas : live.liveStatus().value(QStringLiteral("canvases")).toArray()) {
        ids.append(canvas.toObject().value(QStringLiteral("destination_id")).toString());
    }
    std::sort(ids.begin(), ids.end());
    run->record(live.isLive() && ids == QStringList{QStringLiteral("es1"), QStringLiteral("es2")},
                QStringLiteral("partial: still live to B and C only (%1)").arg(ids.join(QLatin1Char(','))));

    run->step.clear();
    run->asked = false;
    endStreamWith(run, endAllRemaining(run));
    run->record(run->step == QStringLiteral("rows 2, ticked 2, \"End stream\""),
                QStringLiteral("all: the step %1").arg(run->step));
    run->record(run->waitStreamEnded(), QStringLiteral("all: the stream ended"));
    pumpFor(2500);
    run->record(!run->asked, QStringLiteral("all: no second \"End the stream?\" after the step"));

    run->record(run->goLiveTo(keys.mid(0, 1)), QStringLiteral("live to one"));
    run->step.clear();
    endStreamWith(run, endPlainQuestion(run));
    run->record(run->step == QCoreApplication::translate("tandra::LiveControl", "End the stream?"),
                QStringLiteral("one: no step, the question as before (%1)").arg(run->step));
    run->record(run->waitStreamEnded(), QStringLiteral("one: Yes ended the stream"));

    pumpFor(2500);
    run->record(run->goLiveTo(keys.mid(0, 2)), QStringLiteral("live to two"));
    run->step.clear();
    watchNextEndStreamModal(endTurnedOff(run));
    QSettings().setValue(QStringLiteral("destinations/on"), keys.mid(0, 1));
    live.destinationsToggledWhileLive(keys.mid(0, 2));
    run->record(run->step == QStringLiteral("ticked %1, \"End 1 of 2\"").arg(keys.at(1)),
                QStringLiteral("turned off: the step %1").arg(run->step));
    pumpFor(5000);
    run->record(live.isLive() && live.sendingKeys() == keys.mid(0, 1),
                QStringLiteral("turned off: Server B stopped, Server A goes on (%1)").arg(run->sending()));

    live.stopLive(false);
    run->record(run->waitStreamEnded(), QStringLiteral("the end"));
    finishEndStream(run);
}

void armEndStream(HookFrame& frame, const QString& value) {
    const QStringList ports = endStreamPorts(value);
    if (ports.size() < 3 || frame.main == nullptr) {
        QTimer::singleShot(0, qApp, [] { endRun(kEndStreamTooFewPorts); });
        return;
    }
    auto run = std::make_shared<EndStreamRun>();
    run->main = frame.main;
    run->picture = frame.picturePath;
    QSettings settings;
    for (const char* key : kEndStreamKeptSettings) {
        const QString name = QString::fromLatin1(key);
        run->kept.append({name, settings.contains(name) ? settings.value(name) : QVariant()});
    }
    QJsonArray records;
    const QStringList names{QStringLiteral("Server A"), QStringLiteral("Server B"), QStringLiteral("Server C")};
    for (int i = 0; i < 3; ++i) {
        const QString id = QStringLiteral("es%1").arg(i);
        run->keys.append(QStringLiteral("platform:") + id);
        records.append(QJsonObject{{"id", id},
                                   {"platform", "custom"},
                                   {"name", names.at(i)},
                                   {"server", QStringLiteral("rtmp://127.0.0.1:%1/live/%2").arg(ports.at(i)).arg(i)},
                                   {"canvas", "main"}});
    }
    destinations::storeSavedPlatforms(records);
    settings.setValue(QStringLiteral("raid/askOnEnd"), true);
    frame.main->show();
    QTimer::singleShot(kEndStreamStartMs, frame.main, [run] { endStreamScript(run); });
}

HookRow endStreamRow(RunKind kind) {
    HookRow row;
    row.name = QStringLiteral("--end-stream-test");
    row.value = ValueKind::Fields;
    row.run = kind;
    // It goes live on the collection of the run, never on the user's own.
    row.editsCollection = true;
    row.exitCodes = {0, kEndStreamTooFewPorts, kEndStreamFailed};
    row.arm = armEndStream;
    return row;
}

}  // namespace

QStringList endStreamPorts(const QString& value) {
    return value.split(QLatin1Char(','), Qt::SkipEmptyParts).mid(0, 3);
}

std::vector<HookRow> endStreamHooks() {
    return {endStreamRow(RunKind::Picture), endStreamRow(RunKind::Normal)};
}

}  // namespace tandra::selftest
