#include "render/frame/program/gpu_program_renderer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "clock/animation/collection_activity.h"
#include "clock/animation/is_animating.h"
#include "render/frame/program/caller_transition_frames.h"
#include "render/frame/program/caller_transition_thumbnails.h"
#include "render/frame/program/feeds/live_source_facts.h"
#include "render/frame/program/feeds/sound_only_sources.h"
#include "render/frame/program/program_copies.h"
#include "render/frame/program/program_frame_layout.h"
#include "render/frame/program/program_phases.h"
#include "render/frame/program/projector_pictures.h"
#include "render/frame/program/scene_pictures.h"
#include "render/frame/program/window_presenters.h"
#include "gpu/card_listing.h"
#include "gpu/cards/adapter_id.h"
#include "gpu/instance.h"
#include "model/records/values/new_id.h"
#include "model/state/model_queries.h"
#include "render/card/gpu_faults/simulate_gpu_fault.h"
#include "render/card/presentation/x_error_log.h"
#include "render/card/renderer/render_error.h"
#include "render/frame/frame_pass/clock_steps.h"
#include "render/frame/frame_pass/render_entries.h"
#include "render/frame/redraw_causes/redraw_causes.h"
#include "render/frame/frames/frame_road.h"
#include "render/frame/motion_snapshot/motion_snapshot.h"
#include "render/frame/node_preview/node_preview.h"
#include "render/frame/screenshots/renderer_screenshot.h"
#include "render/frame/screenshots/still_freeze.h"
#include "render/frame/statistics/render_reporting.h"
#include "render/common/reports/memory_report.h"
#include "render/images/picture_store/picture_memory.h"
#include "render/images/picture_wants/shown_pictures.h"
#include "render/images/random_pick/pick_hooks.h"
#include "render/images/random_pick/random_pick.h"
#include "render/images/still_warmup/still_warmup.h"
#include "render/lettering/text/vars/text_vars.h"
#include "render/sources/capture_layers/capture_layer_walk.h"
#include "render/sources/capture_layers/scene_capture_shots.h"
#include "render/sources/plugin_frames/manager_choice.h"
#include "render/sources/plugin_frames/performance_counter.h"
#include "render/sources/plugin_frames/preview_pixels.h"

namespace tandra::clock {

namespace {

Shot model_shot(const ShotAsk& ask) {
    switch (ask.subject) {
        case ShotSubject::scene:
            return ShotScene{ask.node};
        case ShotSubject::source:
            return ShotSource{ask.node};
        case ShotSubject::program:
            break;
    }
    return ShotProgram{};
}

// Every text of the frame shows the same token values and the frame's instant.
render::TextFrame pin_token_values(int64_t unix_ms) {
    return render::enter_text_frame(render::current_text_vars(), unix_ms);
}

// What the token texts showed is drawn now: the clock draws again when one of their values moves.
void remember_drawn_token_texts(const ModelState& state) {
    render::remember_drawn_fingerprint(render::text_vars_fingerprint(state));
}

class GpuProgramRenderer final : public ProgramRenderer, public render::RenderReporting {
  public:
    GpuProgramRenderer(render::GpuRenderer renderer, const PhasesMaker& phases,
                       std::shared_ptr<ProjectorRegistry> projectors,
                       std::shared_ptr<AudioSinkSlot> sound)
        : sound_(std::move(sound)),
          renderer_(std::move(renderer)),
          road_(renderer_.device, *renderer_.health, renderer_.pipelines, renderer_.number),
          phases_(phases ? phases(renderer_) : std::make_unique<render::FramePhases>()),
          projectors_(road_, *phases_, std::move(projectors), projected_source_facts()),
          windows_(renderer_, road_) {
        // The present steps' and the read-backs' stage times go into the next report.
        road_.note_stage_time = [this](std::string_view label, double ms) {
            statistics_.phase_times[std::string(label)] += ms;
        };
    }

    Result<DrawnFrame> draw_program(const TickSnapshot& snapshot, int64_t unix_ms, uint32_t width,
                                    uint32_t height) override {
        return program_frame(snapshot, unix_ms, width, height, false);
    }

    void move_to_this_thread() override { renderer_.device.move_to_this_thread(); }

    // The media sources it plays hand their sound to the slot its handle shares with them.
    void set_audio_sink(std::shared_ptr<const AudioSink> sink) override {
        if (sound_) {
            sound_->set(std::move(sink));
        }
    }

    // An even-sided group's NV12 picture, read back from the card's conversion of the frame.
    Result<SharedPicture> draw_encoder_picture(const TickSnapshot& snapshot, int64_t unix_ms,
                                               uint32_t width, uint32_t height,
                                               bool nv12) override {
        if (!nv12) {
            return ProgramRenderer::draw_encoder_picture(snapshot, unix_ms, width, height, false);
        }
        DrawnFrame frame = TRY(program_frame(snapshot, unix_ms, width, height, true));
        return frame.encode_picture;
    }

