#include "live/replay_control.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "answers/replies/pairing_codec.h"
#include "base/free_file_name.h"
#include "clock/renderer/screenshot_service.h"
#include "diagnostics/log_lines/diagnostic_line.h"
#include "live/handle_output.h"
#include "live/live_canvas.h"
#include "live/live_destination.h"
#include "live/program_drawing.h"
#include "model/text_tokens/shot_file_names.h"
#include "output/control/recording_stop.h"
#include "output/output_replies.h"
#include "output/x264/x264_options_json.h"

namespace tandra::live {

namespace {

using output::error_reply;

constexpr uint32_t sound_kbps_per_track = 192;
constexpr uint32_t margin_seconds = 2;

// A replay output and the settings its clips are named by.
class ReplayEncode final : public HandleOutput {
  public:
    ReplayEncode(std::shared_ptr<LinkedEncode> encode, output::EncodeSettings settings,
                 EncodeAsk ask, uint32_t seconds, ShotName name)
        : HandleOutput(std::move(encode), std::move(settings)),
          ask(std::move(ask)),
          seconds(seconds),
          name(std::move(name)) {}
    EncodeAsk ask;
    uint32_t seconds = 30;
    ShotName name;
};

clock::GroupSlot& replay_group(clock::ClockShared& shared, uint8_t canvas) {
    return canvas == output::main_canvas ? shared.main_replay : shared.vertical_replay;
}

std::optional<uint64_t> whole_member(const json::Value& value, std::string_view name) {
    const json::Value* member = value.is_object() ? value.find(name) : nullptr;
    if (member == nullptr) {
        return std::nullopt;
    }
    if (const auto* n = std::get_if<uint64_t>(&member->data)) {
        return *n;
    }
    return std::nullopt;
}

ShotName name_of(const json::Value& settings) {
    const json::Value* name = settings.is_object() ? settings.find("name") : nullptr;
    if (name != nullptr) {
        if (const json::Value* pattern = name->find("pattern")) {
            if (const std::string* text = pattern->if_string()) {
                return ShotNamePattern{*text};
            }
        }
        if (const std::string* word = name->if_string(); word != nullptr && *word == "random") {
            return ShotNameRandom{};
        }
    }
    return ShotNameDate{};
}

// "<name>-vertical.mp4" beside "<name>.mp4".
std::filesystem::path vertical_twin_of(const std::filesystem::path& path) {
    return path.parent_path() / (path.stem().string() + "-vertical" + path.extension().string());
}

std::vector<uint8_t> chosen_canvases(OutputCanvas canvas) {
    if (canvas == OutputCanvas::main) {
        return {output::main_canvas};
    }
    if (canvas == OutputCanvas::vertical) {
        return {output::vertical_canvas};
    }
    return {output::main_canvas, output::vertical_canvas};
}

const char* canvas_word(OutputCanvas canvas) {
    return canvas == OutputCanvas::main ? "main" : canvas == OutputCanvas::vertical ? "vertical"
                                                                                    : "both";
}

Result<EncodeAsk> replay_ask(const ModelState& model, const json::Value& settings,
                             uint8_t canvas) {
    const LiveCanvasInfo info = TRY(live_canvas_info(model, canvas == output::vertical_canvas));
    EncodeAsk ask;
    ask.width = std::max(info.width & ~1u, 2u);
    ask.height = std::max(info.height & ~1u, 2u);
    ask.fps_num = info.fps_num;
    ask.fps_den = info.fps_den;
    ask.tracks = {0};
    const std::optional<uint64_t> kbps = whole_member(settings, "bitrate_kbps");
    ask.kbps = kbps && *kbps > 0 ? static_cast<uint32_t>(std::min<uint64_t>(*kbps, 200000))
                                 : default_stream_kbps(ask.width, ask.height);
    if (const json::Value* encoder = settings.find("encoder")) {
        if (const std::string* text = encoder->if_string(); text != nullptr && !text->empty()) {
            ask.encoder = *text;
        }
    }
    const json::Value* x264 = settings.find("x264");
    if (x264 != nullptr && !x264->is_null()) {
        ask.x264 = TRY(read_x264_options(x264));
        if (!ask.encoder) {
            ask.encoder = "x264";
        }
    }
    return ask;
}

uint64_t full_bytes(const EncodeAsk& ask, uint32_t seconds) {
    const uint64_t tracks = std::max<uint64_t>(ask.tracks.size(), 1);
    const uint64_t kbps = ask.kbps + sound_kbps_per_track * tracks;
    return (uint64_t{seconds} + margin_seconds) * (kbps * 1000 / 8);
}

// The running buffer's outputs, as the replay slot holds them.
std::vector<std::pair<uint8_t, ReplayEncode*>> running_outputs(
    NamedLock<std::optional<clock::ReplayBuffer>>::Guard& replay) {
    std::vector<std::pair<uint8_t, ReplayEncode*>> outputs;
    if (!replay->has_value()) {
        return outputs;
    }
    for (clock::ReplayOutput& one : (*replay)->outputs) {
        if (auto* encode = dynamic_cast<ReplayEncode*>(one.output.get())) {
            outputs.emplace_back(one.canvas, encode);
        }
    }
    return outputs;
}

}  // namespace

uint32_t replay_seconds(const json::Value& settings) {
    const json::Value* member = settings.is_object() ? settings.find("seconds") : nullptr;
    if (member == nullptr) {
        return 30;
    }
    uint64_t seconds = 30;
    if (const auto* n = std::get_if<uint64_t>(&member->data)) {
        seconds = *n;
    } else if (const auto* d = std::get_if<double>(&member->data);
               d != nullptr && *d >= 0 && std::floor(*d) == *d && *d <= 1e9) {
        seconds = static_cast<uint64_t>(*d);
    }
    return static_cast<uint32_t>(std::clamp<uint64_t>(seconds, 1, 300));
}

bool replay_running(clock::ClockShared& shared) {
    return shared.output_slots.replay.strict()->has_value();
}

json::Value replay_start(const ProgramServices& services, const json::Value& settings) {
    if (!settings.is_object()) {
        return error_reply("bad arguments");
    }
    auto selection = read_output_selection(settings);
    if (!selection) {
        return error_reply("canvas settings: " + selection.error().text());
    }
    if (Result<void> drawn = draw_for_output(services); !drawn) {
        return error_reply(drawn.error().message);
    }
    clock::ClockShared& shared = *services.clock;
    auto setup = shared.output_slots.setup.strict();
    if (replay_running(shared)) {
        return error_reply("the replay buffer is already running");
    }
    const uint32_t seconds = replay_seconds(settings);
    const uint64_t megabytes = whole_member(settings, "max_mb").value_or(0);
    std::vector<std::pair<uint8_t, std::unique_ptr<ReplayEncode>>> started;
    const auto undo = [&] {
        for (auto& [canvas, output] : started) {
            (void)output->finish();
        }
    };
    for (uint8_t canvas : chosen_canvases(selection->canvas)) {
        Result<EncodeAsk> ask = replay_ask(*services.model, settings, canvas);
        if (!ask) {
            undo();
            return error_reply(ask.error().message);
        }
        Result<std::shared_ptr<LinkedEncode>> encode =
            start_linked_encode(*ask, {}, services.engine);
        if (!encode) {
            undo();
            return error_reply(encode.error().message);
        }
        if (Result<void> kept = add_linked_replay(**encode, seconds, megabytes); !kept) {
            (void)finish_linked(**encode);
            undo();
            return error_reply("couldn't start the replay buffer: " + kept.error().message);
        }
        output::EncodeSettings recorded;
        recorded.encoder = linked_figures(**encode).encoder;
        recorded.width = ask->width;
        recorded.height = ask->height;
        recorded.fps_num = ask->fps_num;
        recorded.fps_den = ask->fps_den;
        started.emplace_back(canvas, std::make_unique<ReplayEncode>(std::move(*encode), recorded,
                                                                     *ask, seconds,
                                                                     name_of(settings)));
    }
    {
        auto change = shared.output_change.strict();
        auto replay = shared.output_slots.replay.strict();
        clock::ReplayBuffer buffer;
        for (auto& [canvas, output] : started) {
            clock::EncodeGroup group;
            group.encoder = std::make_shared<HandlePort>(output->encode());
            group.width = output->ask.width;
            group.height = output->ask.height;
            *replay_group(shared, canvas).strict() = std::move(group);
            buffer.outputs.push_back(
                clock::ReplayOutput{canvas, clock::replay_takes_stream_encode, std::move(output)});
        }
        *replay = std::move(buffer);
    }
    write_diagnostic_line("replay buffer: on, " + std::to_string(seconds) + " s of the " +
                          canvas_word(selection->canvas) + " canvas");
    output::notify_remote_control(shared);
    return json::Value(json::Object{{"ok", json::Value(true)}});
}

json::Value replay_stop(clock::ClockShared& shared) {
    std::optional<clock::ReplayBuffer> taken;
    {
        auto setup = shared.output_slots.setup.strict();
        auto change = shared.output_change.strict();
        auto replay = shared.output_slots.replay.strict();
        taken = std::move(*replay);
        replay->reset();
        shared.main_replay.strict()->reset();
        shared.vertical_replay.strict()->reset();
    }
    if (!taken) {
        return error_reply("the replay buffer isn't running");
    }
    for (clock::ReplayOutput& output : taken->outputs) {
        if (output.output) {
            (void)output.output->finish();
        }
    }
    write_diagnostic_line("replay buffer: off");
    output::notify_remote_control(shared);
    return json::Value(json::Object{{"ok", json::Value(true)}});
}

json::Value replay_status(clock::ClockShared& shared) {
    auto replay = shared.output_slots.replay.strict();
    const auto outputs = running_outputs(replay);
    if (outputs.empty()) {
        return json::Value(nullptr);
    }
    double buffered = 0;
    uint64_t bytes = 0;
    uint64_t estimate = 0;
    const ReplayEncode& first = *outputs.front().second;
    for (const auto& [canvas, output] : outputs) {
        if (std::optional<ReplayFigures> figures = linked_replay_figures(*output->encode())) {
            buffered = canvas == outputs.front().first ? figures->held_seconds : buffered;
            bytes += figures->bytes;
        }
        estimate += full_bytes(output->ask, output->seconds);
    }
    const char* canvas = outputs.size() > 1 ? "both"
                         : outputs.front().first == output::main_canvas ? "main"
                                                                         : "vertical";
    return json::Value(json::Object{
        {"active", json::Value(true)},
        {"buffered_seconds", json::Value(buffered)},
        {"bytes", json::Value(bytes)},
        {"canvas", json::Value(canvas)},
        {"encoder", json::Value(first.settings().encoder)},
        {"height", json::Value(uint64_t{first.ask.height})},
        {"memory_estimate_bytes", json::Value(estimate)},
        {"rides", json::Value("own")},
        {"seconds", json::Value(uint64_t{first.seconds})},
        {"width", json::Value(uint64_t{first.ask.width})},
    });
}

json::Value replay_save(clock::ClockShared& shared, const json::Value& options) {
    std::vector<std::pair<uint8_t, std::shared_ptr<LinkedEncode>>> encodes;
    ShotName name;
    {
        auto replay = shared.output_slots.replay.strict();
        const auto outputs = running_outputs(replay);
        if (outputs.empty()) {
            return error_reply("the replay buffer isn't running");
        }
        name = outputs.front().second->name;
        for (const auto& [canvas, output] : outputs) {
            encodes.emplace_back(canvas, output->encode());
        }
    }
    if (options.is_object() && options.find("name") != nullptr) {
        name = name_of(options);
    }
    const ShotNaming naming = shot_naming_now();
    std::string folder;
    if (const json::Value* given = options.is_object() ? options.find("folder") : nullptr;
        given != nullptr && given->if_string() != nullptr && !given->if_string()->empty()) {
        folder = *given->if_string();
    } else if (std::optional<std::string> shots = *shared.shot_dir.strict();
               shots && !shots->empty()) {
        folder = *shots;
    } else {
        return error_reply("no screenshot folder is set");
    }
    ShotNameContext context;
    {
        auto two = [](unsigned v) {
            std::string text = std::to_string(v % 100);
            return text.size() < 2 ? "0" + text : text;
        };
        const LocalTime& t = naming.now;
        context.date = std::to_string(t.year) + "-" + two(t.month) + "-" + two(t.day);
        context.time = two(t.hour) + "-" + two(t.minute) + "-" + two(t.second);
        context.what = "Program";
        context.title = naming.title;
        context.category = naming.category;
        context.random = naming.random;
        context.moment = t;
    }
    const std::filesystem::path base(expand_folder_tokens(folder, naming.now));
    const std::string stem = shot_file_stem("Replay", name, context);
    const bool paired = encodes.size() > 1;
    // The main clip first: a pair's vertical clip is named after the name the main one took.
    std::ranges::stable_partition(encodes, [&](const auto& entry) {
        return !paired || entry.first != output::vertical_canvas;
    });
    // A clip takes the first free name ("Replay ... (2).mp4"), and one of a pair a name whose
    // "-vertical" twin is free too; a save beside it at the same moment never replaces it.
    const std::filesystem::path wanted =
        paired ? first_free_file_name(base, stem, ".mp4",
                                      [](const std::filesystem::path& candidate) {
                                          return !file_name_taken(vertical_twin_of(candidate));
                                      })
               : base / (stem + ".mp4");
    json::Object answer{{"ok", json::Value(true)}, {"vertical_path", json::Value("")}};
    bool main_saved = false;
    std::filesystem::path main_path = wanted;
    for (const auto& [canvas, encode] : encodes) {
        const bool twin = paired && canvas == output::vertical_canvas;
        Result<SavedClip> saved =
            save_linked_replay(*encode, twin ? vertical_twin_of(main_path) : wanted);
        if (!saved) {
            return error_reply(saved.error().message);
        }
        if (twin) {
            answer["vertical_path"] = json::Value(saved->path.string());
            continue;
        }
        main_saved = true;
        main_path = saved->path;
        answer["path"] = json::Value(saved->path.string());
        answer["seconds"] = json::Value(saved->seconds);
        answer["bytes"] = json::Value(saved->bytes);
        answer["frames"] = json::Value(saved->frames);
    }
    if (!main_saved) {
        return error_reply("the replay buffer has nothing in it yet");
    }
    write_diagnostic_line("replay buffer: saved " + *answer["path"].if_string());
    return json::Value(std::move(answer));
}

json::Value replay_estimate(const ProgramServices& services, const json::Value& settings) {
    const uint32_t seconds = replay_seconds(settings);
    auto selection = read_output_selection(settings.is_object() ? settings : json::Value(json::Object{}));
    if (!selection) {
        return error_reply("canvas settings: " + selection.error().text());
    }
    uint64_t bytes = 0;
    uint64_t kbps = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    {
        auto replay = services.clock->output_slots.replay.strict();
        const auto outputs = running_outputs(replay);
        for (const auto& [canvas, output] : outputs) {
            bytes += full_bytes(output->ask, seconds);
            kbps += output->ask.kbps;
            width = output->ask.width;
            height = output->ask.height;
        }
    }
    if (bytes == 0) {
        for (uint8_t canvas : chosen_canvases(selection->canvas)) {
            Result<EncodeAsk> ask = replay_ask(*services.model, settings, canvas);
            if (!ask) {
                return error_reply(ask.error().message);
            }
            bytes += full_bytes(*ask, seconds);
            kbps += ask->kbps;
            width = ask->width;
            height = ask->height;
        }
    }
    return json::Value(json::Object{{"bytes", json::Value(bytes)},
                                    {"canvas", json::Value(canvas_word(selection->canvas))},
                                    {"height", json::Value(uint64_t{height})},
                                    {"kbps", json::Value(kbps)},
                                    {"width", json::Value(uint64_t{width})}});
}

}  // namespace tandra::live
