#pragma once
// The phases the program clock's frames run on the GPU renderer: each canvas's program changes
// with the collection's transitions and the stinger players, the dynamic sources' picks, the
// images phase over the renderer's still pictures with the sources each scene shows, the live
// sources' records, the table of the sources' filters for the frame, and the filtered pictures
// as what the scene drawing asks for. The canvas layout is handed in, with the pictures these
// phases keep for text and colour layers.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/feeds/live_feeds.h"
#include "render/frame/program/neon_sign_frames.h"
#include "render/frame/program/program_filters.h"
#include "clock/sources/sources_in_use.h"
#include "model/records/transitions/transition.h"
#include "model/state/model_state.h"
#include "render/composition/layout_groups/still_picture_layout.h"
#include "render/composition/lit_scenes/chained_lit_scenes.h"
#include "render/frame/dynamic_picks/dynamic_picks.h"
#include "render/frame/frame_pass/frame_phases.h"
#include "render/frame/source_pass/update_sources.h"
#include "render/common/reports/memory_report.h"
#include "render/frame/statistics/render_reporting.h"
#include "render/generated/followed_scenes/followed_scene_picture.h"
#include "render/lettering/text/text_pictures.h"
#include "render/passes/effect_pipelines/transition_effect_passes.h"
#include "render/passes/filter_chain/filtered_pictures.h"
#include "render/passes/layer_chain_hook/layer_chain_hook.h"
#include "render/passes/stingers/stinger_pictures.h"
#include "render/passes/stingers/stinger_players.h"
#include "render/passes/stingers/stinger_services.h"
#include "render/sources/clip_walls_on_air/clip_walls_on_air.h"
#include "render/sources/live/live_pictures.h"
#include "render/sources/ndi_receive/ndi_receiver.h"
#include "render/sources/plugin_frames/manager_choice.h"
#include "web/page_link.h"
#include "web/page_registry.h"

namespace tandra::clock {

struct ProgramPhaseParts {
    // Lays out the canvas showing the scene; it may read the renderer's still pictures and the
    // pictures held here. None: the frame pass's empty layout.
    std::function<std::optional<render::CanvasLayout>(
        render::GpuRenderer&, const render::HeldLayerPictures&, const ModelState&,
        const Uuid& canvas, const Uuid& scene, int64_t time_ms)>
        lay_out;
    // The parameter pass of one enabled filter at the frame's time; none: the filter draws no
    // pass (its settings have no reader here).
    std::function<std::optional<render::FilterParams>(const Filter&, int64_t time_ms)> filter_pass;
    // How text and timer layers are laid out and drawn; without a layout and a rasteriser they
    // are left out of the frames. No reveal: the reveal a timed text drives, else the one the frame
    // pass started.
    render::TextServices text;
    // The sources' sound levels in dB by meter key, read once a tick for the borders that follow
    // a sound; none: every source is silent.
    std::function<render::MeterLevels()> meters = {};
    // Draws a live source's picture for the frame into its record (the chat overlays' box
    // pictures come this way); none: live sources keep what their feeds deliver.
    std::function<void(const ModelState&, render::SourceStepCall&,
                       const render::LivePictureContext&)>
        live_step = {};
    // The clip walls' folders, clip opens, sound decodes and log; none: their own, as
    // `render::clip_wall_services_on_air` makes them.
    std::function<render::clip_walls::ClipWallServices()> clip_wall_services = {};
    // Makes the NDI sources' receivers; none: the receivers of the NDI runtime this process
    // loaded.
    render::NdiReceiverMaker ndi_receivers = {};
    // Opens the browser sources' pages; none: the process's installed engine (without one, the
    // engine that has no browser helper and fails every open with its text).
    std::shared_ptr<web::PageEngine> pages = {};
    // Where the browser sources' pages are found by source id while they run (the C interface's
    // page entries look there); none: nowhere.
    std::shared_ptr<web::PageRegistry> running_pages = {};
    // The renderer's own plug-in manager; none: the process-wide one, while a plug-in host runs.
    std::shared_ptr<render::plugin_frames::PluginManager> plugin_manager = {};
};

inline constexpr std::string_view no_stinger_reader = "stinger videos cannot be read here";

// The sources a scene shows on a canvas at `now_ms`: its visible layers (and those still
// hiding), through nested scenes, each scene once; the canvas's layout, else the scene's first.
std::vector<Uuid> scene_sources_shown(const ModelState& state, const Uuid& canvas,
                                      const Uuid& scene, int64_t now_ms);

// A still picture source's file: what a "tandra.image" source shows now (its random pick when on).
std::optional<std::string> image_file_of(const Source& source);

// The transition draw's decoded pictures (a luma wipe's own) from the renderer's stills, and
// the scene a move or layer-by-layer switch is drawn as, laid out for the frame beforehand.
class StillTransitionPictures final : public render::TransitionServices {
  public:
    explicit StillTransitionPictures(render::GpuRenderer& renderer) : renderer_(renderer) {}
    std::optional<render::GpuPicture> decoded_picture(std::string_view path) override;
    std::optional<render::SceneGroups> planned_scene(const render::RunningTransition& transition,
                                                     const Uuid& from_scene,
                                                     int64_t now_ms) override;

