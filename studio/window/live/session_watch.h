#pragma once
// Watches the Orbisk session every five seconds: a session the service ended without a sign-out
// clears the account name and says so (the sign-in banner while live, else a toast); a session
// that is back hides the banner. The account state comes from the core's "core_account_state"
// entry (looked up by name: a core without it has no session to watch, and the watch never
// starts).

#include <QJsonObject>
#include <QObject>

#include <functional>

class QTimer;

namespace tandra {

class LiveControl;
class MainWindow;
class SessionBanner;

class SessionWatch : public QObject {
    Q_OBJECT

  public:
    using AccountState = std::function<QJsonObject()>;

    // `state` empty: the core's entry, when it has one.
    SessionWatch(MainWindow& window, LiveControl& live, SessionBanner& banner,
                 AccountState state = {});

    // One look at the session.
    void poll();
    // For tests: read the session from `state` (and only on `poll`).
    void setAccountState(AccountState state);
    bool watching() const;

  private:
    void signIn();

    MainWindow& window_;
    LiveControl& live_;
    SessionBanner& banner_;
    AccountState state_;
    QTimer* timer_ = nullptr;
    qint64 lastSignedOutAt_ = 0;
};

}  // namespace tandra
