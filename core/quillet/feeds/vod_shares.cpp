#include "quillet/feeds/vod_shares.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "quillet/feeds/vod_joins.h"

#include "audio/engine/audio_engine.h"

namespace tandra::quillet {

VodShares::~VodShares() { join_workers(); }

void VodShares::reap_workers() {
    std::vector<Worker> ended;
    {
        std::lock_guard guard(workers_mutex_);
        auto rest = std::ranges::partition(workers_, [](const Worker& w) { return !w.ended->load(); });
        ended.assign(std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
        workers_.erase(rest.begin(), rest.end());
    }
    // The threads join as `ended` goes.
}

void VodShares::join_workers() {
    std::vector<Worker> all;
    {
        std::lock_guard guard(workers_mutex_);
        all = std::move(workers_);
        workers_.clear();
    }
}

size_t VodShares::worker_count() {
    std::lock_guard guard(workers_mutex_);
    return workers_.size();
}

VodShares& vod_shares() {
    // Kept for the life of the process: a worker still waiting on a tap at exit is not waited for
    // there; the core's closing joins them once the audio engine has closed their taps.
    static VodShares* const registry = new VodShares;
    return *registry;
}

void join_vod_share_workers() { vod_shares().join_workers(); }

void vod_share_loop(VodShares& registry, SoundTap tap, uint64_t id) {
    try {
        for (;;) {
            auto block = tap.recv();
            if (!block) {
                auto shares = registry.shares.strict();
                std::erase_if(*shares, [id](const VodShare& share) { return share.id == id; });
                return;
            }
            auto shares = registry.shares.strict();
            auto share = std::ranges::find(*shares, id, &VodShare::id);
            if (share == shares->end()) {
                return;
            }
            std::erase_if(share->sinks, [&](VodSink& sink) { return !sink(*block); });
            if (share->sinks.empty()) {
                shares->erase(share);
                return;
            }
        }
    } catch (const BrokenLock& broken) {
        std::fprintf(stderr, "tandra: the VOD sound worker ended: %s\n", broken.what());
    }
}

std::expected<uint64_t, Error> share_vod_sound(VodShares& registry, const void* producer,
                                               const std::function<SoundTap(size_t)>& open_tap,
                                               OutputAudioInput input) {
    registry.reap_workers();
    VodSink sink = [input = std::move(input)](const audio::TapBlock& block) {
        return input(vod_sound_tag, block);
    };
    auto shares = registry.shares.strict();
    auto share = std::ranges::find(*shares, producer, &VodShare::producer);
    if (share != shares->end()) {
        share->sinks.push_back(std::move(sink));
        return share->id;
    }
    const uint64_t id = registry.last_id.fetch_add(1) + 1;
    auto tap = std::make_shared<SoundTap>(open_tap(sound_tap_blocks));
    auto ended = std::make_shared<std::atomic<bool>>(false);
    shares->push_back(VodShare{{}, producer, id});
    shares->back().sinks.push_back(std::move(sink));
    auto thread = audio::start_named_thread("tandra-sound-vod", [&registry, tap, id, ended] {
        vod_share_loop(registry, std::move(*tap), id);
        ended->store(true);
    });
    if (!thread) {
        shares->pop_back();
        return std::unexpected(thread.error());
    }
    std::lock_guard guard(registry.workers_mutex_);
    registry.workers_.push_back({std::move(ended), std::move(*thread)});
    return id;
}

}  // namespace tandra::quillet
