#include "output/engine/encode_engine.h"
#include "output/captions/caption_registry.h"

#include <fmt/format.h>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/log.h>
}

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "output/engine/encode_access.h"
#include "output/engine/thread/encode_thread_start.h"
#include "output/engine/unanswered_output.h"
#include "output/errors/output_log.h"

namespace tandra::output {

namespace {

constexpr std::chrono::milliseconds stop_look{10};
constexpr uint64_t stop_limit_ms = 5999;  // a beat older than this in a bounded phase: stuck

std::atomic<uint64_t> next_owner{1};

void prepare_ffmpeg() {
    av_log_set_level(AV_LOG_ERROR);
    avdevice_register_all();
}

std::optional<std::string> start_watch(EncodeHandle& handle, const EncodeParts& parts) {
    if (!parts.watch) {
        return "no encode watchdog was given";
    }
    auto [stop_tx, stop_rx] = make_channel<std::monostate>(1);
    auto thread = start_watched_thread(
        parts.start_thread, "tandra-encode-watch",
        [watch = parts.watch, shared = handle.shared, stop = std::move(stop_rx)]() mutable {
            watch(std::move(shared), std::move(stop));
        });
    if (!thread) {
        return "the watch thread couldn't start (" + thread.error() + ")";
    }
    handle.watch = EncodeWatch{std::move(stop_tx), std::move(*thread)};
    return std::nullopt;
}

void end_outputs_without_encoder(EncodeShared& shared, const EncodeBeat& beat,
                                 const BeatAge& stuck) {
    const auto since_ms = static_cast<uint64_t>(stuck.since.count());
    log_output_line(fmt::format(
        "[tandra-record] the encoder thread didn't stop: it has been {} for {} s; its outputs "
        "are ended without it and it's left behind",
        describe_phase(beat, stuck.phase), (since_ms + 500) / 1000));
    std::vector<uint64_t> ids;
    {
        auto table = shared.outputs->strict();
        for (const auto& [id, entry] : *table) {
            ids.push_back(id);
        }
    }
    for (uint64_t id : ids) {
        end_output_unanswered(*shared.outputs, id);
    }
}

// Where an encode starts: the output's status record and generation counter, the generation it
// runs in, and whether it may try the card's path.
struct EncodeStart {
    std::shared_ptr<StatsCell> stats;
    std::shared_ptr<std::atomic<uint64_t>> generation_cell;
    uint64_t generation = 0;
    bool card_path_allowed = true;
};

std::expected<EncodeHandle, OutputError> start_encode_in(const EncodeSettings& settings,
                                                         const EncodeParts& parts,
                                                         EncodeStart start) {
    prepare_ffmpeg();
    const uint64_t owner = next_encode_owner();
    auto stats = std::move(start.stats);
    auto outputs = std::make_shared<NamedLock<OutputTable>>("outputs");
    auto generation_cell = std::move(start.generation_cell);
    auto captions = new_caption_queue();

    auto started = start_encode_thread(
        settings,
        EncodeThreadShares{stats, outputs, generation_cell, start.generation,
                           start.card_path_allowed, captions, owner},
        parts);
    if (!started) {
        return std::unexpected(std::move(started).error());
    }

    auto shared = std::make_shared<EncodeShared>();
    shared->settings = settings;
    shared->stats = std::move(stats);
    shared->audio = std::make_shared<AudioInlet>("audio", std::move(started->sound));
    shared->outputs = std::move(outputs);
    shared->generation_cell = std::move(generation_cell);
    shared->captions = std::move(captions);
    shared->parts = parts;
    shared->owner = owner;
    {
        auto slot = shared->engine.strict();
        slot->picture_sender = std::move(started->pictures);
        slot->command_sender = std::move(started->commands);
        slot->beat = std::move(started->beat);
        slot->input = std::move(started->input);
        slot->thread = std::move(started->thread);
    }

    EncodeHandle handle{std::nullopt, std::move(shared), owner, std::nullopt};
    if (auto unwatched = start_watch(handle, parts)) {
        handle.watch_warning = "this encode runs without its watchdog: " + *unwatched +
                               "; an encoder that stops answering won't be noticed";
        log_output_line("[tandra-record] " + *handle.watch_warning);
    }
    return handle;
}

}  // namespace

uint64_t next_encode_owner() {
    return next_owner.fetch_add(1, std::memory_order_relaxed);
}

std::expected<EncodeHandle, OutputError> start_encode(const EncodeSettings& settings,
                                                      const EncodeParts& parts) {
    return start_encode_in(settings, parts,
                           EncodeStart{std::make_shared<StatsCell>("status"),
                                       std::make_shared<std::atomic<uint64_t>>(0), 0, true});
}

std::expected<EncodeHandle, OutputError> replace_encode(EncodeHandle& running,
                                                        const EncodeSettings& settings,
                                                        const EncodeParts& parts) {
    EncodeHandle replaced = std::exchange(running, EncodeHandle{});
    if (!replaced.shared) {
        return start_encode(settings, parts);
    }
    std::shared_ptr<StatsCell> stats = replaced.shared->stats;
    std::shared_ptr<std::atomic<uint64_t>> generation_cell = replaced.shared->generation_cell;
    const uint64_t generation = generation_cell->fetch_add(1) + 1;
    const StopOutcome stopped = stop_encode(replaced);
    *stats->strict() = EncodeStats{};
    return start_encode_in(
        settings, parts,
        EncodeStart{std::move(stats), std::move(generation_cell), generation,
                    stopped != StopOutcome::LeftBehind});
}

StopOutcome stop_encode(EncodeHandle& handle) {
    if (handle.watch) {
        EncodeWatch watch = std::move(*handle.watch);
        handle.watch.reset();
        watch.stop = Sender<std::monostate>();
        watch.thread.join();
    }
    if (!handle.shared) {
        return StopOutcome::AlreadyStopped;
    }
    EncodeShared& shared = *handle.shared;
    std::optional<Sender<SoundBlock>> sound;
    {
        auto inlet = shared.audio->strict();
        sound = std::move(*inlet);
        inlet->reset();
    }
    sound.reset();

    std::optional<Sender<EncodePicture>> pictures;
    std::optional<Sender<EncodeCommand>> commands;
    std::optional<ThreadHandle> thread;
    std::shared_ptr<EncodeBeat> beat;
    {
        auto slot = shared.engine.strict();
        pictures = std::exchange(slot->picture_sender, std::nullopt);
        commands = std::exchange(slot->command_sender, std::nullopt);
        thread = std::exchange(slot->thread, std::nullopt);
        beat = slot->beat;
    }
    pictures.reset();
    commands.reset();
    if (!thread) {
        return StopOutcome::AlreadyStopped;
    }

    BeatAge stuck;
    for (;;) {
        if (thread->wait_ended(stop_look)) {
            thread->join();
            return StopOutcome::Joined;
        }
        const std::optional<BeatAge> age = beat_age(*beat);
        if (age && phase_is_watched(age->phase) &&
            static_cast<uint64_t>(age->since.count()) > stop_limit_ms) {
            stuck = *age;
            break;
        }
    }
    end_outputs_without_encoder(shared, *beat, stuck);
    thread->leave();
    return StopOutcome::LeftBehind;
}

EncodeStats finish_encode_stats(EncodeHandle handle) {
    if (handle.shared) {
        handle.shared->captions->enabled.store(false);
        handle.shared->captions->in_use.store(false);
    }
    stop_encode(handle);
    return handle.shared ? encode_stats(*handle.shared) : EncodeStats{};
}

}  // namespace tandra::output