    // The main canvas's program as a clock tick draws it; with `nv12` read back as NV12 too.
    Result<DrawnFrame> program_frame(const TickSnapshot& snapshot, int64_t unix_ms, uint32_t width,
                                     uint32_t height, bool nv12) {
        StartedFrame started = TRY(
            start_program_frame(snapshot, unix_ms, width, height, ProgramFrameAsk{nv12, false}));
        return std::get<DrawnFrame>(std::move(started));
    }

    Result<ReadbackPoll> poll_readback(const ReadbackTicket& ticket, bool wait) override {
        return copies_.poll(road_, ticket, wait);
    }

    // Left running, the copy is collected through `poll_readback` by a later tick.
    Result<StartedFrame> start_program_frame(const TickSnapshot& snapshot, int64_t unix_ms,
                                             uint32_t width, uint32_t height,
                                             const ProgramFrameAsk& ask) override {
        const bool nv12 = ask.nv12;
        const auto* state = static_cast<const ModelState*>(snapshot.model.get());
        const Canvas* canvas = state ? main_canvas(*state) : nullptr;
        if (!canvas) {
            return fail("no canvas");
        }
        const std::optional<Uuid> scene = canvas_program_scene(*state, canvas->id);
        if (!scene) {
            return fail("nothing on air");
        }
        state_.wall_ms = [unix_ms] { return unix_ms; };
        follow_random_picks(snapshot.model);
        last_ms_ = unix_ms;
        stepped_ms_ = unix_ms;
        render::FrameOutputRequest request;
        request.has_target_size = true;
        request.target_width = width;
        request.target_height = height;
        request.nv12 = nv12;
        const render::CanvasDraw draw{canvas->id, *scene, width, height, true, true};
        const render::TextFrame pinned = pin_token_values(unix_ms);
        // A frame is never refused for copies the clock has not collected yet.
        copies_.make_room(road_);
        if (ask.leave_copy_running) {
            auto ticket =
                render::render_and_queue_readback(road_, state_, *phases_, *state, draw, request);
            if (ticket) {
                program_drawn(*state, unix_ms);
            }
            return copy_left_running(ticket, width, height, nv12);
        }
        auto outputs = render::render_and_deliver(road_, state_, *phases_, *state, draw, request);
        if (!outputs) {
            return fail(render::render_error_text(outputs.error()));
        }
        DrawnFrame frame = TRY(program_frame_picture(std::move(*outputs), width, height, nv12));
        program_drawn(*state, unix_ms);
        return StartedFrame{std::move(frame)};
    }

    // A drawing whose copy was left in flight, kept until its ticket is polled. A device lost
    // meanwhile fails the drawing, as a copy waited for would: the clock hears of the loss in
    // this tick, not once the copy is polled.
    Result<StartedFrame> copy_left_running(const render::RenderResult<render::FrameTicket>& ticket,
                                           uint32_t width, uint32_t height, bool nv12) {
        if (!ticket) {
            return fail(render::render_error_text(ticket.error()));
        }
        const ReadbackTicket started = copies_.started(*ticket, width, height, nv12);
        if (std::optional<std::string> lost = renderer_.health->loss_reason()) {
            return fail(render::render_error_text(
                render::RenderError{render::RenderError::Kind::DeviceLost, *lost}));
        }
        return StartedFrame{started};
    }

    std::optional<ProgramFrameLayout> lay_out_program(const TickSnapshot& snapshot, int64_t unix_ms,
                                                      uint32_t width, uint32_t height) override {
        const auto* state = static_cast<const ModelState*>(snapshot.model.get());
        const Canvas* canvas = state ? main_canvas(*state) : nullptr;
        const std::optional<Uuid> scene =
            canvas ? canvas_program_scene(*state, canvas->id) : std::nullopt;
        if (!scene) {
            return std::nullopt;
        }
        return program_frame_layout(*phases_, *state, canvas->id, *scene, unix_ms,
                                    render::canvas_entries(state_.layer_state, canvas->id), width,
                                    height);
    }

    void program_drawn(const ModelState& state, int64_t unix_ms) {
        store_motion(state, unix_ms);
        texts_drawn(state);
        phases_->program_drawn();
    }

    // What the timers and texts showed is drawn now, on whichever road drew the collection: they
    // move again when it changes.
    static void texts_drawn(const ModelState& state) {
        animation_signals().drawn_texts_fingerprint.store(timers_and_texts_fingerprint(state),
                                                          std::memory_order_relaxed);
        remember_drawn_token_texts(state);
    }

    // What still moves after this tick, for the threads that must not touch the renderer.
    void store_motion(const ModelState& state, int64_t unix_ms) const {
        std::vector<render::RunningTransition> running;
        running.reserve(state_.transitions.size());
        for (const auto& [canvas, transition] : state_.transitions) {
            running.push_back(transition);
        }
        render::store_motion_snapshot(render::motion_snapshot(
            running, render::filter_fades(state), {}, {}, static_cast<uint64_t>(unix_ms)));
    }

    Result<DrawnFrame> draw_scene_picture(const std::shared_ptr<const void>& model,
                                          const Uuid& canvas, const Uuid& scene, int64_t unix_ms,
                                          uint32_t width, uint32_t height) override {
        const auto* state = static_cast<const ModelState*>(model.get());
        if (!state) {
            return fail("no canvas");
        }
        return draw_picture_apart(road_, picture_state_, *phases_, *state,
                                  {canvas, scene, width, height, false, false}, unix_ms);
    }

