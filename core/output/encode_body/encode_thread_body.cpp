#include "output/encode_body/encode_thread_body.h"

#include <fmt/format.h>

#include <utility>

#include "output/encode_body/encode_loop_run.h"
#include "output/encode_watchdog/engine_watchdog.h"
#include "output/encode_body/output_slots.h"
#include "output/encode_body/picture_steps.h"
#include "output/encode_setup/open_output_encoders.h"
#include "output/errors/output_log.h"

namespace tandra::output {

namespace {

// After a failure the outputs still open are ended with the encode's error as their reason.
void end_outputs_after(EncodeRun& run, const std::string& error) {
    beat_phase(run, 8);
    for (uint64_t id = 0; id < run.slots.size(); ++id) {
        if (!run.slots[id]) {
            continue;
        }
        unregister_output(run, id);
        OutputSinkPtr sink = std::move(run.slots[id]);
        {
            SinkStatusGuard status = lock_sink_status(*sink->shares.status);
            if (!status->error) {
                status->error = "the encoder failed: " + error;
            }
        }
        (void)finish_output_now(std::move(sink));
    }
    for (QueuedRemoval& removal : run.pending_removals) {
        (void)removal.reply.try_send(OutputSnapshot{});
    }
    run.pending_removals.clear();
}

}  // namespace

bool encode_left_behind(const EncodeThreadArgs& args) {
    return args.generation_cell && args.generation_cell->load() != args.generation;
}

void report_encode_failure(const EncodeThreadArgs& args, const std::string& error) {
    if (encode_left_behind(args)) {
        log_output_line(fmt::format("[tandra-record] the encode left behind ended: {}", error));
        return;
    }
    log_output_line(fmt::format("[tandra-record] the encode ended: {}", error));
    args.stats->strict()->error = error;
}

void run_encode_thread(EncodeThreadArgs args, const SinkMaker& make_sink) {
    stamp_beat(*args.beat, 0);
    std::expected<EncodeLoop, OutputError> opened =
        open_output_encoders(args.settings, args.card_path_allowed);
    if (!opened) {
        (void)args.open_reply.try_send(std::unexpected(opened.error()));
        return;
    }
    set_beat_encoder_name(*args.beat, opened->encoder_name);
    {
        auto stats = args.stats->strict();
        stats->encoder = opened->encoder_name;
        if (opened->card) {
            stats->encoder_card = card_label(*opened->card);
        }
        stats->skipped_hardware = opened->left_out;
        stats->gpu_input_note = opened->card_path_note;
    }
    EncodeRun run = new_encode_run(std::move(*opened), args, make_sink);
    publish_input_mode(run);
    if (!args.open_reply.try_send(OpenReply{})) {
        return;  // the engine gave up waiting
    }
    args.open_reply = Sender<OpenReply>();

    std::expected<void, OutputError> ended =
        run_encode_loop(run, args.pictures, args.sound, args.commands);
    if (!ended) {
        const std::string error = fmt_output_error(ended.error());
        report_encode_failure(args, error);
        end_outputs_after(run, error);
        // Callers still waiting get no answer: their reply channels close with the commands.
        while (auto command = args.commands.try_recv()) {
        }
    }
    stamp_beat(*args.beat, 0);
}

EncodeParts default_encode_parts(SinkMaker make_sink) {
    EncodeParts parts;
    parts.body = [make_sink = std::move(make_sink)](EncodeThreadArgs args) {
        run_encode_thread(std::move(args), make_sink);
    };
    parts.watch = engine_watchdog;
    return parts;
}

}  // namespace tandra::output
