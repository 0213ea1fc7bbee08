#include "automation/triggers/engine_link/trigger_feeds.h"

#include <utility>

#include "automation/engine/engine.h"
#include "automation/engine/trigger_seam.h"

namespace tandra {

void TriggerFeeds::connect(Sender<TriggerEvent> events,
                           const std::shared_ptr<EngineState>& engine) {
    auto link = link_.strict();
    link->events = std::move(events);
    link->engine = engine;
}

void TriggerFeeds::disconnect() {
    std::optional<Sender<TriggerEvent>> gone;
    {
        auto link = link_.strict();
        gone = std::move(link->events);
        link->events.reset();
        link->engine.reset();
    }
}

bool TriggerFeeds::send(TriggerEvent event) {
    std::optional<Sender<TriggerEvent>> events;
    std::shared_ptr<EngineState> engine;
    {
        auto link = link_.strict();
        events = link->events;
        engine = link->engine.lock();
    }
    if (!events || !engine) {
        return false;
    }
    if (!events->try_send(std::move(event))) {
        count_dropped_trigger_events(*engine, 1);
    }
    return true;
}

std::shared_ptr<EngineState> TriggerFeeds::engine() const {
    return link_.strict()->engine.lock();
}

void TriggerFeeds::note_picture(const Uuid& source, std::optional<uint64_t> fingerprint) {
    if (const std::shared_ptr<EngineState> running = engine()) {
        pictures.note_picture(source, engine_now_ms(*running), fingerprint);
    }
}

void TriggerFeeds::attach_sampler(std::shared_ptr<TriggerSampler> sampler) {
    std::shared_ptr<TriggerSampler> before;
    {
        auto slot = sampler_.strict();
        before = std::exchange(*slot, std::move(sampler));
    }
}

std::shared_ptr<TriggerSampler> TriggerFeeds::sampler() const {
    return *sampler_.strict();
}

void TriggerFeeds::attach_media_host(std::shared_ptr<MediaStatusHost> host) {
    std::shared_ptr<MediaStatusHost> before;
    {
        auto slot = media_host_.strict();
        before = std::exchange(*slot, std::move(host));
    }
}

std::shared_ptr<MediaStatusHost> TriggerFeeds::media_host() const {
    return *media_host_.strict();
}

}  // namespace tandra
