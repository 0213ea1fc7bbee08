#pragma once
// A plug-in installed while it runs goes on with its old version until it restarts, and a restart
// makes its layers flash: so the restart happens at once while the studio is off air, and
// otherwise waits. Waiting updates are named on a banner that offers to restart them now, and are
// looked at every two seconds until the studio is off air, when they restart by themselves. Each
// restart is told in a short toast. Waiting updates live only as long as this object.

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QTimer;

namespace tandra {

namespace pluginupdates {

// What keeps the studio on air ("live", "recording", "replay buffer"); empty when off air. With
// TANDRA_TEST_HOOKS "1" and TANDRA_TEST_BUSY_FILE set, the file's trimmed text (none when it can't be
// opened), read again on every call; otherwise the core's answer, empty when the core can't say.
QString busyReason();
// One request to the plug-in manager, answered as an object (empty when unreadable).
QJsonObject pluginRequest(const QJsonObject& request);

}  // namespace pluginupdates

class PluginUpdates : public QObject {
    Q_OBJECT

  public:
    // The banner's side: shown with a title, a detail line and an action text, or hidden. Either
    // function may be empty, and then nothing is shown.
    struct Banner {
        std::function<void(const QString& title, const QString& detail, const QString& action)> show{};
        std::function<void()> hide{};
    };
    // Shows a text for that many milliseconds.
    using Notify = std::function<void(const QString& text, int msec)>;

    PluginUpdates(Banner banner, Notify notify, QObject* parent = nullptr);

    // An "install_plugin" answer: nothing without a plug-in id; a pending restart happens now or
    // once off air; an install that needs none drops the plug-in from the waiting ones.
    void installed(const QJsonObject& answer);
    // Restarts every waiting update now, on air or not (the banner's action).
    void restartAll();

    // Where the on-air question and the restarts go (the window, tests); empty: the defaults above.
    void setBusyReason(std::function<QString()> reason);
    void setPluginRequest(std::function<QJsonObject(const QJsonObject&)> request);

    // The waiting plug-ins' ids, and whether the two-second look runs.
    QStringList waiting() const { return pending_.keys(); }
    bool polling() const;

  signals:
    void restarted(const QString& id, const QString& version);

  private:
    struct PendingUpdate {
        QString name;
        QString version;
    };

    void restartNow(const QString& id, const PendingUpdate& update);
    void refreshBanner();
    void poll();
    // Nothing waits: the timer stops and the banner hides.
    void settle();
    QString onAir() const;

    Banner banner_;
    Notify notify_;
    QHash<QString, PendingUpdate> pending_;
    QTimer* poll_ = nullptr;
    std::function<QString()> busyReason_;
    std::function<QJsonObject(const QJsonObject&)> request_;
};

}  // namespace tandra
