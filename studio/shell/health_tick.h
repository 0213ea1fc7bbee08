#pragma once
// The two-second health tick of a normal start: the notices the core queued for the user shown
// as toasts, and now and then a toast that the graphics card ran out of memory, read from the
// main preview's renderer while it has one.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace tandra {

class MainWindow;

// Pictures the card had no room for so far: shown smaller, left out and frames dropped.
std::int64_t gpuFallbackTotal(const QJsonObject& gpu);

// Whether a rise in the fallback total is told: at once, then not again within two minutes of
// the last time it was; a rise inside that window only raises the total seen.
class OutOfMemoryNotice {
  public:
    static constexpr std::int64_t kQuietMs = 119999;
    // `nowMs` from a steady clock.
    bool shouldTell(std::int64_t total, std::int64_t nowMs);
    std::int64_t lastTotal() const { return lastTotal_; }

  private:
    std::int64_t lastTotal_ = 0;
    std::optional<std::int64_t> toldAtMs_;
};

// What one tick reads and where it shows it.
struct HealthTickRoads {
    std::function<QByteArray()> takeNotices;  // the core's queued notices, a JSON array of texts
    std::function<std::int64_t()> nowMs;
    std::function<void(const QString& text, int msec)> showToast;
    std::function<void(const QString& line)> warn;
};

inline constexpr int kHealthTickMs = 2000;
inline constexpr int kQueuedNoticeMs = 15000;
inline constexpr int kOutOfMemoryNoticeMs = 12000;

// One tick over the renderer's statistics: the queued notices in order, then the out-of-memory
// notice when the statistics' "gpu" total rose and the quiet time has passed.
void runHealthTick(const QJsonObject& stats, const HealthTickRoads& roads, OutOfMemoryNotice& notice);

// The out-of-memory toast's words.
QString outOfMemoryText();

// Starts the tick on a timer of the window over its main preview's own renderer; the tick does
// nothing while that preview borrows one or has made none yet. The statistics wait for the clock
// thread, so they are read off the GUI thread, one read at a time.
void startHealthTick(MainWindow& window);

}  // namespace tandra