    Result<DrawnFrame> draw_scene_picture_nv12(const std::shared_ptr<const void>& model,
                                               const Uuid& canvas, const Uuid& scene,
                                               int64_t unix_ms, uint32_t width,
                                               uint32_t height) override {
        const auto* state = static_cast<const ModelState*>(model.get());
        if (!state) {
            return fail("no canvas");
        }
        return draw_picture_apart(road_, picture_state_, *phases_, *state,
                                  {canvas, scene, width, height, false, false}, unix_ms, true);
    }

    Result<std::vector<uint8_t>> draw_transition_frames(const TransitionFramesAsk& ask) override {
        return draw_caller_transition_frames(renderer_, caller_pipelines_, caller_compiler(), ask);
    }

    Result<std::vector<uint8_t>> draw_transition_thumbnails(
        const TransitionThumbnailsAsk& ask) override {
        return draw_caller_transition_thumbnails(renderer_, caller_pipelines_, caller_compiler(),
                                                 ThumbnailSceneRoad{road_, *phases_}, ask);
    }

    // A source recorded on its own: drawn alone, in NV12, on a private copy of the collection
    // whose main canvas is the recording's size and whose one scene shows only the source. The
    // copy's ids stay the same for a source, so its pictures are kept between frames.
    Result<SharedPicture> draw_source_picture(const TickSnapshot& snapshot, const Uuid& source,
                                              int64_t unix_ms, uint32_t width,
                                              uint32_t height) override {
        // A per-source recording keeps its source running although no scene on air holds it.
        note_source_viewed(source, unix_ms);
        const auto* state = static_cast<const ModelState*>(snapshot.model.get());
        const Canvas* main = state ? main_canvas(*state) : nullptr;
        if (!main) {
            return fail("the collection has no Main canvas");
        }
        std::erase_if(source_record_ids_,
                      [state](const auto& entry) { return !state->sources.find(entry.first); });
        const render::PreviewIds& ids =
            source_record_ids_
                .try_emplace(source, render::PreviewIds{new_id(), new_id(), new_id(), new_id()})
                .first->second;
        render::PreviewAsk ask;
        ask.node = source;
        Result<ModelState> copy = render::preview_collection(*state, {width, height}, ask, ids);
        if (!copy) {
            return fail(copy.error().message);
        }
        const render::TextFrame pinned = pin_token_values(unix_ms);
        DrawnFrame drawn = TRY(
            draw_picture_apart(road_, picture_state_, *phases_, *copy,
                               {main->id, ids.scene, width, height, false, false}, unix_ms, true));
        if (!drawn.encode_picture) {
            return fail("this renderer draws no NV12 picture of a source");
        }
        return drawn.encode_picture;
    }

    Result<DrawnFrame> draw_fitted_scene_picture(const std::shared_ptr<const void>& model,
                                                 const Uuid& canvas, const Uuid& scene,
                                                 int64_t unix_ms, uint32_t width, uint32_t height,
                                                 uint32_t fit_width, uint32_t fit_height) override {
        const auto* state = static_cast<const ModelState*>(model.get());
        if (!state) {
            return fail("no canvas");
        }
        return draw_fitted_picture_apart(road_, picture_state_, *phases_, *state,
                                         {canvas, scene, width, height, false, false}, unix_ms,
                                         fit_width, fit_height);
    }

    Result<ShotPixels> take_screenshot(const std::shared_ptr<const void>& model, const ShotAsk& ask,
                                       int64_t unix_ms) override {
        const auto* state = static_cast<const ModelState*>(model.get());
        if (!state) {
            return fail("no canvas");
        }
        const render::TextFrame pinned = pin_token_values(unix_ms);
        follow_random_picks(model);
        render::ScreenshotRenderer shots = screenshot_renderer();
        auto taken = render::take_renderer_screenshot(
            shots, *state, render::shot_target(model_shot(ask)), program_scene_of(*state), unix_ms);
        if (!taken) {
            return fail(render::render_error_text(taken.error()));
        }
        return ShotPixels{std::move(taken->pixels), taken->width, taken->height};
    }

    Result<FrozenStillKey> freeze_still(const std::shared_ptr<const void>& model,
                                        const ShotAsk& ask, int64_t unix_ms) override {
        const auto* state = static_cast<const ModelState*>(model.get());
        if (!state) {
            return fail("no canvas");
        }
        if (!renderer_.pictures) {
            return fail("this renderer keeps no stills");
        }
        const render::TextFrame pinned = pin_token_values(unix_ms);
        follow_random_picks(model);
        render::ScreenshotRenderer shots = screenshot_renderer();
        const render::PictureCard card{
            renderer_.device,
            *renderer_.health,
            road_.limits,
            {renderer_.pipelines.tex.get(), renderer_.pipelines.linear.get()}};
        auto frozen =
            render::freeze_renderer_still(shots, card, renderer_.pictures->phase().stores, *state,
                                          model_shot(ask), program_scene_of(*state), unix_ms);
        if (!frozen) {
            return fail(render::render_error_text(frozen.error()));
        }
        return FrozenStillKey{std::move(frozen->key), frozen->width, frozen->height};
    }

