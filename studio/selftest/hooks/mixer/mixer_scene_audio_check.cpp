#include "selftest/hooks/mixer/mixer_scene_audio_check.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <memory>

#include "core/core_client.h"
#include "mixer/mixer_panel.h"
#include "panels/rebuild_counts.h"
#include "selftest/harness/steps.h"
#include "selftest/hooks/mixer/check_sources.h"
#include "sources/new_source_values.h"

namespace tandra::selftest {
namespace {

struct SceneAudioRun {
    CoreClient* client = nullptr;
    QPointer<QWidget> window;
    QPointer<MixerPanel> mixer;
    QString folder;
    QString canvas;
    QString sceneB;
    QStringList failures;
    int rebuiltBefore = 0;
};

// One clip source with a layer in each of the scenes, as one step.
QString addMediaSource(CoreClient& client, const QString& name, const QStringList& scenes) {
    const QJsonArray built = newSourceValues(client, QStringLiteral("tandra.media"), name, {}, false, {});
    QString id;
    QJsonArray commands;
    for (const QJsonValue& value : built) {
        QJsonObject command = value.toObject();
        const QString cmd = command.value("cmd").toString();
        if (cmd == QLatin1String("create_source") && id.isEmpty()) {
            id = command.value("id").toString();
        }
        if (cmd != QLatin1String("add_item")) {
            commands << command;
            continue;
        }
        for (const QString& scene : scenes) {
            QJsonObject item = command.value("item").toObject();
            item.insert("id", CoreClient::newId());
            QJsonObject copy = command;
            copy.insert("item", item);
            copy.insert("scene", scene);
            commands << copy;
        }
    }
    client.transact(QObject::tr("Add %1").arg(name), commands);
    return id;
}

// The names of the check's sources the mixer's channels show, each once, sorted.
QStringList mixerRowNames(QWidget* mixer) {
    static const QStringList kNames{QStringLiteral("Clip A"), QStringLiteral("Clip B"), QStringLiteral("Mic")};
    QStringList names;
    if (mixer == nullptr) {
        return names;
    }
    for (QWidget* widget : mixer->findChildren<QWidget*>()) {
        const QString objectName = widget->objectName();
        if ((objectName != QLatin1String("MixerRow") && objectName != QLatin1String("MixerStrip")) || !widget->isVisibleTo(mixer)) {
            continue;
        }
        for (const QLabel* label : widget->findChildren<QLabel*>()) {
            if (kNames.contains(label->text())) {
                names << label->text();
            }
        }
    }
    names.removeDuplicates();
    names.sort(Qt::CaseSensitive);
    return names;
}

int mixerRebuilds() {
    return rebuildCounts().value(QString::fromLatin1(rebuildKeys::mixer), 0);
}

void expectRows(SceneAudioRun& run, const QStringList& wanted, const QString& where) {
    const QStringList rows = mixerRowNames(run.mixer);
    if (rows != wanted) {
        run.failures << where + rows.join(QStringLiteral(", "));
    }
}

void finishSceneAudio(SceneAudioRun& run) {
    expectRows(run, {QStringLiteral("Clip A"), QStringLiteral("Clip B"), QStringLiteral("Mic")}, QStringLiteral("All audio: "));
    if (run.failures.isEmpty()) {
        qInfo().noquote() << "mixer-scene-audio: ok";
        endRun(0);
        return;
    }
    qInfo().noquote() << QStringLiteral("mixer-scene-audio: FAIL\n  ") + run.failures.join(QStringLiteral("\n  "));
    endRun(11);
}

void afterSwitch(const std::shared_ptr<SceneAudioRun>& run, QApplication* app) {
    expectRows(*run, {QStringLiteral("Clip B"), QStringLiteral("Mic")}, QStringLiteral("on Scene B: "));
    const int rebuilt = mixerRebuilds() - run->rebuiltBefore;
    if (rebuilt != 0) {
        run->failures << QStringLiteral("the mixer was made again %1 time(s) on the switch").arg(rebuilt);
    }
    savePicture(run->window, QDir(run->folder).filePath(QStringLiteral("scene-b.png")));
    QSettings().setValue(QStringLiteral("mixer/show"), QStringLiteral("all"));
    if (run->mixer) {
        run->mixer->refresh();
    }
    QTimer::singleShot(300, app, [run] { finishSceneAudio(*run); });
}

void beforeSwitch(const std::shared_ptr<SceneAudioRun>& run, QApplication* app) {
    expectRows(*run, {QStringLiteral("Clip A"), QStringLiteral("Mic")}, QStringLiteral("on Scene A: "));
    savePicture(run->window, QDir(run->folder).filePath(QStringLiteral("scene-a.png")));
    run->rebuiltBefore = mixerRebuilds();
    run->client->transact(QObject::tr("Switch"),
                          QJsonArray{QJsonObject{{"cmd", "set_program"}, {"canvas", run->canvas}, {"scene", run->sceneB}}});
    QTimer::singleShot(800, app, [run, app] { afterSwitch(run, app); });
}

}  // namespace

HookRow mixerSceneAudioHook() {
    HookRow row;
    row.name = QStringLiteral("--mixer-scene-audio");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.exitCodes = {0, 11};
    row.arm = [](HookFrame& frame, const QString& folder) {
        QDir().mkpath(folder);
        CoreClient& client = *frame.client;
        auto run = std::make_shared<SceneAudioRun>();
        run->client = frame.client;
        run->window = frame.window;
        run->folder = folder;
        run->canvas = client.readers().mainCanvas().value("id").toString();
        const QString sceneA = client.readers().programScene();
        run->sceneB = CoreClient::newId();
        client.transact(QObject::tr("Rename"), QJsonArray{QJsonObject{{"cmd", "rename"}, {"id", sceneA}, {"name", "Scene A"}}});
        client.transact(QObject::tr("Add scene"),
                        QJsonArray{QJsonObject{{"cmd", "create_scene"}, {"id", run->sceneB}, {"name", "Scene B"}}});
        addMediaSource(client, QStringLiteral("Clip A"), {sceneA});
        addMediaSource(client, QStringLiteral("Clip B"), {run->sceneB});
        addMediaSource(client, QStringLiteral("Mic"), {sceneA, run->sceneB});
        QSettings().remove(QStringLiteral("mixer/show"));
        run->mixer = frame.window->findChild<MixerPanel*>();
        if (!run->mixer) {
            QTimer::singleShot(0, frame.app, [] { endRun(11); });
            return;
        }
        run->mixer->refresh();
        raisePanel(frame, QStringLiteral("tandra.mixer"));
        QTimer::singleShot(1500, frame.app, [run, app = frame.app] { beforeSwitch(run, app); });
    };
    return row;
}

}  // namespace tandra::selftest
