#include "quillet/golive/start_quillet.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "live/live_destination.h"
#include "model/audio/audio_channels.h"
#include "model/edit/audio/mix_tracks.h"
#include "output/output_replies.h"
#include "output/x264/x264_options_json.h"
#include "quillet/golive/stem_feeds.h"
#include "quillet/golive/quillet_group.h"
#include "quillet/golive/quillet_output.h"
#include "net/service_calls/service_calls.h"
#include "quillet/golive/quillet_reply.h"
#include "quillet/golive/quillet_service.h"
#include "quillet/golive/quillet_request.h"
#include "quillet/golive/program_thumbnail.h"
#include "quillet/golive/quillet_workers.h"
#include "quillet/ladder/quality_ladder.h"

namespace tandra::quillet {
namespace {

using output::error_reply;

const std::string* text_of(const json::Value& object, std::string_view key) {
    const json::Value* member = object.is_object() ? object.find(key) : nullptr;
    return member ? member->if_string() : nullptr;
}

int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

bool orbisk_live(live::LiveControl& live) {
    auto list = live.more.strict();
    for (const live::LiveDestination& destination : *list) {
        if (destination.record.kind == "orbisk") {
            return true;
        }
    }
    return false;
}

ServiceClientSource& quillet_service_source() {
    static ServiceClientSource* const source = new ServiceClientSource;
    return *source;
}

ThumbnailServiceSource& quillet_thumbnail_source() {
    static ThumbnailServiceSource* const source = new ThumbnailServiceSource;
    return *source;
}

bool is_quillet_destination(const json::Value& destination) {
    const std::string* kind = text_of(destination, "kind");
    const std::string* protocol = text_of(destination, "protocol");
    return kind && *kind == "orbisk" && protocol && *protocol == "quillet";
}

json::Value start_quillet_destination(live::LiveControl& live, const live::ProgramServices& services,
                                      const json::Value& destination, bool vertical,
                                      const EnvironmentRead& read) {
    (void)join_quillet_feeds(false);
    if (vertical) {
        return error_reply("Orbisk takes the horizontal canvas only.");
    }
    if (orbisk_live(live)) {
        return error_reply("Orbisk takes one stream at a time: it is live already.");
    }
    const std::optional<TestIngest> ingest = quillet_test_ingest(read);
    std::shared_ptr<orbisk::ServiceClient> client;
    if (!ingest) {
        client = quillet_service_source() ? quillet_service_source()() : nullptr;
        if (!client) {
            return sign_in_first_error();
        }
    }
    const QuilletRequest request = read_quillet_request(destination);

    // The encoder's options.
    live::EncodeAsk ask;
    if (const json::Value* x264 = destination.find("x264"); x264 != nullptr && !x264->is_null()) {
        Result<X264Options> options = read_x264_options(x264);
        if (!options) {
            return error_reply(options.error().message);
        }
        ask.x264 = *options;
        ask.encoder = "x264";
    }
    if (const std::string* encoder = text_of(destination, "encoder"); encoder && !encoder->empty()) {
        ask.encoder = *encoder;
    }

    // Where to publish: the service's admission for this account, or the test ingest.
    std::optional<QuilletAdmission> admission;
    if (client) {
        orbisk::ServiceResult<QuilletAdmission> admitted = request_quillet_admission(*client);
        if (!admitted) {
            return error_reply(admitted.error().text);
        }
        admission = std::move(*admitted);
        if (request.stream_info) {
            if (orbisk::ServiceResult<void> set = set_stream_title(*client, *request.stream_info);
                !set) {
                return fail_with_end_notice(client,
                                            "couldn't set the title and category: " + set.error().text);
            }
        }
    }

    Result<live::LiveCanvasInfo> canvas = live::live_canvas_info(*services.model, false);
    if (!canvas) {
        return fail_with_end_notice(client, canvas.error().message);
    }
    const uint32_t width = std::max(canvas->width & ~1u, 2u);
    const uint32_t height = std::max(canvas->height & ~1u, 2u);
    const uint32_t fps = whole_fps(canvas->fps_num, canvas->fps_den);
    const std::vector<QualityRung> ladder =
        build_quality_ladder(width, height, fps, request.most_rungs, request.custom_kbps);
    const std::string line = quillet_bitrate_line(request.custom_kbps, ladder);
    std::fputs(line.c_str(), stderr);

    // The stems of the viewer mix, with the account's Cutter+ when the profile says so.
    bool cutter_plus = false;
    if (client) {
        orbisk::ServiceResult<bool> flag = orbisk::read_cutter_plus(*client);
        cutter_plus = flag && *flag;
    }
    const ModelState& model = *services.model;
    const std::vector<MixTrack> stems = build_mix_tracks(
        model, live_mix_entries(model, cutter_plus), transition_has_audio(model), now_ms());
    const std::vector<QuilletAudioTrack> tracks = quillet_audio_tracks(stems);

    ask.width = width;
    ask.height = height;
    ask.fps_num = canvas->fps_num;
    ask.fps_den = canvas->fps_den;
    ask.kbps = ladder.front().kbps;
    ask.keyint_seconds = 2;
    for (size_t i = 1; i < ladder.size(); ++i) {
        ask.rungs.push_back(live::LadderRung{ladder[i].width, ladder[i].height, ladder[i].kbps});
    }
    ask.tracks = {0};
    std::vector<output::TargetLayer> layers;
    for (const QuilletAudioTrack& track : tracks) {
        if (track.feed != 0) {
            ask.fed_tracks.push_back(track.feed);
        }
        layers.push_back(output::TargetLayer{track.feed, live::layer_sound_kbps});
    }
    if (layers.empty()) {
        layers.push_back(output::TargetLayer{0, live::layer_sound_kbps});
    }

    QuilletOutputSettings settings;
    if (admission) {
        settings.target = admission_target(admission->publish_url, admission->broadcast_path);
        settings.target_source = readmit_publish_target(client);
    } else {
        settings.target = test_target(*ingest);
        settings.target_source = fixed_publish_target(settings.target);
        settings.pin = ingest->pin;
    }
    for (const QualityRung& rung : ladder) {
        settings.video_names.push_back(rung.name);
    }
    settings.audio_tracks = tracks;
    // The link cell: the running link holds the board, the workers only weakly.
    auto board = std::make_shared<MetaBoard>();
    settings.details = board;
    ask.quillet = quillet_publishing(settings);

    std::string error;
    std::shared_ptr<live::SendGroup> group = start_quillet_group(services, ask, *canvas, error);
    if (!group) {
        return fail_with_end_notice(client, error);
    }

    // One feed per stem with its own sources; the program mix comes as track 0 with the encode.
    start_stem_feeds(*group->encode, services.engine, tracks);

    live::DestinationRecord record;
    record.id = live::destination_identifier(destination);
    record.name = "Orbisk";
    record.kind = "orbisk";
    record.protocol = "quillet";
    record.ingest = settings.target.ingest_host;
    record.delay_secs = request.delay_secs;
    // The stop tells the service; a test stream only when a test end address is set.
    record.end_notice = client != nullptr || orbisk_test_end_url(read).has_value();
    if (const json::Value* network = destination.find("network"); network && !network->is_null()) {
        record.network = json::to_compact_text(*network);
    }
    record.ask = ask;
    // The live status lists the stems the stream sends, one Opus track each.
    for (const QuilletAudioTrack& track : tracks) {
        record.audio_tracks.push_back(live::GoLiveAudioTrack{
            track.name, track.details.display_name, live::TrackMix{track.feed, false},
            live::layer_sound_kbps});
    }
    live::StreamAsk stream;
    stream.address = "quillet";
    stream.delay = std::chrono::seconds(request.delay_secs);
    stream.network = record.network;
    stream.layers = layers;
    Result<uint64_t> output = live::add_linked_stream(*group->encode, stream);
    if (!output) {
        retire_quillet_group(*group);
        return fail_with_end_notice(client, output.error().message);
    }
    std::optional<live::StreamFigures> settled =
        live::wait_stream_settled(*group->encode, *output, live.settle_bound);
    if (!settled || settled->state == "failed" || settled->state == "stopped" ||
        settled->state == "refused") {
        live::StreamFigures last = live::remove_linked_stream(*group->encode, *output);
        retire_quillet_group(*group);
        const std::optional<std::string> why = settled && settled->error ? settled->error : last.error;
        return fail_with_end_notice(client,
                                    "Orbisk: " + why.value_or("the stream ended before it went live"));
    }

    OnAirQuillet on_air;
    on_air.ingest_host = settings.target.ingest_host;
    on_air.width = width;
    on_air.height = height;
    on_air.ladder = ladder;
    on_air.custom = request.custom_kbps.has_value();
    on_air.encoder = live::linked_figures(*group->encode).encoder;
    on_air.tracks = tracks;
    {
        auto list = live.more.strict();
        ++group->destinations;
        list->push_back(live::LiveDestination{std::move(record), *output, group,
                                              std::chrono::steady_clock::now(), nullptr});
        live::live_flag().store(true);
    }

    // The track details and the thumbnails follow the program while the link runs.
    QuilletWorkers workers;
    workers.start = services.start_worker;
    workers.board = board;
    const ProgramFeedReader reader(services.clock);
    workers.snapshot = [reader] { return reader.snapshot(); };
    workers.program_key = [reader] { return reader.program_key(); };
    workers.capture = [reader] {
        return reader.capture_jpeg(thumbnail_width, thumbnail_height, thumbnail_quality);
    };
    if (!client) {
        workers.upload = null_uploader();
    } else if (std::shared_ptr<const ThumbnailService> thumbnails =
                   quillet_thumbnail_source() ? quillet_thumbnail_source()() : nullptr) {
        workers.upload = broadcast_uploader(std::move(thumbnails), admission->broadcast_path);
    }
    workers.cutter_plus = cutter_plus;
    for (const QuilletAudioTrack& track : tracks) {
        workers.names.push_back(track.name);
    }
    workers.delay_secs = request.delay_secs;
    start_quillet_workers(std::move(workers));
    return quillet_on_air_reply(on_air);
}

}  // namespace tandra::quillet
