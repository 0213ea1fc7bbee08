#include "live/engine/program_mix_feed.h"

#include <chrono>
#include <string>
#include <utility>

#include "output/start/sound_track_feeds.h"
#include "quillet/feeds/vod_shares.h"

namespace tandra::live {

void feed_mix_track(Receiver<audio::TapBlock>& tap, const TapWait& wait,
                    const output::AudioInletRef& inlet, uint64_t track,
                    const std::atomic<bool>& stopping) {
    while (!stopping.load()) {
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
    }
}

void ProgramMixFeed::stop() {
    if (stopping_) {
        stopping_->store(true);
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
    feed.stopping_ = std::make_shared<std::atomic<bool>>(false);
    const SoundTrackPlan plan = plan_sound_tracks(tracks);
    std::vector<SoundTrackFeed> feeds = plan.feeds;
    for (const SoundTrackFeed& wanted : feeds) {
        Receiver<audio::TapBlock> tap =
            engine.add_track_tap(static_cast<uint32_t>(wanted.track), mix_tap_blocks);
        auto thread = audio::start_named_thread(
            wanted.thread_name,
            [tap = std::make_shared<Receiver<audio::TapBlock>>(std::move(tap)), inlet,
             track = wanted.track, stopping = feed.stopping_]() mutable {
                const TapWait wait = [](Receiver<audio::TapBlock>& from) {
                    return from.recv_timeout(std::chrono::milliseconds(100));
                };
                feed_mix_track(*tap, wait, inlet, track, *stopping);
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
        // encode's sink leaves the share on the first block after the feed stops or the encode
        // takes no more sound.
        const quillet::OutputAudioInput input = quillet::encoder_audio_input(inlet);
        std::expected<uint64_t, Error> shared = quillet::share_vod_sound(
            quillet::vod_shares(), &engine,
            [&engine](size_t room) { return engine.add_vod_tap(room); },
            [input, stopping = feed.stopping_](uint64_t tag, const audio::TapBlock& block) {
                if (stopping->load()) {
                    return false;
                }
                return !block.samples || input(tag, block);
            });
        if (!shared) {
            feed.stop();
            return fail("couldn't start the sound of track " + std::to_string(vod_mix_track + 1) +
                        ": " + shared.error().message);
        }
    }
    return feed;
}

Result<ProgramMixFeed> start_source_sound_feed(audio::AudioEngine& engine,
                                               const output::AudioInletRef& inlet,
                                               const std::string& source) {
    ProgramMixFeed feed;
    feed.stopping_ = std::make_shared<std::atomic<bool>>(false);
    Receiver<audio::TapBlock> tap = engine.add_source_tap({source}, mix_tap_blocks);
    auto thread = audio::start_named_thread(
        "tandra-source-sound",
        [tap = std::make_shared<Receiver<audio::TapBlock>>(std::move(tap)), inlet,
         stopping = feed.stopping_]() mutable {
            const TapWait wait = [](Receiver<audio::TapBlock>& from) {
                return from.recv_timeout(std::chrono::milliseconds(100));
            };
            feed_mix_track(*tap, wait, inlet, 0, *stopping);
        });
    if (!thread) {
        return fail("couldn't start the source's sound: " + thread.error().message);
    }
    feed.threads_.push_back(std::move(*thread));
    return feed;
}

}  // namespace tandra::live
