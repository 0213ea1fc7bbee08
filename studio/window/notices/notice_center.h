#pragma once
// The process-wide judge of desktop notices: the main window reports studio events here; the
// centre applies the user's notice settings and a 1500 ms repeat filter, words the notice and
// emits `notice`. It draws nothing: the notice window shows the cards.

#include <QElapsedTimer>
#include <QHash>
#include <QObject>

#include <functional>

#include "window/notices/notice_settings.h"

namespace tandra::notices {

class Center : public QObject {
    Q_OBJECT

  public:
    static Center* instance();
    explicit Center(QObject* parent = nullptr);

    Settings settings() const { return settings_; }
    // Takes effect for the next notice; saving is the caller's.
    void setSettings(const Settings& settings) { settings_ = settings; }
    // Milliseconds since the centre was made (or of the clock a test gives it).
    qint64 now() const;
    void setClock(std::function<qint64()> clock) { clock_ = std::move(clock); }

    // The gate every notice passes; true when `notice` was emitted. A forced notice passes the
    // settings and the repeat filter, and still counts as a repeat for the next one.
    bool post(int event, const QString& title, const QString& detail, bool force = false);

    void sceneChanged(const QString& sceneName);
    void liveStarted(const QString& destinations);
    void streamEnded();
    // An empty name: going live failed.
    void destinationStopped(const QString& name, const QString& error);
    void recordingStarted(const QString& path);
    void recordingSaved(const QString& path);
    void replaySaved(const QString& path);
    void micChanged(const QString& sourceName, bool muted);
    // On every live-status poll while live.
    void streamHealth(qint64 lostFrames, bool struggling);
    // On every capture poll; a sequence below 1 means there is no notice.
    void captureNotice(qint64 seq, const QString& title, const QString& detail);
    void streamSilent(const QString& detail);
    void showTest();

  signals:
    void notice(int event, const QString& title, const QString& detail);

  private:
    Settings settings_;
    QElapsedTimer elapsed_;
    std::function<qint64()> clock_;
    QHash<QString, qint64> recent_;
    qint64 lastLost_ = -1;
    qint64 lastRise_ = -1;
    bool dropping_ = false;
    qint64 lastDroppingNotice_ = -1;
    bool struggling_ = false;
    qint64 lastStrugglingNotice_ = -1;
    qint64 lastCaptureSeq_ = 0;
};

}  // namespace tandra::notices