    std::vector<Uuid> capture_sources_showing(const std::shared_ptr<const void>& model,
                                              const Uuid& scene, int64_t unix_ms) override {
        const auto* state = static_cast<const ModelState*>(model.get());
        const Canvas* main = state ? main_canvas(*state) : nullptr;
        if (main == nullptr) {
            return {};
        }
        const std::optional<render::CanvasLayout> layout =
            phases_->lay_out_canvas(*state, main->id, scene, unix_ms);
        const std::optional<render::SceneGroups> groups =
            layout ? render::scene_groups(*layout, scene, scene) : std::nullopt;
        if (!groups) {
            return {};
        }
        std::vector<render::CaptureLayer> layers;
        render::collect_capture_layers(layers, *groups, *state);
        return render::capture_sources_showing(layers);
    }

    Result<DrawnFrame> draw_side_preview(const TickSnapshot& snapshot, SidePreview which,
                                         int64_t unix_ms, uint32_t width,
                                         uint32_t height) override {
        const auto* state = static_cast<const ModelState*>(snapshot.model.get());
        const std::optional<render::CanvasDraw> draw =
            state ? side_preview_draw(*state, which, width, height) : std::nullopt;
        if (!draw) {
            return fail(which == SidePreview::Vertical ? "no vertical canvas"
                                                       : "studio mode shows no preview scene");
        }
        const render::TextFrame pinned = pin_token_values(unix_ms);
        render::FramePassState& pass =
            which == SidePreview::Vertical ? vertical_state_ : studio_state_;
        Result<DrawnFrame> drawn =
            draw_picture_apart(road_, pass, *phases_, *state, *draw, unix_ms);
        if (drawn) {
            drawn->still_moving = !pass.transitions.empty();
            texts_drawn(*state);
        }
        if (which == SidePreview::Studio) {
            // A new scene in the studio-mode preview is a cut: the fade its change began is
            // dropped, and the next drawing shows the new scene whole.
            pass.transitions.clear();
        }
        return drawn;
    }

    void keep_sources_ready(bool on) override { clock::keep_sources_ready(*phases_, on); }

    void keep_sources_live(const std::set<Uuid>& sources) override {
        keep_off_air_sources_live(*phases_, sources);
    }

    void vertical_canvas_use(const std::optional<VerticalProgram>& in_use) override {
        if (!in_use) {
            // Nothing draws the vertical canvas now: its kept item pictures and its transition
            // go, and when it is used again it starts from the scene on air then.
            vertical_state_.layer_state = {};
            vertical_state_.transitions.clear();
            vertical_state_.program_changes = {};
        }
    }

    Result<DrawnFrame> draw_vertical_output(const TickSnapshot& snapshot, int64_t unix_ms,
                                            uint32_t width, uint32_t height, bool nv12) override {
        const auto* state = static_cast<const ModelState*>(snapshot.model.get());
        const std::optional<render::CanvasDraw> draw =
            state ? vertical_output_draw(*state, width, height) : std::nullopt;
        if (!draw) {
            return fail("no vertical canvas");
        }
        const render::TextFrame pinned = pin_token_values(unix_ms);
        Result<DrawnFrame> drawn =
            draw_picture_apart(road_, vertical_state_, *phases_, *state, *draw, unix_ms, nv12);
        if (drawn) {
            drawn->still_moving = !vertical_state_.transitions.empty();
            texts_drawn(*state);
        }
        return drawn;
    }

    // Left running, the copy is collected through `poll_readback` with the program's copies.
    Result<StartedFrame> start_vertical_output(const TickSnapshot& snapshot, int64_t unix_ms,
                                               uint32_t width, uint32_t height,
                                               const ProgramFrameAsk& ask) override {
        if (!ask.leave_copy_running) {
            return ProgramRenderer::start_vertical_output(snapshot, unix_ms, width, height, ask);
        }
        const auto* state = static_cast<const ModelState*>(snapshot.model.get());
        const std::optional<render::CanvasDraw> draw =
            state ? vertical_output_draw(*state, width, height) : std::nullopt;
        if (!draw) {
            return fail("no vertical canvas");
        }
        const render::TextFrame pinned = pin_token_values(unix_ms);
        // A frame is never refused for copies the clock has not collected yet.
        copies_.make_room(road_);
        const auto ticket =
            start_picture_apart(road_, vertical_state_, *phases_, *state, *draw, unix_ms, ask.nv12);
        if (ticket) {
            texts_drawn(*state);
        }
        return copy_left_running(ticket, width, height, ask.nv12);
    }

    std::optional<DrawingAdapter> drawing_adapter() const override {
        const gpu::AdapterInfo info = renderer_.adapter.info();
        gpu::AdapterId id;
        id.name = info.device.empty() ? info.description : info.device;
        id.vendor = info.vendor_id;
        id.device = info.device_id;
        return DrawingAdapter{id.name, id.vendor, id.device, gpu::adapter_vendor(id),
                              gpu::card_key(id)};
    }

