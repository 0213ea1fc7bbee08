#pragma once
// A provider the raid control's tests script call by call: its options, what start answers, and
// a gate that holds send_now and poll until the test opens it, to stand for a slow platform.

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "chat/raid_control/raid_provider.h"

namespace tandra::chat::testing {

class TestProvider final : public RaidProvider {
  public:
    explicit TestProvider(ChatPlatform platform, RaidOptions options = adjustable())
        : platform_(platform), options_(std::move(options)) {}

    static RaidOptions adjustable() {
        RaidOptions options;
        options.countdown_seconds = 90;
        options.countdown_min = 20;
        options.countdown_max = 120;
        options.countdown_adjustable = true;
        options.send_now_supported = true;
        return options;
    }
    static RaidOptions fixed(uint32_t seconds) {
        RaidOptions options;
        options.countdown_seconds = seconds;
        options.countdown_min = seconds;
        options.countdown_max = seconds;
        return options;
    }

    ChatPlatform platform() const override { return platform_; }
    RaidResult<RaidOptions> options() override { return options_; }
    RaidResult<std::vector<RaidTarget>> search(const std::string&) override { return {}; }
    RaidResult<PlatformRaid> start(const RaidRequest& request, const std::optional<std::string>&,
                                   bool countdown_given, uint32_t countdown) override {
        std::lock_guard hold(lock_);
        asked_countdowns.push_back(countdown_given ? std::optional<uint32_t>(countdown) : std::nullopt);
        if (start_failure) {
            return std::unexpected(*start_failure);
        }
        PlatformRaid raid;
        raid.platform = platform_;
        raid.target = request.target;
        raid.ends_at_ms = now->load() + (countdown_given ? countdown : options_.countdown_seconds) * 1000;
        return raid;
    }
    RaidResult<PlatformRaid> send_now(const PlatformRaid& raid) override {
        wait_at_gate();
        std::lock_guard hold(lock_);
        sent_to.push_back(raid.target.login);
        PlatformRaid sent = raid;
        sent.phase = RaidPhase::sent;
        sent.ends_at_ms.reset();
        sent.viewers = 7;
        return sent;
    }
    RaidResult<void> cancel() override { return {}; }
    RaidResult<PlatformRaid> poll(const PlatformRaid& raid) override {
        wait_at_gate();
        std::lock_guard hold(lock_);
        ++polls;
        return poll_answer ? *poll_answer : raid;
    }
    std::expected<std::optional<RaidTarget>, std::string> lookup(const std::string&,
                                                                 const std::string&) override {
        return std::nullopt;
    }
    RaidResult<std::vector<RaidTarget>> find_same(ChatPlatform, const RaidTarget&) override {
        return {};
    }
    RaidResult<std::vector<RaidTarget>> live_candidates(const RaidTarget&) override { return {}; }
    std::expected<std::optional<RecentRaid>, std::string> recent() override {
        wait_at_gate();
        std::lock_guard hold(lock_);
        return recent_answer;
    }

    // Calls wait here from now on until `open_gate`; `wait_for_caller` sees one arrive.
    void close_gate() {
        std::lock_guard hold(lock_);
        gate_closed_ = true;
    }
    bool wait_for_caller() {
        std::unique_lock hold(lock_);
        return changed_.wait_for(hold, std::chrono::seconds(20), [&] { return waiting_ > 0; });
    }
    void open_gate() {
        {
            std::lock_guard hold(lock_);
            gate_closed_ = false;
        }
        changed_.notify_all();
    }

    const std::atomic<int64_t>* now = nullptr;
    std::optional<RaidError> start_failure;
    std::optional<PlatformRaid> poll_answer;
    std::expected<std::optional<RecentRaid>, std::string> recent_answer{std::nullopt};
    std::vector<std::optional<uint32_t>> asked_countdowns;
    std::vector<std::string> sent_to;
    int polls = 0;

  private:
    void wait_at_gate() {
        std::unique_lock hold(lock_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(hold, [&] { return !gate_closed_; });
        --waiting_;
    }

    const ChatPlatform platform_;
    const RaidOptions options_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool gate_closed_ = false;
    int waiting_ = 0;
};

}  // namespace tandra::chat::testing
