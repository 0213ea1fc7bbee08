#include "whip/publisher/publisher_handle.h"

#include <fmt/format.h>

#include <cstdlib>
#include <optional>
#include <system_error>
#include <utility>

#include "base/channel.h"
#include "base/thread.h"
#include "whip/publisher/publication.h"

namespace tandra::whip {

namespace {

using output::WhipMessage;

class PublisherHandle final : public output::WhipPublisher {
  public:
    PublisherHandle(WhipConfig config, std::shared_ptr<WhipConnector> connector,
                    PublisherOptions options)
        : status_(std::make_shared<WhipStatusCell>()) {
        auto [sender, receiver] = make_channel<WhipMessage>(media_queue_capacity);
        sender_.emplace(std::move(sender));
        PublicationJob job;
        job.config = std::move(config);
        job.connector = std::move(connector);
        job.queue = std::move(receiver);
        job.status = status_;
        job.stop = stop_;
        job.keyframe_request = keyframe_;
        job.reconnect_request = reconnect_;
        job.clock = std::move(options.clock);
        job.debug_receiver_reports =
            options.debug_receiver_reports.value_or(std::getenv("TANDRA_WHIP_DEBUG_RR") != nullptr);
        try {
            thread_ = NamedThread("tandra-whip", [job = std::move(job)]() mutable {
                run_whip_publication(std::move(job));
            });
        } catch (const std::system_error& failure) {
            const std::string text =
                fmt::format("the WHIP publisher couldn't start: {}", failure.code().message());
            status_->update([&](WhipStatus& status) {
                status.state = WhipState{};
                status.state.kind = WhipStateKind::Stopped;
                status.last_error = text;
            });
            sender_.reset();
        }
    }
    ~PublisherHandle() override { stop(); }

    void queue_message(WhipMessage message) override {
        pass_requests();
        if (!sender_) {
            return;
        }
        auto sent = sender_->try_send(std::move(message));
        if (!sent && sent.error().kind == SendErrorKind::Full) {
            status_->update([](WhipStatus& status) { ++status.frames_dropped; });
        }
    }

    WhipStatus status_snapshot() override {
        pass_requests();
        return status_->snapshot();
    }

    WhipStatus finish() override {
        stop();
        pass_requests();
        return status_->snapshot();
    }

  private:
    // The sink reads and writes the handle's own flags; the thread shares these.
    void pass_requests() {
        if (keyframe_->exchange(false)) {
            keyframe_request.store(true);
        }
        if (reconnect_request.exchange(false)) {
            reconnect_->store(true);
        }
    }

    void stop() {
        stop_->store(true);
        sender_.reset();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    WhipStatusShare status_;
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> keyframe_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> reconnect_ = std::make_shared<std::atomic<bool>>(false);
    std::optional<Sender<WhipMessage>> sender_;
    NamedThread thread_;
};

WhipMessage message_of(output::WhipMessageKind kind, std::span<const uint8_t> bytes) {
    WhipMessage message;
    message.kind = kind;
    message.bytes = std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
    return message;
}

}  // namespace

std::unique_ptr<output::WhipPublisher> start_whip_publisher(
    WhipConfig config, std::shared_ptr<WhipConnector> connector, PublisherOptions options) {
    return std::make_unique<PublisherHandle>(std::move(config), std::move(connector),
                                             std::move(options));
}

void whip_send_video(output::WhipPublisher& publisher, uint64_t layer,
                     std::span<const uint8_t> bytes, uint64_t media_time, bool keyframe) {
    WhipMessage message = message_of(output::WhipMessageKind::Video, bytes);
    message.layer = layer;
    message.time = media_time;
    message.keyframe = keyframe;
    publisher.queue_message(std::move(message));
}

void whip_send_audio(output::WhipPublisher& publisher, std::span<const uint8_t> bytes,
                     uint64_t media_time) {
    WhipMessage message = message_of(output::WhipMessageKind::Audio, bytes);
    message.time = media_time;
    publisher.queue_message(std::move(message));
}

}  // namespace tandra::whip