    // Asked every tick: the adapter's answer is read once.
    bool draws_on_processor() const override {
        if (!on_processor_) {
            on_processor_ = gpu::kind_word(renderer_.adapter.info()) == "software";
        }
        return *on_processor_;
    }

    std::vector<WindowReport> present_windows(const TickSnapshot& snapshot, int64_t unix_ms,
                                              const std::vector<BoundWindow>& windows) override {
        const render::TextFrame pinned = pin_token_values(unix_ms);
        // One program frame for the preview window and the program's projectors; the windows
        // first, as a projector window's surface is made there.
        WindowPictures pictures;
        follow_random_picks(snapshot.model);
        const bool drawn_this_tick = last_ms_ == unix_ms;
        pictures.main =
            main_program_picture(road_, state_, *phases_, snapshot, unix_ms, drawn_this_tick);
        pictures.vertical = side_preview_picture(road_, vertical_state_, *phases_, snapshot,
                                                 SidePreview::Vertical, unix_ms);
        pictures.studio = side_preview_picture(road_, studio_state_, *phases_, snapshot,
                                               SidePreview::Studio, unix_ms);
        std::vector<WindowReport> reports = windows_.present(windows, pictures);
        bool main_drew = false;
        bool side_drew = false;
        for (WindowReport& report : reports) {
            report.still_moving = report.drew && window_still_moving(report.surface);
            main_drew = main_drew || (report.drew && report.surface == 0);
            side_drew = side_drew || (report.drew && (report.surface == 1 || report.surface == 2));
        }
        if (const auto* state = static_cast<const ModelState*>(snapshot.model.get())) {
            if (main_drew) {
                // The main window's picture composed the program, its sources' step with it.
                stepped_ms_ = unix_ms;
                program_drawn(*state, unix_ms);
            } else if (side_drew) {
                texts_drawn(*state);
            }
        }
        draw_projectors(snapshot, unix_ms, pictures.main, drawn_this_tick);
        return reports;
    }

    std::optional<std::string> take_projector_failure() override {
        return std::exchange(projector_failure_, std::nullopt);
    }

    std::string status_text() const override { return renderer_.adapter_description; }
    std::optional<render::DeviceHealthCounts> device_health() const override {
        if (!renderer_.health) {
            return std::nullopt;
        }
        const render::GpuHealth& health = *renderer_.health;
        return render::DeviceHealthCounts{
            .out_of_memory = health.out_of_memory(),
            .downscaled = health.smaller_pictures(),
            .left_out = health.left_out_pictures(),
            .frames_dropped = health.frames_dropped(),
            .other_errors = health.errors() + health.refused_textures(),
            .last = health.last_gpu_message(),
        };
    }

    // The pictures its stores hold and what its phases keep, measured between two frames.
    std::string memory_report_text() const override {
        render::MeasuredMemory measured;
        if (renderer_.pictures) {
            const render::ImagesPhase& images = renderer_.pictures->phase();
            measured.pictures = render::held_picture_sizes(images.stores);
            measured.pictures_on_their_way = render::pending_picture_uploads(images.loading);
            // The pictures the slideshows show now count as theirs.
            std::set<std::string, std::less<>> shown;
            for (const auto& [slideshow, file] : images.slideshow_last_shown) {
                shown.insert(file);
            }
            measured.is_slideshow_picture = [shown = std::move(shown)](std::string_view key) {
                return shown.contains(key);
            };
        }
        if (const auto* program = dynamic_cast<const ProgramPhases*>(phases_.get())) {
            program->measure_memory(measured);
        }
        // The GPU library gives no allocator report: its totals stay unknown.
        return render::memory_report_json(render::gpu_memory_report(measured.tables()));
    }

    std::vector<CapturePicture> live_picture_sizes() const override {
        return renderer_.pictures ? live_pictures_of(renderer_.pictures->phase().stores)
                                  : std::vector<CapturePicture>{};
    }
    std::vector<CaptureSample> capture_samples(const TickSnapshot& snapshot) const override {
        const auto* state = static_cast<const ModelState*>(snapshot.model.get());
        if (!renderer_.pictures || state == nullptr) {
            return {};
        }
        return screen_capture_samples(renderer_.pictures->phase().stores, *state,
                                      [state] { return on_air_sources(*state, now_unix_ms()); });
    }
    void record_source_info(SourceInfoTables& tables) const override {
        if (renderer_.pictures) {
            record_live_facts(renderer_.pictures->phase().stores, tables);
        }
    }
    std::optional<SourceFrame> current_source_frame(const Uuid& source) const override {
        return renderer_.pictures ? live_source_frame(renderer_.pictures->phase().stores, source)
                                  : std::nullopt;
    }
    uint64_t source_picture_marker(const Uuid& source) const override {
        return renderer_.pictures ? live_picture_marker(renderer_.pictures->phase().stores, source)
                                  : 0;
    }

