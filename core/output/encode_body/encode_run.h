#pragma once
// Everything one encode thread works on while it runs: the opened encoders with the outputs'
// slots, the maps from encoder frame numbers back to picture indices, the keyframe choice, the
// loop's place in the picture sequence, the sound held until the first timed picture, the outputs
// waiting to be retired, and the shares it keeps current for others (beat, statistics, outputs
// table, the input mode it wants). Owned by the encode thread alone: no lock guards it.

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "output/captions/caption_queue.h"
#include "output/encode_body/output_sink.h"
#include "output/encode_setup/encode_loop.h"
#include "output/engine/thread/encode_thread_args.h"
#include "output/health_watch/health_watch.h"
#include "output/health_watch/loss_watch.h"
#include "output/picture_encode/keyframe_choice.h"
#include "output/picture_encode/pts_map.h"
#include "output/picture_encode/reopen_window.h"

namespace tandra::output {

using RunClock = std::chrono::steady_clock;

// An output told to end at a picture index, taken out once a packet at or past it went out or
// its grace time is over.
struct QueuedRemoval {
    RunClock::time_point deadline;
    uint64_t slot = 0;
    uint64_t stop_index = 0;
    Sender<OutputSnapshot> reply;
};

struct EncodeRun {
    EncodeLoop loop;
    std::vector<OutputSinkPtr> slots;  // by output id; a removed output leaves an empty slot
    PtsMap pts_map;
    std::vector<PtsMap> rung_maps;  // one per rung, its step the rung's divisor
    KeyframeChoice keyframes;
    std::optional<uint64_t> next_index;
    std::optional<uint64_t> first_index;  // of the first picture taken in
    std::optional<uint64_t> completed_index;
    std::optional<RunClock::time_point> video_epoch;
    std::deque<SoundBlock> held_sound;  // before the first picture, oldest first
    std::vector<QueuedRemoval> pending_removals;
    std::optional<HealthWatch> health_watch;
    LossWatch loss_watch;
    uint64_t dropped_seen = 0;    // the encode's `dropped` when the last picture was taken in
    uint64_t unplaced_drops = 0;  // dropped pictures whose gap has not come yet
    uint64_t dropped_before_start = 0;  // dropped before the first picture taken in
    ReopenWindow reopens;
    // The last NV12 pixels that came while pictures went to the card (for a fall-back).
    std::shared_ptr<const std::vector<uint8_t>> held_picture;

    std::shared_ptr<EncodeBeat> beat;
    std::shared_ptr<StatsCell> stats;
    std::shared_ptr<InputCell> input;
    SharedOutputTable outputs;
    std::shared_ptr<CaptionQueue> captions;
    uint64_t owner = 0;
    SinkMaker make_sink;

    uint64_t video_submitted = 0;
    double video_submit_ms = 0;
    double video_submit_max_ms = 0;
    uint64_t card_pictures = 0;
    bool missed_said = false;
    bool captions_said = false;
};

// The run of freshly opened encoders: maps and rung maps set up, the health watch started when
// the rungs are shed.
EncodeRun new_encode_run(EncodeLoop loop, const EncodeThreadArgs& args, SinkMaker make_sink);

// The beat's phase, stamped now.
void beat_phase(EncodeRun& run, uint8_t phase);

}  // namespace tandra::output
