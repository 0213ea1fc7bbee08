#pragma once
// Keeps the computer awake and the screen on while the studio is live, recording or keeping a
// replay buffer: every 2 seconds it asks the core what keeps it busy, and while anything does it
// holds the desktop's screen saver off (org.freedesktop.ScreenSaver.Inhibit on the session bus)
// and logind's idle and sleep (Inhibit "idle:sleep" on the system bus). Each change is logged.
// The calls never wait on the window thread: their answers come back through its event loop.

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QTimer;

namespace tandra {

class StayAwake : public QObject {
    Q_OBJECT

  public:
    // The core's busy reason ("live", "recording", "replay buffer"), empty when nothing is.
    using BusyReason = std::function<QString()>;

    explicit StayAwake(QObject* parent);
    // Another busy reason and other buses (tests: a private bus with stand-in services).
    StayAwake(QObject* parent, BusyReason busyReason, QDBusConnection sessionBus,
              QDBusConnection systemBus);
    ~StayAwake() override;

    // One round, as the timer makes it every 2 seconds.
    void poll();
    bool holding() const { return holding_; }
    // A hold has been asked for and not both of its answers are in yet.
    bool asking() const { return asking_ != nullptr; }

    static QString busyReasonFromCore();
    static QString label(const QString& reason);

  private:
    struct Asking;

    void ask(const QString& reason);
    void answered(const std::shared_ptr<Asking>& asking);
    void release();
    void handBack(uint cookie);

    QTimer* timer_ = nullptr;
    BusyReason busyReason_;
    QDBusConnection sessionBus_;
    QDBusConnection systemBus_;
    bool holding_ = false;
    QString reason_;
    uint screenSaverCookie_ = 0;
    bool screenSaverHeld_ = false;
    int sleepLock_ = -1;  // logind's inhibitor: held while this descriptor is open
    std::shared_ptr<Asking> asking_;  // the hold whose answers are on their way
    // After a refusal the next ask waits this many rounds, twice as many after each refusal.
    int roundsBeforeAsking_ = 0;
    int nextWait_ = 1;
    QString saidWarning_;  // a refusal is said once until its cause changes
};

}  // namespace tandra
