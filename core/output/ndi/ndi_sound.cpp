#include "output/ndi/ndi_sound.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "base/thread.h"

namespace tandra::ndi {

namespace {

using TapBlock = audio::TapBlock;

}  // namespace

PlanarSound planar_from_stereo_tracks(std::span<const std::span<const float>> tracks) {
    PlanarSound out;
    if (tracks.empty()) {
        return out;
    }
    size_t frames = SIZE_MAX;
    for (std::span<const float> track : tracks) {
        frames = std::min(frames, track.size() / 2);
    }
    out.channels = int32_t(tracks.size() * 2);
    out.frames = int32_t(frames);
    out.samples.resize(tracks.size() * 2 * frames);
    for (size_t k = 0; k < tracks.size(); ++k) {
        float* left = out.samples.data() + (2 * k) * frames;
        float* right = out.samples.data() + (2 * k + 1) * frames;
        for (size_t i = 0; i < frames; ++i) {
            left[i] = tracks[k][2 * i];
            right[i] = tracks[k][2 * i + 1];
        }
    }
    return out;
}

void run_ndi_sound(NdiSoundJob job) {
    std::vector<std::optional<TapBlock>> slots(job.tracks.size());
    bool first_open = true;
    static const audio::Block silence{};
    while (!job.stop->load()) {
        if (!first_open) {
            // The first tap closed: nothing more can be sent; only the stop flag is waited for.
            std::this_thread::sleep_for(job.waits.first_track);
            continue;
        }
        auto first = job.tracks[0].recv_timeout(job.waits.first_track);
        if (!first) {
            first_open = first.error() != RecvError::Disconnected;
            continue;
        }
        if (job.stop->load()) {
            break;
        }
        slots[0] = std::move(*first);
        const uint64_t cycle = slots[0]->period;
        for (size_t k = 1; k < job.tracks.size(); ++k) {
            while (!slots[k] || slots[k]->period < cycle) {
                auto next = job.tracks[k].recv_timeout(job.waits.further_track);
                if (!next) {
                    break;
                }
                slots[k] = std::move(*next);
            }
        }
        std::vector<std::span<const float>> cycle_tracks;
        for (const std::optional<TapBlock>& slot : slots) {
            const bool matches = slot && slot->period == cycle && slot->samples;
            cycle_tracks.emplace_back(matches ? std::span<const float>(*slot->samples)
                                              : std::span<const float>(silence));
        }
        const PlanarSound planar = planar_from_stereo_tracks(cycle_tracks);
        if (planar.frames > 0 &&
            planar.samples.size() >= size_t(planar.frames) * size_t(planar.channels)) {
            job.send(planar);
        }
    }
}

std::shared_ptr<std::atomic<bool>> spawn_ndi_sound_thread(
    std::vector<Receiver<audio::TapBlock>> tracks, NdiSoundSend send, const std::string& name) {
    auto stop = std::make_shared<std::atomic<bool>>(false);
    if (tracks.empty()) {
        return stop;
    }
    NdiSoundJob job{std::move(tracks), stop, std::move(send), {}};
    try {
        std::thread([job = std::move(job), os_name = os_thread_name("tandra-ndi-sound " + name)]() mutable {
            set_current_thread_name(os_name);
            run_ndi_sound(std::move(job));
        }).detach();
    } catch (const std::system_error&) {
        // Without its thread the sender sends no sound; the output runs on.
    }
    return stop;
}

}  // namespace tandra::ndi
