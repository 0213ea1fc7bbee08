#include "quillet/feeds/sound_feed.h"

#include <chrono>
#include <memory>
#include <utility>

namespace tandra::quillet {

OutputAudioInput encoder_audio_input(output::AudioInletRef inlet) {
    return [inlet = std::move(inlet)](uint64_t tag, const audio::TapBlock& block) {
        output::SoundBlock sound;
        sound.track = tag;
        sound.sequence = block.period;
        if (block.samples) {
            sound.samples = std::make_shared<const std::vector<float>>(block.samples->begin(),
                                                                       block.samples->end());
        }
        sound.made_at = std::chrono::steady_clock::time_point(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(block.start));
        return output::output_attach_audio(inlet, std::move(sound));
    };
}

void sound_feed_loop(SoundTap tap, OutputAudioInput input, uint64_t tag) {
    for (;;) {
        auto block = tap.recv();
        if (!block) {
            return;  // the tap closed
        }
        if (!input(tag, *block)) {
            return;  // the output takes no more sound
        }
    }
}

std::expected<std::jthread, Error> start_sound_feed(std::string thread_name, SoundTap tap,
                                                    OutputAudioInput input, uint64_t tag) {
    auto shared_tap = std::make_shared<SoundTap>(std::move(tap));
    auto shared_input = std::make_shared<OutputAudioInput>(std::move(input));
    return audio::start_named_thread(std::move(thread_name), [shared_tap, shared_input, tag] {
        sound_feed_loop(std::move(*shared_tap), std::move(*shared_input), tag);
    });
}

std::expected<std::jthread, Error> start_stem_feed(audio::AudioEngine& engine,
                                                   OutputAudioInput input, uint64_t feed,
                                                   std::vector<std::string> sources) {
    SoundTap tap = engine.add_source_tap(std::move(sources), sound_tap_blocks);
    return start_sound_feed("tandra-quillet-feed" + std::to_string(feed), std::move(tap),
                            std::move(input), feed);
}

}  // namespace tandra::quillet
