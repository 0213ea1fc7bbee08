#include "diagnostics/updates/update_controller.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include "diagnostics/quit_watchdog.h"
#include "diagnostics/shutdown.h"
#include "diagnostics/updates/flatpak_update.h"
#include "diagnostics/updates/update_dialog.h"
#include "diagnostics/updates/update_texts.h"

namespace tandra {
namespace {

bool gSnapshotMode = false;

const QString kAutomatic = QStringLiteral("updates/automatic");
const QString kChannel = QStringLiteral("updates/channel");
const QString kInternalAllowed = QStringLiteral("updates/internal_allowed");
const QString kSkipped = QStringLiteral("updates/skipped");
const QString kRemindAfter = QStringLiteral("updates/remind_after_ms");
const QString kLastChecked = QStringLiteral("updates/last_checked_ms");

QString sequenceKey(const QString& channel) { return QStringLiteral("updates/sequence/") + channel; }

bool failedRequest(const QJsonObject& answer) {
    return answer.contains(QLatin1String("error")) && !answer.contains(QLatin1String("state"));
}

qint64 wholeNumber(const QJsonValue& value) { return value.toInteger(0); }

}  // namespace

UpdateController::UpdateController(QWidget* parentWindow, UpdaterCalls calls)
    : QObject(parentWindow),
      parentWindow_(parentWindow),
      calls_(std::move(calls)),
      pollTimer_(new QTimer(this)),
      periodicTimer_(new QTimer(this)),
      firstCheckTimer_(new QTimer(this)),
      sheetMaker_([](UpdateController* controller, QWidget* parent) {
          return new UpdateDialog(controller, parent);
      }),
      nowMs_([] { return QDateTime::currentMSecsSinceEpoch(); }) {
    pollTimer_->setInterval(kPollMs);
    connect(pollTimer_, &QTimer::timeout, this, &UpdateController::poll);
    periodicTimer_->setInterval(kPeriodicMs);
    connect(periodicTimer_, &QTimer::timeout, this, &UpdateController::periodicCheck);
    firstCheckTimer_->setSingleShot(true);
    firstCheckTimer_->setInterval(kFirstCheckMs);
    connect(firstCheckTimer_, &QTimer::timeout, this, &UpdateController::automaticCheck);
    if (isFlatpakInstall()) {
        setFlatpak(new FlatpakUpdate(nullptr));
    }
}

void UpdateController::setSnapshotMode(bool on) { gSnapshotMode = on; }
bool UpdateController::snapshotMode() { return gSnapshotMode; }

void UpdateController::setFlatpak(FlatpakUpdate* flatpak) {
    delete flatpak_;
    flatpak_ = flatpak;
    if (flatpak_ != nullptr) {
        flatpak_->setParent(this);
        connect(flatpak_, &FlatpakUpdate::changed, this, [this] { emit statusChanged(status_); });
    }
}

void UpdateController::start() {
    internalAllowed_ = QSettings().value(kInternalAllowed, false).toBool();
    configure();
    if (!gSnapshotMode && (storedChannel() == QLatin1String("internal") || internalAllowed_)) {
        refreshEntitlement();
    }
    pollTimer_->start();
    if (automatic() && !gSnapshotMode) {
        firstCheckTimer_->start();
        periodicTimer_->start();
    }
}

void UpdateController::automaticCheck() {
    if (automatic()) {
        check(false);
    }
}

void UpdateController::periodicCheck() {
    if (storedChannel() == QLatin1String("internal") || internalAllowed_) {
        refreshEntitlement();
    }
    if (automatic()) {
        check(false);
    }
}

void UpdateController::configure() {
    QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty()) {
        cache = QDir::tempPath() + QStringLiteral("/tandra-studio-cache");
    }
    configuredChannel_ = channel();
    QJsonObject configuration;
    configuration.insert(QStringLiteral("cache_dir"), cache + QStringLiteral("/updates"));
    configuration.insert(QStringLiteral("channel"), configuredChannel_);
    configuration.insert(QStringLiteral("sequence"),
                         QSettings().value(sequenceKey(configuredChannel_), 0).toLongLong());
    configuration.insert(QStringLiteral("version"), QCoreApplication::applicationVersion());
    status_ = calls_.configure(QJsonDocument(configuration).toJson(QJsonDocument::Compact));
    if (failedRequest(status_)) {
        qWarning("updates: %s", qUtf8Printable(status_.value(QLatin1String("error")).toString()));
    }
    state_ = status_.value(QLatin1String("state")).toString();
    emit statusChanged(status_);
}

