#pragma once
// The question under the NDI sender list when the computer's firewall keeps other PCs from
// finding this one: "Allow" asks the firewall to let the studio in on private networks, "Not now"
// is remembered under the prompt's settings key. The firewall is looked at on a worker thread;
// what it last said is shared by every prompt for 30 seconds.

#include <QFrame>
#include <QPointer>

#include <functional>

class QLabel;
class QPushButton;

namespace tandra {

enum class FirewallVerdict { unknown, allowed, blocked };

// How the studio asks this computer's firewall. Without a look of its own it asks the core, which
// on this system answers allowed or can't tell (its firewalls filter by port, not program), so
// the prompt never shows; tests put a firewall of their own in (empty members put the core's
// back).
struct FirewallAccess {
    std::function<FirewallVerdict()> look{};
    std::function<bool()> allow{};  // true when the permission was added
    std::function<qint64()> nowMs{};
};
void setFirewallAccess(FirewallAccess access);

class HomeNetworkPrompt : public QFrame {
    Q_OBJECT

  public:
    explicit HomeNetworkPrompt(const QString& settingsKey, QWidget* parent = nullptr);

    // Once per prompt: shows it when the firewall, as last seen, keeps the studio off private
    // networks, unless "Not now" was chosen; an unknown verdict does nothing.
    void check();
    // Once per prompt, when finding other PCs keeps failing: looks at the firewall again and, when
    // it blocks the studio, shows the prompt even after "Not now", without that button.
    void offer();

  signals:
    // It showed or hid itself.
    void changed();

  private:
    void lookThen(std::function<void(FirewallVerdict)> then);
    void showAs(bool shown);

    QString settingsKey_;
    QLabel* question_ = nullptr;
    QPushButton* notNow_ = nullptr;
    bool checked_ = false;
    bool offered_ = false;
};

}  // namespace tandra
