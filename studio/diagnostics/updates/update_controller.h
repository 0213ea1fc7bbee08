#pragma once
// The front end's side of studio updates. The core's updater fetches the signed release
// manifest, downloads the package and verifies it, and knows whether the studio is busy; this
// controller configures it, asks it to check, cancel and install, polls its status and passes
// it on as a signal, decides when the update sheet offers an update by itself, keeps the user's
// update settings, resolves the channel, follows whether the signed-in account may use the
// internal channel, and hands the studio over to an installed update (a relaunched AppImage, a
// Flatpak update through the portal, or the new version shown in its folder).
//
// Settings: "updates/automatic", "updates/channel", "updates/internal_allowed",
// "updates/skipped", "updates/remind_after_ms", "updates/sequence/<channel>",
// "updates/last_checked_ms".

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "diagnostics/updates/updater_calls.h"

class QTimer;
class QWidget;

namespace tandra {

class FlatpakUpdate;

class UpdateController : public QObject {
    Q_OBJECT

  public:
    static constexpr int kPollMs = 500;
    static constexpr int kFirstCheckMs = 20000;
    static constexpr int kPeriodicMs = 21600000;
    static constexpr qint64 kRemindLaterMs = 86400000;

    // The poll timer is made here and started by `start`; the main window ties it to its resting
    // state (`pollTimer`). A Flatpak install gets its portal updater.
    explicit UpdateController(QWidget* parentWindow, UpdaterCalls calls = coreUpdaterCalls());

    // Once: the stored right, the updater configured, the account asked when it matters, the
    // poll started, and unless in snapshot mode the first automatic check armed and the 6 h one.
    void start();
    static void setSnapshotMode(bool on);
    static bool snapshotMode();

    void configure();
    void check(bool manual);
    void cancel();
    void poll();
    void maybeOffer();
    // The sheet made by the sheet maker (once, deleted on close), shown with the status.
    QWidget* showDialog();

    void skip(const QString& version);
    void remindLater();
    bool automatic() const;
    void setAutomatic(bool on);

    static bool betaOpen() { return true; }
    QString storedChannel() const;
    QString channel() const;
    void setChannel(const QString& channel);

    void refreshEntitlement();
    void applyEntitlement(const QJsonObject& record);
    void pinEntitlement(const QJsonObject& record);

    // Installs the downloaded update (the Flatpak portal's on a Flatpak install, unless busy).
    void installNow();
    // True when the studio is on its way out for the update; false with a sentence in `why`.
    bool apply(QString* why, QWidget* parent);
    static QString busyMessage(const QString& reason);
    void quitForUpdate();
    // Closes the visible dialogs and quits through the event loop, with a 4 s fall-back exit and
    // the quit watch's 8 s.
    static void beginUpdateQuit();

    const QJsonObject& status() const { return status_; }
    QString state() const { return state_; }
    bool internalAllowed() const { return internalAllowed_; }
    bool quitting() const { return quitting_; }
    bool offerPending() const { return offerPending_; }
    QTimer* pollTimer() const { return pollTimer_; }
    QTimer* periodicTimer() const { return periodicTimer_; }
    QTimer* firstCheckTimer() const { return firstCheckTimer_; }
    FlatpakUpdate* flatpak() const { return flatpak_; }
    QWidget* sheet() const { return sheet_; }

    // Makes the update sheet over `parent` (an `UpdateDialog` unless a test puts its own in); the
    // sheet may have a slot showStatus(QJsonObject).
    using SheetMaker = std::function<QWidget*(UpdateController*, QWidget* parent)>;
    void setSheetMaker(SheetMaker maker) { sheetMaker_ = std::move(maker); }
    // Puts a Flatpak updater in (owned from then on); null takes it away.
    void setFlatpak(FlatpakUpdate* flatpak);
    // Milliseconds since the epoch (the system clock unless a test sets its own).
    void setClock(std::function<qint64()> nowMs) { nowMs_ = std::move(nowMs); }

    // The periodic check: the account asked when it matters, then a check when automatic.
    void periodicCheck();
    // The first check after start, when still automatic.
    void automaticCheck();

  signals:
    void statusChanged(const QJsonObject& status);
    void entitlementChanged();
    void channelChanged();

  private:
    void takeAccountRecord(const QJsonObject& record);
    bool modalWindowUp() const;

    QWidget* parentWindow_;
    UpdaterCalls calls_;
    QJsonObject status_;
    QTimer* pollTimer_;
    QTimer* periodicTimer_;
    QTimer* firstCheckTimer_;
    QPointer<QWidget> sheet_;
    FlatpakUpdate* flatpak_ = nullptr;
    bool manualCheck_ = false;
    bool offerPending_ = false;
    QString state_;
    bool quitting_ = false;
    bool internalAllowed_ = false;
    bool entitlementRefreshing_ = false;
    bool entitlementPinned_ = false;
    QString configuredChannel_;
    SheetMaker sheetMaker_;
    std::function<qint64()> nowMs_;
};

}  // namespace tandra
