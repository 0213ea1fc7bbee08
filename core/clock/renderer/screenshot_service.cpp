#include "clock/renderer/screenshot_service.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>

#include "automation/variables/variable_context.h"
#include "base/unicode.h"
#include "clock/renderer_jobs.h"
#include "clock/renderer/pictures_wait.h"
#include "output/screenshots/shot_files.h"
#include "model/state/model_queries.h"
#include "model/text_tokens/shot_file_names.h"
#include "render/card/renderer/render_error.h"
#include "render/sources/capture_layers/scene_capture_shots.h"

namespace tandra {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// One render plus the time a busy clock thread may take to reach the job.
constexpr auto render_patience = 10s;

std::string two_digits(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02u", value % 100);
    return text;
}

ShotNameContext name_context(const ShotNaming& naming, std::string what) {
    const LocalTime& t = naming.now;
    char date[16];
    std::snprintf(date, sizeof date, "%04d", static_cast<int>(t.year));
    ShotNameContext context;
    context.date = std::string(date) + "-" + two_digits(t.month) + "-" + two_digits(t.day);
    context.time = two_digits(t.hour) + "-" + two_digits(t.minute) + "-" + two_digits(t.second);
    context.what = std::move(what);
    context.title = naming.title;
    context.category = naming.category;
    context.random = naming.random;
    context.moment = t;
    return context;
}

// The named node's name; empty for one the collection does not hold.
std::string node_name(const ModelState& state, const Shot& shot) {
    std::optional<Uuid> node;
    if (const auto* scene = std::get_if<ShotScene>(&shot)) {
        node = scene->scene;
    } else if (const auto* source = std::get_if<ShotSource>(&shot)) {
        node = source->source;
    } else {
        return "Program";
    }
    const std::optional<Name> name = find_node(state, *node);
    return name ? std::string(name->text()) : std::string();
}

// One picture of a shot; a capture's picture names its source.
struct TakenPicture {
    shots::ShotPicture picture;
    std::optional<Uuid> capture;
};

// The shot taken on the clock thread by the renderer, as straight-alpha RGBA.
Result<shots::ShotPicture> shoot_on_clock(clock::ClockShared& shared,
                                          const std::shared_ptr<const void>& model,
                                          const clock::ShotAsk& ask, int64_t unix_ms) {
    // The job may still run after a wait that gave up: it writes into pixels it shares.
    auto taken = std::make_shared<Result<clock::ShotPixels>>(fail("the renderer did not answer"));
    TRY(clock::draw_on_clock_thread(
        shared,
        [taken, model, ask,
         unix_ms](clock::ProgramRenderer& renderer) -> Result<clock::DrawnFrame> {
            *taken = renderer.take_screenshot(model, ask, unix_ms);
            return clock::DrawnFrame{};
        },
        render_patience));
    clock::ShotPixels pixels = TRY(std::move(*taken));
    return shots::ShotPicture{pixels.width, pixels.height, std::move(pixels.rgba)};
}

// The capture sources the scene lets the viewer see, laid out on the renderer's thread as a
// frame lays it out; none when the renderer does not answer.
std::vector<Uuid> captures_showing(clock::ClockShared& shared,
                                   const std::shared_ptr<const void>& model, const Uuid& scene,
                                   int64_t unix_ms) {
    // The job may still run after a wait that gave up: it writes into a list it shares.
    auto found = std::make_shared<std::vector<Uuid>>();
    const Result<clock::DrawnFrame> asked = clock::draw_on_clock_thread(
        shared,
        [found, model, scene,
         unix_ms](clock::ProgramRenderer& renderer) -> Result<clock::DrawnFrame> {
            *found = renderer.capture_sources_showing(model, scene, unix_ms);
            return clock::DrawnFrame{};
        },
        render_patience);
    return asked ? *found : std::vector<Uuid>{};
}

// One picture of each capture the scene (none given: the program's) shows, in the order the
// layout gives them; a source that cannot be drawn ends the shot with its own text.
Result<std::vector<TakenPicture>> draw_captures(clock::ClockShared& shared,
                                                const std::shared_ptr<const void>& model,
                                                const ModelState& state, const Canvas& main,
                                                const ShotCaptures& shot, int64_t unix_ms) {
    const Uuid program = canvas_program_scene(state, main.id).value_or(Uuid{});
    std::vector<Uuid> shown;
    std::optional<std::string> failed;
    render::SceneCaptureShotPorts ports;
    ports.scene_name = [&](const Uuid& scene) -> std::optional<std::string> {
        const Shared<Scene>* found = state.scenes.find(scene);
        return found && *found ? std::optional(std::string((*found)->name.text())) : std::nullopt;
    };
    ports.captures_showing = [&](const Uuid& scene) {
        shown = captures_showing(shared, model, scene, unix_ms);
        return shown;
    };
    // The pictures are kept as the saver takes them, in the order they are shot.
    std::vector<shots::ShotPicture> drawn;
    ports.shoot = [&](const Uuid& source) -> render::RenderResult<render::Screenshot> {
        Result<shots::ShotPicture> picture =
            shoot_on_clock(shared, model, {clock::ShotSubject::source, source}, unix_ms);
        if (!picture) {
            failed = picture.error().message;
            return render::render_failure(render::RenderError::Kind::Readback, *failed);
        }
        drawn.push_back(std::move(*picture));
        return render::Screenshot{};
    };
    const auto shots = render::screenshot_scene_captures(shot.scene, program, ports);
    if (!shots) {
        return fail(failed.value_or(render::render_error_text(shots.error())));
    }
    std::vector<TakenPicture> pictures;
    for (size_t i = 0; i < drawn.size() && i < shown.size(); ++i) {
        pictures.push_back({std::move(drawn[i]), shown[i]});
    }
    return pictures;
}

Result<shots::ShotPicture> draw_shot(clock::ClockShared& shared,
                                     const clock::TickSnapshot& snapshot, const ModelState& state,
                                     const Shot& shot, int64_t unix_ms) {
    const std::optional<clock::ShotAsk> ask = shot_ask(shot);
    if (!ask) {
        return fail("the captures showing are taken one picture each");
    }
    if (ask->subject == clock::ShotSubject::scene && !state.scenes.find(ask->node)) {
        return fail("that scene isn't in the collection");
    }
    if (ask->subject == clock::ShotSubject::source && !state.sources.find(ask->node)) {
        return fail("that source isn't in the collection");
    }
    return shoot_on_clock(shared, snapshot.model, *ask, unix_ms);
}

Result<fs::path> shot_folder(clock::ClockShared& shared, const std::optional<std::string>& given,
                             const LocalTime& now, bool literal) {
    if (given && !trim_white_space(*given).empty()) {
        return literal ? fs::path(std::string(trim_white_space(*given)))
                       : fs::path(expand_folder_tokens(*given, now));
    }
    std::optional<std::string> configured = *shared.shot_dir.strict();
    if (!configured) {
        return fail("no screenshot folder is set");
    }
    return fs::path(*configured);
}

}  // namespace

