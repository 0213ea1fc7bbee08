#pragma once
// The question beside the studio's NDI views when the computer's firewall keeps other PCs from
// finding this one: "Allow" asks the core to let the studio in on private networks, "Not now" is
// remembered under the prompt's settings key. The firewall is asked on the shared thread pool;
// what it last said is shared by every prompt of the process and reused for 30 seconds.
//
// The core answers 0 (the permission is in place), 1 (it is missing), 2 (a rule blocks the
// studio) or -1 (it can't tell). Firewalls that filter by port rather than by program answer 0
// when none runs and -1 otherwise, so there the prompt stays hidden.

#include <QFrame>
#include <QJsonObject>

#include <functional>

class QLabel;
class QPushButton;

namespace tandra {

// How the prompts reach this computer's firewall; an empty member asks the core.
struct FirewallAccess {
    std::function<int()> state{};
    // {"ok": true} when the permission is in place afterwards, else {"error", "cancelled"}.
    std::function<QJsonObject()> allow{};
    std::function<qint64()> nowMs{};
};
// Puts the access in and forgets what the firewall last said.
void setFirewallAccess(FirewallAccess access);

class HomeNetworkPrompt : public QFrame {
    Q_OBJECT

  public:
    explicit HomeNetworkPrompt(const QString& settingsKey, QWidget* parent = nullptr);

    // Once per prompt: shows it when the permission is missing (asking the firewall again when
    // its last answer is 30 s old or none), unless "Not now" was chosen here; while the
    // permission is known to be in place it does nothing and may be asked again later.
    void offer();
    // Once per prompt, when a receiver has looked for its sender for long: asks the firewall
    // again and, when a rule blocks the studio, shows the prompt even after "Not now", without
    // that button.
    void searchStalled();

    // The note hosts show beside their NDI views.
    static QString hintText();

  signals:
    // It showed or hid itself.
    void changed();

  private:
    void allow();
    void allowFinished(const QJsonObject& reply);
    void notNow();
    bool dismissed() const;
    static void startCheck(HomeNetworkPrompt* prompt);
    static void applyState(HomeNetworkPrompt* prompt);

    QString settingsKey_;
    QLabel* question_ = nullptr;
    QLabel* caption_ = nullptr;
    QPushButton* allow_ = nullptr;
    QPushButton* notNow_ = nullptr;
    bool offered_ = false;
    bool busy_ = false;
    bool stalled_ = false;
};

}  // namespace tandra
