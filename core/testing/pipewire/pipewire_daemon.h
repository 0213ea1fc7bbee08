#pragma once
// A private PipeWire and WirePlumber for the device tests, in a runtime folder of their own, with
// one null sink ("pipewire:test_speakers") that clocks itself: playback and capture run without
// sound hardware. The test process connects to it through PIPEWIRE_RUNTIME_DIR.

#include <sys/types.h>

#include <expected>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct pw_thread_loop;
struct pw_context;
struct pw_core;
struct pw_proxy;

namespace tandra::audio {

class PipewireDaemon {
  public:
    // The text says why the daemons did not come up, with the end of their log.
    static std::expected<std::unique_ptr<PipewireDaemon>, std::string> start();
    ~PipewireDaemon();

    const std::string& runtime_dir() const { return runtime_; }

    // Stops both daemons and starts them again, as a user restarting the sound server does.
    std::expected<void, std::string> restart();

  private:
    PipewireDaemon() = default;
    std::expected<void, std::string> launch();
    void halt();

    std::string root_;
    std::string runtime_;
    std::string config_;
    std::string log_;
    std::vector<std::string> settings_;
    pid_t pipewire_ = -1;
    pid_t wireplumber_ = -1;
};

// A null sink (or, with media class "Audio/Source/Virtual", a silent microphone) made by the test,
// present until destroyed: a device plugged in and pulled out. `extra` are further node
// properties, key and value, such as the bus path a real card's node carries.
class PluggedSink {
  public:
    static std::expected<std::unique_ptr<PluggedSink>, std::string> plug(
        const std::string& name, const std::string& media_class = "Audio/Sink",
        const std::string& description = "Plugged Headphones",
        const std::vector<std::pair<std::string, std::string>>& extra = {});
    ~PluggedSink();  // pulls it out

  private:
    PluggedSink() = default;
    pw_thread_loop* loop_ = nullptr;
    pw_context* context_ = nullptr;
    pw_core* core_ = nullptr;
    pw_proxy* node_ = nullptr;
};

}  // namespace tandra::audio
