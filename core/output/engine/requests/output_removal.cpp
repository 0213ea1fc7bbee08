#include "output/engine/requests/output_removal.h"

#include <chrono>
#include <utility>

#include "output/engine/requests/request_protocol.h"
#include "output/engine/unanswered_output.h"

namespace tandra::output {

namespace {

constexpr std::chrono::seconds retire_send_limit{1};

OutputSnapshot ended_unanswered(EncodeShared& shared, uint64_t id) {
    return end_output_unanswered(*shared.outputs, id).value_or(OutputSnapshot{});
}

}  // namespace

PendingRemoval remove_output_start(std::shared_ptr<EncodeShared> shared, uint64_t id) {
    auto sender = encode_command_sender(*shared);
    auto [reply_tx, reply_rx] = make_channel<OutputSnapshot>(1);
    if (sender && send_in_slices(*shared, *sender, RemoveOutput{std::move(reply_tx), id})) {
        return PendingRemoval{std::move(shared), id, std::move(reply_rx)};
    }
    OutputSnapshot report = ended_unanswered(*shared, id);
    return PendingRemoval{std::move(shared), id, std::move(report)};
}

OutputSnapshot wait_for_removal(PendingRemoval removal) {
    if (auto* report = std::get_if<OutputSnapshot>(&removal.answer)) {
        return std::move(*report);
    }
    auto& replies = std::get<Receiver<OutputSnapshot>>(removal.answer);
    if (auto reply = wait_in_slices(*removal.shared, replies)) {
        return std::move(*reply);
    }
    return ended_unanswered(*removal.shared, removal.id);
}

OutputSnapshot remove_output(std::shared_ptr<EncodeShared> shared, uint64_t id) {
    return wait_for_removal(remove_output_start(std::move(shared), id));
}

PendingRemoval retire_output(std::shared_ptr<EncodeShared> shared, uint64_t id) {
    auto sender = encode_command_sender(*shared);
    auto [reply_tx, reply_rx] = make_channel<OutputSnapshot>(1);
    if (!sender) {
        OutputSnapshot report = ended_unanswered(*shared, id);
        return PendingRemoval{std::move(shared), id, std::move(report)};
    }
    auto sent = sender->send_timeout(EncodeCommand(RetireOutput{std::move(reply_tx), id}),
                                     retire_send_limit);
    if (!sent && sent.error().kind == SendErrorKind::TimedOut) {
        // The command comes back with its own reply sender, through which the report is answered.
        auto retire = std::get<RetireOutput>(std::move(sent.error().value));
        (void)retire.reply.try_send(ended_unanswered(*shared, id));
    }
    // Closed: the command and its reply sender are gone, and the waiter sees the reply channel
    // closed.
    return PendingRemoval{std::move(shared), id, std::move(reply_rx)};
}

}  // namespace tandra::output
