#pragma once
// What a channel meter shows of the levels it is fed, over time: a bar that rises at once and
// falls at 24 dB/s, the RMS as received, a peak hold that stays 1.5 s and then falls at 20 dB/s,
// and a clip lamp lit for 2 s by a peak at or above −0.5 dBFS. Times are milliseconds of the
// caller's clock, so the behaviour does not depend on how often levels arrive.

#include <QtGlobal>

#include <array>

namespace tandra {

class MeterBallistics {
  public:
    static constexpr float kFloorDb = -120.0f;

    // One reading in dBFS, left then right, at `nowMs`.
    void feed(const std::array<float, 2>& rms, const std::array<float, 2>& peak, qint64 nowMs);
    // Clears the clip lamp and both peak holds.
    void clearClip();

    bool clipLit(qint64 nowMs) const;
    float bar(int side) const { return bar_[side]; }
    float rms(int side) const { return rms_[side]; }
    float held(int side) const { return held_[side]; }

    // What a repaint would show at 0.1 dB steps above −60 dB, plus the clip lamp: equal states
    // need no repaint.
    std::array<int, 7> visibleState(qint64 nowMs) const;

  private:
    std::array<float, 2> bar_{kFloorDb, kFloorDb};
    std::array<float, 2> rms_{kFloorDb, kFloorDb};
    std::array<float, 2> held_{kFloorDb, kFloorDb};
    std::array<qint64, 2> heldAt_{0, 0};
    qint64 clipAt_ = -1;
    qint64 lastUpdate_ = 0;
    bool fed_ = false;  // a reading came before
};

}  // namespace tandra