    // The laid-out scenes that stand for the transitions from `from` to `to` started at
    // `start_ms` on the next draw, a running switch's and those it interrupted; a switch without
    // one is drawn as a mix.
    struct PlannedScene {
        Uuid from;
        Uuid to;
        int64_t start_ms = 0;
        render::SceneGroups groups;
    };
    void set_planned(std::vector<PlannedScene> planned) { planned_ = std::move(planned); }

  private:
    render::GpuRenderer& renderer_;
    std::vector<PlannedScene> planned_;
};

// Where the media commands other threads send wait for the program's source pass: the phases
// take the receiving end while they live and hand it back when they go (a renderer made again
// after a lost card takes it up again).
using MediaCommandInbox = std::shared_ptr<std::optional<Receiver<render::AddressedMediaCommand>>>;

class ProgramPhases final : public render::FramePhases, public render::CountedRenderPart {
  public:
    // `open_stinger` opens a stinger video on the players' opener thread; none: every stinger
    // fails to open with `no_stinger_reader`, and its switch completes without the transition.
    // `open_live_feed` opens the feeds of camera, capture and media sources; none: live sources
    // keep their records without pictures.
    // `media_commands` steers the media sources' players (play, pause, restart, next...), and
    // `media_statuses` is told where each of them is.
    ProgramPhases(render::GpuRenderer& renderer, ProgramPhaseParts parts,
                  render::StingerOpener open_stinger = {}, LiveFeedOpener open_live_feed = {},
                  MediaCommandInbox media_commands = {},
                  std::shared_ptr<MediaFeedStatuses> media_statuses = nullptr);
    // A renderer that goes no longer keeps the clock drawing for its borders.
    ~ProgramPhases() override;

    void advance_canvas_program(const ModelState& snapshot, render::ProgramChanges& changes,
                                render::CanvasTransitions& transitions, const Uuid& canvas,
                                const Uuid& scene, int64_t time_ms) override;
    void recompute_dynamic_picks(const ModelState& snapshot, render::DynamicPicks& picks) override;
    std::optional<ModelState> apply_dynamic_picks(const ModelState& snapshot,
                                                  const render::DynamicPicks& picks) override;
    void run_stinger_players(const ModelState& snapshot, render::CanvasTransitions& transitions,
                             int64_t time_ms) override;
    std::vector<Uuid> visible_sources(const ModelState& snapshot, const Uuid& canvas,
                                      const Uuid& scene, int64_t now_ms) override {
        return scene_sources_shown(snapshot, canvas, scene, now_ms);
    }
    bool picture_decoded(const ModelState& snapshot, const Source& image) override;
    // The text as its layer lays it out, so the reveal counts the characters the layer draws.
    std::string text_box_text(const ModelState& snapshot, const Source& source,
                              uint32_t reference_height) override;
    const render::LiveRecords* live_records() override;
    void prepare_pictures(const ModelState& snapshot, const render::PicturesFrame& frame) override;
    // Text and timer layers' pictures, the gradient pictures of filled colour layers and the
    // visualizers' pictures.
    void text_pictures(const ModelState& snapshot, const Uuid& scene) override;
    void compose_live_sources(const ModelState& snapshot, const Uuid& scene, int64_t time_ms,
                              render::SourcePassOf pass) override;
    // The web pages on show that painted since the program was last drawn.
    std::vector<uint32_t> pending_work() const override;
    bool sources_step_every_tick() const override;
    void program_drawn() override;
    // The layer borders' reactions to sound for the tick.
    void ambient_state(const ModelState& snapshot) override;
    void filters(const ModelState& snapshot) override;
    // The ambient colours the borders glow in, sampled after the filters.
    void sample_ambient_sources(const ModelState& snapshot) override;
    // The scenes borders and ambient match effects take their colour from, sampled from the
    // nested scenes the frame drew and from the frame itself when it shows the scene directly.
    // A scene the frame did not draw is composed apart, small, into the frame's commands. The
    // program frame's placements are kept for effects that spread by position.
    void sample_ambient_scenes_drawn(const ModelState& snapshot, const render::DrawContext& context,
                                     const render::GpuPicture* frame, const Uuid& scene,
                                     WGPUCommandEncoder encoder) override;
    std::optional<render::CanvasLayout> lay_out_canvas(const ModelState& snapshot,
                                                       const Uuid& canvas, const Uuid& scene,
                                                       int64_t time_ms) override;
    void frame_drawn(const ModelState& snapshot) override;
    // The ambient match effects' tints eased once a frame and handed to the layer filters.
    void ease_ambient_tints(const ModelState& snapshot);
    render::SceneServices* scene_services() override { return &filtered_; }
    render::TransitionServices* transition_services() override { return &stinger_frames_; }

