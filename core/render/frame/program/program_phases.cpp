#include "render/frame/program/program_phases.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <utility>

#include "clock/animation_signals.h"
#include "render/frame/program/ambient_frame_facts.h"
#include "render/frame/program/neon_filter_flicker.h"
#include "render/frame/program/program_filters.h"
#include "render/frame/program/program_picks.h"
#include "render/frame/program/feeds/screen_feed.h"
#include "render/frame/program/transition_choice.h"
#include "render/frame/program/transitions_sound_push.h"
#include "media/capture/source_sound_board.h"
#include "model/records/values/property_value.h"
#include "model/state/layer_transition_plan.h"
#include "model/state/model_queries.h"
#include "render/card/renderer_services/renderer_services.h"
#include "render/card/shaders/bindings.h"
#include "render/card/textures/texture_maker.h"
#include "render/composition/layout_groups/layer_list_tables.h"
#include "render/composition/scenes/draw_scene_picture.h"
#include "render/composition/scenes/scene_filters.h"
#include "render/frame/source_pass_model/source_pass_model.h"
#include "render/images/images_phase/frame_pictures.h"
#include "render/images/picture_wants/shown_pictures.h"
#include "render/images/picture_wants/shown_slideshows.h"
#include "render/lettering/text/text_reveal.h"
#include "render/passes/filter_params/filter_tables.h"
#include "render/passes/filter_params/shader_filter_params.h"
#include "render/passes/layer_filters/layer_filter_caches.h"
#include "render/passes/move_transition/layer_by_layer.h"
#include "render/passes/move_transition/move_frame.h"
#include "render/passes/move_transition/move_mask_layers.h"
#include "render/passes/reveal_effects/reveal_effects.h"
#include "render/passes/reveal_effects/reveal_groups.h"
#include "render/passes/segmentation/person_matte.h"
#include "render/sources/ndi_receive/ndi_frame_step.h"
#include "render/sources/ndi_receive/ndi_picture_upload.h"
#include "render/sources/ndi_receive/ndi_runtime_receiver.h"
#include "render/sources/ndi_runtime/ndi_runtime_probe.h"
#include "render/sources/source_probes/spout_step.h"
#include "render/sources/web_pages/web_page_source_step.h"

