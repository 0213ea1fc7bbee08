#include "quillet/golive/quillet_output.h"

#include <utility>

extern "C" {
#include <libavcodec/codec_par.h>
}

#include "live/engine/quillet_publishing.h"
#include "output/sink/start/publish_start.h"
#include "quillet/lib/link_publisher.h"
#include "quillet/lib/link_settings.h"

namespace tandra::quillet {
namespace {

// A stereo Opus identification header of 48 kHz, for a stream whose encoder gave none.
const std::vector<uint8_t> plain_opus_head{'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1,    2,
                                           0x38, 0x01, 0x80, 0xbb, 0,   0,   0,   0,   0};

std::vector<uint8_t> opus_head_of(const output::PipelineStream& stream) {
    const auto& parameters = stream.parameters;
    if (parameters && parameters->extradata && parameters->extradata_size >= 19) {
        return {parameters->extradata, parameters->extradata + parameters->extradata_size};
    }
    return plain_opus_head;
}

const QuilletAudioTrack* track_of_feed(const std::vector<QuilletAudioTrack>& tracks, uint64_t feed) {
    for (const QuilletAudioTrack& track : tracks) {
        if (track.feed == feed) {
            return &track;
        }
    }
    return nullptr;
}

}  // namespace

PublishTargetSource fixed_publish_target(PublishTarget target) {
    return [target = std::move(target)]() -> std::expected<PublishTarget, TargetFailure> {
        return target;
    };
}

std::shared_ptr<const live::QuilletPublishing> quillet_publishing(QuilletOutputSettings settings) {
    return std::make_shared<const live::QuilletPublishing>(live::QuilletPublishing{[settings = std::move(settings)](const output::SinkOpening& opening)
               -> std::expected<output::QuilletPlan, output::OutputError> {
        const output::PublishLayout layout = output::publish_layout(opening);
        QuilletLinkSettings link;
        link.url = settings.target.address;
        link.label = settings.target.ingest_host;
        link.agent = settings.client_name;
        for (size_t i = 0; i < layout.video_parameters.size(); ++i) {
            link.video_tracks.push_back(
                {i < settings.video_names.size() ? settings.video_names[i] : "video" + std::to_string(i),
                 layout.video_parameters[i]});
        }
        for (size_t i = 0; i < opening.streams.size() && i < opening.taken.size(); ++i) {
            const output::PipelineStream& stream = opening.streams[i];
            if (!opening.taken[i] || stream.kind != output::StreamKind::OpusTrack) {
                continue;
            }
            const QuilletAudioTrack* track = track_of_feed(settings.audio_tracks, stream.index);
            AudioTrackSpec spec;
            spec.name = track ? track->name : "audio" + std::to_string(stream.index);
            spec.init = opus_head_of(stream);
            if (track) {
                spec.details = track->details;
            }
            link.audio_tracks.push_back(std::move(spec));
        }
        link.network_choice = settings.network;
        if (settings.target_source) {
            link.session_source = [source = settings.target_source]()
                -> std::expected<SessionAddress, SessionRefusal> {
                auto target = source();
                if (!target) {
                    // A refusal is final; anything else may pass.
                    return std::unexpected(SessionRefusal{target.error().kind != 0, target.error().text});
                }
                return SessionAddress{target->address, target->ingest_host};
            };
        }
        if (settings.pin) {
            link.connector = std::make_shared<PinnedConnector>(*settings.pin);
        }
        output::QuilletPlan plan;
        plan.start = [link = std::move(link), board = settings.details] {
            return std::make_unique<LinkPublisher>(link, board);
        };
        return plan;
    }});
}

}  // namespace tandra::quillet
