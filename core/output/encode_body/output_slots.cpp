#include "output/encode_body/output_slots.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <chrono>
#include <utility>

#include "output/delay/delay_budget.h"
#include "output/encode_body/opus_feed.h"

namespace tandra::output {

namespace {

constexpr uint32_t opus_default_kbps = 128;

OutputError other(std::string message) {
    return Other{std::move(message)};
}

bool has_stream(std::span<const PipelineStream> streams, StreamKind kind, uint64_t index) {
    return std::ranges::any_of(streams, [&](const PipelineStream& stream) {
        return stream.kind == kind && stream.index == index;
    });
}

std::optional<uint64_t> live_track_of(const EncodeRun& run, const AacTrackChoice& choice) {
    const uint64_t wanted = choice.number.value_or(0) == 0 ? 1 : *choice.number;
    uint64_t counted = 0;
    for (const AudioEncoder& encoder : run.loop.audio_encoders) {
        if (encoder.timeline.packed) {
            continue;  // Opus
        }
        if (++counted == wanted) {
            return encoder.track;
        }
    }
    return std::nullopt;
}

}  // namespace

void send_to_outputs(EncodeRun& run, const AVPacket& packet, size_t stream, int32_t time_base_num,
                     int32_t time_base_den) {
    for (OutputSinkPtr& sink : run.slots) {
        if (sink) {
            sink->send_packet(packet, stream, time_base_num, time_base_den);
        }
    }
}

AudioSelection audio_selection_of(const OutputTarget& target) {
    return std::visit(
        [](const auto& t) -> AudioSelection {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, VodStreamTarget>) {
                return VodSafeAac{t.vod_track};
            } else if constexpr (std::is_same_v<T, OpusTarget>) {
                return CurrentOpusTrack{};
            } else if constexpr (std::is_same_v<T, LayeredTarget>) {
                ListedOpusTracks listed;
                for (const TargetLayer& layer : t.layers) {
                    listed.ids.push_back(layer.audio_track);
                }
                return listed;
            } else {
                // Files, plain streams and video-only outputs take the current audio; a
                // video-only output is given no current audio, so it takes the main video alone.
                return CurrentAacTrack{};
            }
        },
        target);
}

std::vector<bool> streams_taken(const OutputTarget& target, std::span<const PipelineStream> streams,
                                std::span<const uint64_t> other_vod_tracks,
                                std::optional<uint64_t> live_track,
                                std::span<const uint64_t> layer_tracks) {
    const AudioSelection selection = audio_selection_of(target);
    const std::optional<uint64_t> current =
        std::holds_alternative<VideoOnlyTarget>(target) ? std::nullopt : live_track;
    std::vector<uint8_t> mask;
    track_take_mask(streams, selection, current, other_vod_tracks, layer_tracks, mask);
    std::vector<bool> taken(streams.size(), false);
    for (size_t i = 0; i < streams.size() && i < mask.size(); ++i) {
        taken[i] = mask[i] != 0;
    }
    return taken;
}

uint64_t taken_bits_per_second(std::span<const PipelineStream> streams,
                               const std::vector<bool>& taken) {
    uint64_t bits = 0;
    for (size_t i = 0; i < streams.size() && i < taken.size(); ++i) {
        if (taken[i] && streams[i].parameters) {
            bits += static_cast<uint64_t>(std::max<int64_t>(streams[i].parameters->bit_rate, 0));
        }
    }
    return bits;
}

void update_captions_taken(EncodeRun& run) {
    if (!run.captions) {
        return;
    }
    bool taken = false;
    if (run.captions->enabled.load()) {
        taken = std::ranges::any_of(
            run.slots, [](const OutputSinkPtr& sink) { return sink && sink->takes_captions(); });
    }
    run.captions->in_use.store(taken);
}