    // A tick that drew no program still steps the program scene's live sources: a player
    // paused while out of view plays on once a projector or another view keeps it live.
    void prepare_scene_sources(const TickSnapshot& snapshot, int64_t unix_ms) override {
        const auto* state = static_cast<const ModelState*>(snapshot.model.get());
        const Canvas* canvas = state ? main_canvas(*state) : nullptr;
        const std::optional<Uuid> scene =
            canvas ? canvas_program_scene(*state, canvas->id) : std::nullopt;
        // This tick's drawing stepped them already.
        if (!scene || stepped_ms_ == unix_ms) {
            return;
        }
        stepped_ms_ = unix_ms;
        state_.wall_ms = [unix_ms] { return unix_ms; };
        render::idle_tick(road_, state_, *phases_, *state, *scene);
    }

    std::optional<std::string> draw_source_projectors(const TickSnapshot& snapshot,
                                                      int64_t unix_ms) override {
        const auto* state = static_cast<const ModelState*>(snapshot.model.get());
        return state ? projectors_.draw_sources(*state, unix_ms, projector_surfaces())
                     : std::nullopt;
    }

    bool shows_source_projectors() const override { return !projectors_.shown_sources().empty(); }

    void take_sources_in_use(const RendererHandOver& hand_over) override {
        // The sources source projectors show keep running, shown off the program.
        RendererHandOver with_projected = hand_over;
        for (const Uuid& shown : projectors_.shown_sources()) {
            with_projected.sources.in_use.insert(shown);
            with_projected.sources.projector_set.insert(shown);
        }
        hand_over_sources_in_use(*phases_, with_projected);
    }

    std::shared_ptr<const std::vector<uint8_t>> fetch_plugin_frame(uint64_t preview) override {
        namespace plugin_frames = render::plugin_frames;
        const std::shared_ptr<plugin_frames::PluginManager> manager =
            plugin_frames::plugin_manager_for(
                preview_managers_, plugin_frames::process_plugin_manager(), renderer_.transport);
        return plugin_previews_.frame(manager, preview, renderer_.transport,
                                      renderer_.device.limits().maxTextureDimension2D,
                                      plugin_frames::performance_counter_ns());
    }
    void retain_plugin_previews(const std::set<uint64_t>& previews) override {
        plugin_previews_.retain(previews);
    }

    std::optional<std::string> device_lost_note() const override {
        return renderer_.health->loss_reason();
    }

    std::optional<std::string> lose_device_for_test(std::string_view how) override {
        return render::simulate_gpu_fault(renderer_.device, *renderer_.health, how);
    }

    std::vector<uint32_t> present_target_numbers() const override {
        return windows_.surface_numbers();
    }
    void stop_present_target(uint32_t number, const std::string& message) override {
        windows_.stop_surface(number, message);
    }

    bool pictures_loading() const override {
        return renderer_.pictures && !renderer_.pictures->phase().stores.requested.empty();
    }

    bool pictures_arrived() override {
        return renderer_.pictures &&
               renderer_.pictures->readers().wait_for_answer(std::chrono::milliseconds::zero());
    }

    // Asked by the renderer's own redraw test over the tables its sources fill.
    std::optional<std::string_view> redraw_cause() const override {
        render::RedrawFacts facts;
        facts.pending_counts = phases_->pending_work();
        const std::optional<render::RedrawCause> cause = render::redraw_cause(facts);
        return cause ? std::optional(render::redraw_cause_name(*cause)) : std::nullopt;
    }

    bool sources_step_every_tick() const override { return phases_->sources_step_every_tick(); }

    bool warm_still_images(const std::shared_ptr<const void>& model, uint8_t kind, const Uuid& id,
                           const Uuid& scene, int64_t unix_ms) override {
        return warm_pictures(model, kind, id, scene, unix_ms, false);
    }

    bool warm_switch_pictures(const std::shared_ptr<const void>& model, const Uuid& scene,
                              int64_t unix_ms) override {
        return warm_pictures(model, 3, scene, scene, unix_ms, true);
    }

    // `failed_settle`: a file whose read failed counts as settled.
    bool warm_pictures(const std::shared_ptr<const void>& model, uint8_t kind, const Uuid& id,
                       const Uuid& scene, int64_t unix_ms, bool failed_settle) {
        const auto* state = static_cast<const ModelState*>(model.get());
        if (!state || !renderer_.pictures) {
            return false;
        }
        const auto shown_now = [state, unix_ms](const Uuid& shown) {
            return render::scene_sources_now(*state, shown, unix_ms);
        };
        const std::vector<Uuid> sources = render::warm_target_sources(
            *state, render::WarmTarget{kind, id}, scene, {shown_now, shown_now});
        render::StillPictures& pictures = *renderer_.pictures;
        render::ImagesPhase& phase = pictures.phase();
        render::StillPictureLoader loader;
        loader.pick_image_file = [](const Source& source) {
            return render::shown_image_file(source);
        };
        loader.settled = [&phase, failed_settle](std::string_view path) {
            return phase.stores.stills.contains(path) ||
                   (failed_settle && phase.stores.failed_reads.contains(path));
        };
        loader.uploading = [&phase](std::string_view path) {
            return std::ranges::any_of(phase.loading.uploads,
                                       [&](const auto& upload) { return upload.path == path; });
        };
        // A first ask waits with the background reads; asked again, it goes ahead of them.
        loader.load = [&pictures](const std::string& path) {
            pictures.readers().request(path, true);
        };
        loader.hurry = [&pictures](const std::string& path) { pictures.readers().promote(path); };
        return render::warm_still_images(*state, sources, loader, phase.stores.requested,
                                         phase.loading.reads_pending);
    }

