#pragma once
// Whether a crash may bring the studio back. The crash helper restarts only a launch whose start
// was recorded, at most three times in ten minutes, and never one that had begun to quit: a
// launch that cannot write its record is never restarted, so a crash cannot loop.

#include <QList>
#include <QString>

namespace tandra::recovery {

class RestartGuard {
  public:
    // The record lives in "restart.json" inside stateFolder.
    explicit RestartGuard(QString stateFolder);

    // Records this launch's start time (ms since 1970) and arms the restart when the record was
    // written and fewer than three restarts fell in the last ten minutes. Called before the
    // collection opens or the GPU starts.
    bool recordStart(qint64 nowMs);
    // The first quit step, and any exit that must not come back: writes armed = false.
    void disarm();
    bool armed() const { return armed_; }
    QString recordPath() const;
    // The start times the record holds (the last ten minutes' worth).
    QList<qint64> recentStarts() const { return starts_; }

    static constexpr int kMaxRestarts = 3;
    static constexpr qint64 kWindowMs = 10 * 60 * 1000;

  private:
    bool write() const;

    QString folder_;
    QList<qint64> starts_;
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
