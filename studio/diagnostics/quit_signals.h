#pragma once
// The ends the system asks for (SIGTERM: a logout, `systemctl stop`, `kill`; SIGINT: Ctrl+C in
// the terminal it runs in; SIGHUP: the terminal or the session going away) reach the
// application's thread as calls, so they can take the quit's ordered road instead of ending the
// process where it stands. The signal handler only writes the signal's number into a pipe; a
// socket notifier on the application's thread reads it.

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace tandra::shutdown {

class QuitSignals : public QObject {
  public:
    // Takes SIGTERM, SIGINT and SIGHUP for the process while it lives (one at a time: a second one
    // takes nothing); `asked` is called on this object's thread with each signal's number.
    explicit QuitSignals(std::function<void(int signal)> asked, QObject* parent = nullptr);
    // Gives the signals back to the handlers they had.
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // Whether the signals are this object's (the handlers were set up).
    bool taken() const { return taken_; }

  private:
    void readSignals();

    std::function<void(int)> asked_;
    bool taken_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
};

// The signal's name as the log gives it ("SIGTERM", "SIGINT", "SIGHUP"; others by number).
QString signalName(int signal);

}  // namespace tandra::shutdown
