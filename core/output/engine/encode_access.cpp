#include "output/engine/encode_access.h"

#include <utility>

namespace tandra::output {

EncodeStats encode_stats(EncodeShared& shared) { return *shared.stats->strict(); }

EncodeInput encode_input(EncodeShared& shared) {
    std::shared_ptr<InputCell> input = shared.engine.strict()->input;
    return *input->strict();
}

std::optional<AudioInletRef> encode_audio_inlet(EncodeShared& shared) {
    auto sender = shared.audio->strict();
    if (!*sender) {
        return std::nullopt;
    }
    return AudioInletRef{shared.audio, shared.stats};
}

std::optional<OutputSnapshot> output_snapshot(EncodeShared& shared, uint64_t id) {
    if (!shared.engine.strict()->command_sender) {
        return std::nullopt;
    }
    std::optional<OutputEntry> entry;
    {
        auto table = shared.outputs->strict();
        auto found = table->find(id);
        if (found == table->end()) {
            return std::nullopt;
        }
        entry = found->second;
    }
    return output_entry_snapshot(*entry);
}

std::optional<OutputEntry> output_table_entry(EncodeShared& shared, uint64_t id) {
    auto table = shared.outputs->strict();
    auto found = table->find(id);
    if (found == table->end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<SinkSubscription> subscribe_output(EncodeShared& shared, uint64_t id) {
    std::shared_ptr<SinkStatusCell> status;
    {
        auto table = shared.outputs->strict();
        auto found = table->find(id);
        if (found == table->end() || !found->second.status) {
            return std::nullopt;
        }
        status = found->second.status;
    }
    return subscribe_sink_status(*status);
}

std::shared_ptr<EncodeBeat> encode_beat(EncodeShared& shared) { return shared.engine.strict()->beat; }

std::optional<Sender<EncodeCommand>> encode_command_sender(EncodeShared& shared) {
    return shared.engine.strict()->command_sender;
}

void offer_picture(EncodeShared& shared, EncodePicture picture) {
    auto slot = shared.engine.strict();
    if (!slot->picture_sender) {
        return;
    }
    auto sent = slot->picture_sender->try_send(std::move(picture));
    if (!sent && sent.error().kind == SendErrorKind::Full) {
        shared.stats->strict()->dropped += 1;
    }
}

}  // namespace tandra::output
