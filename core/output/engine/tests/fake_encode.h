#pragma once
// A fake encode thread body for the engine's tests: it answers the opening as the test says,
// carries out commands on a table of recording fake sinks, and enters and stays in a phase when
// told to, so a test can make an encoder hang exactly where it wants. Time is a manual clock that
// counts its readings, so a test can wait until a caller has looked at the beat again.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "base/channel.h"
#include "base/clock.h"
#include "output/engine/encode_engine.h"
#include "output/engine/encode_shared.h"
#include "output/engine/thread/encode_thread_args.h"

namespace tandra::output::engine_test {

inline constexpr std::chrono::seconds long_bound{30};

class CountingClock final : public Clock {
  public:
    int64_t unix_ms() const override { return manual_.unix_ms(); }
    // Counted once the reading is taken, so a reading counted was made before any later change.
    std::chrono::nanoseconds monotonic_ns() const override {
        const std::chrono::nanoseconds now = manual_.monotonic_ns();
        {
            std::lock_guard lock(mutex_);
            ++reads_;
        }
        read_.notify_all();
        return now;
    }
    void advance(std::chrono::nanoseconds by) { manual_.advance(by); }
    uint64_t reads() const {
        std::lock_guard lock(mutex_);
        return reads_;
    }
    // True once the clock was read `more` times after `from` readings (within a long bound).
    bool wait_reads(uint64_t from, uint64_t more) const {
        std::unique_lock lock(mutex_);
        return read_.wait_for(lock, long_bound, [&] { return reads_ >= from + more; });
    }

  private:
    ManualClock manual_;
    mutable std::mutex mutex_;
    mutable std::condition_variable read_;
    mutable uint64_t reads_ = 0;
};

// How the body answers the opening.
enum class OpenScript { Succeed, Fail, EndSilently, Hold };

struct Hang {
    uint8_t phase = 0;
};

// What the body saw, for the test to check.
struct SeenAdd {
    AacTrackChoice track;
    std::optional<uint64_t> picture_number;
    OutputTarget target;
    std::chrono::nanoseconds delay{0};
    std::chrono::nanoseconds second_duration{0};
};

struct FakeRunningOutput final : RunningOutput {
    uint64_t id = 0;
};

struct FakeState {
    ~FakeState();

    OpenScript open = OpenScript::Succeed;
    OutputError open_error = Other{"the fake encoder refused"};
    bool let_commands_go = false;  // commands are released unanswered

    ChannelEnds<OpenReply> held_open = make_channel<OpenReply>(1);
    ChannelEnds<Hang> hangs = make_channel<Hang>(4);
    ChannelEnds<std::monostate> hung = make_channel<std::monostate>(4);
    ChannelEnds<std::monostate> releases = make_channel<std::monostate>(4);
    ChannelEnds<std::monostate> began = make_channel<std::monostate>(4);
    ChannelEnds<std::monostate> ended = make_channel<std::monostate>(4);

    std::mutex mutex;  // guards what follows
    std::vector<SeenAdd> adds;
    std::vector<std::string> reopen_reasons;
    uint64_t drops_asked = 0;
    bool started = false;  // the body ran; the shares below are what it was given
    EncodeSettings settings;
    std::shared_ptr<EncodeBeat> beat;
    std::shared_ptr<InputCell> input;
    std::shared_ptr<StatsCell> stats;
    SharedOutputTable outputs;
    uint64_t generation = 0;
    bool card_path_allowed = false;
    uint64_t owner = 0;
    uint64_t next_id = 0;
    std::vector<std::shared_ptr<SinkStatusCell>> sink_statuses;
    std::vector<std::shared_ptr<std::atomic<bool>>> sink_stops;
    std::vector<std::jthread> sink_threads;
};

// The body and a watchdog that notes its start and end.
struct FakeEncode {
    FakeEncode();

    EncodeParts parts() const;
    // Blocks the body in `phase` until release(); true once it is there.
    bool hang_in(uint8_t phase);
    void release();
    bool wait_body_began();
    bool wait_body_ended();
    // The shares the body was given.
    std::shared_ptr<StatsCell> stats();
    std::shared_ptr<EncodeBeat> beat();
    std::shared_ptr<InputCell> input();
    // An output put straight into the table, as the encode thread would add it.
    uint64_t add_fake_output(EncodeShared& shared, uint64_t id);

    std::shared_ptr<CountingClock> clock = std::make_shared<CountingClock>();
    std::shared_ptr<FakeState> state = std::make_shared<FakeState>();
    ChannelEnds<std::monostate> watch_started = make_channel<std::monostate>(4);
    ChannelEnds<std::monostate> watch_ended = make_channel<std::monostate>(4);
};

// start_encode with the fake's parts; a failed start fails the test.
EncodeHandle start_fake(FakeEncode& fake, const EncodeSettings& settings = {});

// A recording fake sink: it finishes (state "stopped") once its stop flag is raised.
OutputEntry fake_sink_entry(FakeState& state, uint64_t owner);

}  // namespace tandra::output::engine_test