std::optional<clock::ShotAsk> shot_ask(const Shot& shot) {
    if (const auto* scene = std::get_if<ShotScene>(&shot)) {
        return clock::ShotAsk{clock::ShotSubject::scene, scene->scene};
    }
    if (const auto* source = std::get_if<ShotSource>(&shot)) {
        return clock::ShotAsk{clock::ShotSubject::source, source->source};
    }
    if (std::holds_alternative<ShotProgram>(shot)) {
        return clock::ShotAsk{};
    }
    return std::nullopt;
}

Result<clock::TickSnapshot> shot_snapshot(clock::ClockShared& shared, int64_t unix_ms) {
    const std::shared_ptr<clock::ClockFeed> feed = clock::frame_feed_snapshot(shared);
    if (!feed) {
        return fail("the preview isn't showing a collection");
    }
    clock::TickSnapshot snapshot = feed->snapshot_at(unix_ms);
    const auto* state = static_cast<const ModelState*>(snapshot.model.get());
    if (state == nullptr || main_canvas(*state) == nullptr || !snapshot.canvas) {
        return fail("no canvas");
    }
    if (!snapshot.has_on_air_scene) {
        return fail("nothing on air");
    }
    if (!clock::renderer_may_answer(shared)) {
        return fail(std::string(clock::gpu_still_starting));
    }
    return snapshot;
}

ShotNaming shot_naming_now() {
    VariableContext context = variable_context();
    ShotNaming naming;
    naming.now = context.now;
    naming.title = std::move(context.title);
    naming.category = std::move(context.category);
    naming.random = std::move(context.random);
    return naming;
}

Result<std::vector<fs::path>> take_shot(clock::ClockShared& shared, const Shot& shot,
                                        const std::optional<std::string>& folder,
                                        const ShotSave& save, const ShotNaming& naming,
                                        int64_t unix_ms, const ShotFiling& filing) {
    const clock::TickSnapshot snapshot = TRY(shot_snapshot(shared, unix_ms));
    const auto* state = static_cast<const ModelState*>(snapshot.model.get());
    const Canvas* main = main_canvas(*state);
    wait_for_shot_pictures(shared);
    std::vector<TakenPicture> pictures;
    if (const auto* captures = std::get_if<ShotCaptures>(&shot)) {
        pictures = TRY(draw_captures(shared, snapshot.model, *state, *main, *captures, unix_ms));
    } else {
        pictures.push_back({TRY(draw_shot(shared, snapshot, *state, shot, unix_ms)), {}});
    }
    const fs::path place = TRY(shot_folder(shared, folder, naming.now, filing.literal_folder));
    std::error_code made;
    fs::create_directories(place, made);
    if (made) {
        return fail(shots::folder_error_text(place, made.message()));
    }
    std::vector<fs::path> saved;
    for (const TakenPicture& taken : pictures) {
        // A capture's file also names the capture; the others' names say only when.
        const std::string base =
            taken.capture ? shot_file_name(
                                save.name,
                                name_context(naming, node_name(*state, ShotSource{*taken.capture})))
                          : shot_file_stem(filing.word, save.name,
                                           name_context(naming, node_name(*state, shot)));
        saved.push_back(
            TRY(shots::save_shot_picture(place, base, taken.picture, save.format, save.size)));
    }
    return saved;
}

}  // namespace tandra