    // Each canvas's running transition, by canvas id: the canvas, the scene it leaves (none when
    // it leaves an interrupted transition) and the scene it brings.
    TransitionListing transition_listing() const override {
        TransitionListing listing;
        for (const auto& [canvas, running] : state_.transitions) {
            ListedTransition entry;
            entry.label = running.kind.name;
            entry.kind = running.kind.name;
            entry.first_id = canvas;
            if (const Uuid* from = std::get_if<Uuid>(&running.from)) {
                entry.second_id = *from;
            }
            entry.third_id = running.to;
            entry.progress =
                std::clamp(render::running_transition_progress(running, last_ms_), 0.0, 1.0);
            entry.length = running.length_ms;
            listing.summary.running.push_back(std::move(entry));
            listing.media_playing =
                listing.media_playing || running.stinger.state == render::StingerState::Playing;
        }
        std::sort(listing.summary.running.begin(), listing.summary.running.end(),
                  [](const ListedTransition& a, const ListedTransition& b) {
                      return a.first_id < b.first_id;
                  });
        return listing;
    }

    // The frame passes' phase and scene draw times, the program's ticks and the waits for its
    // read-backs since the last report, with what the phases counted of their own.
    render::RenderReport take_render_report() override {
        for (render::FramePassState* pass :
             {&state_, &picture_state_, &vertical_state_, &studio_state_}) {
            for (const auto& [label, ms] : pass->phase_times.take_report()) {
                statistics_.phase_times[std::string(label)] += ms;
            }
            for (const auto& [label, ms] : std::exchange(pass->scene_draw_times, {})) {
                statistics_.scene_draw_times[label] += ms;
            }
        }
        statistics_.frames += state_.tick_count - reported_ticks_;
        reported_ticks_ = state_.tick_count;
        statistics_.readback_wait_ms += std::exchange(road_.readback_wait_total_ms, 0.0);
        render::ReportSources sources;
        if (auto* counted = dynamic_cast<render::CountedRenderPart*>(phases_.get())) {
            counted->move_counts(statistics_);
            sources = counted->report_sources();
        }
        return render::take_render_report(statistics_, std::chrono::steady_clock::now(), sources);
    }

  private:
    // Screenshots draw on the program's own frame state (its last frame's item pictures stand in
    // for what it shows) and draw private copies on the state of pictures drawn apart.
    render::ScreenshotRenderer screenshot_renderer() {
        return {road_,
                state_,
                picture_state_,
                *phases_,
                [this](const Uuid& source) -> std::optional<render::ScreenshotSize> {
                    if (!renderer_.pictures) {
                        return std::nullopt;
                    }
                    const auto sizes =
                        render::live_picture_sizes(renderer_.pictures->phase().stores);
                    const auto found = sizes.find(source);
                    return found == sizes.end() ? std::nullopt : std::optional(found->second);
                },
                [this](const std::string& file) -> std::optional<render::ScreenshotSize> {
                    if (!renderer_.pictures) {
                        return std::nullopt;
                    }
                    const auto& sizes = renderer_.pictures->phase().stores.still_sizes;
                    const auto found = sizes.find(file);
                    return found == sizes.end() ? std::nullopt : std::optional(found->second);
                }};
    }

    static Uuid program_scene_of(const ModelState& state) {
        const Canvas* main = main_canvas(state);
        return main ? canvas_program_scene(state, main->id).value_or(Uuid{}) : Uuid{};
    }

    // A picture source picking at random picks again as it comes onto the program. The hooks
    // hold the tick's model, as they outlive the call that drew it.
    void follow_random_picks(const std::shared_ptr<const void>& tick_model) {
        state_.random_pick = render::random_pick_hooks(
            [model = tick_model](const Uuid& id) -> const Source* {
                const auto* state = static_cast<const ModelState*>(model.get());
                const auto* found = state != nullptr ? state->sources.find(id) : nullptr;
                return found != nullptr ? found->get() : nullptr;
            },
            render::picture_folder_listings(), render::random_pick_table());
    }

    // Whether the pass that fills that preview window still runs a transition.
    bool window_still_moving(uint32_t surface) const {
        switch (surface) {
            case 0:
                return !state_.transitions.empty();
            case 1:
                return !vertical_state_.transitions.empty();
            case 2:
                return !studio_state_.transitions.empty();
            default:
                return false;
        }
    }

