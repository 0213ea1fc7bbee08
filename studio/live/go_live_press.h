#pragma once
// The step between a press of Go live and the window's acceptance: it decides whether the stream
// info is saved to the platforms first, runs that save under a deadline, and turns every outcome
// into going live at once or a message that leaves one more press to go live anyway. It holds no
// widgets: the window hands it its questions and actions as callables.

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

namespace tandra::golive {

class Press : public QObject {
    Q_OBJECT

  public:
    // Given all or none; only skipStreamInfo may be missing alone (then nothing is skipped).
    struct Hooks {
        std::function<bool()> skipStreamInfo{};
        std::function<bool()> streamInfoRead{};
        std::function<bool()> anySavesToLit{};
        // Empty when the info can be saved now, else why not yet.
        std::function<QString()> saveBlocker{};
        // Starts the save; calls the completion once, on the GUI thread.
        std::function<void(std::function<void(const QJsonObject&)>)> saveStreamInfo{};
    };
    struct Ui {
        // An empty text hides the status line.
        std::function<void(const QString&)> showStatus{};
        std::function<void(bool)> setBusy{};
        // Accepts the window: going live starts.
        std::function<void()> proceed{};
    };

    Press(Hooks hooks, Ui ui, QObject* parent = nullptr);

    // The Go live button's action once the stream keys passed.
    void press();

    int deadlineMs() const { return deadlineMs_; }
    // For tests: a shorter deadline.
    void setDeadlineMs(int ms) { deadlineMs_ = ms; }

  private:
    void confirm(const QString& reason);
    void fail(const QString& message);
    void expire(std::uint64_t token);
    void answered(std::uint64_t token, const QJsonObject& reply);

    Hooks hooks_;
    Ui ui_;
    bool hasStreamInfo_ = false;
    int deadlineMs_ = 20000;
    std::uint64_t attempt_ = 0;
    std::uint64_t pending_ = 0;
    QString lastBlocker_;
};

// "streamInfo/skipOnGoLive" ("Don't update stream info when going live"), read fresh each call.
bool skipOnGoLive();
void setSkipOnGoLive(bool skip);

}  // namespace tandra::golive
