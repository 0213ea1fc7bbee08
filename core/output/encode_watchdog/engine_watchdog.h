#pragma once
// The encode watchdog on a running output engine: the host that reads and changes the engine's
// shared state, and the watch body the engine runs on "tandra-encode-watch".

#include <map>
#include <memory>
#include <optional>

#include "output/encode_watchdog/watchdog_host.h"
#include "output/engine/encode_shared.h"
#include "output/engine/thread/encode_thread_start.h"

namespace tandra::output {

inline constexpr std::chrono::milliseconds reattach_send_limit{5000};
inline constexpr std::chrono::milliseconds reattach_answer_limit{10000};
// How long the old encode is given to end once its channels are gone; then it is left behind.
inline constexpr std::chrono::milliseconds old_encode_end_limit{2000};

class EngineWatchdogHost final : public WatchdogHost {
  public:
    explicit EngineWatchdogHost(std::shared_ptr<EncodeShared> shared);

    std::shared_ptr<EncodeBeat> beat() override;
    void set_stalled(std::optional<std::string> stalled) override;
    std::vector<WatchedOutput> current_outputs() override;
    std::optional<std::string> encoder_card() override;
    std::expected<void, std::string> start_x264() override;
    void kill_sink(const WatchedOutput& output, const std::string& reason) override;
    void take_over() override;
    ReattachAnswer reattach(const WatchedOutput& output) override;
    void set_fell_back(const std::string& from, const std::string& note) override;
    void report_stall(const StallReport& report) override;
    void log(std::string_view line) override;

  private:
    std::shared_ptr<EncodeShared> shared_;
    uint64_t owner_ = 0;  // the owner tag of the running encode's outputs
    // The started x264 encode, until it takes over.
    std::optional<EncodeThreadStart> started_;
    uint64_t started_owner_ = 0;
    uint64_t started_generation_ = 0;
    // The entries of the outputs whose old sinks were ended, to be sent again.
    std::map<uint64_t, OutputEntry> ended_;
};

// The body of "tandra-encode-watch" for an engine's shared state.
void engine_watchdog(std::shared_ptr<EncodeShared> shared, Receiver<std::monostate> stop);

}  // namespace tandra::output