void UpdateController::check(bool manual) {
    manualCheck_ = manual;
    status_ = calls_.request("check");
    state_ = status_.value(QLatin1String("state")).toString();
    emit statusChanged(status_);
}

void UpdateController::cancel() {
    status_ = calls_.request("cancel");
    emit statusChanged(status_);
}

void UpdateController::poll() {
    const QJsonObject seen = calls_.request("status");
    if (seen.isEmpty() || failedRequest(seen)) {
        return;
    }
    const bool unchanged = seen == status_;
    status_ = seen;
    QSettings settings;
    const QString key = sequenceKey(seen.value(QLatin1String("channel")).toString());
    const qint64 sequence = wholeNumber(seen.value(QLatin1String("sequence")));
    if (settings.value(key, 0).toLongLong() < sequence) {
        settings.setValue(key, sequence);
    }
    if (const qint64 checked = wholeNumber(seen.value(QLatin1String("last_checked_ms"))); checked > 0) {
        settings.setValue(kLastChecked, checked);
    }
    const QString now = seen.value(QLatin1String("state")).toString();
    if (now != state_) {
        if (now == QLatin1String("available") && state_ == QLatin1String("checking")) {
            offerPending_ = true;
        }
        state_ = now;
    }
    if (!unchanged) {
        emit statusChanged(status_);
    }
    maybeOffer();
}

bool UpdateController::modalWindowUp() const { return QApplication::activeModalWidget() != nullptr; }

void UpdateController::maybeOffer() {
    if (!offerPending_) {
        return;
    }
    if (status_.value(QLatin1String("state")).toString() != QLatin1String("available")) {
        offerPending_ = false;
        return;
    }
    if (sheet_ && sheet_->isVisible()) {
        offerPending_ = false;
        return;
    }
    if (!manualCheck_) {
        QSettings settings;
        if (settings.value(kSkipped).toString() == status_.value(QLatin1String("version")).toString()) {
            offerPending_ = false;
            return;
        }
        if (nowMs_() < settings.value(kRemindAfter, 0).toLongLong()) {
            offerPending_ = false;
            return;
        }
        if (!status_.value(QLatin1String("busy")).toString().isEmpty() || modalWindowUp()) {
            return;
        }
    }
    offerPending_ = false;
    showDialog();
}

QWidget* UpdateController::showDialog() {
    if (!sheet_ && sheetMaker_) {
        sheet_ = sheetMaker_(this, parentWindow_);
        if (sheet_) {
            sheet_->setAttribute(Qt::WA_DeleteOnClose);
        }
    }
    if (!sheet_) {
        return nullptr;
    }
    if (sheet_->metaObject()->indexOfMethod("showStatus(QJsonObject)") >= 0) {
        QMetaObject::invokeMethod(sheet_, "showStatus", Qt::DirectConnection,
                                  Q_ARG(QJsonObject, status_));
    }
    sheet_->show();
    sheet_->raise();
    sheet_->activateWindow();
    return sheet_;
}

void UpdateController::skip(const QString& version) { QSettings().setValue(kSkipped, version); }

void UpdateController::remindLater() {
    QSettings().setValue(kRemindAfter, nowMs_() + kRemindLaterMs);
}

bool UpdateController::automatic() const { return QSettings().value(kAutomatic, true).toBool(); }

void UpdateController::setAutomatic(bool on) {
    QSettings().setValue(kAutomatic, on);
    if (on && !gSnapshotMode) {
        periodicTimer_->start();
    } else {
        periodicTimer_->stop();
    }
}

QString UpdateController::storedChannel() const {
    const QString stored =
        QSettings()
            .value(kChannel, betaOpen() ? QStringLiteral("beta") : QStringLiteral("stable"))
            .toString();
    return stored.isEmpty() ? QStringLiteral("stable") : stored;
}

QString UpdateController::channel() const {
    const QString forced = qEnvironmentVariable("TANDRA_UPDATE_CHANNEL");
    if (!forced.isEmpty()) {
        return forced;
    }
    return resolveUpdateChannel(storedChannel(), betaOpen(), internalAllowed_);
}

