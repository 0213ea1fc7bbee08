#include "output/engine/requests/encode_requests.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "output/engine/requests/request_protocol.h"

namespace tandra::output {

namespace {

constexpr std::chrono::seconds file_second_duration{120};

OutputError encoder_stopped() { return Other{"the encoder has stopped"}; }

std::chrono::nanoseconds bounded_delay(std::chrono::nanoseconds delay) {
    return std::clamp<std::chrono::nanoseconds>(delay, std::chrono::nanoseconds::zero(),
                                                 longest_stream_delay);
}

std::expected<uint64_t, OutputError> request_add(EncodeShared& shared, AddOutput add) {
    auto reply = request_encode<AddOutputReply>(shared, [&](Sender<AddOutputReply> reply_tx) {
        add.reply = std::move(reply_tx);
        return std::move(add);
    });
    if (!reply) {
        return std::unexpected(encoder_stopped());
    }
    return std::move(*reply);
}

}  // namespace

std::expected<uint64_t, OutputError> add_stream_output(EncodeShared& shared, std::string name,
                                                       bool track_flag,
                                                       std::chrono::nanoseconds delay,
                                                       std::chrono::nanoseconds second_duration,
                                                       std::optional<OutputExtra> extra) {
    AddOutput add;
    add.track = track_flag ? AacTrackChoice{1} : AacTrackChoice{};
    add.extra = std::move(extra);
    add.target = StreamTarget{std::move(name)};
    add.delay = bounded_delay(delay);
    add.second_duration = second_duration;
    return request_add(shared, std::move(add));
}

std::expected<uint64_t, OutputError> add_vod_stream_output(
    EncodeShared& shared, std::string name, uint64_t vod_track, std::chrono::nanoseconds delay,
    std::chrono::nanoseconds second_duration, std::optional<OutputExtra> extra) {
    AddOutput add;
    add.extra = std::move(extra);
    add.target = VodStreamTarget{std::move(name), vod_track};
    add.delay = bounded_delay(delay);
    add.second_duration = second_duration;
    return request_add(shared, std::move(add));
}

std::expected<uint64_t, OutputError> add_output(EncodeShared& shared, OutputTarget target,
                                                std::optional<uint64_t> track,
                                                std::optional<uint64_t> picture_number,
                                                std::chrono::nanoseconds delay,
                                                std::optional<OutputExtra> extra) {
    if (const auto* file = std::get_if<FileTarget>(&target)) {
        const std::filesystem::path folder = file->path.parent_path();
        std::error_code failed;
        if (!folder.empty()) {
            std::filesystem::create_directories(folder, failed);
        }
        if (failed) {
            return std::unexpected(CantWrite{file->path, failed.message()});
        }
    }
    AddOutput add;
    add.track = AacTrackChoice{track};
    add.picture_number = picture_number;
    add.extra = std::move(extra);
    add.target = std::move(target);
    add.delay = bounded_delay(delay);
    add.second_duration = file_second_duration;
    return request_add(shared, std::move(add));
}

std::expected<ReplayBufferAdded, OutputError> add_replay_buffer(EncodeShared& shared,
                                                                int32_t seconds,
                                                                uint64_t megabytes) {
    auto reply = request_encode<AddReplayBufferReply>(
        shared, [&](Sender<AddReplayBufferReply> reply_tx) {
            return AddReplayBuffer{std::move(reply_tx), seconds, megabytes};
        });
    if (!reply) {
        return std::unexpected(encoder_stopped());
    }
    return std::move(*reply);
}

std::optional<RunningOutputPtr> hand_over_output(EncodeShared& shared, uint64_t id) {
    using Reply = std::optional<RunningOutputPtr>;
    auto reply = request_encode<Reply>(
        shared, [&](Sender<Reply> reply_tx) { return HandOverOutput{std::move(reply_tx), id}; });
    if (!reply || !*reply || !**reply) {
        return std::nullopt;
    }
    return std::move(*reply);
}

std::expected<bool, OutputError> set_output_paused(EncodeShared& shared, uint64_t id,
                                                   bool paused) {
    using Reply = std::optional<bool>;
    auto reply = request_encode<Reply>(shared, [&](Sender<Reply> reply_tx) {
        return SetOutputPaused{std::move(reply_tx), id, paused};
    });
    if (!reply || !*reply) {
        return std::unexpected(OutputError(Other{"that output has stopped"}));
    }
    return **reply;
}

bool mark_output(EncodeShared& shared, uint64_t id) {
    auto reply = request_encode<bool>(
        shared, [&](Sender<bool> reply_tx) { return MarkOutput{std::move(reply_tx), id}; });
    return reply.value_or(false);
}

void drop_lower_qualities(EncodeShared& shared) {
    request_encode<std::monostate>(shared, [](Sender<std::monostate> reply_tx) {
        return DropLowerQualities{std::move(reply_tx)};
    });
}

bool reopen_encoder(EncodeShared& shared, std::string reason) {
    auto sender = encode_command_sender(shared);
    if (!sender) {
        return false;
    }
    return sender->send(ReopenEncoder{std::move(reason)}).has_value();
}

}  // namespace tandra::output
