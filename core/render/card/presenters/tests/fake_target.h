#pragma once
// A window surface that is only a script: each acquire gives the next scripted outcome (then the
// fallback), every call is written down, and a gate can hold the drawing so that a test can
// change the shared block meanwhile.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "render/card/presenters/presenter.h"
#include "testing/poll_until.h"

namespace tandra::present::testing {

class FakeTarget final : public PresentTarget {
  public:
    bool run(const std::function<void()>& work) override {
        {
            std::unique_lock lock(mutex_);
            gate_cv_.wait(lock, [&] { return gate_open_; });
        }
        work();
        return true;
    }
    void upload_underlay(const PresentPicture* picture) override {
        note(picture ? fmt::format("underlay {}", picture->width) : "underlay none");
    }
    void upload_overlay(const PresentPicture* picture) override {
        note(picture ? fmt::format("overlay {}", picture->width) : "overlay none");
    }
    AcquireResult acquire() override {
        note("acquire");
        std::lock_guard lock(mutex_);
        if (script_.empty()) {
            return fallback_;
        }
        AcquireResult next = script_.front();
        script_.pop_front();
        return next;
    }
    void record(const PresentView&, const std::optional<PresentFrame>&) override {
        note("record");
        if (on_record) {
            on_record();
        }
    }
    void discard() override { note("discard"); }
    void submit_and_present() override { note("present"); }

    void script(std::deque<AcquireResult> outcomes, AcquireResult fallback) {
        std::lock_guard lock(mutex_);
        script_ = std::move(outcomes);
        fallback_ = std::move(fallback);
    }
    void set_gate(bool open) {
        {
            std::lock_guard lock(mutex_);
            gate_open_ = open;
        }
        gate_cv_.notify_all();
    }
    std::vector<std::string> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    size_t count(std::string_view call) {
        std::lock_guard lock(mutex_);
        return static_cast<size_t>(std::count(calls_.begin(), calls_.end(), call));
    }

    std::function<void()> on_record;

  private:
    void note(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }
    std::mutex mutex_;
    std::condition_variable gate_cv_;
    bool gate_open_ = true;
    std::deque<AcquireResult> script_;
    AcquireResult fallback_;
    std::vector<std::string> calls_;
};

class FakeWindow final : public PresenterWindow {
  public:
    explicit FakeWindow(std::shared_ptr<FakeTarget> target) : target_(std::move(target)) {}
    std::expected<void, std::string> configure(uint32_t width, uint32_t height) override {
        std::lock_guard lock(mutex_);
        configured.push_back({width, height});
        if (refuse) {
            return std::unexpected(std::string("the size is refused"));
        }
        return {};
    }
    std::shared_ptr<PresentTarget> target() override { return target_; }
    std::vector<std::array<uint32_t, 2>> configurations() {
        std::lock_guard lock(mutex_);
        return configured;
    }
    bool refuse = false;

  private:
    std::mutex mutex_;
    std::vector<std::array<uint32_t, 2>> configured;
    std::shared_ptr<FakeTarget> target_;
};

// Waits until `done` holds, failing the test after a guard only a hang reaches (a hung thread
// is a fault, never a slow machine's pace).
template <typename F>
bool eventually(F&& done, const std::function<void()>& step = {}) {
    const bool reached = poll_until([&] {
        if (done()) {
            return true;
        }
        if (step) {
            step();
        }
        return false;
    });
    if (!reached) {
        ADD_FAILURE() << "the present thread never got there";
    }
    return reached;
}

}  // namespace tandra::present::testing
