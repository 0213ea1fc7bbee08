#include "live/engine/program_mix_feed.h"

#include <chrono>
#include <limits>
#include <string>
#include <thread>
#include <utility>

#include "output/start/sound_track_feeds.h"
#include "quillet/feeds/vod_shares.h"

namespace tandra::live {

namespace {

int64_t steady_ns(std::chrono::steady_clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

// The feed has waited past its finishing instant as long as a mixer that still runs can take.
bool past_finish(const FeedEnd& end) {
    const int64_t until = end.until_ns.load();
    if (until == std::numeric_limits<int64_t>::max()) {
        return false;
    }
    const int64_t grace = std::chrono::nanoseconds(feed_finish_grace).count();
    return steady_ns(std::chrono::steady_clock::now()) - grace > until;
}

}  // namespace

bool reaches_finish(std::chrono::nanoseconds start, const FeedEnd& end) {
    const int64_t until = end.until_ns.load();
    const int64_t block_end = (start + std::chrono::milliseconds(10)).count();
    return until != std::numeric_limits<int64_t>::max() && block_end >= until;
}

void feed_mix_track(Receiver<audio::TapBlock>& tap, const TapWait& wait,
                    const output::AudioInletRef& inlet, uint64_t track, const FeedEnd& end) {
    while (!end.stopping.load() && !past_finish(end)) {
        auto block = wait(tap);
        if (!block) {
            if (block.error() == RecvError::Disconnected) {
                return;  // the engine closed the tap
            }
            continue;  // nothing yet: the mixer is late, or quiet for a while
        }
        if (!block->samples) {
            continue;
        }
        output::SoundBlock sound;
        sound.track = track;
        sound.sequence = block->period;
        sound.samples = std::make_shared<const std::vector<float>>(block->samples->begin(),
                                                                   block->samples->end());
        sound.made_at = std::chrono::steady_clock::time_point(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(block->start));
        sound.filled = block->filled;
        if (!output::output_attach_audio(inlet, std::move(sound))) {
            return;  // the encode takes no more sound
        }
        if (reaches_finish(block->start, end)) {
            return;  // the sound reaches the last picture
        }
    }
}

void ProgramMixFeed::finish_at(std::chrono::steady_clock::time_point until) {
    if (end_) {
        end_->until_ns.store(steady_ns(until));
    }
    for (std::jthread& thread : threads_) {
        if (thread.joinable()) {
            thread.join();
        }
    }
    while (end_ && end_->vod_open.load() && !end_->vod_reached.load() && !past_finish(*end_)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stop();
}

void ProgramMixFeed::stop() {
    if (end_) {
        end_->stopping.store(true);
    }
    for (std::jthread& thread : threads_) {
        if (thread.joinable()) {
            thread.join();
        }
    }
    threads_.clear();
}

Result<ProgramMixFeed> start_program_mix_feed(audio::AudioEngine& engine,
                                              const output::AudioInletRef& inlet,
                                              std::span<const uint64_t> tracks) {
    ProgramMixFeed feed;
    feed.end_ = std::make_shared<FeedEnd>();
    const SoundTrackPlan plan = plan_sound_tracks(tracks);
    std::vector<SoundTrackFeed> feeds = plan.feeds;
    for (const SoundTrackFeed& wanted : feeds) {
        Receiver<audio::TapBlock> tap =
            engine.add_track_tap(static_cast<uint32_t>(wanted.track), mix_tap_blocks);
        auto thread = audio::start_named_thread(
            wanted.thread_name,
            [tap = std::make_shared<Receiver<audio::TapBlock>>(std::move(tap)), inlet,
             track = wanted.track, end = feed.end_]() mutable {
                const TapWait wait = [](Receiver<audio::TapBlock>& from) {
                    return from.recv_timeout(std::chrono::milliseconds(100));
                };
                feed_mix_track(*tap, wait, inlet, track, *end);
            });
        if (!thread) {
            feed.stop();
            return fail("couldn't start the sound of track " + std::to_string(wanted.track + 1) +
                        ": " + thread.error().message);
        }
        feed.threads_.push_back(std::move(*thread));
    }
    if (plan.vod_mix) {
        // The VOD-safe mix comes from the engine's one VOD share, whichever outputs take it; this
        // encode's sink leaves the share on the first block after the feed stops, after its sound
        // reached the instant the feed finishes at, or once the encode takes no more sound.
        const quillet::OutputAudioInput input = quillet::encoder_audio_input(inlet);
        std::expected<uint64_t, Error> shared = quillet::share_vod_sound(
            quillet::vod_shares(), &engine,
            [&engine](size_t room) { return engine.add_vod_tap(room); },
            [input, end = feed.end_](uint64_t tag, const audio::TapBlock& block) {
                if (end->stopping.load() || end->vod_reached.load()) {
                    return false;
                }
                if (!block.samples) {
                    return true;
                }
                const bool taken = input(tag, block);
                if (taken && reaches_finish(block.start, *end)) {
                    end->vod_reached.store(true);
                }
                return taken;
            });
        if (!shared) {
            feed.stop();
            return fail("couldn't start the sound of track " + std::to_string(vod_mix_track + 1) +
                        ": " + shared.error().message);
        }
        feed.end_->vod_open.store(true);
    }
    return feed;
}

Result<ProgramMixFeed> start_source_sound_feed(audio::AudioEngine& engine,
                                               const output::AudioInletRef& inlet,
                                               const std::string& source) {
    ProgramMixFeed feed;
    feed.end_ = std::make_shared<FeedEnd>();
    Receiver<audio::TapBlock> tap = engine.add_source_tap({source}, mix_tap_blocks);
    auto thread = audio::start_named_thread(
        "tandra-source-sound",
        [tap = std::make_shared<Receiver<audio::TapBlock>>(std::move(tap)), inlet,
         end = feed.end_]() mutable {
            const TapWait wait = [](Receiver<audio::TapBlock>& from) {
                return from.recv_timeout(std::chrono::milliseconds(100));
            };
            feed_mix_track(*tap, wait, inlet, 0, *end);
        });
    if (!thread) {
        return fail("couldn't start the source's sound: " + thread.error().message);
    }
    feed.threads_.push_back(std::move(*thread));
    return feed;
}

}  // namespace tandra::live