void UpdateController::setChannel(const QString& chosen) {
    if (internalChannelBlocked(chosen, internalAllowed_)) {
        return;
    }
    if (chosen == storedChannel() && chosen == channel()) {
        return;
    }
    QSettings().setValue(kChannel, chosen);
    configure();
    emit channelChanged();
    check(true);
}

void UpdateController::refreshEntitlement() {
    if (entitlementRefreshing_ || entitlementPinned_ || !calls_.account) {
        return;
    }
    entitlementRefreshing_ = true;
    QPointer<UpdateController> self(this);
    std::function<QJsonObject()> ask = calls_.account;
    QThread* worker = QThread::create([self, ask] {
        const QJsonObject record = ask();
        QMetaObject::invokeMethod(
            qApp,
            [self, record] {
                if (self) {
                    self->takeAccountRecord(record);
                }
            },
            Qt::QueuedConnection);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void UpdateController::takeAccountRecord(const QJsonObject& record) {
    entitlementRefreshing_ = false;
    if (entitlementPinned_) {
        return;
    }
    applyEntitlement(record);
}

void UpdateController::applyEntitlement(const QJsonObject& record) {
    bool usable = false;
    const bool allowed = readEntitlementReply(record, &usable);
    if (!usable || allowed == internalAllowed_) {
        return;
    }
    internalAllowed_ = allowed;
    QSettings().setValue(kInternalAllowed, allowed);
    qInfo("updates: team builds %s",
          allowed ? "available to this Tandra Connect account"
                  : "not available to this Tandra Connect account");
    if (channel() != configuredChannel_) {
        configure();
    }
    emit entitlementChanged();
}

void UpdateController::pinEntitlement(const QJsonObject& record) {
    entitlementPinned_ = true;
    applyEntitlement(record);
}

void UpdateController::installNow() {
    if (flatpak_ != nullptr) {
        if (status_.value(QLatin1String("busy")).toString().isEmpty()) {
            flatpak_->start(channel());
        }
        return;
    }
    status_ = calls_.request("install");
    emit statusChanged(status_);
}

QString UpdateController::busyMessage(const QString& reason) { return updateBusyMessage(reason); }

bool UpdateController::apply(QString* why, QWidget* parent) {
    Q_UNUSED(parent);  // nothing on Linux asks a question over it
    if (quitting_) {
        return true;
    }
    const auto tell = [why](const QString& sentence) {
        if (why != nullptr) {
            *why = sentence;
        }
    };
    if (flatpak_ != nullptr && flatpak_->state() == FlatpakUpdate::Finished && flatpak_->installed()) {
        const QString busy = status_.value(QLatin1String("busy")).toString();
        if (!busy.isEmpty()) {
            tell(busyMessage(busy));
            return false;
        }
        if (!flatpak_->restartIntoUpdate(why)) {
            return false;
        }
        quitForUpdate();
        return true;
    }
    const QJsonObject plan = calls_.request("apply");
    if (plan.contains(QLatin1String("error"))) {
        tell(plan.value(QLatin1String("error")).toString());
        return false;
    }
    const QString action = plan.value(QLatin1String("action")).toString();
    const QString path = plan.value(QLatin1String("path")).toString();
    if (action == QLatin1String("relaunch")) {
        if (!calls_.startDetached(path)) {
            tell(tr("The update is installed, but Studio couldn't start it. Open Tandra Studio again."));
            return false;
        }
        quitForUpdate();
        return true;
    }
    // "reveal", and any plan this system has no installer for: the new version in its folder.
    calls_.reveal(path);
    tell(tr("The new version is in the folder that just opened (%1). Quit Studio, unpack it over "
            "your Tandra Studio folder, then start Studio again.")
             .arg(QFileInfo(path).fileName()));
    return false;
}

void UpdateController::quitForUpdate() {
    quitting_ = true;
    if (calls_.quit) {
        calls_.quit();
    }
}

void UpdateController::beginUpdateQuit() {
    shutdown::begin(QStringLiteral("quitting for the update"), 8000, 0);
    shutdown::step(QStringLiteral("closing the dialogs"));
    shutdown::rejectOpenDialogs();
    QTimer::singleShot(0, qApp, [] {
        qInfo("update: quitting for the update");
        QCoreApplication::quit();
    });
    QTimer::singleShot(4000, qApp, [] {
        qWarning("update: Studio was still running 4 s after quitting for the update; exiting");
        QCoreApplication::exit(0);
    });
}

}  // namespace tandra
