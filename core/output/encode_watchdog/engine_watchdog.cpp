#include "output/encode_watchdog/engine_watchdog.h"

#include <utility>
#include <variant>

#include "output/encode_watchdog/encode_watchdog.h"
#include "output/encoder_memory/failure_hook.h"
#include "output/engine/encode_engine.h"
#include "output/errors/output_log.h"

namespace tandra::output {
namespace {

// A recording or the replay buffer (whose entry names no destination of its own).
bool holds_what_cant_move(const OutputTarget& target) {
    return std::holds_alternative<FileTarget>(target) ||
           std::holds_alternative<VideoOnlyTarget>(target);
}

}  // namespace

EngineWatchdogHost::EngineWatchdogHost(std::shared_ptr<EncodeShared> shared)
    : shared_(std::move(shared)), owner_(shared_->owner) {}

std::shared_ptr<EncodeBeat> EngineWatchdogHost::beat() {
    return shared_->engine.strict()->beat;
}

void EngineWatchdogHost::set_stalled(std::optional<std::string> stalled) {
    shared_->stats->strict()->stalled = std::move(stalled);
}

std::vector<WatchedOutput> EngineWatchdogHost::current_outputs() {
    std::vector<WatchedOutput> outputs;
    auto table = shared_->outputs->strict();
    for (const auto& [id, entry] : *table) {
        if (entry.owner == owner_) {
            outputs.push_back(WatchedOutput{id, holds_what_cant_move(entry.target)});
        }
    }
    return outputs;
}

std::optional<std::string> EngineWatchdogHost::encoder_card() {
    return shared_->stats->strict()->encoder_card;
}

std::expected<void, std::string> EngineWatchdogHost::start_x264() {
    EncodeSettings settings = shared_->settings;
    settings.encoder = "x264";
    started_owner_ = next_encode_owner();
    started_generation_ = shared_->generation_cell->load() + 1;
    auto started = start_encode_thread(
        settings,
        EncodeThreadShares{shared_->stats, shared_->outputs, shared_->generation_cell,
                           started_generation_, true, shared_->captions, started_owner_},
        shared_->parts);
    if (!started) {
        return std::unexpected(fmt_output_error(started.error()));
    }
    started_ = std::move(*started);
    return {};
}

void EngineWatchdogHost::kill_sink(const WatchedOutput& output, const std::string& reason) {
    std::optional<OutputEntry> entry;
    {
        auto table = shared_->outputs->strict();
        auto node = table->extract(output.id);
        if (node.empty()) {
            return;  // it ended meanwhile
        }
        entry = std::move(node.mapped());
    }
    (void)finish_output_with_note(*entry, reason, NoteWeight::Note);
    ended_.insert_or_assign(output.id, std::move(*entry));
}

void EngineWatchdogHost::take_over() {
    if (!started_) {
        return;
    }
    EncodeThreadStart started = std::move(*started_);
    started_.reset();
    EncodeThreadSlot old;
    {
        auto slot = shared_->engine.strict();
        old.picture_sender = std::exchange(slot->picture_sender, std::move(started.pictures));
        old.command_sender = std::exchange(slot->command_sender, std::move(started.commands));
        old.beat = std::exchange(slot->beat, std::move(started.beat));
        old.input = std::exchange(slot->input, std::move(started.input));
        old.thread = std::exchange(slot->thread, std::move(started.thread));
    }
    {
        auto inlet = shared_->audio->strict();
        *inlet = std::move(started.sound);  // the old route goes with the old sender
    }
    shared_->generation_cell->store(started_generation_);
    owner_ = started_owner_;
    // The old encode: without its channels it ends on its own, unless its encoder holds it.
    old.picture_sender.reset();
    old.command_sender.reset();
    if (old.thread) {
        if (old.thread->wait_ended(old_encode_end_limit)) {
            old.thread->join();
        } else {
            old.thread->leave();
        }
    }
}

ReattachAnswer EngineWatchdogHost::reattach(const WatchedOutput& output) {
    std::optional<Sender<EncodeCommand>> commands = shared_->engine.strict()->command_sender;
    if (!commands) {
        return ReattachAnswer{ReattachAnswer::Kind::NoCommandChannel, {}};
    }
    auto found = ended_.find(output.id);
    if (found == ended_.end()) {
        return ReattachAnswer{ReattachAnswer::Kind::NoAnswer, {}};
    }
    const OutputEntry entry = std::move(found->second);
    ended_.erase(found);
    auto [reply_tx, reply_rx] = make_channel<AddOutputReply>(1);
    AddOutput add{entry.track,  entry.picture_number, std::move(reply_tx), entry.extra,
                  entry.target, entry.delay,          entry.second_duration, output.id};
    if (!commands->send_timeout(EncodeCommand(std::move(add)), reattach_send_limit)) {
        return ReattachAnswer{ReattachAnswer::Kind::NoAnswer, {}};
    }
    auto answer = reply_rx.recv_timeout(reattach_answer_limit);
    if (!answer) {
        return ReattachAnswer{ReattachAnswer::Kind::NoAnswer, {}};
    }
    if (!*answer) {
        return ReattachAnswer{ReattachAnswer::Kind::Refused, fmt_output_error(answer->error())};
    }
    return ReattachAnswer{ReattachAnswer::Kind::Added, {}};
}

void EngineWatchdogHost::set_fell_back(const std::string& from, const std::string& note) {
    auto stats = shared_->stats->strict();
    stats->stalled.reset();
    stats->fell_back_from = from;
    stats->fell_back_note = note;
}

void EngineWatchdogHost::report_stall(const StallReport& report) {
    if (!encoder_failure_hook_set()) {
        return;
    }
    // The status names the card by its label only: the memory finds the card by the vendor the
    // encoder's name implies.
    report_encoder_failure(EncoderFailure{report.encoder, report.reason, std::nullopt});
}

void EngineWatchdogHost::log(std::string_view line) {
    log_output_line(line);
}

void engine_watchdog(std::shared_ptr<EncodeShared> shared, Receiver<std::monostate> stop) {
    EngineWatchdogHost host(std::move(shared));
    encode_watchdog(host, std::move(stop));
}

}  // namespace tandra::output