namespace tandra::clock {

namespace {

// A layer that is shown, or still plays its hide.
bool layer_shows(const Item& item, int64_t now_ms) {
    if (item.visible) {
        return true;
    }
    if (!item.reveal || item.reveal->showing) {
        return false;
    }
    int64_t end = 0;
    if (__builtin_add_overflow(item.reveal->started_ms,
                               int64_t{item.reveal->transition.delay_ms} +
                                   int64_t{item.reveal->transition.duration_ms},
                               &end)) {
        return true;  // an end past the 64-bit range is after every time
    }
    return now_ms < end;
}

void collect_shown(const ModelState& state, const Uuid& canvas, const Uuid& scene_id,
                   int64_t now_ms, std::set<Uuid>& scenes_seen, std::vector<Uuid>& out) {
    if (!scenes_seen.insert(scene_id).second) {
        return;
    }
    const Shared<Scene>* scene = state.scenes.find(scene_id);
    if (!scene || (*scene)->layouts.empty()) {
        return;
    }
    const auto on_canvas = (*scene)->layouts.find(canvas);
    const SceneLayout& layout = on_canvas != (*scene)->layouts.end()
                                    ? on_canvas->second
                                    : (*scene)->layouts.begin()->second;
    for (const Item& item : layout.items) {
        if (!layer_shows(item, now_ms)) {
            continue;
        }
        if (const auto* source = std::get_if<item_contents::Source>(&item.content)) {
            out.push_back(source->source);
        } else if (const auto* nested = std::get_if<item_contents::Scene>(&item.content)) {
            collect_shown(state, canvas, nested->scene, now_ms, scenes_seen, out);
        }
    }
}

// The input's identity changes with the picture the layer shows.
render::InputIdentity picture_identity(const Uuid& source, const render::GpuPicture& picture) {
    render::InputIdentity identity;
    identity.verdict = 1;
    const auto address = reinterpret_cast<uintptr_t>(picture.get());
    std::memcpy(identity.value.bytes.data(), &address, sizeof(address));
    std::memcpy(identity.value.bytes.data() + 8, source.bytes.data(), 8);
    return identity;
}

// The reference heights of the canvases, the main canvas's first: text is drawn for each.
std::vector<uint32_t> canvas_text_heights(const ModelState& snapshot) {
    std::vector<uint32_t> heights = render::text_reference_heights(snapshot, {}, {});
    for (const auto& [id, canvas] : snapshot.canvases) {
        const uint32_t height = std::max<uint32_t>(canvas->reference_height_px, 1);
        if (std::find(heights.begin(), heights.end(), height) == heights.end()) {
            heights.push_back(height);
        }
    }
    return heights;
}

// Some enabled filter of the source draws a pass on the card.
bool source_has_pass_filter(const Source& source) {
    return std::any_of(source.filters.begin(), source.filters.end(), [](const Filter& filter) {
        return filter.enabled && render::filter_kind_has_pass(filter.type_id);
    });
}

// The picture a text layer's pass drew at a reference height, once it has.
const render::PictureTexture* held_text_picture(const render::TextPictures& texts,
                                                const Uuid& source, double height) {
    if (!std::isfinite(height) || height < 1 || height > 4294967295.0) {
        return nullptr;
    }
    const auto request = texts.requests.find({source, static_cast<uint32_t>(height)});
    if (request == texts.requests.end()) {
        return nullptr;
    }
    const auto texture = texts.textures.find(request->second);
    return texture != texts.textures.end() ? texture->second.get() : nullptr;
}

// What the planners measure layers with: the renderer's stills and the text pictures held.
render::LayoutMeasures planner_measures(const render::GpuRenderer& renderer,
                                        const render::TextPictures& texts) {
    render::LayoutMeasures measures;
    measures.image_file = image_file_of;
    measures.image_size =
        [&renderer](const std::string& path) -> std::optional<render::MeasuredPixels> {
        if (!renderer.pictures) {
            return std::nullopt;
        }
        const auto& stills = renderer.pictures->phase().stores.stills;
        const auto found = stills.find(path);
        if (found == stills.end() || !found->second) {
            return std::nullopt;
        }
        return render::MeasuredPixels{double(found->second->width), double(found->second->height)};
    };
    measures.text_size = [&texts](const Source& source,
                                  double height) -> std::optional<render::MeasuredPixels> {
        const render::PictureTexture* picture = held_text_picture(texts, source.id, height);
        if (picture == nullptr) {
            return std::nullopt;
        }
        return render::MeasuredPixels{double(picture->width), double(picture->height)};
    };
    measures.needs_pass = source_has_pass_filter;
    return measures;
}

// The frame's opacities put on the layers of the synthetic scene and the scenes it nests, so
// the scene is laid out with them like any other; a layer kept only as a clip mask keeps its
// own opacity.
void put_opacity_overrides(ModelState& model, const Uuid& scene_id,
                           const render::MoveOpacityOverrides& opacity, std::set<Uuid>& seen) {
    if (opacity.empty() || !seen.insert(scene_id).second) {
        return;
    }
    const Shared<Scene>* found = model.scenes.find(scene_id);
    if (found == nullptr || *found == nullptr) {
        return;
    }
    Scene scene = **found;
    std::vector<Uuid> nested;
    for (auto& [canvas, layout] : scene.layouts) {
        for (Item& item : layout.items) {
            if (const auto over = opacity.find(item.id);
                over != opacity.end() && over->second >= 0) {
                item.opacity = over->second;
            }
            if (const auto* inner = std::get_if<item_contents::Scene>(&item.content)) {
                nested.push_back(inner->scene);
            }
        }
    }
    model.scenes = std::move(model.scenes).set(scene_id, share(std::move(scene)));
    for (const Uuid& inner : nested) {
        put_opacity_overrides(model, inner, opacity, seen);
    }
}

// A lifted shadow draws another picture: the lift of each of a source's shadow filters goes
// into the key its filtered picture is kept under (the lifts are installed for the frame).
void key_shadow_lifts(const ModelState& snapshot, render::SourceFilterTable& table) {
    for (auto& [id, filters] : table) {
        const Shared<Source>* source = snapshot.sources.find(id);
        if (source == nullptr || *source == nullptr) {
            continue;
        }
        for (const Filter& filter : (*source)->filters) {
            if (const float lift = render::shadow_lift_of(filter.id);
                filter.type_id == "tandra.filter.shadow" && lift != 0) {
                filters.run.filters_json += fmt::format("|lift {} {}", uuid_text(filter.id), lift);
            }
        }
    }
}

}  // namespace

std::vector<Uuid> scene_sources_shown(const ModelState& state, const Uuid& canvas,
                                      const Uuid& scene, int64_t now_ms) {
    std::set<Uuid> scenes_seen;
    std::vector<Uuid> out;
    collect_shown(state, canvas, scene, now_ms, scenes_seen, out);
    return out;
}

std::optional<std::string> image_file_of(const Source& source) {
    return render::shown_image_file(source);
}

std::optional<render::GpuPicture> StillTransitionPictures::decoded_picture(std::string_view path) {
    if (!renderer_.pictures) {
        return std::nullopt;
    }
    const auto& stills = renderer_.pictures->phase().stores.stills;
    const auto found = stills.find(path);
    if (found == stills.end() || !found->second) {
        return std::nullopt;
    }
    return found->second->texture;
}

std::optional<render::SceneGroups> StillTransitionPictures::planned_scene(
    const render::RunningTransition& transition, const Uuid& from_scene, int64_t /*now_ms*/) {
    for (const PlannedScene& planned : planned_) {
        if (planned.from == from_scene && planned.to == transition.to &&
            planned.start_ms == transition.start_ms) {
            return planned.groups;
        }
    }
    return std::nullopt;
}

ProgramPhases::ProgramPhases(render::GpuRenderer& renderer, ProgramPhaseParts parts,
                             render::StingerOpener open_stinger, LiveFeedOpener open_live_feed,
                             MediaCommandInbox media_commands,
                             std::shared_ptr<MediaFeedStatuses> media_statuses)
    : renderer_(renderer),
      parts_(std::move(parts)),
      pass_road_(renderer.device, *renderer.health, renderer.pipelines, renderer.number),
      filtered_(renderer.device,
                render::FilterPassKit{
                    renderer.pipelines.filters.get(), renderer.pipelines.tex.get(),
                    renderer.pipelines.filter_params.get(), renderer.pipelines.linear.get(),
                    renderer.pipelines.placeholder_group.get()},
                render::FilterLookups{[this](const Uuid& scene) -> const render::SourceFilters* {
                    const auto found = scene_filters_.find(scene);
                    return found != scene_filters_.end() ? &found->second : nullptr;
                }},
                &lit_scenes_),
      stinger_pictures_(renderer.device, *renderer.health),
      stingers_(
          open_stinger ? std::move(open_stinger) : render::StingerOpener([](const std::string&) {
              return Result<render::OpenedStinger>(fail(std::string(no_stinger_reader)));
          }),
          [this](const std::string& path, const render::StingerFrame& frame) {
              return stinger_pictures_.upload(path, frame);
          }),
      live_feeds_(renderer, limits_, std::move(open_live_feed), std::move(media_statuses)),
      clip_walls_(parts_.clip_wall_services ? parts_.clip_wall_services()
                                            : render::clip_wall_services_on_air()),
      filter_phase_(ProgramFilterPhase::Kit{
          renderer.device,
          *renderer.health,
          limits_,
          {renderer.pipelines.tex.get(), renderer.pipelines.linear.get()},
          render::FilterPassKit{renderer.pipelines.filters.get(), renderer.pipelines.tex.get(),
                                renderer.pipelines.filter_params.get(),
                                renderer.pipelines.linear.get(),
                                renderer.pipelines.placeholder_group.get()},
          renderer.pipelines.aurora.get(),
          &passes_,
          renderer.pipelines.input_overlay.get()}) {
    if (auto white = render::create_texture_group(renderer.device, renderer.pipelines.tex.get(),
                                                  renderer.pipelines.white_view.get(),
                                                  renderer.pipelines.linear.get())) {
        solid_group_ = std::move(*white);
    }
    stingers_.on_picture_dropped = [this](const std::string& path) {
        stinger_pictures_.drop(path);
    };
    stingers_.on_sound = push_transitions_sound;
    if (parts_.plugin_manager) {
        render::plugin_frames::attach_plugin_manager(plugin_managers_, parts_.plugin_manager,
                                                     renderer_.transport);
    }
    chain_context_.builders.neon_flicker = [this](const Filter& filter) {
        return neon_filter_flicker(filter, frame_time_ms_);
    };
    chain_context_.shader_effects = &shader_effects_.runner;
    chain_context_.builders.ambient_neighbours = [this](const Filter& filter) {
        return ambient_.neighbours(filter, frame_time_ms_);
    };
    chain_context_.builders.shadow_lift = [](const Filter& filter) {
        return render::shadow_lift_of(filter.id);
    };
    // Installed only when the program holds a person-segmentation model.
    chain_context_.builders.person_matte = render::person_matte_builder(passes_);
    // A plain filter's pass at the frame's time, sized for the picture it runs over. A filter
    // keyed on "auto" takes the key found in that picture, which the parts' pass is not given.
    chain_context_.plain_params = [this](const Filter& filter, uint32_t width, uint32_t height,
                                         float alpha, const std::optional<render::AutoKey>& key) {
        std::optional<render::FilterParams> pass =
            key ? render::auto_keyed_pass_at(filter, frame_time_ms_, *key) : std::nullopt;
        if (!pass && parts_.filter_pass) {
            pass = parts_.filter_pass(filter, frame_time_ms_);
        }
        if (pass) {
            pass->a[1] = alpha;
            pass->a[2] = 1.0f / static_cast<float>(std::max(width, 1u));
            pass->a[3] = 1.0f / static_cast<float>(std::max(height, 1u));
        }
        return pass;
    };
    media_commands_ = std::move(media_commands);
    if (media_commands_ && *media_commands_) {
        live_sources_.media_commands = std::move(**media_commands_);
        media_commands_->reset();
    }
}

ProgramPhases::~ProgramPhases() {
    if (media_commands_ && live_sources_.media_commands) {
        *media_commands_ = std::move(live_sources_.media_commands);
    }
    animation_signals().neon_letters_due.store(false, std::memory_order_relaxed);
    animation_signals().ambient_tints_moving.store(false, std::memory_order_relaxed);
    animation_signals().aurora_fading.store(false, std::memory_order_relaxed);
    if (borders_moved_) {
        animation_signals().sound_moves_picture.store(false, std::memory_order_relaxed);
    }
}

void ProgramPhases::advance_canvas_program(const ModelState& snapshot,
                                           render::ProgramChanges& changes,
                                           render::CanvasTransitions& transitions,
                                           const Uuid& canvas, const Uuid& scene, int64_t time_ms) {
    render::ProgramChangeInputs inputs = program_change_inputs(snapshot);
    inputs.stinger_failure = [this](const std::string& path) { return stingers_.failure(path); };
    // The collection's record of the transition a switch starts, for the planned scenes.
    std::optional<Transition> chosen;
    inputs.take_transition = [&, take = std::move(inputs.take_transition)](const Uuid& key) {
        std::optional<render::TakeTransition> taken = take(key);
        if (const TransitionOverride* waiting = snapshot.transition_overrides.find(key);
            taken && waiting != nullptr) {
            chosen = waiting->transition;
        }
        return taken;
    };
    inputs.transition_for_switch = [&, for_switch = std::move(inputs.transition_for_switch)](
                                       const Uuid& from, const Uuid& to) {
        chosen = transition_for(snapshot, from, to);
        return for_switch(from, to);
    };
    // A layer-by-layer switch lasts as long as its plan, and its sound follows the plan's phases.
    std::optional<render::LayerPhaseTiming> timing;
    inputs.plan_layer_changes = [&](const Uuid& on_canvas, const Uuid& from, const Uuid& to,
                                    const render::TransitionChoice&) -> std::optional<uint32_t> {
        if (!chosen) {
            return std::nullopt;
        }
        const std::optional<LayerPlan> plan =
            plan_layer_transition(snapshot, on_canvas, from, to, *chosen);
        if (!plan) {
            return std::nullopt;
        }
        timing = render::LayerPhaseTiming{plan->exit_span_ms, plan->entry_start_ms};
        return plan->total_ms;
    };
    render::advance_canvas_program_in(changes, transitions, inputs, canvas, scene, time_ms);
    note_played_transition(snapshot, transitions, canvas, chosen, timing);
    if (const auto running = transitions.find(canvas); running != transitions.end()) {
        transition_scenes_.insert_or_assign(canvas, render::transition_scene_ids(running->second));
        frozen_layers_.set_transition_sides(canvas, transition_scenes_.at(canvas));
    } else {
        transition_scenes_.erase(canvas);
        frozen_layers_.set_transition_sides(canvas, {});
    }
}

void ProgramPhases::recompute_dynamic_picks(const ModelState& snapshot,
                                            render::DynamicPicks& picks) {
    const render::PictureStores* stores =
        renderer_.pictures ? &renderer_.pictures->phase().stores : nullptr;
    render::DynamicPickPorts ports;
    ports.exists = [&](const Uuid& id) { return snapshot.sources.contains(id); };
    ports.ready_to_show = [&](const Uuid& id) {
        return render::source_ready_to_show(readiness_facts(snapshot, id, stores));
    };
    render::PictureCard card{renderer_.device,
                             *renderer_.health,
                             limits_,
                             {renderer_.pipelines.tex.get(), renderer_.pipelines.linear.get()}};
    std::optional<render::ImagePictureKit> kit;
    if (renderer_.pictures) {
        render::ImagesPhase& phase = renderer_.pictures->phase();
        kit.emplace(card, phase.stores, phase.loading, render::decode_picture_file,
                    render::StillClock::now());
        // A picture target is read now, so the switch to it need not wait for the readers.
        ports.ensure_image_picture = [&](const Uuid& id) {
            if (const Shared<Source>* source = snapshot.sources.find(id); source && *source) {
                render::ensure_image_picture(*kit, (*source)->type_id, image_file_of(**source));
            }
        };
    }
    render::compute_dynamic_picks(picks, dynamic_source_rows(snapshot), ports);
    dynamic_waiting_ = render::SourceIds(picks.waiting.begin(), picks.waiting.end());
    keep_waiting_targets_live();
}

std::optional<ModelState> ProgramPhases::apply_dynamic_picks(const ModelState& snapshot,
                                                             const render::DynamicPicks& picks) {
    return picked_snapshot(snapshot, picks);
}

void ProgramPhases::run_stinger_players(const ModelState& snapshot,
                                        render::CanvasTransitions& transitions, int64_t time_ms) {
    std::vector<render::RunningTransition*> running;
    running.reserve(transitions.size());
    for (auto& [canvas, transition] : transitions) {
        running.push_back(&transition);
    }
    stingers_.run(named_stinger_files(snapshot), std::move(running), time_ms);
}

void ProgramPhases::prepare_pictures(const ModelState& snapshot,
                                     const render::PicturesFrame& frame) {
    frame_time_ms_ = frame.frame_time_ms;
    // Shadows lift while their layers are tossed in or out.
    render::install_shadow_lifts(render::shadow_lift_by_filter(snapshot, frame_time_ms_));
    if (!renderer_.pictures) {
        return;
    }
    render::PictureViews views;
    views.scene_view = [](const ModelState& state, const Uuid& canvas, const Uuid& scene,
                          int64_t now_ms) {
        return scene_sources_shown(state, canvas, scene, now_ms);
    };
    views.scene_shown_now = [now = frame.wall_ms](const ModelState& state, const Uuid& scene) {
        render::SourceSet shown;
        const Canvas* canvas = main_canvas(state);
        if (canvas) {
            for (const Uuid& id : scene_sources_shown(state, canvas->id, scene, now)) {
                shown.insert(id);
            }
        }
        return shown;
    };
    render::PictureSources sources;
    sources.pick_image_file = image_file_of;
    sources.image_files_of = render::shown_image_candidates;
    sources.slideshow = [wall_ms = frame.wall_ms](const Source& source) {
        return render::slideshow_at_time(source, wall_ms);
    };
    sources.wipe_pictures = wipe_picture_files(snapshot);
    render::prepare_still_pictures(
        *renderer_.pictures,
        {renderer_.device,
         *renderer_.health,
         limits_,
         {renderer_.pipelines.tex.get(), renderer_.pipelines.linear.get()}},
        snapshot, frame, views, std::move(sources));
}

const render::LiveRecords* ProgramPhases::live_records() {
    return renderer_.pictures ? &renderer_.pictures->phase().stores.live : nullptr;
}

std::string ProgramPhases::text_box_text(const ModelState& snapshot, const Source& source,
                                         uint32_t reference_height) {
    if (!parts_.text.lay_out) {
        return FramePhases::text_box_text(snapshot, source, reference_height);
    }
    return parts_.text.lay_out(snapshot, source, reference_height).text;
}

bool ProgramPhases::picture_decoded(const ModelState&, const Source& image) {
    const std::optional<std::string> file = image_file_of(image);
    if (!file || !renderer_.pictures) {
        return true;  // nothing to wait for
    }
    const render::PictureStores& stores = renderer_.pictures->phase().stores;
    return stores.stills.contains(*file) || stores.failed_reads.contains(*file);
}

render::TextServices ProgramPhases::revealing_text_services() const {
    render::TextServices services = parts_.text;
    if (!services.reveal) {
        services.reveal = [time = frame_time_ms_, timing = timing()](
                              const ModelState& state, const Source& source, render::TextJob job) {
            const std::optional<render::RevealInProgress> reveal =
                timing ? render::reveal_in_progress(*timing, source.id, job.text) : std::nullopt;
            return render::apply_text_reveal(state, source, std::move(job), reveal, time);
        };
    }
    return services;
}

void ProgramPhases::text_pictures(const ModelState& snapshot, const Uuid& scene) {
    const render::TextPictureContext upload{
        renderer_.device,
        *renderer_.health,
        limits_,
        {renderer_.pipelines.tex.get(), renderer_.pipelines.linear.get()}};
    render::update_colour_fill_pictures(upload, fills_, snapshot);
    draw_visualizer_pictures(snapshot, scene);
    if (parts_.text.lay_out && parts_.text.rasterize) {
        render::update_text_pictures(upload, texts_, snapshot, canvas_text_heights(snapshot),
                                     revealing_text_services());
    }
    // A reveal the frame pass runs moves nothing in the model: the clock draws on until it ends.
    const render::FrameTiming* reveals = timing();
    animation_signals().text_revealing.store(
        reveals != nullptr &&
            std::ranges::any_of(reveals->text_reveals,
                                [](const auto& entry) { return entry.second.animating; }),
        std::memory_order_relaxed);
    draw_neon_signs(snapshot);
}

void ProgramPhases::draw_neon_signs(const ModelState& snapshot) {
    neon_signs_.draw(snapshot, revealing_text_services(),
                     renderer_.pictures ? &renderer_.pictures->phase().stores : nullptr,
                     frame_time_ms_);
    // The sign is drawn again with its letters once its job has found them.
    animation_signals().neon_letters_due.store(neon_signs_.letters_due(),
                                               std::memory_order_relaxed);
}

void ProgramPhases::put_on_neon_signs(render::CanvasLayout& layout,
                                      const ModelState& snapshot) const {
    neon_signs_.put_on(layout, snapshot,
                       [this](const Uuid& source) { return filter_phase_.filtered_sign(source); });
}

void ProgramPhases::draw_visualizer_pictures(const ModelState& snapshot, const Uuid& scene) {
    std::set<Uuid> on_program;
    if (const Canvas* main = main_canvas(snapshot)) {
        for (const Uuid& id : scene_sources_shown(snapshot, main->id, scene, frame_time_ms_)) {
            on_program.insert(id);
        }
    }
    const render::VisualizerDrawKit kit{
        renderer_.device,
        {renderer_.pipelines.filter_params.get(), renderer_.pipelines.tex.get(),
         renderer_.pipelines.linear.get()},
        renderer_.pipelines.visualizer.get(),
        std::min<uint32_t>(
            render::largest_texture_side(renderer_.device.limits().maxTextureDimension2D, limits_),
            4096)};
    render::update_visualizer_pictures(kit, visualizers_, snapshot, on_program,
                                       visualizer::visualizer_registry());
}

void ProgramPhases::compose_live_sources(const ModelState& snapshot, const Uuid& scene,
                                         int64_t time_ms, render::SourcePassOf pass) {
    if (!renderer_.pictures) {
        return;
    }
    render::SourcePassServices services;
    // The program shows the scene on the main canvas; the sides of its transitions are the
    // frame's other views.
    services.find_visible_sources = [&](const Uuid& shown, int64_t now_ms) {
        render::VisibleSourceSets sets;
        const Canvas* main = main_canvas(snapshot);
        if (main == nullptr) {
            return sets;
        }
        for (const Uuid& id : scene_sources_shown(snapshot, main->id, shown, now_ms)) {
            sets.program.insert(id);
        }
        if (const auto sides = transition_scenes_.find(main->id);
            sides != transition_scenes_.end()) {
            for (const Uuid& side : sides->second) {
                for (const Uuid& id : scene_sources_shown(snapshot, main->id, side, now_ms)) {
                    sets.other_views.insert(id);
                }
            }
        }
        return sets;
    };
    services.used_source_ids = [&] { return render::used_sources_of(snapshot); };
    render::LiveRecords& live = renderer_.pictures->phase().stores.live;
    // The walls' pictures are lent to the live records for the layers, and taken back before
    // the pass, which keeps records of live kinds only.
    clip_walls_.take_back(live);
    services.prepare_clip_walls = [&](const render::SourceIds& shown, int64_t now_ms) {
        clip_walls_.prepare(snapshot, {shown.begin(), shown.end()}, now_ms);
    };
    const render::LivePictureContext context{renderer_.device, *renderer_.health, limits_,
                                             renderer_.pipelines.tex.get(),
                                             renderer_.pipelines.linear.get()};
    services.camera_ownership = [&](const render::FrameSourceSets& sets,
                                    render::SourcePassState& state) {
        return live_feeds_.decide_camera_owners(sets, state, snapshot, time_ms);
    };
    services.run_kind_step = [&](render::SourceStepCall& call) {
        if (call.step == render::SourceStep::Ndi || call.step == render::SourceStep::Spout) {
            receiver_step(call, snapshot);
            return;
        }
        if (call.step == render::SourceStep::WebPage) {
            web_page_step(call, snapshot, context, time_ms);
            return;
        }
        if (call.step == render::SourceStep::Plugin) {
            plugin_step(call, snapshot);
            return;
        }
        if (call.step == render::SourceStep::SharedPicture) {
            live_feeds_.share_owner_picture(call, snapshot, live);
        } else if (const Shared<Source>* source = snapshot.sources.find(call.source.id);
                   source != nullptr && *source != nullptr) {
            live_feeds_.step(call, **source, time_ms, snapshot, pass);
        }
        if (parts_.live_step) {
            parts_.live_step(snapshot, call, context);
        }
    };
    services.release_device_session = [this](const Uuid& id) { live_feeds_.drop(id); };
    if (pass == render::SourcePassOf::program) {
        live_feeds_.begin_frame(snapshot);
    }
    render::update_sources_for_frame(live_sources_, live, render::source_pass_input(snapshot),
                                     services, scene, time_ms, false);
    live_feeds_.sweep(live);
    render::WallCardServices wall_card{
        pass_road_, wall_covers_, solid_group_.get(),
        [&](const Uuid& node, uint32_t height, WGPUCommandEncoder encoder) {
            return wall_node_picture(snapshot, node, height, encoder);
        }};
    std::erase_if(wall_scene_records_,
                  [&](const auto& entry) { return snapshot.scenes.find(entry.first) == nullptr; });
    clip_walls_.draw(snapshot, time_ms, context, live, &wall_card);
}

std::vector<uint32_t> ProgramPhases::pending_work() const {
    return render::undrawn_page_paints(live_sources_.runtimes);
}

bool ProgramPhases::sources_step_every_tick() const {
    return render::page_sound_on_show(live_sources_.runtimes) || live_feeds_.sound_only_in_view();
}

void ProgramPhases::program_drawn() { render::note_page_pictures_drawn(live_sources_.runtimes); }

void ProgramPhases::note_source_viewed(const Uuid& source, int64_t unix_ms) {
    render::note_source_view(live_sources_, source, unix_ms);
}

bool ProgramPhases::refresh_live_picture(const ModelState& snapshot, const Uuid& source) {
    if (!renderer_.pictures) {
        return false;
    }
    const Shared<Source>* found = snapshot.sources.find(source);
    render::LiveRecords& live = renderer_.pictures->phase().stores.live;
    const auto record = live.find(source);
    if (found == nullptr || *found == nullptr || record == live.end()) {
        return false;
    }
    return live_feeds_.refresh_picture(**found, record->second, live_sources_);
}

// NDI sources receive through the runtime's receivers, their sound reaching the audio engine as
// the source's pushed input; Spout is Windows only, and a Spout source says so.
void ProgramPhases::receiver_step(render::SourceStepCall& call, const ModelState& snapshot) {
    const Shared<Source>* source = snapshot.sources.find(call.source.id);
    if (source == nullptr || *source == nullptr) {
        return;
    }
    if (call.step == render::SourceStep::Spout) {
        render::spout_step_without_receiver(call.live.status, (*source)->name.text());
        return;
    }
    const render::LivePictureContext context{renderer_.device, *renderer_.health, limits_,
                                             renderer_.pipelines.tex.get(),
                                             renderer_.pipelines.linear.get()};
    render::NdiStepServices services;
    services.make = parts_.ndi_receivers ? parts_.ndi_receivers
                                         : render::NdiReceiverMaker(render::make_ndi_receiver);
    services.runtime_loaded = render::ndi_runtime_loaded;
    services.runtime_missing_text = [] {
        return render::ndi_runtime_missing_text(render::ndi_runtime_probe());
    };
    services.register_sound = [](const Uuid& id, render::NdiReceiver& receiver,
                                 render::NdiChannelPair channels) {
        return render::listen_to_ndi_sound(
            receiver, channels,
            [id](std::span<const float> stereo, size_t) { push_source_sound(id, stereo); });
    };
    services.upload = [&](const render::NdiVideoFrame& frame) {
        render::upload_ndi_picture(context, call.live, frame);
    };
    render::ndi_frame_step(render::read_ndi_receive_settings((*source)->props), call.source.id,
                           call.runtime, call.live.status, services);
}

void ProgramPhases::web_page_step(render::SourceStepCall& call, const ModelState& snapshot,
                                  const render::LivePictureContext& context, int64_t time_ms) {
    const Shared<Source>* source = snapshot.sources.find(call.source.id);
    if (source == nullptr || *source == nullptr) {
        return;
    }
    const std::shared_ptr<web::PageEngine> pages =
        parts_.pages ? parts_.pages : web::installed_page_engine();
    render::WebPageStepKit kit{*pages, context, main_canvas_fps(snapshot)};
    kit.running_pages = parts_.running_pages;
    kit.sound = [](const Uuid& id, std::span<const float> stereo) {
        push_source_sound(id, stereo);
    };
    // The frame's own instant, as the source pass keeps its view times.
    kit.clock = [time_ms] { return render::frame_instant(time_ms); };
    render::web_page_source_step(call, **source, kit);
}

void ProgramPhases::ambient_state(const ModelState& snapshot) {
    ease_ambient_tints(snapshot);
    if (run_program_border_reactions(borders_, snapshot, frame_time_ms_, parts_.meters, &ambient_,
                                     timing() ? &timing()->layer_flash_starts : nullptr)) {
        animation_signals().sound_moves_picture.store(true, std::memory_order_relaxed);
        borders_moved_ = true;
    } else if (std::exchange(borders_moved_, false)) {
        animation_signals().sound_moves_picture.store(false, std::memory_order_relaxed);
    }
}

void ProgramPhases::ease_ambient_tints(const ModelState& snapshot) {
    // The clock draws on while a tint eases or a followed picture is still to be measured.
    const bool moving = ambient_.update_tints(snapshot, frame_time_ms_, layer_caches_) ||
                        ambient_.sampling_pending(snapshot);
    animation_signals().ambient_tints_moving.store(moving, std::memory_order_relaxed);
}

void ProgramPhases::sample_ambient_sources(const ModelState& snapshot) {
    const render::HeldLayerPictures held{&texts_,       solid_group_.get(),        &fills_,
                                         &visualizers_, &filter_phase_.pictures(), &borders_};
    const render::PictureStores* stores =
        renderer_.pictures ? &renderer_.pictures->phase().stores : nullptr;
    ambient_.sample_sources(snapshot, frame_time_ms_, [&](const Uuid& source) {
        return ambient_picture(snapshot, source, held, stores);
    });
}

void ProgramPhases::sample_ambient_scenes_drawn(const ModelState& snapshot,
                                                const render::DrawContext& context,
                                                const render::GpuPicture* frame, const Uuid& drawn,
                                                WGPUCommandEncoder encoder) {
    if (laid_placements_ && laid_placements_->first == drawn) {
        ambient_.set_placements(std::move(laid_placements_->second));
    }
    laid_placements_.reset();
    // The scenes composed apart for the last tick's samples have gone to the card since.
    ambient_composed_.clear();
    std::optional<Uuid> on_air;
    if (const Canvas* main = main_canvas(snapshot)) {
        on_air = canvas_program_scene(snapshot, main->id);
    }
    // A followed scene the frame did not draw: laid out on the main canvas and drawn small into
    // the frame's commands as the program draws it nested, through its layers' own pictures and
    // filters and its own filters.
    followed_scenes_.keep_scenes(
        [&](const Uuid& scene) { return snapshot.scenes.find(scene) != nullptr; });
    const auto compose = [&](const Uuid& followed) -> std::optional<ProgramAmbient::Picture> {
        const Canvas* main = main_canvas(snapshot);
        if (main == nullptr || !parts_.lay_out || encoder == nullptr) {
            return std::nullopt;
        }
        std::optional<render::CanvasLayout> laid =
            lay_out_for_drawing(snapshot, main->id, followed, frame_time_ms_);
        std::optional<render::SceneGroups> groups =
            laid ? render::scene_groups(*laid, followed, followed) : std::nullopt;
        if (!groups) {
            return std::nullopt;
        }
        filtered_.begin_draw(main->id, frame_time_ms_);
        render::RenderResult<render::GpuPicture> picture = followed_scenes_.draw(
            pass_road_, ambient_covers_, encoder, std::move(*groups), main->id, &filtered_);
        if (!picture || !*picture || !(*picture)->view) {
            return std::nullopt;
        }
        auto group =
            render::create_texture_group(renderer_.device, renderer_.pipelines.tex.get(),
                                         (*picture)->view.get(), renderer_.pipelines.linear.get());
        if (!group) {
            return std::nullopt;
        }
        const ProgramAmbient::Picture bound{group->get(), (*picture)->spec.width,
                                            (*picture)->spec.height, 1};
        ambient_composed_.push_back({std::move(*picture), std::move(*group)});
        return bound;
    };
    gpu::Owned<WGPUBindGroup> frame_group;
    ambient_.sample_scenes(
        snapshot, frame_time_ms_, [&](const Uuid& scene) -> std::optional<ProgramAmbient::Picture> {
            // Scene pictures hold premultiplied colour.
            if (const auto nested = context.nested.find(scene);
                nested != context.nested.end() && nested->second.picture && nested->second.group) {
                return ProgramAmbient::Picture{nested->second.group.get(),
                                               nested->second.picture->spec.width,
                                               nested->second.picture->spec.height, 1};
            }
            if (frame == nullptr || *frame == nullptr || !(*frame)->view || scene != on_air) {
                return compose(scene);
            }
            if (!frame_group) {
                auto group = render::create_texture_group(
                    renderer_.device, renderer_.pipelines.tex.get(), (*frame)->view.get(),
                    renderer_.pipelines.linear.get());
                if (!group) {
                    return std::nullopt;
                }
                frame_group = std::move(*group);
            }
            return ProgramAmbient::Picture{frame_group.get(), (*frame)->spec.width,
                                           (*frame)->spec.height, 1};
        });
    // The samples go to the card on the next tick: the clock has to draw it.
    if (ambient_.waiting(snapshot)) {
        animation_signals().sound_moves_picture.store(true, std::memory_order_relaxed);
        borders_moved_ = true;
    }
}

void ProgramPhases::filters(const ModelState& snapshot) {
    shader_effects_.runner.now_ms = frame_time_ms_;
    const render::LiveRecords* live = live_records();
    render::SourceFilterTable table = source_filter_table(
        snapshot, frame_time_ms_, parts_.filter_pass,
        [live](const Uuid& source) -> const render::AutoKey* {
            if (live == nullptr) {
                return nullptr;
            }
            const auto found = live->find(source);
            return found != live->end() && found->second.auto_key ? &*found->second.auto_key
                                                                  : nullptr;
        });
    // Filters that are more than one pass (freezes, masks, shapes, hiding filters) run the
    // source's whole list through the layer filter chain.
    for (const auto& [id, source] : snapshot.sources) {
        if (std::optional<render::SourceFilters> chained =
                layer_chain_filters(*source, [this, &source](std::vector<Filter> filters) {
                    return render::layer_filter_chain(
                        chain_context_, std::move(filters),
                        {source->type_id, layer_filter_reach(*source)});
                })) {
            table.insert_or_assign(id, std::move(*chained));
        }
    }
    // A layer's picture is filtered again when the still it shows is replaced.
    if (renderer_.pictures) {
        const auto& stills = renderer_.pictures->phase().stores.stills;
        for (auto& [id, filters] : table) {
            const Shared<Source>* source = snapshot.sources.find(id);
            const std::optional<std::string> file = source ? image_file_of(**source) : std::nullopt;
            const auto still = file ? stills.find(*file) : stills.end();
            if (still != stills.end() && still->second) {
                filters.input = picture_identity(id, still->second->texture);
            }
        }
    }
    key_shadow_lifts(snapshot, table);
    // A layer's filtered picture is drawn again when the ambient tint it shows changes.
    for (auto& [id, filters] : table) {
        if (const Shared<Source>* source = snapshot.sources.find(id); source && *source) {
            filters.run.filters_json += ambient_.cache_key((*source)->filters, frame_time_ms_);
        }
    }
    // A scene's picture fills the scene's place: its chain leaves no room around it.
    scene_filters_ = scene_filter_table(
        snapshot, frame_time_ms_, parts_.filter_pass, [this](std::vector<Filter> filters) {
            return render::layer_filter_chain(chain_context_, std::move(filters));
        });
    lit_scenes_.set_facts(render::lit_scene_facts(snapshot));
    for (auto& [id, filters] : scene_filters_) {
        if (const Shared<Scene>* scene = snapshot.scenes.find(id); scene && *scene) {
            filters.run.filters_json += ambient_.cache_key((*scene)->filters, frame_time_ms_);
        }
    }
    filter_phase_.run(
        {snapshot, table, revealing_text_services(), visualizers_, frame_time_ms_,
         renderer_.pictures ? &renderer_.pictures->phase().stores : nullptr, &neon_signs_,
         &ambient_,
         [this](const Source& source) {
             return ambient_.cache_key(source.filters, frame_time_ms_);
         },
         renderer_.pictures ? &renderer_.pictures->phase().slideshow_last_shown : nullptr,
         renderer_.pictures ? &renderer_.pictures->phase().loading.auto_keys : nullptr,
         &live_sources_.stats});
    if (renderer_.pictures) {
        renderer_.pictures->phase().stores.generated = filter_phase_.take_generated_lookups();
    }
    // An aurora that does not drift still has to be drawn while its glow fades in.
    animation_signals().aurora_fading.store(filter_phase_.auroras_fading(),
                                            std::memory_order_relaxed);
    filtered_.set_source_filters(std::move(table));
}

void ProgramPhases::frame_drawn(const ModelState& snapshot) {
    std::vector<Uuid> filters;
    for (const auto& [id, source] : snapshot.sources) {
        for (const Filter& filter : source->filters) {
            filters.push_back(filter.id);
        }
    }
    for (const auto& [id, scene] : snapshot.scenes) {
        for (const Filter& filter : scene->filters) {
            filters.push_back(filter.id);
        }
    }
    render::end_layer_filter_frame(layer_caches_, filters);
}

render::HeldLayerPictures ProgramPhases::held_pictures() const {
    return {&texts_,
            solid_group_.get(),
            &fills_,
            &visualizers_,
            &filter_phase_.pictures(),
            &borders_,
            &filter_phase_.slide_pictures(),
            &frozen_layers_};
}

std::optional<render::CanvasLayout> ProgramPhases::lay_out_for_drawing(const ModelState& snapshot,
                                                                       const Uuid& canvas,
                                                                       const Uuid& scene,
                                                                       int64_t time_ms) {
    if (!parts_.lay_out) {
        return std::nullopt;
    }
    std::optional<render::CanvasLayout> layout =
        parts_.lay_out(renderer_, held_pictures(), snapshot, canvas, scene, time_ms);
    if (!layout) {
        return layout;
    }
    if (renderer_.pictures) {
        attach_layer_sources(*layout, snapshot, renderer_.pictures->phase().stores,
                             &filter_phase_.pictures());
    }
    put_on_neon_signs(*layout, snapshot);
    for (auto& [id, groups] : layout->scenes) {
        render::apply_reveals(groups, snapshot, time_ms);
        render::put_layer_list_tables(groups, snapshot);
    }
    return layout;
}

std::optional<render::CanvasLayout> ProgramPhases::lay_out_canvas(const ModelState& snapshot,
                                                                  const Uuid& canvas,
                                                                  const Uuid& scene,
                                                                  int64_t time_ms) {
    filtered_.begin_draw(canvas, time_ms);
    if (!parts_.lay_out) {
        return render::CanvasLayout{};
    }
    render::HeldLayerPictures held = held_pictures();
    held.frozen = nullptr;  // the planned scenes of switches freeze nothing
    // The canvas's program scene and its transition's sides are what is on air there: a layer
    // frozen on air that none of them lays out now is let go.
    const Uuid* program = snapshot.program.find(canvas);
    const bool on_air = program != nullptr && *program == scene;
    if (on_air) {
        frozen_layers_.begin_on_air_layout(canvas);
    }
    struct EndOnAir {
        render::FrozenLayers* frozen;
        const Uuid& canvas;
        ~EndOnAir() {
            if (frozen != nullptr) {
                frozen->end_on_air_layout(canvas);
            }
        }
    } end_on_air{on_air ? &frozen_layers_ : nullptr, canvas};
    std::optional<render::CanvasLayout> layout =
        lay_out_for_drawing(snapshot, canvas, scene, time_ms);
    if (!layout) {
        return layout;
    }
    // The auroras this drawing shows keep moving while it is drawn, on air or not.
    filter_phase_.note_drawn(scene_sources_shown(snapshot, canvas, scene, time_ms), time_ms);
    // The sides of the canvas's running transition are drawn from the same layout.
    if (const auto sides = transition_scenes_.find(canvas); sides != transition_scenes_.end()) {
        for (const Uuid& side : sides->second) {
            if (side == scene || layout->scenes.contains(side)) {
                continue;
            }
            if (std::optional<render::CanvasLayout> laid =
                    lay_out_for_drawing(snapshot, canvas, side, time_ms)) {
                layout->scenes.merge(laid->scenes);
            }
        }
    }
    std::vector<StillTransitionPictures::PlannedScene> planned;
    if (const auto played = played_transitions_.find(canvas); played != played_transitions_.end()) {
        for (const PlayedTransition& entry : played->second) {
            const render::RunningTransition& running = entry.running;
            const Uuid* from = std::get_if<Uuid>(&running.from);
            if (from == nullptr) {
                continue;
            }
            if (std::optional<render::SceneGroups> groups =
                    lay_out_planned_scene(snapshot, canvas, entry, time_ms, held)) {
                planned.push_back({*from, running.to, running.start_ms, std::move(*groups)});
            }
        }
    }
    still_pictures_.set_planned(std::move(planned));
    laid_placements_.reset();
    if (placements_needed(snapshot)) {
        if (const std::optional<render::SceneGroups> groups =
                render::scene_groups(*layout, scene, scene)) {
            laid_placements_.emplace(
                scene, program_placements(snapshot, *groups, groups->top.layout.aspect()));
        }
    }
    return layout;
}

void ProgramPhases::note_played_transition(const ModelState& snapshot,
                                           render::CanvasTransitions& transitions,
                                           const Uuid& canvas,
                                           const std::optional<Transition>& chosen,
                                           const std::optional<render::LayerPhaseTiming>& timing) {
    const auto running = transitions.find(canvas);
    if (running == transitions.end()) {
        played_transitions_.erase(canvas);
        return;
    }
    render::RunningTransition& now = running->second;
    const auto known = played_transitions_.find(canvas);
    const std::vector<PlayedTransition> before = known != played_transitions_.end()
                                                     ? std::move(known->second)
                                                     : std::vector<PlayedTransition>{};
    const auto kept = [&](const render::RunningTransition& t) -> const PlayedTransition* {
        for (const PlayedTransition& entry : before) {
            if (entry.to == t.to && entry.start_ms == t.start_ms) {
                return &entry;
            }
        }
        return nullptr;
    };
    std::vector<PlayedTransition> chain;
    if (const PlayedTransition* top = kept(now)) {
        chain.push_back(*top);
        chain.back().running = now;
    } else {
        if (timing && now.kind.name == "layer_by_layer") {
            now.layer_timing = timing;
        }
        // A switch started before the phases saw it reads the collection's transition for it.
        const Uuid* from = std::get_if<Uuid>(&now.from);
        if (chosen || from != nullptr) {
            chain.push_back(
                PlayedTransition{now.to, now.start_ms, now,
                                 chosen ? *chosen : transition_for(snapshot, *from, now.to)});
        }
    }
    // The switches the running one interrupted keep the records they were started with, so a
    // Move still glides while it is the outgoing side of the next switch.
    for (const render::RunningTransition* at = &now;;) {
        const auto* earlier =
            std::get_if<std::shared_ptr<const render::RunningTransition>>(&at->from);
        if (earlier == nullptr || *earlier == nullptr) {
            break;
        }
        at = earlier->get();
        if (const PlayedTransition* entry = kept(*at)) {
            chain.push_back(*entry);
            chain.back().running = *at;
        }
    }
    if (chain.empty()) {
        played_transitions_.erase(canvas);
    } else {
        played_transitions_.insert_or_assign(canvas, std::move(chain));
    }
}

std::optional<render::SceneGroups> ProgramPhases::lay_out_planned_scene(
    const ModelState& snapshot, const Uuid& canvas, const PlayedTransition& played, int64_t time_ms,
    const render::HeldLayerPictures& held) {
    if (!parts_.lay_out) {
        return std::nullopt;
    }
    const render::RunningTransition& running = played.running;
    const Transition& transition = played.transition;
    const Uuid* from = std::get_if<Uuid>(&running.from);
    const Canvas* main = main_canvas(snapshot);
    const Shared<Canvas>* target = snapshot.canvases.find(canvas);
    if (from == nullptr || main == nullptr || target == nullptr || *target == nullptr) {
        return std::nullopt;
    }
    const render::LayoutCanvas drawn = render::layout_canvas(**target);
    std::optional<ModelState> model;
    Uuid scene;
    render::MoveOpacityOverrides opacity;  // a Move's layers kept only as clip masks among them
    // The record read is the one the running switch plays only when their kinds agree.
    if (std::holds_alternative<MoveSettings>(transition.kind) && running.kind.name == "move") {
        const render::LayoutContext context{snapshot, planner_measures(renderer_, texts_), drawn,
                                            drawn,    render::layout_canvas(*main),        time_ms};
        render::MoveFrameRequest request;
        request.canvas = canvas;
        request.outgoing = *from;
        request.incoming = running.to;
        request.transition = transition;
        request.start_ms = running.start_ms;
        request.progress = render::running_transition_progress(running, time_ms);
        request.now_ms = time_ms;
        request.has_pass_filter = [&snapshot](const Item& item) {
            const auto* source = std::get_if<item_contents::Source>(&item.content);
            const Shared<Source>* found = source ? snapshot.sources.find(source->source) : nullptr;
            return found != nullptr && *found != nullptr && source_has_pass_filter(**found);
        };
        request.filter_has_pass = [](const Filter& filter) {
            return render::filter_kind_has_pass(filter.type_id);
        };
        // No pass filter is known to look the same on a moving picture: a nested scene that
        // holds one glides whole.
        request.filter_is_move_safe = [](const Filter&) { return false; };
        std::optional<render::MoveFrame> frame = render::build_move_frame(context, request);
        if (!frame) {
            return std::nullopt;
        }
        std::set<Uuid> seen;
        put_opacity_overrides(frame->model, frame->scene, frame->opacity, seen);
        opacity = std::move(frame->opacity);
        model = std::move(frame->model);
        scene = frame->scene;
    } else if (std::holds_alternative<LayerByLayer>(transition.kind) &&
               running.kind.name == "layer_by_layer") {
        render::LayerByLayerRequest request;
        request.canvas = canvas;
        request.outgoing = *from;
        request.incoming = running.to;
        request.transition = transition;
        request.start_ms = running.start_ms;
        request.duration_ms = running.length_ms;
        request.now_ms = time_ms;
        request.aspect = drawn.aspect;
        std::optional<render::LayerByLayerFrame> frame =
            render::build_layer_by_layer_scene(snapshot, request);
        if (!frame) {
            return std::nullopt;
        }
        model = std::move(frame->model);
        scene = frame->scene;
    } else {
        return std::nullopt;
    }
    std::optional<render::CanvasLayout> laid =
        parts_.lay_out(renderer_, held, *model, canvas, scene, time_ms);
    if (!laid) {
        return std::nullopt;
    }
    if (renderer_.pictures) {
        attach_layer_sources(*laid, *model, renderer_.pictures->phase().stores,
                             &filter_phase_.pictures());
    }
    put_on_neon_signs(*laid, *model);
    std::optional<render::SceneGroups> groups = render::scene_groups(*laid, scene, scene);
    if (groups) {
        render::apply_reveals(*groups, *model, time_ms);
        // The planned scene's clip groups and blur boxes, from its own items.
        render::put_layer_list_tables(*groups, *model);
        render::mark_clip_mask_layers(*groups, opacity);
    }
    return groups;
}

void hand_over_sources_in_use(render::FramePhases& phases, const RendererHandOver& hand_over) {
    auto* program = dynamic_cast<ProgramPhases*>(&phases);
    if (program == nullptr) {
        return;
    }
    const SourcesInUse& sources = hand_over.sources;
    render::SourceIds kept(sources.in_use.begin(), sources.in_use.end());
    kept.insert(sources.isolated_tracks.begin(), sources.isolated_tracks.end());
    program->keep_sources_live(std::move(kept), render::SourceIds(sources.projector_set.begin(),
                                                                  sources.projector_set.end()));
}

void keep_off_air_sources_live(render::FramePhases& phases, const std::set<Uuid>& sources) {
    if (auto* program = dynamic_cast<ProgramPhases*>(&phases)) {
        program->keep_off_air_sources_live(render::SourceIds(sources.begin(), sources.end()));
    }
}

void keep_sources_ready(render::FramePhases& phases, bool on) {
    if (auto* program = dynamic_cast<ProgramPhases*>(&phases)) {
        program->keep_every_source_live(on);
    }
}

PhasesMaker program_phases(ProgramPhaseParts parts, render::StingerOpener open_stinger,
                           LiveFeedOpener open_live_feed, MediaCommandInbox media_commands,
                           std::shared_ptr<MediaFeedStatuses> media_statuses) {
    return [parts = std::move(parts), open_stinger = std::move(open_stinger),
            open_live_feed = std::move(open_live_feed), media_commands = std::move(media_commands),
            media_statuses = std::move(media_statuses)](render::GpuRenderer& renderer) {
        return std::make_unique<ProgramPhases>(renderer, parts, open_stinger, open_live_feed,
                                               media_commands, media_statuses);
    };
}

}  // namespace tandra::clock
