#pragma once
// The encode's outputs on the encode thread: handing a packet to every output, adding one (which
// of the encode's streams it takes, the sound encoders it needs, its delay buffer, its sink), and
// taking one out again (its entry in the outputs table, its sink's closing report).

#include <cstdint>
#include <expected>
#include <vector>

#include "output/encode_body/encode_run.h"
#include "output/engine/commands/encode_command.h"
#include "output/sink/take/track_take_mask.h"

struct AVPacket;

namespace tandra::output {

// Every live slot in slot order gets the packet.
void send_to_outputs(EncodeRun& run, const AVPacket& packet, size_t stream, int32_t time_base_num,
                     int32_t time_base_den);

// Adds the output (an adopted one keeps its id and its running sink) and answers with its id.
AddOutputReply add_output_on_thread(EncodeRun& run, AddOutput add,
                                    std::optional<std::pair<uint64_t, OutputSinkPtr>> adopted);

// Removes the table's entry under the id when this encode owns it.
void unregister_output(EncodeRun& run, uint64_t id);

// Stops the sink and gives its closing report; the sink is dropped.
OutputSnapshot finish_output_now(OutputSinkPtr sink);

// Takes the slot out: its table entry, then its sink's closing report (empty for an empty or
// unknown slot).
OutputSnapshot take_out_output(EncodeRun& run, uint64_t id);

// Carries out, in list order, the pending removals that `due` picks; each reply gets its report.
template <typename Due>
void carry_out_removals(EncodeRun& run, Due due) {
    std::vector<QueuedRemoval> now;
    std::vector<QueuedRemoval> later;
    for (QueuedRemoval& removal : run.pending_removals) {
        (due(removal) ? now : later).push_back(std::move(removal));
    }
    run.pending_removals = std::move(later);
    for (QueuedRemoval& removal : now) {
        (void)removal.reply.try_send(take_out_output(run, removal.slot));
    }
}

// The audio selection of a target: files, plain streams and video-only outputs the current AAC
// track, a VOD-safe stream the current track and its VOD track, a WHIP output the current audio
// as Opus (with the further video), a layered output its layers' Opus tracks.
AudioSelection audio_selection_of(const OutputTarget& target);

// The streams a target takes, one flag per stream of the list, by its take mask: the current
// audio is `live_track` (none for a video-only output), the exclusions the VOD tracks of the
// encode's other outputs, the inclusions the layers' audio tracks.
std::vector<bool> streams_taken(const OutputTarget& target, std::span<const PipelineStream> streams,
                                std::span<const uint64_t> other_vod_tracks,
                                std::optional<uint64_t> live_track,
                                std::span<const uint64_t> layer_tracks);

// The summed bit rates (bit/s) of the taken streams.
uint64_t taken_bits_per_second(std::span<const PipelineStream> streams,
                               const std::vector<bool>& taken);

// Sets the captions flag from the slots: some live slot takes captions while captions are on.
void update_captions_taken(EncodeRun& run);

}  // namespace tandra::output