    void draw_projectors(const TickSnapshot& snapshot, int64_t unix_ms,
                         const std::optional<WindowPicture>& program, bool program_drawn) {
        if (const auto* state = static_cast<const ModelState*>(snapshot.model.get())) {
            // Live pictures and moving pictures change without a new revision. A web page's
            // paints are among the tick's `animating` where the program's step sees the page
            // (the program, a scene the outputs keep running); a projector of another scene steps
            // its page alone, so it is drawn every tick over one, as a camera's is.
            const bool force =
                snapshot.animating ||
                moving_live_source_in_use(*state,
                                          [](const Source& source) {
                                              return sound_only_sources().shows_no_picture(source);
                                          }) ||
                projectors_.own_scenes_show(*state, unix_ms, renderer_tells_paints);
            if (std::optional<std::string> failed = projectors_.draw(
                    *state, unix_ms, force, projector_surfaces(), program, program_drawn)) {
                projector_failure_ = std::move(failed);
            }
        }
    }

    ProjectorSurfaces projector_surfaces() {
        return ProjectorSurfaces{windows_.surfaces(),
                                 [this](std::optional<render::LastPresented>& last) {
                                     return windows_.present_context(last);
                                 }};
    }

    void note_source_viewed(const Uuid& source, int64_t unix_ms) {
        if (auto* program = dynamic_cast<ProgramPhases*>(phases_.get())) {
            program->note_source_viewed(source, unix_ms);
        }
    }

    ProjectedSourceFacts projected_source_facts() {
        ProjectedSourceFacts facts;
        facts.picture_size =
            [this](const Uuid& source) -> std::optional<std::pair<uint32_t, uint32_t>> {
            if (!renderer_.pictures) {
                return std::nullopt;
            }
            const auto sizes = render::live_picture_sizes(renderer_.pictures->phase().stores);
            const auto found = sizes.find(source);
            return found == sizes.end() ? std::nullopt : std::optional(found->second);
        };
        facts.picture_marker = [this](const Uuid& source) { return source_picture_marker(source); };
        facts.refresh_picture = [this](const ModelState& state, const Uuid& source) {
            auto* program = dynamic_cast<ProgramPhases*>(phases_.get());
            return program != nullptr && program->refresh_live_picture(state, source);
        };
        facts.note_viewed = [this](const Uuid& source, int64_t unix_ms) {
            note_source_viewed(source, unix_ms);
        };
        return facts;
    }

    // The compiler of the shaders drawn for callers (pack frames, transition thumbnails), made
    // on first use.
    const render::EffectPipelineCompiler& caller_compiler() {
        if (!caller_compile_) {
            caller_compile_ = render::gpu_effect_compiler(
                renderer_.device, renderer_.pipelines.shader_effects_layout.get());
        }
        return caller_compile_;
    }

    std::shared_ptr<AudioSinkSlot> sound_;
    render::GpuRenderer renderer_;
    mutable std::optional<bool> on_processor_;  // whether `renderer_` draws on the processor
    render::FrameRoad road_;
    ProgramCopies copies_;  // the program's copies still on their way back
    render::FramePassState state_;
    // Pictures drawn apart from the program keep their own transitions and times.
    render::FramePassState picture_state_;
    // The vertical canvas's and the studio-mode preview's own transitions and times.
    render::FramePassState vertical_state_;
    render::FramePassState studio_state_;
    // The private copies' ids of each source recorded on its own.
    std::map<Uuid, render::PreviewIds> source_record_ids_;
    std::unique_ptr<render::FramePhases> phases_;
    // The shaders of transitions drawn between a caller's pictures, apart from the program's.
    render::EffectPipelines caller_pipelines_;
    render::EffectPipelineCompiler caller_compile_;
    ProjectorPictures projectors_;
    std::optional<std::string> projector_failure_;  // not taken by the clock yet
    int64_t last_ms_ = 0;
    int64_t stepped_ms_ = 0;  // the tick whose time the program scene's sources were stepped at
    // What the statistics report has not taken yet, and the program's tick count it last took.
    render::RendererStatistics statistics_;
    uint64_t reported_ticks_ = 0;
    // The plug-in window previews the inspector shows, kept in memory, and the manager they
    // come from.
    render::plugin_frames::PluginPreviewPixels plugin_previews_;
    render::plugin_frames::PluginManagerSlot preview_managers_;
    // Goes first: the windows' surfaces draw with the device.
    WindowPresenters windows_;
};

}  // namespace

void swap_red_and_blue(std::vector<uint8_t>& pixels) {
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        std::swap(pixels[i], pixels[i + 2]);
    }
}

Result<std::unique_ptr<ProgramRenderer>> make_gpu_program_renderer(
    const render::RendererSetup& setup, const PhasesMaker& phases,
    std::shared_ptr<ProjectorRegistry> projectors, std::shared_ptr<AudioSinkSlot> sound) {
    auto made = render::make_renderer(setup);
    if (!made) {
        return fail(render::render_error_text(made.error()));
    }
    // Preview windows are drawn into on this renderer's device: one the front end destroys while
    // it is still drawn into must not end the process through Xlib's own error handler.
    render::install_x_error_log([print = setup.print](const std::string& line) {
        if (print) {
            print(line);
        } else {
            (void)std::fwrite(line.data(), 1, line.size(), stderr);
        }
    });
    return std::make_unique<GpuProgramRenderer>(std::move(*made), phases, std::move(projectors),
                                                std::move(sound));
}

}  // namespace tandra::clock
