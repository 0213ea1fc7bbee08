#pragma once
// What the studio hands an open collection's trigger threads, kept by the core while the
// collection is open, so an engine stopped and started again finds it as it was: the newest
// frames and picture statistics the program clock writes, the sampler and media host the core
// attaches, and the way into the running engine's trigger-event queue for the outputs and the
// recording.

#include <cstdint>
#include <memory>
#include <optional>

#include "automation/triggers/frame_store.h"
#include "automation/triggers/media_triggers.h"
#include "automation/triggers/stopped_sources.h"
#include "automation/triggers/trigger_event.h"
#include "automation/triggers/trigger_events_thread.h"
#include "base/channel.h"
#include "base/named_lock.h"
#include "base/uuid.h"

namespace tandra {

struct EngineState;

class TriggerFeeds {
  public:
    FrameStore frames;
    PictureStatistics pictures;

    // The running engine's trigger threads connect while they run and disconnect before they
    // stop; the queue is never held open past them.
    void connect(Sender<TriggerEvent> events, const std::shared_ptr<EngineState>& engine);
    void disconnect();
    // Offers the event without waiting: false when no engine runs; a full queue drops it and
    // counts it among the engine's dropped trigger events.
    bool send(TriggerEvent event);
    // The running engine; none between engines.
    std::shared_ptr<EngineState> engine() const;

    // One picture of a watched source, at the running engine's time; nothing without an engine.
    void note_picture(const Uuid& source, std::optional<uint64_t> fingerprint);

    // Attaching replaces the service (the one before is let go); none detaches.
    void attach_sampler(std::shared_ptr<TriggerSampler> sampler);
    std::shared_ptr<TriggerSampler> sampler() const;
    void attach_media_host(std::shared_ptr<MediaStatusHost> host);
    std::shared_ptr<MediaStatusHost> media_host() const;

  private:
    struct Link {
        std::optional<Sender<TriggerEvent>> events;
        std::weak_ptr<EngineState> engine;
    };
    mutable NamedLock<Link> link_{"trigger feeds"};
    mutable NamedLock<std::shared_ptr<TriggerSampler>> sampler_{"sampler"};
    mutable NamedLock<std::shared_ptr<MediaStatusHost>> media_host_{"host"};
};

}  // namespace tandra
