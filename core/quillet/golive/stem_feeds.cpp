#include "quillet/golive/stem_feeds.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "live/engine/linked_audio.h"
#include "quillet/feeds/sound_feed.h"

namespace tandra::quillet {
namespace {

// The stems' feed threads; each ends once its encode takes no more sound or its tap closes.
struct FeedThreads {
    std::mutex mutex;  // "quillet feeds"
    std::vector<std::pair<std::shared_ptr<std::atomic<bool>>, std::jthread>> threads;
};
FeedThreads& feed_threads() {
    static FeedThreads* const threads = new FeedThreads;
    return *threads;
}

void keep_feed(std::shared_ptr<std::atomic<bool>> ended, std::jthread thread) {
    std::lock_guard guard(feed_threads().mutex);
    feed_threads().threads.emplace_back(std::move(ended), std::move(thread));
}

}  // namespace

void start_stem_feeds(live::LinkedEncode& encode, audio::AudioEngine* engine,
                      const std::vector<QuilletAudioTrack>& tracks) {
    if (engine != nullptr) {
        if (std::optional<output::AudioInletRef> inlet = live::linked_audio_inlet(encode)) {
            for (const QuilletAudioTrack& track : tracks) {
                if (track.feed == 0 || !track.sources) {
                    continue;
                }
                std::vector<std::string> ids;
                for (const Uuid& id : *track.sources) {
                    ids.push_back(uuid_text(id));
                }
                auto ended = std::make_shared<std::atomic<bool>>(false);
                auto tap = std::make_shared<SoundTap>(
                    engine->add_source_tap(std::move(ids), sound_tap_blocks));
                auto thread = audio::start_named_thread(
                    "tandra-quillet-feed" + std::to_string(track.feed),
                    [tap, input = encoder_audio_input(*inlet), feed = track.feed, ended]() mutable {
                        sound_feed_loop(std::move(*tap), std::move(input), feed);
                        ended->store(true);
                    });
                if (!thread) {
                    std::fprintf(stderr, "tandra: the sound of %s isn't sent: %s\n",
                                 track.name.c_str(), thread.error().message.c_str());
                    continue;  // that stem stays silent; the stream goes on
                }
                keep_feed(std::move(ended), std::move(*thread));
            }
        }
    }
}

size_t join_quillet_feeds(bool all) {
    std::vector<std::jthread> ending;
    size_t left = 0;
    {
        std::lock_guard guard(feed_threads().mutex);
        auto& threads = feed_threads().threads;
        for (auto it = threads.begin(); it != threads.end();) {
            if (all || it->first->load()) {
                ending.push_back(std::move(it->second));
                it = threads.erase(it);
            } else {
                ++it;
            }
        }
        left = threads.size();
    }
    return left;  // the ended ones join as `ending` goes
}

}  // namespace tandra::quillet
