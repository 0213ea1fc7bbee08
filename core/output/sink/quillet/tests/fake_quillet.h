#pragma once
// A Quillet publisher for the tests: it records every call, and its figures are what the test
// sets.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "output/sink/quillet/quillet_publisher.h"

namespace tandra::output::quillet_test {

struct SentFrame {
    bool video = true;
    uint64_t track = 0;
    std::vector<uint8_t> bytes;
    uint64_t time_us = 0;
    bool keyframe = false;
    friend bool operator==(const SentFrame&, const SentFrame&) = default;
};

struct SentRecord {
    uint64_t track = 0;
    MetadataRecord record;
    friend bool operator==(const SentRecord&, const SentRecord&) = default;
};

inline QuilletFigures figures_of(QuilletState state) {
    QuilletFigures figures;
    figures.state = state;
    return figures;
}

struct QuilletCalls {
    std::mutex lock;
    std::vector<SentFrame> frames;
    std::vector<SentRecord> records;
    QuilletFigures figures;
    QuilletFigures figures_after_close = figures_of(QuilletState::Stopped);
    int starts = 0;
    int polls = 0;
    int closes = 0;
    bool closed = false;
    QuilletPublisher* publisher = nullptr;  // while it lives
};

class FakeQuillet final : public QuilletPublisher {
  public:
    explicit FakeQuillet(std::shared_ptr<QuilletCalls> calls) : calls_(std::move(calls)) {
        std::lock_guard hold(calls_->lock);
        calls_->publisher = this;
        ++calls_->starts;
    }
    ~FakeQuillet() override {
        std::lock_guard hold(calls_->lock);
        calls_->publisher = nullptr;
    }
    void send_video(uint64_t track, std::span<const uint8_t> frame, uint64_t time_us,
                    bool keyframe) override {
        std::lock_guard hold(calls_->lock);
        calls_->frames.push_back({true, track, {frame.begin(), frame.end()}, time_us, keyframe});
    }
    void send_audio(uint64_t track, std::span<const uint8_t> frame, uint64_t time_us) override {
        std::lock_guard hold(calls_->lock);
        calls_->frames.push_back({false, track, {frame.begin(), frame.end()}, time_us, false});
    }
    void send_metadata(uint64_t track, const MetadataRecord& record) override {
        std::lock_guard hold(calls_->lock);
        calls_->records.push_back({track, record});
    }
    QuilletFigures poll_figures() override {
        std::lock_guard hold(calls_->lock);
        ++calls_->polls;
        return calls_->closed ? calls_->figures_after_close : calls_->figures;
    }
    void close() override {
        std::lock_guard hold(calls_->lock);
        ++calls_->closes;
        calls_->closed = true;
    }

  private:
    std::shared_ptr<QuilletCalls> calls_;
};

inline QuilletStart fake_quillet_start(std::shared_ptr<QuilletCalls> calls) {
    return [calls]() -> QuilletPublisherPtr { return std::make_unique<FakeQuillet>(calls); };
}

}  // namespace tandra::output::quillet_test
