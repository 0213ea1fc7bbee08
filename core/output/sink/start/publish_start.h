#pragma once
// The publishers a build gives its sinks, and the writing threads of the destinations they
// publish to: an Opus target goes to a WHIP publisher ("tandra-out-whip"), a layered target to a
// Quillet publisher ("tandra-out-quillet"). Each factory makes, from the sink's opening, the start
// of one publication with its configuration bound in; a kind without a factory is refused.

#include <atomic>
#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/encode_body/output_sink.h"
#include "output/errors/output_error.h"
#include "output/sink/publish/publish_tracks.h"
#include "output/sink/quillet/quillet_sink.h"
#include "output/sink/start/sink_writer.h"
#include "output/sink/whip/whip_sink.h"

namespace tandra::output {

struct WhipPlan {
    WhipStart start;
    // Raised by others to make the publication reconnect; none: nobody does.
    std::shared_ptr<std::atomic<bool>> reconnect_request;
};

struct QuilletPlan {
    QuilletStart start;
    std::vector<std::string> metadata_tracks;
    std::shared_ptr<MetaBoard> metadata;  // none: the output has no timed metadata
    // Raised by others who want a keyframe from the publication; none: nobody does.
    std::shared_ptr<std::atomic<bool>> keyframe_request;
};

struct PublisherFactory {
    std::function<std::expected<WhipPlan, OutputError>(const SinkOpening&)> whip;
    std::function<std::expected<QuilletPlan, OutputError>(const SinkOpening&)> quillet;
};

enum class PublishKind : uint8_t { Whip, Quillet };

// The kind of publication the target asks for when the factory has a publisher for it.
std::optional<PublishKind> publish_kind(const OutputTarget& target,
                                        const PublisherFactory& publishers);

// The sink's slots onto the publisher's tracks, from the taken streams in order: video (the main
// picture and its rungs) and sound, each numbered within its kind; and each video track's
// parameter sets in Annex B form.
struct PublishLayout {
    PublishTrackMap tracks;
    std::vector<std::vector<uint8_t>> video_parameters;
};
PublishLayout publish_layout(const SinkOpening& opening);

// What the writer of a publishing destination is started with.
struct PublishWriterJob {
    PublishKind kind = PublishKind::Whip;
    std::shared_ptr<SinkStatusCell> status;
    std::shared_ptr<std::atomic<uint8_t>> keyframe_request;
    std::chrono::nanoseconds delay{0};
    uint64_t channel_bytes = 0;
    size_t channel_packets = 1;
    std::shared_ptr<const Clock> clock;
};

// How a Quillet publication is named in its sink's lines and refusals.
inline constexpr std::string_view quillet_publication_label = "Quillet publication";

// Makes the publication's plan from the factory and starts its writing thread. A Quillet
// publication without a taken video track is refused with "no video to send" before its plan is
// made (a WHIP factory refuses such an output itself).
std::expected<OpenedWriter, OutputError> start_publish_writer(const SinkOpening& opening,
                                                              const PublisherFactory& publishers,
                                                              PublishWriterJob job);

}  // namespace tandra::output