    // What the phases hold on the card and in memory, for the renderer's memory report: texts,
    // the text engine's glyphs and pictures, the filter results, frozen and held layers,
    // background masks, live sources and stingers. On the thread that draws.
    void measure_memory(render::MeasuredMemory& measured) const;

    // What the layer filter chain keeps per filter from frame to frame.
    const render::LayerFilterCaches& layer_filter_caches() const { return layer_caches_; }

    // Filters that could not run on the last frames (their layers were drawn unfiltered).
    std::vector<std::string> take_filter_failures() {
        std::vector<std::string> failures = filter_phase_.take_failures();
        for (std::string& failure : filtered_.take_failures()) {
            failures.push_back(std::move(failure));
        }
        for (std::string& failure : neon_signs_.take_failures()) {
            failures.push_back(std::move(failure));
        }
        return failures;
    }
    // The tick's filter phase over text, colour and visualizer sources.
    const ProgramFilterPhase& filter_phase() const { return filter_phase_; }
    // The tick's neon signs, as the layers showing them draw them.
    const NeonSignFrames& neon_signs() const { return neon_signs_; }

    // Why shader and pack transitions were mixed like a fade on the last frames.
    std::vector<std::string> take_transition_failures() { return effect_passes_.take_failures(); }
    // The renderer's effect pipelines, kept by shader text; the layers' shader effects share them.
    render::EffectPipelines& effect_pipelines() { return effect_passes_.pipelines(); }

    // The source pass's labelled times and picture intakes, and the players' and captures'
    // figures of the same time.
    void move_counts(render::RendererStatistics& statistics) override;
    render::ReportSources report_sources() override;

    // What the clock hands over before the frame: the sources it keeps running off the program
    // and those shown elsewhere (scenes among them stand for the sources they hold).
    // The targets dynamic sources wait for are kept running beside them.
    void keep_sources_live(render::SourceIds kept_live, render::SourceIds externally_shown) {
        kept_live_ = std::move(kept_live);
        live_sources_.externally_shown = std::move(externally_shown);
        keep_waiting_targets_live();
    }

    // A single-source view (a source projector, a per-source recording) draws `source` at
    // `unix_ms`: the source pass keeps it running for a second, as shown.
    void note_source_viewed(const Uuid& source, int64_t unix_ms);

    // Between frames, one live source's record brought up to the newest picture its feed
    // already handed over; true when a new picture went up.
    bool refresh_live_picture(const ModelState& snapshot, const Uuid& source);

    // Kept ready, every source of the collection runs whether it shows or not.
    void keep_every_source_live(bool on) { live_sources_.keep_all_live = on; }

    // What the clock keeps running off air after a frame (the sources the user interacts with,
    // those the automation's detectors watch), kept beside the hand-over's until it says again.
    void keep_off_air_sources_live(render::SourceIds sources) {
        off_air_live_ = std::move(sources);
        keep_waiting_targets_live();
    }

