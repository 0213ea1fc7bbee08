#pragma once
// The engine's application-audio component: its own ring registry ("application rings") and
// the thread "tandra-application-audio" that runs the captures of applications' sound. About
// once a second it lists the running processes and keeps each wanted capture in step with the
// processes its application or rule selects. Where the system offers no such capture (no
// capture system set), wanted captures stay waiting.

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/application/application_capture.h"
#include "audio/engine/audio_shared.h"
#include "audio/engine/input_plan.h"
#include "audio/application/processes/process_list.h"
#include "audio/application/window_list.h"
#include "base/channel.h"
#include "base/error.h"

namespace tandra::audio {

struct ApplicationInputOrder {
    std::string id;
    std::string name;
    InputKind kind;
    uint64_t generation = 0;
};

// What captures applications' sound on this system: the process list, and the starter of a
// capture that hands its ring to the given registry.
struct ApplicationCaptureSystem {
    std::shared_ptr<ProcessList> processes;
    std::function<std::unique_ptr<ProcessCaptureStarter>(std::shared_ptr<RingRegistry>)>
        make_starter;
    SoundNameSource sound_names;  // the names the system's sounds carry; may be empty
    WindowListProvider windows;   // the desktop's windows; empty: the process-wide window list
};

// Fills the process-wide slot the engine's component reads when it starts; only the first call
// takes effect. Returns whether this call filled it.
bool set_application_capture_system(ApplicationCaptureSystem system);

// Empties the slot: engines started afterwards capture no applications until it is filled again.
// Engines already running keep the system they read.
void clear_application_capture_system();

using ApplicationStarter =
    std::function<std::expected<std::jthread, Error>(std::string name, std::function<void()>)>;

// The ids of the sources that keep their applications' levels, under "kept application levels".
struct KeptApplicationLevels {
    std::mutex mutex;
    std::vector<std::string> ids;
};

class ApplicationAudio {
  public:
    // Without a capture system, the one in the process-wide slot (if any).
    static std::expected<std::unique_ptr<ApplicationAudio>, Error> start(
        const ApplicationStarter& start_thread,
        std::optional<ApplicationCaptureSystem> system = std::nullopt);
    ApplicationAudio(const ApplicationAudio&) = delete;
    ApplicationAudio& operator=(const ApplicationAudio&) = delete;
    // Disconnects the capture thread's channel and waits for the thread to end.
    ~ApplicationAudio();

    // Replaces the wanted captures under "application rings", then tells the capture thread.
    void set_application_inputs(std::vector<ApplicationInputOrder> orders);
    // The sources whose captures undo their applications' own volumes; read by the capture
    // thread on each of its wakes.
    void set_kept_application_levels(std::vector<std::string> ids);
    const std::shared_ptr<RingRegistry>& rings() const { return rings_; }

  private:
    ApplicationAudio() = default;

    std::shared_ptr<RingRegistry> rings_ = std::make_shared<RingRegistry>();
    std::shared_ptr<KeptApplicationLevels> kept_levels_;
    Sender<std::vector<ApplicationInputOrder>> orders_;
    std::jthread thread_;
};

}  // namespace tandra::audio
