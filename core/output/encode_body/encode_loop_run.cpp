#include "output/encode_body/encode_loop_run.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <deque>
#include <utility>

#include "output/encode_body/encode_commands.h"
#include "output/encode_body/output_slots.h"
#include "output/encode_body/picture_steps.h"
#include "output/encode_body/sound_handing.h"
#include "output/encode_loop/gap_choice.h"
#include "output/encode_loop/picture_timing.h"
#include "output/errors/output_log.h"
#include "output/health_watch/loss_watch.h"

namespace tandra::output {

namespace {

constexpr std::chrono::milliseconds loop_wait{250};
constexpr size_t held_blocks_per_encoder = 200;

// Stands in for a closed channel in the wait, so a closed sound or command channel is waited on
// no more.
template <typename T>
struct Quiet {
    ChannelEnds<T> ends = make_channel<T>(1);
};

// Sound that comes before the first picture waits for it: only the picture's instant places it
// on the encode's time line. A late first picture lets the oldest of it go, sound from before the
// recording's start that its first picture would cut off anyway.
std::expected<void, OutputError> take_sound(EncodeRun& run, SoundBlock block) {
    beat_phase(run, 6);
    if (block.made_at && !run.video_epoch) {
        const size_t limit =
            held_blocks_per_encoder * std::max<size_t>(1, run.loop.audio_encoders.size());
        if (run.held_sound.size() >= limit) {
            run.held_sound.pop_front();
        }
        run.held_sound.push_back(std::move(block));
        return {};
    }
    return hand_sound_block(run, block);
}

std::expected<void, OutputError> hand_held_sound(EncodeRun& run) {
    std::deque<SoundBlock> held = std::move(run.held_sound);
    run.held_sound.clear();
    for (const SoundBlock& block : held) {
        if (auto handed = hand_sound_block(run, block); !handed) {
            return handed;
        }
    }
    return {};
}

void copy_restarts(EncodeRun& run) {
    uint64_t total = 0;
    std::optional<std::string> note;
    if (const auto* x264 = std::get_if<X264Encoder>(&run.loop.encoder)) {
        total = x264->restarts;
        note = x264->restart_note;
    }
    for (const RungEncoder& rung : run.loop.rung_encoders) {
        if (const auto* x264 = std::get_if<X264Encoder>(&rung.encoder)) {
            total += x264->restarts;
            if (x264->restarts != 0 && !note) {
                note = x264->restart_note;
            }
        }
    }
    if (total == 0) {
        return;
    }
    auto stats = run.stats->strict();
    if (stats->encoder_restarts != total) {
        stats->encoder_restarts = total;
        stats->encoder_note = note;
    }
}

// The worst packet loss the encode's sinks report (only WebRTC publications measure one).
float worst_loss_percent(const EncodeRun& run) {
    float worst = 0;
    for (const OutputSinkPtr& sink : run.slots) {
        if (!sink) {
            continue;
        }
        const std::optional<float> loss = lock_sink_status(*sink->shares.status)->loss;
        if (loss && std::isfinite(*loss)) {
            worst = std::max(worst, std::clamp(*loss, 0.0f, 1.0f) * 100);
        }
    }
    return worst;
}

void health_step_now(EncodeRun& run) {
    if (!run.health_watch) {
        return;
    }
    uint64_t frames = 0;
    uint64_t skipped = 0;
    {
        auto stats = run.stats->strict();
        frames = stats->frames;
        skipped = stats->skipped;
    }
    std::vector<WatchedRung> rungs;
    for (size_t i = 0; i < run.loop.rung_encoders.size(); ++i) {
        RungEncoder& rung = run.loop.rung_encoders[i];
        const Rung& size = run.loop.settings.rungs[i];
        rungs.push_back(WatchedRung{size.width, size.height, &rung.active, &rung.keyframe_wanted});
    }
    std::optional<HealthReport> report = health_step(*run.health_watch, RunClock::now(), frames,
                                                     skipped, rungs, worst_loss_percent(run));
    if (!report) {
        return;
    }
    {
        auto stats = run.stats->strict();
        if (report->second_checked) {
            stats->skipped_percent = report->skipped_percent;
        }
        stats->sheds += report->sheds;
        stats->restores += report->restores;
        stats->rungs_encoding = report->rungs_encoding;
    }
    for (const std::string& line : report->lines) {
        log_output_line("[tandra-live] " + line);
    }
    publish_input_mode(run);
}

// The once-a-second look at the pictures lost; its note goes into the statistics and, when it
// comes, into the log.
void loss_step_now(EncodeRun& run) {
    uint64_t frames = 0;
    uint64_t lost = 0;
    {
        // The note is the encoder's: pictures the program never drew aren't its doing.
        auto stats = run.stats->strict();
        frames = stats->frames;
        lost = stats->lost - std::min(stats->lost, stats->not_drawn);
    }
    const std::chrono::nanoseconds now = run.beat->clock->monotonic_ns();
    std::optional<LossReading> reading = loss_step(run.loss_watch, now, frames, lost);
    if (!reading || !reading->note_changed) {
        return;
    }
    const bool came = reading->note && !run.stats->strict()->lost_note;
    run.stats->strict()->lost_note = reading->note;
    if (came) {
        log_output_line(fmt::format("[tandra-record] {}: {}; viewers see the picture held instead",
                                    run.loop.encoder_name, *reading->note));
    }
}

// A run whose loss no look of a second told (its pictures stopped coming in: a processor too busy
// to hand them over, then the stop) says so in its last statistics, when the whole run lost more
// than a look would let pass.
constexpr float end_note_percent = 5.0f;

void tell_loss_at_the_end(EncodeStats& stats) {
    const uint64_t lost = stats.lost - std::min(stats.lost, stats.not_drawn);
    const uint64_t pictures = stats.frames + lost;
    if (stats.lost_note || pictures == 0) {
        return;
    }
    const float percent = 100.0f * static_cast<float>(lost) / static_cast<float>(pictures);
    if (percent > end_note_percent) {
        stats.lost_note = encoder_loss_words(percent);
    }
}

// The pictures a gap loses: every skipped one, and the dropped ones whose place was held (a
// dropped picture's place is a gap; one dropped after the picture just taken in waits for its
// gap). The rest of a gap the program never drew: skipped, those are lost as `not_drawn`; held,
// `not_drawn_held`.
struct GapLoss {
    uint64_t lost = 0;
    uint64_t not_drawn = 0;
    uint64_t not_drawn_held = 0;
};

GapLoss lost_in_gap(EncodeRun& run, uint64_t dropped_now, const GapChoice& choice,
                    uint64_t gap) {
    run.unplaced_drops += dropped_now > run.dropped_seen ? dropped_now - run.dropped_seen : 0;
    run.dropped_seen = dropped_now;
    const uint64_t placed = std::min(run.unplaced_drops, gap);
    run.unplaced_drops -= placed;
    return GapLoss{choice.skips + std::min(placed, choice.repeats),
                   choice.skips - std::min(placed, choice.skips),
                   choice.repeats - std::min(placed, choice.repeats)};
}

// Pictures drawn (taken in, or dropped by the channel in a gap already passed) against the frame
// steps the run covered.
std::optional<double> canvas_rate(const EncodeRun& run, const EncodeStats& stats) {
    if (!run.first_index || !run.next_index || *run.next_index <= *run.first_index ||
        run.loop.fps_den == 0) {
        return std::nullopt;
    }
    const double steps = static_cast<double>(*run.next_index - *run.first_index);
    const uint64_t seen = run.dropped_seen - std::min(run.dropped_seen, run.dropped_before_start);
    const uint64_t placed = seen - std::min(seen, run.unplaced_drops);
    const double share = std::min(1.0, static_cast<double>(stats.frames + placed) / steps);
    return share * run.loop.fps_num / run.loop.fps_den;
}

std::expected<void, OutputError> take_picture(EncodeRun& run, const EncodePicture& picture,
                                              bool backlog) {
    beat_phase(run, 1);
    EncodeLoop& loop = run.loop;
    const uint64_t pixel_bytes = picture.pixels ? picture.pixels->size() : 0;
    if (!picture_is_whole(pixel_bytes, !picture.cards.empty(), picture.nv12, loop.width,
                          loop.height)) {
        return {};
    }
    if (!run.video_epoch && picture.made_at) {
        run.video_epoch =
            video_epoch_of(*picture.made_at, picture.index, loop.fps_num, loop.fps_den);
        // The sinks place each picture they send on the program's time line from it.
        set_picture_zero(*run.beat, *run.video_epoch);
        if (auto handed = hand_held_sound(run); !handed) {
            return handed;
        }
    }

    GapContext gap;
    gap.gap_limit = loop.timing.gap_limit;
    gap.frame_interval = loop.timing.frame_interval;
    gap.backlog = backlog;
    const bool real_time = std::ranges::any_of(
        run.slots, [](const OutputSinkPtr& sink) { return sink && sink->keeps_real_time(); });
    if (real_time) {
        const auto now = RunClock::now();
        gap.lateness =
            picture.made_at && *picture.made_at < now
                ? std::chrono::duration_cast<std::chrono::nanoseconds>(now - *picture.made_at)
                : std::chrono::nanoseconds{0};
        gap.strict = run.health_watch.has_value() ||
                     std::ranges::any_of(run.slots, [](const OutputSinkPtr& sink) {
                         return sink && !sink->keeps_real_time();
                     });
    }
    if (run.next_index && picture.index < *run.next_index) {
        return {};
    }
    const uint64_t first_missing = run.next_index.value_or(picture.index);
    gap.gap = picture.index - first_missing;
    run.next_index = picture.index + 1;
    const bool first_picture = !run.first_index;
    if (first_picture) {
        run.first_index = picture.index;
    }

    const GapChoice choice = choose_gap(gap);
    for (uint64_t i = 0; i < choice.repeats; ++i) {
        if (auto repeated = encode_picture(run, first_missing + i, nullptr, PictureKind::Held);
            !repeated) {
            return repeated;
        }
    }
    {
        auto stats = run.stats->strict();
        if (first_picture) {
            // Pictures dropped before the first one lie before the encode's start, told as a late
            // start: no output's time line lacks them.
            run.dropped_seen = stats->dropped;
            run.dropped_before_start = stats->dropped;
        }
        stats->repeated += choice.repeats;
        stats->skipped += choice.skips;
        const GapLoss loss = lost_in_gap(run, stats->dropped, choice, gap.gap);
        stats->lost += loss.lost;
        stats->not_drawn += loss.not_drawn;
        stats->not_drawn_held += loss.not_drawn_held;
        stats->unsent += choice.skips;
    }
    if (!run.missed_said) {
        if (std::optional<std::string> reason = skip_reason(gap, choice)) {
            run.missed_said = true;
            log_output_line(fmt::format(
                "[tandra-record] {} missed frames left out of the recording, the picture held "
                "instead ({}: {}; said once, `skipped` counts them all)",
                choice.skips, loop.encoder_name, *reason));
        }
    }

    const PictureKind kind = !picture.pixels || picture.pixels->empty() ? PictureKind::Held
                             : picture.nv12                             ? PictureKind::Nv12
                                                                        : PictureKind::Rgba;
    if (auto encoded = encode_picture(run, picture.index, picture.pixels, kind); !encoded) {
        return encoded;
    }
    {
        auto stats = run.stats->strict();
        stats->frames += 1;
        stats->canvas_fps = canvas_rate(run, *stats);
        stats->zero_copy = false;
        stats->video_submitted = run.video_submitted;
        stats->video_submit_ms = run.video_submit_ms;
        stats->video_submit_max_ms = run.video_submit_max_ms;
        stats->gpu_input = loop.card_input != nullptr;
        if (stats->gpu_input_note != loop.card_path_note) {
            stats->gpu_input_note = loop.card_path_note;
        }
    }
    copy_restarts(run);
    health_step_now(run);
    loss_step_now(run);
    run.completed_index = run.next_index;
    return {};
}

void carry_out_due_removals(EncodeRun& run) {
    const auto now = RunClock::now();
    carry_out_removals(run, [&](const QueuedRemoval& removal) { return removal.deadline <= now; });
}

std::expected<void, OutputError> finish_input(EncodeRun& run, Receiver<SoundBlock>& sound,
                                              Receiver<EncodeCommand>& commands) {
    {
        // Pictures dropped that no gap placed never reached the outputs.
        auto stats = run.stats->strict();
        run.unplaced_drops +=
            stats->dropped > run.dropped_seen ? stats->dropped - run.dropped_seen : 0;
        run.dropped_seen = stats->dropped;
        const uint64_t unplaced = std::exchange(run.unplaced_drops, 0);
        stats->lost += unplaced;
        stats->unsent += unplaced;
        tell_loss_at_the_end(*stats);
    }
    beat_phase(run, 6);
    if (auto handed = hand_held_sound(run); !handed) {
        return handed;
    }
    while (auto block = sound.try_recv()) {
        if (auto handed = hand_sound_block(run, *block); !handed) {
            return handed;
        }
    }
    if (auto finished = finish_sound(run); !finished) {
        return finished;
    }
    if (auto finished = finish_video(run); !finished) {
        return finished;
    }
    beat_phase(run, 8);
    carry_out_removals(run, [](const QueuedRemoval&) { return true; });
    for (uint64_t id = 0; id < run.slots.size(); ++id) {
        if (run.slots[id]) {
            (void)take_out_output(run, id);
        }
    }
    while (auto command = commands.try_recv()) {
        apply_encode_command(run, std::move(*command));
    }
    return {};
}

}  // namespace

std::expected<void, OutputError> run_encode_loop(EncodeRun& run, Receiver<EncodePicture>& pictures,
                                                 Receiver<SoundBlock>& sound,
                                                 Receiver<EncodeCommand>& commands) {
    Quiet<SoundBlock> quiet_sound;
    Quiet<EncodeCommand> quiet_commands;
    Receiver<SoundBlock>* sound_in = &sound;
    Receiver<EncodeCommand>* commands_in = &commands;
    std::optional<EncodePicture> next;  // taken early to see that more pictures wait
    bool pictures_ended = false;

    const auto take_sound_or_command = [&](auto& ready) -> std::expected<void, OutputError> {
        if (ready.index() == 0) {
            auto& block = std::get<0>(ready);
            if (!block) {
                sound_in = &quiet_sound.ends.receiver;
                return {};
            }
            return take_sound(run, std::move(*block));
        }
        auto& command = std::get<1>(ready);
        if (!command) {
            commands_in = &quiet_commands.ends.receiver;
            return {};
        }
        beat_phase(run, 7);
        apply_encode_command(run, std::move(*command));
        return {};
    };

    for (;;) {
        beat_phase(run, 0);
        std::optional<EncodePicture> picture;
        if (next) {
            // A picture waits already: sound and commands that wait too go first, one at a time.
            auto ready = select_recv(std::chrono::milliseconds(0), *sound_in, *commands_in);
            if (ready) {
                if (auto taken = take_sound_or_command(*ready); !taken) {
                    return taken;
                }
                continue;
            }
            picture = std::exchange(next, std::nullopt);
        } else if (pictures_ended) {
            break;
        } else {
            auto ready = select_recv(loop_wait, pictures, *sound_in, *commands_in);
            if (ready) {
                if (ready->index() == 0) {
                    auto& got = std::get<0>(*ready);
                    if (!got) {
                        break;
                    }
                    picture = std::move(*got);
                } else if (ready->index() == 1) {
                    auto& block = std::get<1>(*ready);
                    if (!block) {
                        sound_in = &quiet_sound.ends.receiver;
                    } else if (auto taken = take_sound(run, std::move(*block)); !taken) {
                        return taken;
                    }
                } else {
                    auto& command = std::get<2>(*ready);
                    if (!command) {
                        commands_in = &quiet_commands.ends.receiver;
                    } else {
                        beat_phase(run, 7);
                        apply_encode_command(run, std::move(*command));
                    }
                }
            }
        }
        if (picture) {
            auto waiting = pictures.try_recv();
            if (waiting) {
                next = std::move(*waiting);
            } else if (waiting.error() == RecvError::Disconnected) {
                pictures_ended = true;
            }
            if (auto taken = take_picture(run, *picture, next.has_value()); !taken) {
                return taken;
            }
        }
        carry_out_due_removals(run);
    }
    return finish_input(run, sound, commands);
}

}  // namespace tandra::output
