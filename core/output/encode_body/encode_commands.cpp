#include "output/encode_body/encode_commands.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <type_traits>
#include <utility>

#include "output/encode_body/output_slots.h"
#include "output/encode_body/picture_steps.h"
#include "output/errors/output_log.h"
#include "output/replay/sink/replay_sink.h"
#include "output/x264/x264_options.h"

namespace tandra::output {

namespace {

constexpr std::chrono::seconds retire_grace{2};

OutputSink* slot_sink(EncodeRun& run, uint64_t id) {
    return id < run.slots.size() ? run.slots[id].get() : nullptr;
}

// The replay buffer's sink as the encode drives it: it keeps real time, takes no captions, and
// holds its packets until it is dropped.
class ReplayOutput final : public OutputSink {
  public:
    explicit ReplayOutput(ReplaySink sink) : sink_(std::move(sink)) {}
    void send_packet(const AVPacket& packet, size_t stream, int32_t time_base_num,
                     int32_t time_base_den) override {
        if (!stopped_) {
            sink_.deliver(packet, stream, time_base_num, time_base_den);
        }
    }
    void stop() override {
        if (!std::exchange(stopped_, true)) {
            sink_.finish();
        }
    }
    bool keeps_real_time() const override { return true; }

  private:
    ReplaySink sink_;
    bool stopped_ = false;
};

uint64_t megabytes_in_bytes(uint64_t megabytes) {
    constexpr uint64_t megabyte = 1000000;
    return megabytes > std::numeric_limits<uint64_t>::max() / megabyte
               ? std::numeric_limits<uint64_t>::max()
               : megabytes * megabyte;
}

// Starts the replay sink over the encode's main video and sound tracks, in a new slot.
AddReplayBufferReply add_replay_on_thread(EncodeRun& run, const AddReplayBuffer& add) {
    const std::vector<PipelineStream>& streams = run.loop.streams;
    auto shares = SinkShares{};
    ReplaySinkSettings settings{static_cast<uint32_t>(std::max(add.seconds, 0)),
                                megabytes_in_bytes(add.megabytes),
                                run.loop.timing.keyframe_seconds};
    auto started =
        start_replay_sink(streams, replay_streams_taken(streams), settings, shares.status);
    if (!started) {
        return std::unexpected(std::move(started).error());
    }
    std::shared_ptr<ReplayBufferHandle> handle = started->record();
    auto sink = std::make_unique<ReplayOutput>(std::move(*started));
    sink->shares = shares;

    const uint64_t id = run.slots.size();
    OutputEntry entry;
    entry.target = VideoOnlyTarget{};  // the replay's streams are its sink's own choice
    entry.status = shares.status;
    entry.stop = shares.stop;
    entry.mark = shares.mark;
    entry.owner = run.owner;
    run.slots.push_back(std::move(sink));
    run.outputs->strict()->insert_or_assign(id, std::move(entry));
    run.keyframes.keyframe_wanted = true;
    return ReplayBufferAdded{id, std::move(handle)};
}

void reopen_on_request(EncodeRun& run, const std::string& reason) {
    const std::string& name = run.loop.encoder_name;
    if (name == "x264" || name == "libx264") {
        log_output_line(fmt::format("[tandra-record] {}: {} runs on the CPU and goes on as it is",
                               reason, name));
        return;
    }
    if (!run.reopens.allowed(name, RunClock::now())) {
        log_output_line(fmt::format(
            "[tandra-record] {}: {} was opened again {} times in {} s already; it goes on as it is",
            reason, name, most_reopens, reopen_window_length.count()));
        return;
    }
    if (auto reopened = reopen_video_encoder(run, reason); !reopened) {
        log_output_line(fmt::format("[tandra-record] {}; the encoder goes on as it was",
                               fmt_output_error(reopened.error())));
    }
}

}  // namespace

void apply_encode_command(EncodeRun& run, EncodeCommand command) {
    std::visit(
        [&](auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, AddOutput>) {
                Sender<AddOutputReply> reply = std::move(c.reply);
                (void)reply.try_send(add_output_on_thread(run, std::move(c), std::nullopt));
            } else if constexpr (std::is_same_v<C, AdoptOutput>) {
                Sender<AddOutputReply> reply = std::move(c.add.reply);
                auto* sink = dynamic_cast<OutputSink*>(c.output.get());
                if (!sink) {
                    (void)reply.try_send(std::unexpected(OutputError(
                        Other{"the output taken over has no sink this encode drives"})));
                    return;
                }
                (void)c.output.release();
                (void)reply.try_send(add_output_on_thread(run, std::move(c.add),
                                                          std::pair{c.id, OutputSinkPtr(sink)}));
            } else if constexpr (std::is_same_v<C, RemoveOutput>) {
                (void)c.reply.try_send(take_out_output(run, c.id));
            } else if constexpr (std::is_same_v<C, HandOverOutput>) {
                unregister_output(run, c.id);
                std::optional<RunningOutputPtr> handed;
                if (c.id < run.slots.size() && run.slots[c.id]) {
                    handed = RunningOutputPtr(std::move(run.slots[c.id]));
                }
                (void)c.reply.try_send(std::move(handed));
            } else if constexpr (std::is_same_v<C, SetOutputPaused>) {
                std::optional<bool> paused;
                if (OutputSink* sink = slot_sink(run, c.id)) {
                    paused = sink->set_paused(c.paused, run.completed_index);
                    if (!*paused) {
                        run.keyframes.keyframe_wanted = true;
                    }
                }
                (void)c.reply.try_send(paused);
            } else if constexpr (std::is_same_v<C, AddReplayBuffer>) {
                (void)c.reply.try_send(add_replay_on_thread(run, c));
            } else if constexpr (std::is_same_v<C, RetireOutput>) {
                if (!run.completed_index) {
                    (void)c.reply.try_send(take_out_output(run, c.id));
                    return;
                }
                if (OutputSink* sink = slot_sink(run, c.id)) {
                    (void)sink->set_paused(true, run.completed_index);
                }
                run.pending_removals.push_back(QueuedRemoval{RunClock::now() + retire_grace, c.id,
                                                             *run.completed_index,
                                                             std::move(c.reply)});
            } else if constexpr (std::is_same_v<C, MarkOutput>) {
                bool marked = false;
                if (OutputSink* sink = slot_sink(run, c.id)) {
                    sink->shares.mark->store(1);
                    marked = true;
                }
                (void)c.reply.try_send(marked);
            } else if constexpr (std::is_same_v<C, DropLowerQualities>) {
                for (RungEncoder& rung : run.loop.rung_encoders) {
                    rung.active = false;
                }
                run.health_watch.reset();
                publish_input_mode(run);  // the renderer stops making the rungs' sizes
                (void)c.reply.try_send(std::monostate{});
            } else if constexpr (std::is_same_v<C, ReopenEncoder>) {
                reopen_on_request(run, c.reason);
            }
        },
        command);
    update_captions_taken(run);
}

}  // namespace tandra::output
