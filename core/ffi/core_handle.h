#pragma once
// The record behind a `TandraCore` handle. Its members stand in the order core_close releases
// them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/thread.h"
#include "capture/device_identities/present_devices.h"
#include "ffi/notice_pump.h"
#include "ffi/tandra_core.h"
#include "model/collection/model_handle.h"
#include "services/account/account_keeper.h"
#include "services/core_services.h"
#include "services/follower/follower_thread.h"
#include "workers/background_workers.h"

namespace tandra {
struct CoreAudio;
class OutputEventSink;
class StudioHost;
class TriggerFeeds;
namespace clock {
class AutomationPictureHub;
}
namespace firelog {
class FireLog;
}
namespace live {
struct CoreOutputs;
}
}

struct TandraCore {
    // What this core has on air (the live controller and the clocks of its recording and replay
    // buffer); core_close ends it before anything else.
    std::shared_ptr<tandra::live::CoreOutputs> outputs;
    // The background workers of this core (a destination's automation events, the stream's
    // thumbnails, ...); core_close stops and joins them once nothing is on air, before the model
    // and the services they read end.
    std::shared_ptr<tandra::BackgroundWorkers> workers = std::make_shared<tandra::BackgroundWorkers>();
    // The streaming service's stream-info follower and the events worker it runs; core_close
    // stops and joins them with the workers. None: its thread could not be started.
    std::unique_ptr<tandra::ServiceFollowerThread> follower;
    // The offer of the workers to the streaming-service account's keeper; core_close takes it
    // back before it joins the workers.
    std::unique_ptr<tandra::AccountKeeperSeat> account_keeper;
    std::unique_ptr<tandra::ModelHandle> model;
    std::string load_report;  // "new", or the load report's JSON
    std::shared_ptr<tandra::CallbackSlot> callback_slot;
    std::optional<tandra::NamedThread> notice_pump;  // none: it could not be started
    std::optional<tandra::NamedThread> media_probe;
    // What the automation engine's triggers are fed while the collection is open (the program
    // clock's pictures, the audio levels, the outputs' and the recording's events), and the fire
    // log its detectors write; the engine itself is kept by core/ffi/automation and stopped
    // before these go.
    std::shared_ptr<tandra::TriggerFeeds> trigger_feeds;
    std::shared_ptr<tandra::clock::AutomationPictureHub> picture_hub;  // the clock's side
    std::shared_ptr<tandra::OutputEventSink> output_events;            // the destinations' side
    // The outputs and media players the engine's steps and media triggers reach.
    std::shared_ptr<tandra::StudioHost> studio_host;
    std::shared_ptr<tandra::firelog::FireLog> fire_log;
    tandra::AudioBridgeLink audio_bridge;
    tandra::HotkeyLink hotkeys;
    std::string folder;                                     // as text; empty without a folder
    std::shared_ptr<const tandra::PresentDevices> devices;  // listed when an edit names a device
    // The other threads the services started; each ends once the model has ended (or, for the
    // chat triggers, once stopped), and core_close joins them last.
    std::vector<tandra::NamedThread> service_threads;
    // The audio engine, shared with the audio bridge; core_close stops it once the bridge has
    // ended, so no cycle reaches a stopped engine.
    std::shared_ptr<tandra::CoreAudio> audio;
    // The program frame's reader of this core's meters; removed before the audio stops.
    uint64_t meter_reader = 0;
    // The receiver of the sound captures carry for this core's sources; removed with the meters.
    uint64_t sound_receiver = 0;
};

namespace tandra {

// Opens the collection, or answers the text of the load failure.
Result<std::unique_ptr<TandraCore>> open_core(const char* folder);

// Ends the core in its fixed order and joins every thread it started.
void close_core(std::unique_ptr<TandraCore> core);

}  // namespace tandra
