#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "audio/control/core_audio.h"
#include "avatar/service/avatar_service.h"
#include "live/core_outputs.h"
#include "live/end_notices.h"
#include "base/thread.h"
#include "capture/targets/foreground_watch.h"
#include "chat/raid_control/raid_control.h"
#include "automation/stream_info/stream_info_watchers.h"
#include "chat/youtube/live/process_youtube_work.h"
#include "clock/delivery/source_recordings.h"
#include "ffi/automation/automation_engines.h"
#include "ffi/chat/chat_control_slot.h"
#include "ffi/core_handle.h"
#include "ffi/notice_pump.h"
#include "ffi/open_cores.h"
#include "ffi/tandra_core.h"
#include "media/capture/source_sound_board.h"
#include "model/collection/model_handle.h"
#include "model/devices/device_session.h"
#include "net/service_calls/pending_end_calls.h"
#include "quillet/feeds/vod_joins.h"
#include "quillet/golive/feed_joins.h"
#include "render/common/audio_levels/meter_board.h"
#include "render/sources/ndi_send/ndi_discovery.h"
#include "services/core_services.h"

namespace tandra {
namespace {

// How long a close waits for the streaming service's end calls still on their way, and for the
// files of sources' own recordings still being closed.
constexpr std::chrono::seconds service_end_wait{5};
constexpr std::chrono::seconds source_finish_wait{10};

// Destroys what the member holds now, leaving it empty.
template <typename T>
void release(T& member) {
    T gone = std::move(member);
}

}  // namespace

void close_core(std::unique_ptr<TandraCore> core) {
    (void)note_core_closed(core.get());
    // Nothing stays on air past the core: the streams, the recording and the replay buffer end
    // while the model and the audio they take from still run.
    if (core->outputs) {
        live::stop_core_outputs(*core->outputs);
        release(core->outputs);
    }
    // Every background worker has ended before anything it reads does; one that a later close
    // step would start is refused and says so.
    // The account's keeper leaves these workers first (another open core's take it over).
    release(core->account_keeper);
    core->workers->stop_and_join();
    // The raid watcher and the recent-raid checks end before the library can go.
    chat::raid_control().stop();
    release(core->follower);
    if (core->model) {
        for (const auto& [id, source] : model_snapshot(*core->model)->sources) {
            forget_device_session(id);
        }
    }
    // Both leave a core opened later, which has taken the services over, alone.
    detach_core_from_control(core.get());
    avatars_release_core(core->audio_bridge.state);
    // The lip-sync stops (its threads joined) before the audio engine it hears can.
    avatar::detach_avatar_audio(core.get());
    // The last core to close stops the chat's connections and workers, each waited for.
    detach_chat_control(core.get());
    // The YouTube destination threads (broadcast ends, revocations, channel look-ups, broadcast
    // starts, own-key watches) end with the last open core, as its chats do: each request they
    // are in is bounded by its own time limit, so the wait is too.
    if (current_chat_control()->closed()) {
        chat::close_process_youtube_work(std::chrono::seconds(20));
        // The stream-info poll going live started ends with it (the next going live starts it
        // again).
        (void)stop_stream_info_threads(std::chrono::seconds(10));
        // The window in front and the NDI senders are watched by threads inside the X
        // connection and the NDI runtime: they end before the library can go, and the next use
        // starts them again.
        (void)capture::stop_foreground_watch(std::chrono::seconds(5));
        (void)render::stop_ndi_discovery(std::chrono::seconds(5));
    }

    // From here on no notice of the shutdown reaches the front end.
    store_callback(*core->callback_slot, nullptr, nullptr, 0);

    std::optional<NamedThread> pump = std::move(core->notice_pump);
    std::optional<NamedThread> probe = std::move(core->media_probe);
    std::vector<NamedThread> services = std::move(core->service_threads);
    stop_core_automation(core.get());  // its runs' transactions need the model still running
    // The engine has stopped: the fire log's writer writes what is queued and ends, and the
    // program clock and the destinations find the feeds gone.
    release(core->fire_log);
    release(core->output_events);
    release(core->studio_host);
    release(core->picture_hub);
    release(core->trigger_feeds);
    // The program frame stops reading this core's meters, and captures stop handing it sound,
    // before the engine can stop.
    render::remove_meter_reader(core->meter_reader);
    remove_source_sound_receiver(core->sound_receiver);
    std::shared_ptr<CoreAudio> audio = std::move(core->audio);

    // The rest goes in the order the members are declared, the model first: releasing it asks
    // its thread to end and joins it, then the saver after its final save, and the
    // subscriptions of every thread above end with it. The audio bridge's wake channel closes
    // with its link; a running hotkey bridge has seen the model end and is joined.
    release(core->model);
    release(core->load_report);
    release(core->callback_slot);
    release(core->audio_bridge);
    release(core->hotkeys);
    release(core->folder);
    release(core->devices);
    core.reset();

    if (pump) {
        pump->join();
    }
    if (probe) {
        probe->join();
    }
    // The chat triggers wait for a stop; the others have seen their subscription end.
    for (NamedThread& thread : services) {
        thread.request_stop();
        thread.join();
    }
    // The bridge has ended: the engine stops its mixer, then its device and application threads.
    audio.reset();
    // The Quillet streams' sound feeds and the VOD shares' workers have seen their outputs stop
    // or their taps close with the engine: none outlives the core.
    quillet::join_quillet_feeds(true);
    quillet::join_vod_share_workers();
    // A source's own recording that stopped closes its file on a thread of its own; the close
    // waits for it as for the end calls below.
    (void)clock::join_source_finishes(source_finish_wait);
    // Telling the service a stream ended runs on threads nothing joins (a stop never waits for the
    // network), started by the outputs stopped above among others. The code they run must still
    // be loaded when they return, so the close waits for them; each call has deadlines of its
    // own, and the bound keeps a service that never answers from holding the close.
    const auto deadline = std::chrono::steady_clock::now() + service_end_wait;
    (void)live::wait_end_notices(service_end_wait);
    (void)pending_end_calls().wait_until_none(deadline);
    // The threads nobody joins (card watches, capture readers, joiners) have been told to end;
    // the last close waits for them, so none runs on into a process that tears down.
    wait_for_core_threads_when_none_open();
}

}  // namespace tandra
