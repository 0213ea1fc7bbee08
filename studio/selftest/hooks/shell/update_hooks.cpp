#include "selftest/hooks/shell/update_hooks.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "diagnostics/updates/flatpak_update.h"
#include "diagnostics/updates/update_controller.h"
#include "diagnostics/updates/updates_settings_dialog.h"
#include "selftest/harness/picture_exits.h"
#include "selftest/harness/report.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"

namespace tandra::selftest {
namespace {

const QString kFlatpakInfo = QStringLiteral("/.flatpak-info");
constexpr int kSettledPollMs = 50;
// About half a minute of a check that never ends: the dialog is pictured as it is then.
constexpr int kSettledPollTicks = 600;
constexpr int kSettledPictureMs = 300;

// What the sandbox says of the install it runs from; empty outside one.
QString flatpakInstance(const char* key) {
    if (!QFile::exists(kFlatpakInfo)) {
        return {};
    }
    const QSettings info(kFlatpakInfo, QSettings::IniFormat);
    return info.value(QStringLiteral("Instance/") + QLatin1String(key)).toString();
}

int runFlatpakUpdate(const Launch& launch, const QString& branch) {
    const auto print = launch.report ? launch.report : std::function<void(const QString&)>(reportLine);
    FlatpakUpdate update(qApp);
    print(QStringLiteral("flatpak-update: inside=%1 branch=%2 installation=%3")
              .arg(isFlatpakInstall() ? 1 : 0)
              .arg(flatpakInstance("branch").isEmpty() ? branch : flatpakInstance("branch"),
                   flatpakInstance("instance-path")));
    followFlatpakUpdate(update, hasSwitch(launch.arguments, QStringLiteral("--restart")), print,
                        [](int code) { QCoreApplication::exit(code); });
    QTimer::singleShot(0, &update, [&update, branch] { update.start(branch); });
    return QCoreApplication::exec();
}

HookRow flatpakUpdateRow() {
    HookRow row;
    row.name = QStringLiteral("--flatpak-update-selftest");
    row.value = ValueKind::Text;
    row.run = RunKind::Early;
    row.exitCodes = {0, 1};
    row.runEarly = runFlatpakUpdate;
    return row;
}

HookRow quitForUpdateRow() {
    HookRow row;
    row.name = QStringLiteral("--quit-for-update-after");
    row.value = ValueKind::Number;
    row.run = RunKind::Normal;
    row.needsTestHooks = true;
    row.exitCodes = {0, 2};
    row.arm = [](HookFrame& frame, const QString&) {
        if (frame.window == nullptr) {
            return;
        }
        const int ms = switchNumber(frame.arguments, QStringLiteral("--quit-for-update-after"));
        QTimer::singleShot(ms, frame.window, [window = frame.window] {
            // The window's own controller: it runs the quit an installed update asks for.
            if (auto* updates = window->findChild<UpdateController*>()) {
                updates->quitForUpdate();
            } else {
                UpdateController::beginUpdateQuit();
            }
        });
    };
    return row;
}

HookRow updatesSettingsRow() {
    HookRow row;
    row.name = QStringLiteral("--updates-settings");
    row.value = ValueKind::Flag;
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3};
    row.arm = [](HookFrame& frame, const QString&) {
        auto* updates = frame.window != nullptr ? frame.window->findChild<UpdateController*>() : nullptr;
        if (updates == nullptr) {
            QTimer::singleShot(0, frame.app, [] { endRun(3); });
            return;
        }
        auto* dialog = new UpdatesSettingsDialog(updates, frame.window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        if (!hasSwitch(frame.arguments, QStringLiteral("--no-update-check"))) {
            updates->check(true);
        }
        auto* poll = new QTimer(frame.app);
        poll->setInterval(kSettledPollMs);
        auto ticks = std::make_shared<int>(0);
        const QPointer<QWidget> shown(dialog);
        QObject::connect(poll, &QTimer::timeout, poll,
                         [poll, ticks, shown, updates = QPointer<UpdateController>(updates), path = frame.picturePath] {
                             const bool checking = updates && updates->status().value("state").toString() ==
                                                                  QLatin1String("checking");
                             if (checking && ++*ticks < kSettledPollTicks) {
                                 return;
                             }
                             poll->stop();
                             poll->deleteLater();
                             QTimer::singleShot(kSettledPictureMs, qApp, [shown, path] {
                                 endRun(saveGuardedPictureAndExit(shown, path));
                             });
                         });
        poll->start();
    };
    return row;
}

}  // namespace

QString flatpakProgressLine(const QString& message, int progress) {
    return progress < 0 ? message : QStringLiteral("%1 %2%").arg(message).arg(progress / 10 * 10);
}

void followFlatpakUpdate(FlatpakUpdate& update, bool restart, std::function<void(const QString& line)> print,
                         std::function<void(int code)> end) {
    auto last = std::make_shared<QString>();
    QObject::connect(&update, &FlatpakUpdate::changed, &update,
                     [&update, restart, print = std::move(print), end = std::move(end), last] {
                         const QString line = flatpakProgressLine(update.message(), update.progress());
                         if (line != *last) {
                             *last = line;
                             print(QStringLiteral("flatpak-update: ") + line);
                         }
                         if (update.state() == FlatpakUpdate::Failed) {
                             end(1);
                         } else if (update.state() == FlatpakUpdate::Finished) {
                             if (!restart) {
                                 end(0);
                                 return;
                             }
                             QString why;
                             if (!update.restartIntoUpdate(&why)) {
                                 print(QStringLiteral("flatpak-update: ") + why);
                                 end(1);
                             }
                         }
                     });
}

std::vector<HookRow> updateHooks() {
    return {flatpakUpdateRow(), quitForUpdateRow(), updatesSettingsRow()};
}

}  // namespace tandra::selftest
