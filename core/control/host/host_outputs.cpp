// The studio host's operations on the attached renderer's clock and outputs: the program clock's
// tick count, the screenshot folder, freezing stills, pausing the recording, the replay buffer and
// its clips, and the graphics and network cards.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "answers/replies/path_json.h"
#include "base/unicode.h"
#include "clock/renderer/cached_card_inventory.h"
#include "clock/renderer/graphics_cards_now.h"
#include "clock/renderer/renderer_handle.h"
#include "clock/renderer/screenshot_service.h"
#include "clock/renderer/still_freezer.h"
#include "control/host/host_calls.h"
#include "control/host/host_forms.h"
#include "control/host/studio_control_host.h"
#include "ffi/tandra_core.h"
#include "json/record_io.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "model/collection/data_folder.h"
#include "model/records/automation/shot.h"
#include "output/stream/card/network_cards.h"
#include "output/stream/card/network_choice.h"

namespace tandra {
namespace {

using control::HostAnswer;
using namespace host_calls;

}  // namespace

std::optional<uint64_t> StudioControlHost::program_frame_count() {
    using Count = std::optional<uint64_t>;
    return with_renderer(Count(), [](TandraCore*, TandraRenderer* renderer) -> Count {
        if (renderer->state == nullptr) {
            return std::nullopt;
        }
        // One frame a clock tick, whatever the tick drew: a preview presented straight to its
        // window is neither rendered nor idle, and lagged ticks were frames all the same.
        const auto stats = renderer->state->stats.strict();
        return stats->ticks + stats->lagged;
    });
}

std::optional<std::filesystem::path> StudioControlHost::screenshot_folder() {
    using Folder = std::optional<std::filesystem::path>;
    return with_renderer(Folder(), [](TandraCore*, TandraRenderer* renderer) -> Folder {
        if (renderer->state == nullptr) {
            return std::nullopt;
        }
        const std::optional<std::string> folder = *renderer->state->shot_dir.strict();
        if (!folder) {
            return std::nullopt;
        }
        return std::filesystem::path(*folder);
    });
}

HostAnswer StudioControlHost::save_screenshot(const json::Value& target,
                                              const std::optional<std::filesystem::path>& folder,
                                              const std::string& naming, const std::string& format,
                                              const std::string& fit) {
    auto shot = json::read_value<Shot>(target);
    const ShotSave save = shot_save_from_words(naming, format, fit);
    std::optional<std::string> wanted;
    if (folder && !trim_white_space(folder->string()).empty()) {
        wanted = folder->string();
    }
    return with_renderer(
        refuse("screenshots need the GPU preview running"),
        [&](TandraCore*, TandraRenderer* renderer) -> HostAnswer {
            if (renderer->state == nullptr) {
                return refuse("the preview closed");
            }
            if (!shot) {
                return refuse("not a picture to take");
            }
            const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
            // A folder the client names is a full path, taken as written.
            auto saved = take_shot(*renderer->state, *shot, wanted, save, shot_naming_now(), now,
                                   ShotFiling{.literal_folder = true});
            if (!saved) {
                return refuse(saved.error().message);
            }
            json::Array paths;
            for (const std::filesystem::path& path : *saved) {
                paths.emplace_back(path_text_lossy(path));
            }
            return json::Value(std::move(paths));
        });
}

HostAnswer StudioControlHost::freeze_still(const json::Value& target,
                                           const std::optional<std::filesystem::path>& folder) {
    auto shot = json::read_value<Shot>(target);
    return with_renderer(
        refuse("freezing a still needs the GPU preview running"),
        [&](TandraCore*, TandraRenderer* renderer) -> HostAnswer {
            if (renderer->state == nullptr) {
                return refuse("the preview closed");
            }
            if (!shot) {
                return refuse("a still is of the program, a scene or a source: " +
                              shot.error().text());
            }
            if (std::holds_alternative<ShotCaptures>(*shot)) {
                return refuse("a still is taken of one source, a scene or what's on air");
            }
            const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
            Result<clock::FrozenStillKey> frozen = freeze_shot(*renderer->state, *shot, now);
            if (!frozen) {
                return refuse(frozen.error().message);
            }
            std::string path = frozen->key;
            const std::string wanted = folder ? std::string(trim_white_space(folder->string())) : "";
            if (!wanted.empty()) {
                // Saved as "Still <date> <time>" in the folder as written.
                auto saved = take_shot(*renderer->state, *shot, wanted, ShotSave{},
                                       shot_naming_now(), now,
                                       ShotFiling{.word = "Still", .literal_folder = true});
                if (!saved) {
                    return refuse(saved.error().message);
                }
                if (saved->empty()) {
                    return refuse("the renderer gave no picture");
                }
                path = saved->front().string();
            }
            return json::Value(json::Object{{"height", uint64_t{frozen->height}},
                                            {"path", std::move(path)},
                                            {"width", uint64_t{frozen->width}}});
        });
}

HostAnswer StudioControlHost::pause_recording(const std::string& mode) {
    return with_core(refuse("recording needs the GPU preview running"),
                     [&](TandraCore* core, TandraRenderer*) {
                         return entry_result(entry_answer(core_record_pause(core, mode.c_str())));
                     });
}

HostAnswer StudioControlHost::replay_status() {
    // A replay buffer that is off answers null, and so does a missing renderer.
    return with_renderer(HostAnswer(json::Value()), [](TandraCore*, TandraRenderer* renderer) {
        return HostAnswer(entry_answer(core_replay_status(renderer)));
    });
}

HostAnswer StudioControlHost::save_replay(const std::optional<std::filesystem::path>& folder,
                                          const std::optional<std::string>& naming) {
    json::Object options;
    if (folder && !folder->empty()) {
        options.emplace("folder", folder->string());
    }
    if (naming) {
        options.emplace("name", replay_name_option(shot_name_from_word(*naming)));
    }
    const std::string text = json::to_compact_text(json::Value(options));
    return with_renderer(refuse("the replay buffer needs the GPU preview running"),
                         [&](TandraCore*, TandraRenderer* renderer) -> HostAnswer {
                             HostAnswer saved = entry_result(
                                 entry_answer(core_replay_save(renderer, text.c_str())));
                             if (!saved) {
                                 return saved;
                             }
                             return replay_clip_answer(*saved);
                         });
}

HostAnswer StudioControlHost::network_card_inventory() {
    return network_cards_report(output::stream::list_network_cards(),
                                output::stream::studio_network_choice());
}

// The "gpus" topic asks every second: it reads the kept listing, as the status bar does, since a
// fresh one makes the graphics library probe every driver again and log each one it lacks.
HostAnswer StudioControlHost::graphics_card_inventory() {
    json::Value report;
    with_attached_core([&](const AttachedCore& attached) {
        report = graphics_cards_now(
            cached_card_inventory(),
            attached.core != nullptr ? std::optional<std::filesystem::path>(data_dir())
                                     : std::nullopt,
            attached.renderer != nullptr ? attached.renderer->state.get() : nullptr);
    });
    return entry_result(std::move(report));
}

}  // namespace tandra
