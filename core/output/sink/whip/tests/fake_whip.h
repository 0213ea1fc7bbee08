#pragma once
// A WHIP publisher for the tests: it records every message and call, and its status is what the
// test sets.

#include <memory>
#include <mutex>
#include <vector>

#include "output/sink/whip/whip_publisher.h"

namespace tandra::output::whip_test {

inline WhipState state_of(WhipStateKind kind) {
    WhipState state;
    state.kind = kind;
    return state;
}

struct WhipCalls {
    std::mutex lock;
    std::vector<WhipMessage> messages;
    WhipStatus status;
    // What the publication's end leaves: "stopped", with a refusal's text kept as the last error.
    bool finished = false;
    int starts = 0;
    int snapshots = 0;
    int finishes = 0;
    WhipPublisher* publisher = nullptr;  // while it lives
};

class FakeWhip final : public WhipPublisher {
  public:
    explicit FakeWhip(std::shared_ptr<WhipCalls> calls) : calls_(std::move(calls)) {
        std::lock_guard hold(calls_->lock);
        calls_->publisher = this;
        ++calls_->starts;
    }
    ~FakeWhip() override {
        std::lock_guard hold(calls_->lock);
        calls_->publisher = nullptr;
    }
    void queue_message(WhipMessage message) override {
        std::lock_guard hold(calls_->lock);
        calls_->messages.push_back(std::move(message));
    }
    WhipStatus status_snapshot() override {
        std::lock_guard hold(calls_->lock);
        ++calls_->snapshots;
        return calls_->status;
    }
    WhipStatus finish() override {
        std::lock_guard hold(calls_->lock);
        ++calls_->finishes;
        calls_->finished = true;
        if (calls_->status.state.kind == WhipStateKind::Refused) {
            calls_->status.last_error = calls_->status.state.refusal;
        }
        calls_->status.state = state_of(WhipStateKind::Stopped);
        return calls_->status;
    }

  private:
    std::shared_ptr<WhipCalls> calls_;
};

inline WhipStart fake_whip_start(std::shared_ptr<WhipCalls> calls) {
    return [calls]() -> WhipPublisherPtr { return std::make_unique<FakeWhip>(calls); };
}

}  // namespace tandra::output::whip_test
