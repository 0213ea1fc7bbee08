#include "diagnostics/updates/flatpak_update.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QFileInfo>
#include <QRandomGenerator>

#include <unistd.h>

#include "diagnostics/single_instance.h"

namespace tandra {
namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Flatpak");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/Flatpak");
const QString kMonitorInterface = QStringLiteral("org.freedesktop.portal.Flatpak.UpdateMonitor");
// Spawn's flag: the newest installed version of the app, not the running one.
constexpr uint kSpawnLatestVersion = 2;

}  // namespace

bool isFlatpakInstall() { return QFileInfo::exists(QStringLiteral("/.flatpak-info")); }

FlatpakUpdate::FlatpakUpdate(QObject* parent, QDBusConnection bus)
    : QObject(parent), bus_(std::move(bus)) {}

void FlatpakUpdate::start(const QString& channel) {
    Q_UNUSED(channel);
    if (state_ == Running) {
        return;
    }
    state_ = Running;
    progress_ = -1;
    installed_ = false;
    message_ = tr("Checking for the update…");
    emit changed();
    // Without a session bus no answer would ever come: say so at once.
    if (!bus_.isConnected()) {
        const QString why = bus_.lastError().message();
        finish(Failed,
               tr("Studio couldn't ask Flatpak for the update (%1).")
                   .arg(why.isEmpty() ? tr("no D-Bus session") : why),
               false);
        return;
    }
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"),
                   QStringLiteral("tandra%1").arg(QRandomGenerator::global()->generate()));
    QDBusMessage create =
        QDBusMessage::createMethodCall(kPortal, kPortalPath, kPortal, QStringLiteral("CreateUpdateMonitor"));
    create << options;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(create), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> made = *call;
        if (made.isError()) {
            finish(Failed, tr("Studio couldn't ask Flatpak for the update (%1).").arg(made.error().message()),
                   false);
            return;
        }
        monitor_ = made.value().path();
        bus_.connect(kPortal, monitor_, kMonitorInterface, QStringLiteral("Progress"), this,
                     SLOT(onProgress(QVariantMap)));
        QDBusMessage update = QDBusMessage::createMethodCall(kPortal, monitor_, kMonitorInterface,
                                                             QStringLiteral("Update"));
        update << QString() << QVariantMap();
        auto* asked = new QDBusPendingCallWatcher(bus_.asyncCall(update), this);
        connect(asked, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* reply) {
            reply->deleteLater();
            if (reply->isError() && state_ == Running) {
                finish(Failed, tr("Flatpak couldn't update Studio (%1).").arg(reply->error().message()),
                       false);
            }
        });
    });
}

void FlatpakUpdate::onProgress(const QVariantMap& info) {
    if (state_ != Running) {
        return;
    }
    const uint status = info.value(QStringLiteral("status")).toUInt();
    if (status == 1) {
        finish(Finished, tr("This copy is already the newest build."), false);
        return;
    }
    if (status == 2) {
        finish(Finished, tr("Installed. Restart Studio to use the new version."), true);
        return;
    }
    if (status == 3) {
        const QString said = info.value(QStringLiteral("error_message")).toString();
        finish(Failed, said.isEmpty() ? tr("Flatpak couldn't update Studio.") : said, false);
        return;
    }
    progress_ = info.contains(QStringLiteral("progress"))
                    ? static_cast<int>(info.value(QStringLiteral("progress")).toUInt())
                    : -1;
    const uint ops = info.value(QStringLiteral("n_ops")).toUInt();
    message_ = ops > 1 ? tr("Installing the update (step %1 of %2)…")
                             .arg(info.value(QStringLiteral("op")).toUInt() + 1)
                             .arg(ops)
                       : tr("Installing the update…");
    emit changed();
}

void FlatpakUpdate::finish(State state, const QString& message, bool installed) {
    state_ = state;
    message_ = message;
    installed_ = installed;
    progress_ = -1;
    closeMonitor();
    emit changed();
}

void FlatpakUpdate::closeMonitor() {
    if (monitor_.isEmpty()) {
        return;
    }
    bus_.disconnect(kPortal, monitor_, kMonitorInterface, QStringLiteral("Progress"), this,
                    SLOT(onProgress(QVariantMap)));
    bus_.asyncCall(QDBusMessage::createMethodCall(kPortal, monitor_, kMonitorInterface,
                                                  QStringLiteral("Close")));
    monitor_.clear();
}

bool FlatpakUpdate::restartIntoUpdate(QString* why) {
    static const bool registered = [] {
        qDBusRegisterMetaType<QMap<uint, QDBusUnixFileDescriptor>>();
        qDBusRegisterMetaType<QMap<QString, QString>>();
        qDBusRegisterMetaType<QList<QByteArray>>();
        return true;
    }();
    Q_UNUSED(registered);
    QDBusMessage spawn =
        QDBusMessage::createMethodCall(kPortal, kPortalPath, kPortal, QStringLiteral("Spawn"));
    QByteArray folder = QFile::encodeName(QCoreApplication::applicationDirPath());
    folder.append('\0');
    QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    program.append('\0');
    spawn << folder << QVariant::fromValue(QList<QByteArray>{program})
          << QVariant::fromValue(QMap<uint, QDBusUnixFileDescriptor>())
          << QVariant::fromValue(QMap<QString, QString>()) << kSpawnLatestVersion << QVariantMap();
    // The new build must not hand its start back to this studio, which answers until its quit
    // ends. (Its process ids are the sandbox's own, so it can't be told which one to wait for.)
    const bool wasListening = single::stopTakingLaunches();
    // The window's events go on while the portal answers.
    const QDBusMessage answer = bus_.call(spawn, QDBus::BlockWithGui, 20000);
    if (answer.type() == QDBusMessage::ErrorMessage) {
        if (wasListening) {
            single::takeLaunchesAgain();
        }
        qWarning("update: Flatpak couldn't start the new build: %s",
                 qUtf8Printable(answer.errorMessage()));
        if (why != nullptr) {
            *why = QCoreApplication::translate(
                "UpdateController",
                "The update is installed, but Studio couldn't start it. Open Tandra Studio again.");
        }
        return false;
    }
    return true;
}

}  // namespace tandra
