#pragma once
// A mixer state driven by hand, with sources fed from rings the test writes.

#include <chrono>
#include <string>
#include <vector>

#include "audio/engine/audio_shared.h"
#include "audio/engine/mixer.h"

namespace tandra::audio::testing {

inline InputPlan pushed_plan(std::string id, uint32_t tracks = 1) {
    InputPlan plan;
    plan.id = std::move(id);
    plan.name = plan.id;
    plan.kind = input_kind::Pushed{48000, 2};
    plan.tracks = tracks;
    plan.on_air = true;
    return plan;
}

struct MixerFixture {
    AudioShared shared;
    RingRegistry rings;
    MixerState state{shared, rings, nullptr, std::chrono::seconds(100)};
    std::vector<RingWriter> writers;

    // Adds a source whose ring the test fills through writers[n].
    void configure(std::vector<InputPlan> plans, uint64_t ring_samples = 48000) {
        MixerInputList list;
        writers.clear();
        uint64_t generation = 1;
        for (InputPlan& plan : plans) {
            RingEnds ends = make_sample_ring(ring_samples);
            writers.push_back(std::move(ends.writer));
            MixerInput input;
            input.plan = sanitized_plan(std::move(plan));
            input.generation = generation++;
            input.ring = RingHandover{std::move(ends.reader), 48000, 2};
            list.push_back(std::move(input));
        }
        std::vector<MixerInputList> messages;
        messages.push_back(std::move(list));
        pending = std::move(messages);
    }

    void period() { mix_period(state, pending, period_deadline(state)); }

    void feed(std::size_t source, float left, float right, std::size_t frames) {
        std::vector<float> samples;
        for (std::size_t i = 0; i < frames; ++i) {
            samples.push_back(left);
            samples.push_back(right);
        }
        writers[source].write(samples);
    }

    // One period of steady input: 480 frames for every source, then the period. Runs until
    // every source has primed and made its first read.
    void prime(float left, float right) {
        for (int tries = 0; tries < 20; ++tries) {
            for (std::size_t s = 0; s < writers.size(); ++s) {
                feed(s, left, right, period_frames);
            }
            period();
            bool all = true;
            for (const MixerSource& source : state.sources) {
                all = all && source.primed;
            }
            if (all) {
                return;
            }
        }
    }

    // One more period with 480 frames of input for every source.
    void steady_period(float left, float right) {
        for (std::size_t s = 0; s < writers.size(); ++s) {
            feed(s, left, right, period_frames);
        }
        period();
    }

    std::vector<MixerInputList> pending;
};

}  // namespace tandra::audio::testing
