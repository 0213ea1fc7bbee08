#pragma once
// The engine's application-audio component: its own ring registry ("application rings") and
// the thread "tandra-application-audio" that runs the captures of applications' sound. This
// system has no per-application capture yet, so wanted captures stay waiting.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_shared.h"
#include "audio/input_plan.h"
#include "base/channel.h"
#include "base/error.h"

namespace tandra::audio {

struct ApplicationInputOrder {
    std::string id;
    std::string name;
    InputKind kind;
    uint64_t generation = 0;
};

using ApplicationStarter =
    std::function<std::expected<std::jthread, Error>(std::string name, std::function<void()>)>;

class ApplicationAudio {
  public:
    static std::expected<std::unique_ptr<ApplicationAudio>, Error> start(
        const ApplicationStarter& start_thread);
    ApplicationAudio(const ApplicationAudio&) = delete;
    ApplicationAudio& operator=(const ApplicationAudio&) = delete;
    // Disconnects the capture thread's channel and waits for the thread to end.
    ~ApplicationAudio();

    // Replaces the wanted captures under "application rings", then tells the capture thread.
    void set_application_inputs(std::vector<ApplicationInputOrder> orders);
    void set_kept_application_levels(std::vector<std::string> ids);
    const std::shared_ptr<RingRegistry>& rings() const { return rings_; }

  private:
    ApplicationAudio() = default;

    std::shared_ptr<RingRegistry> rings_ = std::make_shared<RingRegistry>();
    std::mutex kept_levels_mutex_;  // "kept application levels"
    std::vector<std::string> kept_levels_;
    Sender<std::vector<ApplicationInputOrder>> orders_;
    std::jthread thread_;
};

}  // namespace tandra::audio
