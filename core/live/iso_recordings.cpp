#include "live/iso_recordings.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

#include "base/test_hooks.h"
#include "live/handle_output.h"
#include "model/sources/iso_recording.h"
#include "output/cpu_busy.h"
#include "output/output_replies.h"
#include "output/recording_names/source_recording_paths.h"

namespace tandra::live {

namespace {

constexpr const char* software_encoder = "x264";

uint32_t even_side(double side) {
    if (!(side > 0)) {
        return 2;
    }
    const double capped = std::min(side, static_cast<double>(std::numeric_limits<uint32_t>::max()));
    const uint32_t whole = static_cast<uint32_t>(capped) & ~1u;
    return whole < 3 ? 2 : whole;
}

// The processor's share as the services give it; a test's fixed figure while the test hooks are
// on; else the system's reading.
float processor_busy(const ProgramServices& services) {
    if (services.processor_busy) {
        return services.processor_busy();
    }
    const char* fixed = std::getenv("TANDRA_TEST_PROCESSOR_BUSY");
    if (test_hooks_enabled() && fixed != nullptr && *fixed != 0) {
        char* end = nullptr;
        const float value = std::strtof(fixed, &end);
        if (end != fixed && *end == 0 && value >= 0 && value <= 100) {
            return value;
        }
    }
    return output::cpu_busy_percent(output::system_cpu_sampler());
}

struct Chosen {
    Uuid id;
    std::string name;
    IsoRecordingSettings settings;
};

std::vector<Chosen> chosen_sources(const ModelState& model) {
    std::vector<Chosen> chosen;
    for (const auto& [id, source] : model.sources) {
        const IsoRecordingSettings settings = iso_recording_settings(*source);
        if (settings.iso_record) {
            chosen.push_back({id, std::string(source->name.text()), settings});
        }
    }
    std::ranges::sort(chosen, [](const Chosen& a, const Chosen& b) {
        return a.name != b.name ? a.name < b.name : uuid_text(a.id) < uuid_text(b.id);
    });
    return chosen;
}

json::Value refused_status(const Chosen& source, const std::filesystem::path& path,
                           std::string why) {
    return json::Value(json::Object{{"source", json::Value(uuid_text(source.id))},
                                    {"name", json::Value(source.name)},
                                    {"path", json::Value(path.string())},
                                    {"ok", json::Value(false)},
                                    {"error", json::Value(std::move(why))}});
}

void add_group_loads(clock::GroupSlot& slot, uint32_t fps, std::vector<output::FrameLoad>& loads) {
    auto group = slot.strict();
    if (!group->has_value()) {
        return;
    }
    const uint32_t rate = std::max<uint32_t>(
        1, static_cast<uint32_t>(fps / std::max<uint64_t>(clock::frame_divisor(**group), 1)));
    loads.push_back({(*group)->width, (*group)->height, rate});
    for (const clock::SourceRecording& recording : (*group)->source_recordings) {
        loads.push_back({recording.width, recording.height, rate});
    }
}

}  // namespace

IsoSize iso_picture_size(uint32_t source_width, uint32_t source_height, bool cap_to_canvas,
                         uint32_t canvas_width, uint32_t canvas_height) {
    double scale = 1;
    if (cap_to_canvas) {
        const auto at_least_one = [](uint32_t side) { return static_cast<double>(std::max(side, 1u)); };
        scale = std::min({at_least_one(canvas_width) / at_least_one(source_width),
                          at_least_one(canvas_height) / at_least_one(source_height), 1.0});
    }
    return IsoSize{even_side(source_width * scale), even_side(source_height * scale)};
}

uint32_t iso_kbps(uint32_t width, uint32_t height, uint32_t fps) {
    const uint32_t shorter = std::min(width, height);
    const bool high = fps > 45;
    if (shorter >= 2160) {
        return high ? 40000 : 30000;
    }
    if (shorter >= 1440) {
        return high ? 20000 : 16000;
    }
    if (shorter >= 1080) {
        return high ? 12000 : 9000;
    }
    if (shorter >= 720) {
        return high ? 8000 : 6000;
    }
    return 6000;
}

uint32_t rate_rounded_up(uint32_t fps_num, uint32_t fps_den) {
    const uint64_t den = fps_den == 0 ? 1 : fps_den;
    return static_cast<uint32_t>((uint64_t{fps_num} + den - 1) / den);
}

std::optional<std::string> iso_capacity_refusal(std::span<const output::FrameLoad> in_use,
                                                const output::FrameLoad& wanted,
                                                output::EncoderKind kind, float busy_percent) {
    std::vector<output::FrameLoad> loads(in_use.begin(), in_use.end());
    loads.push_back(wanted);
    if (output::encoder_budget_test(loads, busy_percent, kind,
                                    output::concurrent_encode_limit(kind))) {
        return std::string(iso_no_capacity_text);
    }
    return std::nullopt;
}

std::vector<output::FrameLoad> encodes_in_use(clock::ClockShared& shared, uint32_t fps) {
    std::vector<output::FrameLoad> loads;
    for (clock::GroupSlot* slot : {&shared.main_recording, &shared.vertical_recording,
                                   &shared.main_group, &shared.vertical_group, &shared.main_replay,
                                   &shared.vertical_replay}) {
        add_group_loads(*slot, fps, loads);
    }
    std::vector<std::shared_ptr<clock::GroupSlot>> more;
    {
        auto groups = shared.more.strict();
        for (const clock::MoreGroup& group : *groups) {
            if (group.group && std::ranges::find(more, group.group) == more.end()) {
                more.push_back(group.group);
            }
        }
    }
    for (const std::shared_ptr<clock::GroupSlot>& slot : more) {
        add_group_loads(*slot, fps, loads);
    }
    return loads;
}

IsoStarted iso_start(const ProgramServices& services, const IsoAsk& ask) {
    IsoStarted started;
    if (!services.model || !services.clock) {
        return started;
    }
    const std::vector<Chosen> chosen = chosen_sources(*services.model);
    if (chosen.empty()) {
        return started;
    }
    std::vector<std::string> names;
    for (const Chosen& source : chosen) {
        names.push_back(source.name);
    }
    const std::vector<std::filesystem::path> paths =
        source_recording_paths(ask.program_path, names);
    std::vector<output::FrameLoad> in_use = ask.in_use;
    const std::string encoder = ask.encoder.value_or(software_encoder);
    const output::EncoderKind kind = output::encoder_kind(encoder);
    const uint32_t fps = std::max<uint32_t>(1, rate_rounded_up(ask.fps_num, ask.fps_den));
    const float busy = processor_busy(services);

    for (size_t i = 0; i < chosen.size() && i < paths.size(); ++i) {
        const Chosen& source = chosen[i];
        const std::filesystem::path& path = paths[i];
        const auto refuse = [&](std::string why) {
            started.lines.push_back({source.id, false, why});
            started.statuses.push_back(refused_status(source, path, std::move(why)));
        };
        std::optional<clock::SourcePictureSize> picture;
        {
            auto info = services.clock->info.strict();
            if (auto found = info->sizes.find(source.id); found != info->sizes.end()) {
                picture = found->second;
            }
        }
        if (!picture || picture->width == 0 || picture->height == 0) {
            refuse(iso_no_picture_text);
            continue;
        }
        const IsoSize size = iso_picture_size(picture->width, picture->height,
                                              source.settings.iso_cap_canvas, ask.canvas_width,
                                              ask.canvas_height);
        if (path_exists_on_disk(path)) {
            refuse(iso_file_exists_text);
            continue;
        }
        const output::FrameLoad load{size.width, size.height, fps};
        if (std::optional<std::string> refusal = iso_capacity_refusal(in_use, load, kind, busy)) {
            refuse(std::move(*refusal));
            continue;
        }
        EncodeAsk encode_ask;
        encode_ask.tracks = {0};
        encode_ask.encoder = encoder;
        encode_ask.fps_num = ask.fps_num;
        encode_ask.fps_den = ask.fps_den;
        encode_ask.width = size.width;
        encode_ask.height = size.height;
        encode_ask.kbps = iso_kbps(size.width, size.height, fps);
        const bool sound = source.settings.iso_audio && services.engine != nullptr;
        encode_ask.audio_on = sound;
        if (sound) {
            encode_ask.sound_source = uuid_text(source.id);
        }
        Result<std::shared_ptr<LinkedEncode>> encode =
            start_linked_encode(encode_ask, path, sound ? services.engine : nullptr);
        if (!encode) {
            refuse(encode.error().message);
            continue;
        }
        output::EncodeSettings settings;
        settings.encoder = linked_figures(**encode).encoder;
        settings.width = size.width;
        settings.height = size.height;
        settings.fps_num = ask.fps_num;
        settings.fps_den = ask.fps_den;
        auto output = std::make_shared<HandleOutput>(*encode, settings);
        clock::SourceRecording feed;
        feed.output = output;
        feed.encoder = std::make_shared<HandlePort>(*encode);
        feed.width = size.width;
        feed.height = size.height;
        feed.source = source.id;
        started.feeds.push_back(std::move(feed));
        started.lines.push_back({source.id, true, std::nullopt});
        started.recordings.push_back(IsoRecording{
            source.id, source.name, path, [output]() -> json::Value {
                Result<json::Value> stats = output::output_stats_to_json(output->finish());
                return stats ? std::move(*stats) : json::Value(nullptr);
            }});
        started.statuses.push_back(json::Value(json::Object{
            {"source", json::Value(uuid_text(source.id))},
            {"name", json::Value(source.name)},
            {"path", json::Value(path.string())},
            {"ok", json::Value(true)},
            {"width", json::Value(uint64_t{size.width})},
            {"height", json::Value(uint64_t{size.height})},
        }));
        in_use.push_back(load);
    }
    return started;
}

json::Value iso_status_lines(std::span<const clock::SourceRecordingStatus> lines,
                             const ModelState* model) {
    json::Array out;
    for (const clock::SourceRecordingStatus& line : lines) {
        std::string name;
        if (model != nullptr) {
            if (const auto* source = model->sources.find(line.source)) {
                name = std::string((*source)->name.text());
            }
        }
        json::Object entry{{"source", json::Value(uuid_text(line.source))},
                           {"name", json::Value(std::move(name))},
                           {"ok", json::Value(line.ok)}};
        if (line.error) {
            entry["error"] = json::Value(*line.error);
        }
        out.push_back(json::Value(std::move(entry)));
    }
    return json::Value(std::move(out));
}

}  // namespace tandra::live