AddOutputReply add_output_on_thread(EncodeRun& run, AddOutput add,
                                    std::optional<std::pair<uint64_t, OutputSinkPtr>> adopted) {
    const std::optional<uint64_t> live_track = live_track_of(run, add.track);
    std::vector<PipelineStream>& streams = run.loop.streams;

    if (const auto* vod = std::get_if<VodStreamTarget>(&add.target)) {
        if (!live_track || *live_track == vod->vod_track ||
            !has_stream(streams, StreamKind::AacTrack99, vod->vod_track)) {
            return std::unexpected(
                other("VOD-safe audio requires independent live and VOD AAC feeds"));
        }
    }
    if (std::holds_alternative<OpusTarget>(add.target) && live_track &&
        !has_stream(streams, StreamKind::OpusTrack, *live_track)) {
        if (auto opened = add_opus_encoder(run, *live_track, opus_default_kbps); !opened) {
            return std::unexpected(std::move(opened).error());
        }
    }
    std::vector<uint64_t> layer_tracks;
    if (const auto* layered = std::get_if<LayeredTarget>(&add.target)) {
        for (const TargetLayer& layer : layered->layers) {
            if (!has_stream(streams, StreamKind::OpusTrack, layer.audio_track)) {
                if (auto opened = add_opus_encoder(run, layer.audio_track, layer.opus_kbps);
                    !opened) {
                    return std::unexpected(std::move(opened).error());
                }
            }
            layer_tracks.push_back(layer.audio_track);
        }
    }

    std::vector<uint64_t> other_vod_tracks;
    {
        auto table = run.outputs->strict();
        for (const auto& [id, entry] : *table) {
            const auto* vod = std::get_if<VodStreamTarget>(&entry.target);
            if (vod && entry.owner == run.owner && !entry.stop->load()) {
                other_vod_tracks.push_back(vod->vod_track);
            }
        }
    }
    std::vector<bool> taken =
        streams_taken(add.target, streams, other_vod_tracks, live_track, layer_tracks);

    std::optional<SinkDelay> delay;
    if (auto budget = delay_budget(taken_bits_per_second(streams, taken), add.delay)) {
        delay = SinkDelay{*budget, add.delay};
    }

    const uint64_t id = adopted ? adopted->first : add.keep_id.value_or(run.slots.size());
    OutputSinkPtr sink;
    if (adopted) {
        sink = std::move(adopted->second);
    } else {
        SinkOpening opening{id,    add.target,          add.extra, streams, std::move(taken),
                            delay, add.second_duration, run.beat};
        if (run.loop.timing.keyframe_seconds > 0) {
            opening.keyframe_interval = std::chrono::duration_cast<std::chrono::nanoseconds>(
                std::chrono::duration<double>(run.loop.timing.keyframe_seconds));
        }
        auto made = run.make_sink(opening);
        if (!made) {
            return std::unexpected(std::move(made).error());
        }
        sink = std::move(*made);
    }

    if (add.picture_number) {
        run.keyframes.keyframe_at = add.picture_number;
    } else {
        run.keyframes.keyframe_wanted = true;
    }
    if (run.slots.size() <= id) {
        run.slots.resize(id + 1);
    }
    OutputSinkPtr replaced = std::exchange(run.slots[id], std::move(sink));
    OutputSink& placed = *run.slots[id];

    OutputEntry entry;
    entry.target = add.target;
    entry.extra = add.extra;
    entry.track = add.track;
    entry.picture_number = add.picture_number;
    entry.delay = add.delay;
    entry.second_duration = add.second_duration;
    entry.status = placed.shares.status;
    entry.stop = placed.shares.stop;
    entry.mark = placed.shares.mark;
    entry.owner = run.owner;
    run.outputs->strict()->insert_or_assign(id, std::move(entry));
    if (replaced) {
        (void)finish_output_now(std::move(replaced));
    }
    update_captions_taken(run);
    return id;
}

void unregister_output(EncodeRun& run, uint64_t id) {
    std::optional<OutputEntry> released;
    {
        auto table = run.outputs->strict();
        if (auto found = table->find(id);
            found != table->end() && found->second.owner == run.owner) {
            released = std::move(found->second);
            table->erase(found);
        }
    }
}

OutputSnapshot finish_output_now(OutputSinkPtr sink) {
    sink->shares.stop->store(true);
    sink->shares.stop->notify_all();
    sink->stop();
    OutputSnapshot report;
    {
        SinkStatusGuard status = lock_sink_status(*sink->shares.status);
        report = snapshot_of(*status);
    }
    sink.reset();
    return report;
}

OutputSnapshot take_out_output(EncodeRun& run, uint64_t id) {
    unregister_output(run, id);
    if (id >= run.slots.size() || !run.slots[id]) {
        return OutputSnapshot{};
    }
    OutputSnapshot report = finish_output_now(std::move(run.slots[id]));
    run.slots[id].reset();
    update_captions_taken(run);
    return report;
}

}  // namespace tandra::output
