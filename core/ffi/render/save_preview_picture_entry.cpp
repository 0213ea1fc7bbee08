// The shot entries: the preview picture, one shot drawn at once on the clock thread, fitted into a
// box and written as a PNG file at the caller's path; and the screenshot saved into the
// screenshot folder. Every failure is an {"error": text} answer.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/unicode.h"
#include "clock/renderer_jobs.h"
#include "ffi/entry_guard.h"
#include "clock/renderer/node_picture.h"
#include "clock/renderer/renderer_handle.h"
#include "clock/renderer/screenshot_service.h"
#include "clock/renderer/pictures_wait.h"
#include "answers/replies/path_json.h"
#include "ffi/reply_text.h"
#include "output/screenshots/saved_picture.h"
#include "ffi/tandra_core.h"
#include "json/record_io.h"
#include "json/text_reader.h"
#include "model/records/automation/shot.h"
#include "model/state/model_queries.h"
#include "render/frame/node_preview/node_preview.h"

namespace {

using namespace std::chrono_literals;
namespace clock = tandra::clock;
namespace shots = tandra::shots;
namespace render = tandra::render;

// One render plus the time a busy clock thread may take to reach the job.
constexpr auto render_patience = 10s;

int64_t unix_ms_now() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::max<int64_t>(0,
                             std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// A scene or a source alone, drawn in a scene of its own on a private copy of the collection at
// about three times the box (never above the node's own size); the live collection is untouched.
tandra::Result<shots::ShotPicture> draw_node(clock::ClockShared& shared,
                                             const clock::TickSnapshot& snapshot,
                                             const tandra::Shot& shot, render::PreviewSize box,
                                             int64_t unix_ms) {
    const auto* state = static_cast<const tandra::ModelState*>(snapshot.model.get());
    const tandra::Canvas* canvas = state ? tandra::main_canvas(*state) : nullptr;
    if (!canvas) {
        return tandra::fail("the collection has no Main canvas");
    }
    render::PreviewAsk ask;
    if (const auto* scene = std::get_if<tandra::ShotScene>(&shot)) {
        if (!state->scenes.find(scene->scene)) {
            return tandra::fail("no such scene");
        }
        ask.node = scene->scene;
        ask.node_is_scene = true;
    } else {
        const auto& source = std::get<tandra::ShotSource>(shot);
        if (!state->sources.find(source.source)) {
            return tandra::fail("no such source");
        }
        ask.node = source.source;
    }
    const render::PreviewSize drawn = tandra::node_draw_size(shared, *canvas, ask, box);
    auto picture = tandra::draw_node_alone(shared, *state, ask, drawn, unix_ms);
    if (!picture) {
        return tandra::fail(picture.error().text);
    }
    return shots::ShotPicture{drawn.width, drawn.height, std::move(*picture)};
}

tandra::Result<shots::ShotPicture> render_shot(clock::ClockShared& shared, const tandra::Shot& shot,
                                               render::PreviewSize box) {
    const std::shared_ptr<clock::ClockFeed> feed = clock::frame_feed_snapshot(shared);
    if (!feed) {
        return tandra::fail("the preview isn't showing a collection");
    }
    // A picture added just before is given its moment to arrive, as for a screenshot.
    tandra::wait_for_shot_pictures(shared);
    const int64_t unix_ms = unix_ms_now();
    const clock::TickSnapshot snapshot = feed->snapshot_at(unix_ms);
    if (!snapshot.canvas) {
        return tandra::fail("no canvas");
    }
    if (!snapshot.has_on_air_scene) {
        return tandra::fail("nothing on air");
    }
    if (std::holds_alternative<tandra::ShotCaptures>(shot)) {
        return tandra::fail("only the program, a scene or a source can be pictured yet");
    }
    if (!std::holds_alternative<tandra::ShotProgram>(shot)) {
        return draw_node(shared, snapshot, shot, box, unix_ms);
    }
    const uint32_t width = snapshot.canvas->width;
    const uint32_t height = snapshot.canvas->height;
    const clock::DrawnFrame frame = TRY(clock::draw_on_clock_thread(
        shared,
        [snapshot, unix_ms, width, height](clock::ProgramRenderer& renderer) {
            return renderer.draw_program(snapshot, unix_ms, width, height);
        },
        render_patience));
    // A frame whose rows cannot be packed is a picture of the wrong size.
    tandra::Result<std::vector<uint8_t>> rgba = tandra::straight_rgba(frame);
    if (!rgba) {
        return shots::ShotPicture{frame.width, frame.height, std::nullopt};
    }
    return shots::ShotPicture{frame.width, frame.height, std::move(*rgba)};
}

// The shot a request names: an object whose "kind" is the shot's name ("program", "scene",
// "source" or "captures"). The automation files' readings, a kind by its number and the array
// form, are not a request's; they are refused as any other text that is not a shot.
tandra::Result<tandra::Shot> read_shot_request(const char* text) {
    constexpr const char* refusal = "not a picture to take";
    std::expected<tandra::json::Value, tandra::json::ReadError> value =
        tandra::json::parse_json_value(text);
    if (!value || !value->is_object()) {
        return tandra::fail(refusal);
    }
    if (const tandra::json::Value* kind = value->find("kind"); kind && kind->is_number()) {
        return tandra::fail(refusal);
    }
    tandra::json::ReadOptions options = tandra::automation_read_options;
    options.tag_index = tandra::json::TagIndex::never;
    auto shot = tandra::json::read_text<tandra::Shot>(text, options);
    if (!shot) {
        return tandra::fail(refusal);
    }
    return std::move(*shot);
}

}  // namespace

extern "C" {

TANDRA_API char* core_save_preview_picture(TandraRenderer* renderer, const char* shot_json,
                                           uint32_t max_width, uint32_t max_height,
                                           const char* path) {
    return tandra::guarded_entry("core_save_preview_picture", [&]() -> char* {
        if (!renderer || !renderer->state || !shot_json || !path ||
            !tandra::is_valid_utf8(shot_json) || !tandra::is_valid_utf8(path)) {
            return tandra::error_reply("bad arguments");
        }
        tandra::Result<tandra::Shot> shot = read_shot_request(shot_json);
        if (!shot) {
            return tandra::error_reply(shot.error().message);
        }
        tandra::Result<shots::ShotPicture> picture = render_shot(
            *renderer->state, *shot, {std::max(max_width, 1u), std::max(max_height, 1u)});
        if (!picture) {
            return tandra::error_reply(picture.error().message);
        }
        const tandra::Result<shots::PictureSize> written =
            shots::save_fitted_png(*picture, {max_width, max_height}, std::filesystem::path(path));
        if (!written) {
            return tandra::error_reply(written.error().message);
        }
        return tandra::reply_to_c_string(
            "{\"height\":" + std::to_string(written->height) +
            ",\"ok\":true,\"width\":" + std::to_string(written->width) + "}");
    });
}

TANDRA_API char* core_take_screenshot(TandraRenderer* renderer, const char* shot_json) {
    return tandra::guarded_entry("core_take_screenshot", [&]() -> char* {
        if (!renderer || !renderer->state || !shot_json || !tandra::is_valid_utf8(shot_json)) {
            return tandra::error_reply("bad arguments");
        }
        tandra::Result<tandra::Shot> shot = read_shot_request(shot_json);
        if (!shot) {
            return tandra::error_reply(shot.error().message);
        }
        // Named by the date, as PNG at full size, into the screenshot folder.
        tandra::Result<std::vector<std::filesystem::path>> saved =
            tandra::take_shot(*renderer->state, *shot, std::nullopt, tandra::ShotSave{},
                              tandra::shot_naming_now(), unix_ms_now());
        if (!saved) {
            return tandra::error_reply(saved.error().message);
        }
        tandra::json::Array paths;
        for (const std::filesystem::path& path : *saved) {
            paths.emplace_back(tandra::path_text_lossy(path));
        }
        tandra::json::Object answer;
        answer.emplace("ok", true);
        answer.emplace("paths", std::move(paths));
        return tandra::value_to_c_string(tandra::json::Value(std::move(answer)));
    });
}

}  // extern "C"