  private:
    // The clock's kept-live sources with the targets dynamic sources wait for.
    void keep_waiting_targets_live() {
        live_sources_.kept_live = kept_live_;
        live_sources_.kept_live.insert(off_air_live_.begin(), off_air_live_.end());
        live_sources_.kept_live.insert(dynamic_waiting_.begin(), dynamic_waiting_.end());
    }
    // An NDI source's receiver kept in step and its picture put on air; a Spout source says why
    // it has none.
    void receiver_step(render::SourceStepCall& call, const ModelState& snapshot);
    // A browser source's page kept in step with the frame and its pictures put on air.
    void web_page_step(render::SourceStepCall& call, const ModelState& snapshot,
                       const render::LivePictureContext& context, int64_t time_ms);
    // A plug-in source's instance kept up to date and its frames taken into its live record.
    void plugin_step(render::SourceStepCall& call, const ModelState& snapshot);
    // The visualizers' pictures from the registry's latest frames; those the program's scene
    // shows are marked drawn.
    void draw_visualizer_pictures(const ModelState& snapshot, const Uuid& scene);
    // The neon signs of the tick, drawn after the still and text pictures they letter.
    void draw_neon_signs(const ModelState& snapshot);
    // The layout's sign layers show their signs, through their filters where they have any.
    void put_on_neon_signs(render::CanvasLayout& layout, const ModelState& snapshot) const;
    // The pictures kept here that the canvas layout draws layers from.
    render::HeldLayerPictures held_pictures() const;
    // The canvas laid out as the program draws it: picture layers with their unfiltered stills
    // and sources, sign layers with their signs, layers being revealed at `time_ms`.
    std::optional<render::CanvasLayout> lay_out_for_drawing(const ModelState& snapshot,
                                                            const Uuid& canvas, const Uuid& scene,
                                                            int64_t time_ms);
    // The text services with the reveal the frame's timing drives, for every text drawn.
    render::TextServices revealing_text_services() const;

    // The collection's transition a switch plays, kept from the step that started it (a
    // one-switch transition is gone from the snapshot after that step).
    struct PlayedTransition {
        Uuid to;
        int64_t start_ms = 0;
        render::RunningTransition running;
        Transition transition;
    };
    // `timing`: the plan of the layer-by-layer switch this step started, put on its running
    // transition.
    void note_played_transition(const ModelState& snapshot, render::CanvasTransitions& transitions,
                                const Uuid& canvas, const std::optional<Transition>& chosen,
                                const std::optional<render::LayerPhaseTiming>& timing);
    // A running move or layer-by-layer switch on the canvas as the one scene it draws this
    // frame, laid out like any scene; none for other switches or when it cannot be planned.
    std::optional<render::SceneGroups> lay_out_planned_scene(const ModelState& snapshot,
                                                             const Uuid& canvas,
                                                             const PlayedTransition& played,
                                                             int64_t time_ms,
                                                             const render::HeldLayerPictures& held);

