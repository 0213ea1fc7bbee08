#pragma once
// While the stream is live, the main window looks once a second whether all its sound comes from
// application captures still waiting for their applications. After 10 seconds of that it warns
// once, as a toast and a desktop notice; the end of the stream starts the count again.

#include <QElapsedTimer>
#include <QObject>

#include <functional>

#include "mixer/silent_sound.h"

class QTimer;

namespace tandra {

class SilentSoundWatch : public QObject {
    Q_OBJECT

  public:
    struct Hooks {
        std::function<bool()> live{};
        std::function<silentsound::Verdict()> verdict{};
        std::function<void(const QString&, int)> toast{};
        // Milliseconds of a monotonic clock.
        std::function<qint64()> clock{};
    };

    SilentSoundWatch(Hooks hooks, QObject* parent);

    // One look (the timer's).
    void check();
    // The warning text and its hint, or empty when the stream is not silent.
    static QString warningText(const silentsound::Verdict& verdict);

  private:
    Hooks hooks_;
    QElapsedTimer elapsed_;
    silentsound::SilenceHold hold_;
    bool wasLive_ = false;
    QTimer* timer_ = nullptr;
};

}  // namespace tandra
