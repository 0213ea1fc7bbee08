#pragma once
// The updater of a Flatpak install: the desktop's Flatpak portal (org.freedesktop.portal.Flatpak
// on the session bus) makes an update monitor, installs the newest build of the installed branch
// through it and reports its progress, and starts the newest installed build when the studio
// restarts into it.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace tandra {

// Whether the studio runs from a Flatpak install ("/.flatpak-info" exists).
bool isFlatpakInstall();

class FlatpakUpdate : public QObject {
    Q_OBJECT

  public:
    enum State : int { Idle = 0, Running = 1, Finished = 2, Failed = 3 };

    explicit FlatpakUpdate(QObject* parent,
                           QDBusConnection bus = QDBusConnection::sessionBus());

    State state() const { return state_; }
    int progress() const { return progress_; }  // a percentage, -1 while there is none
    QString message() const { return message_; }
    bool installed() const { return installed_; }

    // Installs the newest build; ignored while running. The portal updates the installed branch
    // only, so `channel` is not followed.
    void start(const QString& channel);
    // Starts the newest installed build of the studio; false with the sentence in `why`.
    bool restartIntoUpdate(QString* why);

  signals:
    void changed();

  private slots:
    void onProgress(const QVariantMap& info);

  private:
    void finish(State state, const QString& message, bool installed);
    void closeMonitor();

    QDBusConnection bus_;
    State state_ = Idle;
    int progress_ = -1;
    QString message_;
    bool installed_ = false;
    QString monitor_;
};

}  // namespace tandra
