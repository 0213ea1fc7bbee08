#pragma once
// The NDI runtime's own receiver, called through the loaded runtime's entries. A thread of the
// receiver ("tandra-ndi-rx " and the sender's source part) takes each frame the runtime hands
// over: the newest picture waits for the frame step, sound frames go straight to the receiver's
// listeners.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "render/sources/ndi_receive/ndi_connection_watch.h"
#include "render/sources/ndi_receive/ndi_receiver.h"
#include "render/sources/ndi_runtime/ndi_runtime_abi.h"
#include "render/sources/ndi_runtime/ndi_runtime_record.h"

namespace tandra::render {

// The runtime's entries a receiver calls: the process's one record of them.
using NdiRuntimeCalls = NdiRuntime;

// The record of the runtime at `path` alone (tests load a stand-in this way); the error names
// the file and why it was refused.
std::expected<std::shared_ptr<const NdiRuntimeCalls>, std::string> load_ndi_runtime_calls(
    const std::string& path);

inline constexpr std::string_view ndi_receiver_own_name = "Tandra Studio";
inline constexpr const char* ndi_receive_thread_prefix = "tandra-ndi-rx ";
inline constexpr std::string_view ndi_unknown_format_text =
    "the NDI® sender's pictures come in a format Tandra Studio can't show";
inline constexpr std::string_view ndi_connection_lost_text = "the NDI® connection was lost";

inline constexpr std::string_view ndi_receiver_refused_text =
    "the NDI runtime couldn't make a receiver";

class NdiRuntimeReceiver final : public NdiReceiver {
  public:
    NdiRuntimeReceiver(std::shared_ptr<const NdiRuntimeCalls> calls, ndi_abi::RecvInstance instance,
                       std::string sender, NdiBandwidth bandwidth);
    ~NdiRuntimeReceiver() override;
    NdiRuntimeReceiver(const NdiRuntimeReceiver&) = delete;
    NdiRuntimeReceiver& operator=(const NdiRuntimeReceiver&) = delete;

    std::optional<NdiVideoFrame> newest_video() override;
    // The newest picture with its number when it is newer than `seen` (0: any), for the users
    // that share the receiver: each gets every picture once.
    std::optional<std::pair<NdiVideoFrame, uint64_t>> latest_after(uint64_t seen) const;
    NdiReceiverStatus status() override;
    // The connection as the last watch found it, the last picture's size, the last heard sound
    // frame's channels and rate, the sender's track names and the counts since it started.
    std::optional<NdiReceiverSeen> seen() const override;
    std::shared_ptr<NdiReceiverListeners> sound() override { return listeners_; }

    // Starts the thread that captures until the receiver goes.
    void start_capturing();
    // Takes what the runtime hands over within `timeout_ms`: the capturing thread's one step.
    // Without a receive instance (one thrown away by the watch) it makes one first.
    void capture_once(uint32_t timeout_ms);
    // The connection watch when half a second has passed since the last: true when it threw the
    // receive instance away to have a new one made.
    bool watch_connection();
    // Whether the last watch found the sender, the receiver's words, and the wanted source on
    // another machine while it is missing.
    NdiConnectionStatus connection() const;
    // The names of the sender's sound tracks, in track order, once it told them.
    std::vector<std::string> track_names() const;

    // For the tests: the clock the watch reads, the discovery it asks (the process's by
    // default) and where it says what changed (standard error by default).
    void use_clock(std::function<std::chrono::steady_clock::time_point()> clock);
    void use_finder(NdiFinder finder);
    void use_say(NdiSay say);

  private:
    struct State;
    std::shared_ptr<const NdiRuntimeCalls> calls_;
    ndi_abi::RecvInstance instance_;
    std::shared_ptr<NdiReceiverListeners> listeners_ = std::make_shared<NdiReceiverListeners>();
    std::unique_ptr<State> state_;
};

// A receiver of `calls` connecting to `sender` at `bandwidth`, not yet capturing.
std::expected<std::unique_ptr<NdiRuntimeReceiver>, std::string> make_ndi_runtime_receiver(
    std::shared_ptr<const NdiRuntimeCalls> calls, std::string_view sender, NdiBandwidth bandwidth);

// The receivers of a runtime, one connection per sender and bandwidth shared by every user of
// it (lock "receivers"): a user opens its own hold, the receiver lives while some hold does.
class NdiReceiverRegistry {
  public:
    explicit NdiReceiverRegistry(std::shared_ptr<const NdiRuntimeCalls> calls);
    ~NdiReceiverRegistry();
    NdiReceiverRegistry(const NdiReceiverRegistry&) = delete;
    NdiReceiverRegistry& operator=(const NdiReceiverRegistry&) = delete;

    // A hold on the capturing receiver of `sender` at `bandwidth`, made when no hold lives;
    // "Choose an NDI® sender in the Inspector" for a name of white space.
    std::expected<std::unique_ptr<NdiReceiver>, std::string> open(std::string_view sender,
                                                                  NdiBandwidth bandwidth);
    // The living receiver of that sender and bandwidth, without making one.
    std::shared_ptr<NdiRuntimeReceiver> find(std::string_view sender, NdiBandwidth bandwidth) const;

  private:
    struct Shared;
    std::shared_ptr<const NdiRuntimeCalls> calls_;
    std::unique_ptr<Shared> shared_;
};

// A hold on the receiver of the runtime this process's look-up loaded, shared with the other
// users of that sender and bandwidth; where none was loaded it fails with the look-up's sentence
// on what to install.
std::expected<std::unique_ptr<NdiReceiver>, std::string> make_ndi_receiver(std::string_view sender,
                                                                           NdiBandwidth bandwidth);

}  // namespace tandra::render
