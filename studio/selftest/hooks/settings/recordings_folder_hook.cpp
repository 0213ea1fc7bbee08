#include "selftest/hooks/settings/recordings_folder_hook.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTimer>
#include <QWidget>

#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "selftest/harness/report.h"
#include "selftest/harness/routines.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "selftest/harness/worker_threads.h"
#include "settings/folders_dialog.h"
#include "sources/new_source_values.h"
#include "sources/source_names.h"
#include "window/live/live_control.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

const QString kMediaFolderKey = QStringLiteral("output/media_folder");
// 100 ms each.
constexpr int kPreviewWaits = 150;

struct FolderChecks {
    QStringList passed;
    QStringList failed;
    void record(bool held, const QString& label) { (held ? passed : failed) << label; }
};

bool sameFolder(const QString& a, const QString& b) {
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

// The first path of the program picture's answer, or its error text.
QString takeScreenshot(MainWindow& main) {
    TandraRenderer* renderer = main.renderer();
    if (renderer == nullptr) {
        return QStringLiteral("no GPU preview");
    }
    const ProgramShot shot{[renderer](const char* request) { return core_take_screenshot(renderer, request); },
                           [](char* text) { core_free_string(text); }};
    const QJsonObject answer = QJsonDocument::fromJson(takeProgramShot(shot)).object();
    const QJsonArray paths = answer.value("paths").toArray();
    return paths.isEmpty() ? answer.value("error").toString() : paths.first().toString();
}

QString takeScreenshotWhenReady(MainWindow& main) {
    QString answer = takeScreenshot(main);
    for (int tries = 0; tries < 100 && answer.contains("still starting"); ++tries) {
        pumpFor(100);
        answer = takeScreenshot(main);
    }
    return answer;
}

void recordingsFolderCheck(MainWindow& main, CoreClient& core, const QString& folder) {
    const QDir test(folder);
    const QString first = test.filePath("first");
    const QString second = test.filePath("second");
    const QString third = test.filePath("third");
    const QString locked = test.filePath("locked");
    FolderChecks checks;

    for (int waits = 0; waits < kPreviewWaits && main.renderer() == nullptr; ++waits) {
        pumpFor(100);
    }
    pumpFor(500);
    checks.record(main.renderer() != nullptr, QStringLiteral("GPU preview running"));
    checks.record(sameFolder(CoreClient::mediaFolder(), first),
                  QStringLiteral("folder from the settings file: %1").arg(CoreClient::mediaFolder()));

    const StateReaders& state = core.readers();
    core.transact(QStringLiteral("Add color"), newSourceValues(core, QStringLiteral("tandra.color"),
                                                               uniqueName(state, QStringLiteral("Color")), {},
                                                               false, {state.editScene()}));
    const QString shot = takeScreenshotWhenReady(main);
    checks.record(sameFolder(QFileInfo(shot).absolutePath(), first) && QFileInfo::exists(shot),
                  QStringLiteral("screenshot in first: %1").arg(shot));

    QDir().mkpath(locked);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    const QString refusal = core.setMediaFolder(locked);
    checks.record(!refusal.isEmpty() && sameFolder(CoreClient::mediaFolder(), first),
                  QStringLiteral("unwritable refused: %1").arg(refusal));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString madeAnswer = core.setMediaFolder(second);
    checks.record(madeAnswer.isEmpty() && sameFolder(CoreClient::mediaFolder(), second),
                  QStringLiteral("second chosen (made)"));
    const QString nextShot = takeScreenshotWhenReady(main);
    checks.record(sameFolder(QFileInfo(nextShot).absolutePath(), second),
                  QStringLiteral("next screenshot in second: %1").arg(nextShot));

    LiveControl* live = main.live();
    live->toggleRecording(true);
    pumpFor(1500);
    checks.record(core.setMediaFolder(third).isEmpty(), QStringLiteral("third chosen mid-recording"));
    pumpFor(1500);
    live->toggleRecording(false);
    pumpFor(1500);
    const QStringList inSecond = listMatchingFiles(QDir(second), QStringLiteral("Tandra *.mp4"));
    const QStringList inThird = listMatchingFiles(QDir(third), QStringLiteral("Tandra *.mp4"));
    checks.record(inSecond.size() == 1 && inThird.isEmpty() && QFileInfo(QDir(second).filePath(inSecond.value(0))).size() > 0,
                  QStringLiteral("recording stayed in second: %1 (third has %2)")
                      .arg(inSecond.join(", "))
                      .arg(inThird.size()));

    live->toggleReplay(true);
    pumpFor(5000);
    live->saveReplay();
    QStringList replays;
    for (int tries = 0; tries < 100; ++tries) {
        replays = listMatchingFiles(QDir(third), QStringLiteral("Replay*.mp4"));
        if (!replays.isEmpty()) {
            break;
        }
        pumpFor(100);
    }
    live->toggleReplay(false);
    checks.record(!replays.isEmpty(), QStringLiteral("replay saved in third: %1").arg(replays.join(", ")));

    {
        FoldersDialog dialog(core, &main);
        dialog.resize(720, 560);
        dialog.show();
        pumpFor(300);
        checks.record(savePicture(&dialog, test.filePath("folders.png")), QStringLiteral("folders.png"));
    }

    QTimer::singleShot(0, &main, [live] { live->recordingSettings(); });
    QTimer::singleShot(600, qApp, [test] {
        if (QWidget* open = QApplication::activeModalWidget()) {
            savePicture(open, test.filePath("recording.png"));
            open->close();
        }
    });
    pumpFor(1200);
    checks.record(QFileInfo::exists(test.filePath("recording.png")), QStringLiteral("recording.png"));

    const QString resetAnswer = core.setMediaFolder(QString());
    checks.record(resetAnswer.isEmpty() && sameFolder(CoreClient::mediaFolder(), CoreClient::defaultMediaFolder()) &&
                      !QSettings().contains(kMediaFolderKey),
                  QStringLiteral("reset to default"));

    const bool ok = checks.failed.isEmpty();
    reportLine(QStringLiteral("recordings-folder: %1 %2")
                   .arg(ok ? QStringLiteral("ok") : QStringLiteral("FAIL"), (ok ? checks.passed : checks.failed).join("; ")));
    endRun(ok ? 0 : 6);
}

}  // namespace

QStringList listMatchingFiles(const QDir& folder, const QString& pattern) {
    return folder.entryList({pattern}, QDir::Files, QDir::Name);
}

HookRow recordingsFolderHook() {
    HookRow row;
    row.name = QStringLiteral("--recordings-folder");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.exitCodes = {0, 6};
    row.arm = [](HookFrame& frame, const QString& folder) {
        // The folder and encoder the run starts with. The folder goes in through the studio's own
        // setter, so that the preview's screenshots follow it as they follow a user's choice.
        frame.client->setMediaFolder(QDir(folder).filePath("first"));
        QSettings settings;
        if (hasSwitch(frame.arguments, QStringLiteral("--recording-hardware"))) {
            settings.remove(QStringLiteral("recording/encoder"));
        } else {
            settings.setValue(QStringLiteral("recording/encoder"), QStringLiteral("x264"));
        }
        settings.sync();
        MainWindow* main = frame.main;
        CoreClient* core = frame.client;
        frame.window->show();
        QTimer::singleShot(0, frame.window, [main, core, folder] {
            if (main == nullptr) {
                endRun(6);
                return;
            }
            recordingsFolderCheck(*main, *core, folder);
        });
    };
    return row;
}

}  // namespace tandra::selftest
