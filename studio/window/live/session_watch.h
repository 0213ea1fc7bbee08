#pragma once
// Watches the Orbisk session every five seconds: a session the service ended without a sign-out
// clears the account name and says so (the sign-in banner while live, else a toast); a session
// that is back hides the banner. The live control hands it the account's state reader (none: the
// core has no account, and the watch never starts); the banner's sign-in opens the sign-in dialog.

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

    // `state` empty: nothing to watch.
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
