#pragma once
// The one holder of the applications a capture can follow: the running list and the installed
// list with the studio's suggestions, fetched off the GUI thread and shared by every chooser. At
// most one fetch of each list is out at a time; requests made meanwhile become one follow-up.

#include <QJsonObject>
#include <QObject>

#include <functional>

namespace tandra {

// The two jobs that list applications; they run on a background thread and must not touch
// widgets. Either may be empty.
struct ApplicationSources {
    std::function<QJsonObject()> running;
    std::function<QJsonObject(bool fresh)> installed;
};

// The standard jobs: the core's lists of running and installed applications.
ApplicationSources standardApplicationSources();

class ApplicationLists : public QObject {
    Q_OBJECT

  public:
    static ApplicationLists& instance();

    const QJsonObject& running() const { return running_; }
    const QJsonObject& installed() const { return installed_; }
    bool hasRunning() const { return hasRunning_; }
    bool hasInstalled() const { return hasInstalled_; }

    // Fetches what is not held yet, at background priority.
    void prewarm(const ApplicationSources& sources);
    void refreshRunning(const ApplicationSources& sources);
    void refreshInstalled(const ApplicationSources& sources, bool fresh);

  signals:
    void runningChanged();
    void installedChanged();
    void runningArrived();

  private:
    ApplicationLists() = default;

    QJsonObject running_;
    QJsonObject installed_;
    bool hasRunning_ = false;
    bool hasInstalled_ = false;
    bool runningBusy_ = false;
    bool runningAgain_ = false;
    bool installedBusy_ = false;
    bool installedAgain_ = false;
    bool installedAgainFresh_ = false;
    ApplicationSources pending_;
};

}  // namespace tandra