    render::GpuRenderer& renderer_;
    render::TextureLimits limits_;
    ProgramPhaseParts parts_;
    // The layer filter chain: its pass targets, its caches, and its plain passes from
    // `parts_.filter_pass`.
    render::FrameRoad pass_road_;
    render::PassRenderer passes_{pass_road_};
    render::LayerFilterCaches layer_caches_;
    render::LayerChainContext chain_context_{passes_, layer_caches_, {}, {}, {}};
    ProgramShaderEffects shader_effects_{passes_, layer_caches_, renderer_.device,
                                         renderer_.pipelines.shader_effects_layout.get()};
    render::FilteredPictures filtered_;
    // Nested scenes with an ambient match and auroras, drawn run by run behind the filtered
    // pictures, so the light is never tinted.
    render::LitScenes lit_scenes_{passes_, render::chained_lit_scene_hooks(chain_context_),
                                  &pack_scenes_, &filtered_};
    // The scenes' own filters for the frame, run over a nested scene's picture.
    render::SourceFilterTable scene_filters_;
    int64_t frame_time_ms_ = 0;
    // The players upload into the pictures: they go first.
    render::StingerPictures stinger_pictures_;
    StillTransitionPictures still_pictures_{renderer_};
    // Effect, shader and pack transitions' passes, and the layers' pack transitions.
    render::TransitionEffectPasses effect_passes_{
        render::gpu_effect_compiler(renderer_.device,
                                    renderer_.pipelines.shader_effects_layout.get()),
        &still_pictures_};
    render::PackTransitionScenes pack_scenes_{&effect_passes_};
    render::StingerTransitionServices stinger_frames_{stinger_pictures_, &effect_passes_};
    render::StingerPlayers stingers_;
    // Each live source's runtime record, kept from frame to frame beside its live picture.
    render::SourcePassState live_sources_;
    render::SourceIds kept_live_;     // the clock's, without the dynamic sources' targets
    render::SourceIds off_air_live_;  // the clock's after a frame: interacted with, watched
    // Targets dynamic sources want and can't show yet: kept running until they can.
    render::SourceIds dynamic_waiting_;
    MediaCommandInbox media_commands_;
    render::plugin_frames::PluginManagerSlot plugin_managers_;
    // Their feeds and the feeds' pictures uploaded into the live records.
    LiveFeedUploads live_feeds_;
    // The picture intakes the last `move_counts` took, until the report's sources are walked.
    std::unordered_map<Uuid, render::ScreenUploadRecord, render::LiveIdHash> reported_intake_;
    // The clip walls shown: their clips played and each wall drawn into its own picture.
    render::ClipWallsOnAir clip_walls_;
    // What a scene or source swapped into a wall's tile shows now: a scene drawn `height` pixels
    // tall into `encoder` as the program draws it nested, a source's picture as its layers show
    // it; none for a node the collection no longer holds, or without a picture yet.
    std::optional<render::WallNodePicture> wall_node_picture(const ModelState& snapshot,
                                                             const Uuid& node, uint32_t height,
                                                             WGPUCommandEncoder encoder);
    // The swapped scenes' items' records, and what the scenes drawn for walls hide.
    std::unordered_map<Uuid, render::CanvasLayerState, render::UuidHash> wall_scene_records_;
    render::CoverRecords wall_covers_;
    // The scenes of each canvas's running transition as of its last program step, laid out
    // beside the scene the frame shows.
    std::unordered_map<Uuid, std::vector<Uuid>, render::UuidHash> transition_scenes_;
    // By canvas: its running switch's, then those of the switches it interrupted, newest first.
    std::unordered_map<Uuid, std::vector<PlayedTransition>, render::UuidHash> played_transitions_;
    // Layers frozen on air, by canvas; filled by the layouts (through held_pictures, which is
    // const for the pictures it only reads).
    mutable render::FrozenLayers frozen_layers_;
    // Text and timer layers' pictures, drawn again when their text or settings change.
    render::TextPictures texts_;
    // The white picture colour layers are tinted from; none when it could not be bound.
    gpu::Owned<WGPUBindGroup> solid_group_;
    // Colour layers painted with a gradient fill.
    render::ColourFillPictures fills_;
    // Audio visualizers' pictures, drawn again when their parameter block or size changes.
    render::VisualizerPictures visualizers_;
    ProgramFilterPhase filter_phase_;
    NeonSignFrames neon_signs_{{renderer_.device,
                                *renderer_.health,
                                limits_,
                                {renderer_.pipelines.tex.get(), renderer_.pipelines.linear.get()},
                                passes_}};
    render::BorderReactions borders_;
    ProgramAmbient ambient_{renderer_.device, passes_};
    // The places of the layers of the scene laid out last, while an effect spreads by position;
    // handed to the ambient sampler when that scene is the program frame's.
    std::optional<std::pair<Uuid, render::AmbientPlacements>> laid_placements_;
    // What the scenes composed apart for their ambient samples hide of what is under them.
    render::CoverRecords ambient_covers_;
    // The scenes composed apart this tick and their bindings, until their samples went out.
    struct ComposedScene {
        render::GpuPicture picture;
        gpu::Owned<WGPUBindGroup> group;
    };
    std::vector<ComposedScene> ambient_composed_;
    // The followed scenes composed apart, drawn as the program draws them, with their items'
    // records.
    render::FollowedScenePictures followed_scenes_;
    // This renderer's borders told the clock the picture moves with sound.
    bool borders_moved_ = false;
};

// The tick's sources in use and the recordings' own tracks stay live; the projectors' set is
// shown elsewhere. Phases other than the program's are left as they are.
void hand_over_sources_in_use(render::FramePhases& phases, const RendererHandOver& hand_over);
// The user's keep-ready setting for phases that run sources; others ignore it.
void keep_sources_ready(render::FramePhases& phases, bool on);

// The sources kept running off air after a frame, replacing the last set.
void keep_off_air_sources_live(render::FramePhases& phases, const std::set<Uuid>& sources);

// Phases for `make_gpu_program_renderer`.
PhasesMaker program_phases(ProgramPhaseParts parts, render::StingerOpener open_stinger = {},
                           LiveFeedOpener open_live_feed = {},
                           MediaCommandInbox media_commands = {},
                           std::shared_ptr<MediaFeedStatuses> media_statuses = nullptr);

}  // namespace tandra::clock
