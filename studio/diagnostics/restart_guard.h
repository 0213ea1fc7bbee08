#pragma once
// Whether a crash may bring the studio back. The crash helper restarts only a launch whose start
// was recorded, and never one that had begun to quit; the launches that came back after a crash
// are counted, and the fourth such within ten minutes stays down, so that a crash cannot loop.
// Launches by the user never count: however often the studio is opened, the next crash is
// restarted. A launch that cannot write its record is never restarted.

#include <QList>
#include <QString>

namespace tandra::recovery {

class RestartGuard {
  public:
    // The record lives in "restart.json" inside stateFolder.
    explicit RestartGuard(QString stateFolder);

    // Records this launch (ms since 1970), counted as a restart when it came back after a crash,
    // and arms the restart when the record was written and fewer than three restarts fell in the
    // last ten minutes. Called before the collection opens or the GPU starts.
    bool recordStart(qint64 nowMs, bool afterCrash = false);
    // The first quit step, and any exit that must not come back: writes armed = false.
    void disarm();
    bool armed() const { return armed_; }
    QString recordPath() const;
    // The times of the restarts after a crash the record holds (the last ten minutes' worth).
    QList<qint64> recentRestarts() const { return restarts_; }

    static constexpr int kMaxRestarts = 3;
    static constexpr qint64 kWindowMs = 10 * 60 * 1000;

  private:
    bool write() const;

    QString folder_;
    QList<qint64> restarts_;
    bool armed_ = false;
};

// The process-wide guard that start-up makes; null before start-up made it.
RestartGuard* processGuard();
void setProcessGuard(RestartGuard* guard);

// The user's choice to restart and go live again after a crash while live, kept in the
// application's settings; on unless the user turned it off. The one reader and writer of it.
bool restartEnabled();
void setRestartEnabled(bool on);

}  // namespace tandra::recovery
