#include "ffi/clock/gpu/program_filters.h"

#include <map>
#include <string>
#include <utility>
#include <variant>

#include <cmath>

#include <fmt/format.h>

#include "ffi/clock/gpu/program_phases.h"
#include "gpu/text.h"
#include "json/record_io.h"
#include "json/write.h"
#include "model/state/live_source_kinds.h"
#include "model/state/model_queries.h"
#include "render/fills/fill_pictures.h"
#include "render/fills/fills.h"
#include "render/filter_inputs/layer_pixels.h"
#include "render/filter_snapshot/filter_snapshot.h"
#include "render/layer_filters/filter_handling.h"
#include "render/layout_groups/layer_borders.h"
#include "render/scenes/scene_filters.h"
#include "render/shaders/bindings.h"
#include "render/text/text_reveal.h"
#include "render/textures/texture_maker.h"

namespace tandra::clock {

namespace {

// The filter's part of the key its layer's picture is kept under: its fades, kind and settings.
void add_to_key(render::FilterRun& run, const Filter& filter, std::string& json) {
    render::FilterMotion motion;
    for (const auto& [key, fade] : filter.fades) {
        motion.fades.push_back({fade.started_ms, int64_t{fade.duration_ms}});
    }
    run.motions.push_back(std::move(motion));
    run.keyed.push_back({filter.type_id, std::nullopt});
    const Result<std::string> text = json::to_compact(filter);
    json += (json.size() > 1 ? "," : "") + (text ? *text : std::string("null"));
}

// Every item of the collection's scenes with the source it shows.
std::map<Uuid, Uuid> item_sources(const ModelState& state) {
    std::map<Uuid, Uuid> out;
    for (const auto& [id, scene] : state.scenes) {
        for (const auto& [canvas, layout] : scene->layouts) {
            for (const Item& item : layout.items) {
                if (const auto* source = std::get_if<item_contents::Source>(&item.content)) {
                    out.emplace(item.id, source->source);
                }
            }
        }
    }
    return out;
}

// Each layer of a picture source gets its unfiltered picture and the source it shows, so the
// filtered pictures can run the source's filters over it.
void attach_group_sources(render::SceneGroup& group, const std::map<Uuid, Uuid>& items,
                          const ModelState& state, const render::PictureStores& stores) {
    group.layer_sources.resize(group.layout.layers.size());
    for (const render::ItemSpan& span : group.item_spans) {
        const auto shown = items.find(span.item);
        const Shared<Source>* source =
            shown != items.end() ? state.sources.find(shown->second) : nullptr;
        const std::optional<std::string> file =
            source && *source ? image_file_of(**source) : std::nullopt;
        const auto still = file ? stores.stills.find(*file) : stores.stills.end();
        if (still == stores.stills.end() || !still->second) {
            continue;
        }
        for (uint64_t layer = span.first; layer < span.end && layer < group.layer_sources.size();
             ++layer) {
            if (!group.layer_sources[layer]) {
                group.layer_sources[layer] =
                    render::LayerSourcePicture{shown->second, still->second->texture,
                                               still->second->width, still->second->height};
            }
        }
    }
}

}  // namespace

render::SourceFilterTable source_filter_table(
    const ModelState& state, int64_t time_ms,
    const std::function<std::optional<render::FilterParams>(const Filter&, int64_t)>& pass_of) {
    render::SourceFilterTable table;
    if (!pass_of) {
        return table;
    }
    for (const auto& [id, source] : state.sources) {
        render::SourceFilters filters;
        std::string json = "[";
        for (const Filter& filter : source->filters) {
            if (!filter.enabled) {
                continue;
            }
            std::optional<render::FilterParams> pass = pass_of(filter, time_ms);
            if (!pass) {
                continue;
            }
            filters.run.passes.push_back(*pass);
            add_to_key(filters.run, filter, json);
        }
        if (filters.run.passes.empty()) {
            continue;
        }
        filters.run.filters_json = json + "]";
        filters.input.value = id;
        table.emplace(id, std::move(filters));
    }
    return table;
}

std::unordered_map<Uuid, render::FilterRun, render::UuidHash> scene_filter_table(
    const ModelState& state, int64_t time_ms,
    const std::function<std::optional<render::FilterParams>(const Filter&, int64_t)>& pass_of) {
    std::unordered_map<Uuid, render::FilterRun, render::UuidHash> table;
    if (!pass_of) {
        return table;
    }
    for (const auto& [id, scene] : state.scenes) {
        render::FilterRun run;
        std::string json = "[";
        for (const Filter& filter : scene->filters) {
            if (!filter.enabled) {
                continue;
            }
            if (std::optional<render::FilterParams> pass = pass_of(filter, time_ms)) {
                run.passes.push_back(*pass);
                add_to_key(run, filter, json);
            }
        }
        if (!run.passes.empty()) {
            run.filters_json = json + "]";
            table.emplace(id, std::move(run));
        }
    }
    return table;
}

std::optional<render::SourceFilters> layer_chain_filters(
    const Source& source,
    const std::function<render::GeneralFilterChain(std::vector<Filter>)>& chain_of) {
    std::vector<Filter> enabled;
    bool layered = false;
    for (const Filter& filter : source.filters) {
        if (filter.enabled) {
            enabled.push_back(filter);
            layered = layered || render::filter_handling(filter.type_id, filter.props) !=
                                     render::FilterHandling::plain;
        }
    }
    if (!layered || !chain_of) {
        return std::nullopt;
    }
    render::SourceFilters filters;
    std::string json = "[";
    for (const Filter& filter : enabled) {
        add_to_key(filters.run, filter, json);
    }
    filters.run.filters_json = json + "]";
    filters.input.value = source.id;
    filters.source_chain = chain_of(std::move(enabled));
    return filters;
}

void attach_layer_sources(render::CanvasLayout& layout, const ModelState& state,
                          const render::PictureStores& stores) {
    const std::map<Uuid, Uuid> items = item_sources(state);
    for (auto& [id, groups] : layout.scenes) {
        attach_group_sources(groups.top, items, state, stores);
        for (render::SceneGroup& nested : groups.nested) {
            attach_group_sources(nested, items, state, stores);
        }
    }
}

}  // namespace tandra::clock

// The tick's filter phase.
namespace tandra::clock {

namespace {

constexpr std::string_view phase_label = "filters";

std::string fill_text(const Source& source) {
    const auto* fill = property_if<ValueKind::opaque>(source.props, "fill");
    if (fill == nullptr || !render::source_fill(source.props)) {
        return {};
    }
    std::string text;
    json::append_compact(text, fill->value);
    return text;
}

// Everything a laid-out text job is drawn from, as one comparable text.
std::string text_job_key(const render::TextJob& job) {
    return fmt::format("{}\x1f{}\x1f{}\x1f{}\x1f{}\x1f{}\x1f{}\x1f{}", job.text, job.second_text,
                       job.reveal_progress, job.scramble_step, job.reveal_mode, job.layout_key,
                       job.reference_height, job.effects_key);
}

}  // namespace

namespace {

// The sources the snapshot's borders take an ambient colour from.
std::vector<Uuid> ambient_sources_wanted(const ModelState& snapshot) {
    std::vector<Uuid> wanted;
    for (const render::BorderRow& row : render::border_rows(snapshot)) {
        if (row.ambient > 0 && row.ambient_from &&
            std::find(wanted.begin(), wanted.end(), *row.ambient_from) == wanted.end()) {
            wanted.push_back(*row.ambient_from);
        }
    }
    return wanted;
}

}  // namespace

void ProgramAmbient::sample_sources(const ModelState& snapshot, int64_t time_ms) {
    const std::vector<Uuid> wanted = ambient_sources_wanted(snapshot);
    std::erase_if(sampled_, [&](const auto& entry) {
        return std::find(wanted.begin(), wanted.end(), entry.first) == wanted.end();
    });
    for (const Uuid& id : wanted) {
        const auto known = sampled_.find(id);
        const std::optional<int64_t> last =
            known != sampled_.end() ? std::optional<int64_t>(known->second.last_ms) : std::nullopt;
        if (!render::ambient_due(last, time_ms, false, false)) {
            continue;
        }
        // The node a mirror-like source shows, else the source itself.
        const Uuid shown = source_link_target(snapshot, id).value_or(id);
        const Shared<Source>* source = snapshot.sources.find(shown);
        std::optional<render::AmbientGrid> grid;
        if (source != nullptr && *source != nullptr && (*source)->type_id == "tandra.color") {
            std::optional<render::AmbientColour> colour;
            if (const auto c = color_property((*source)->props, "color")) {
                colour = render::AmbientColour{c->r, c->g, c->b, c->a};
            }
            grid = render::colour_layer_grid(colour);
        }
        sampled_.insert_or_assign(id, Sampled{time_ms, grid});
    }
}

std::optional<render::AmbientAnswer> ProgramAmbient::answer(const std::optional<Uuid>& from) const {
    if (!from) {
        return std::nullopt;
    }
    const auto found = sampled_.find(*from);
    if (found == sampled_.end() || !found->second.grid) {
        return std::nullopt;
    }
    // The grid's mean, un-premultiplied: the colour at full strength, its coverage the level.
    double sum[4] = {0, 0, 0, 0};
    for (const render::AmbientColour& cell : *found->second.grid) {
        for (size_t k = 0; k < 4; ++k) {
            sum[k] += std::isfinite(cell[k]) ? cell[k] : 0.0;
        }
    }
    const double cells = static_cast<double>(found->second.grid->size());
    const double alpha = std::clamp(sum[3] / cells, 0.0, 1.0);
    if (alpha <= 0.001) {
        return std::nullopt;
    }
    render::AmbientAnswer out;
    for (size_t k = 0; k < 3; ++k) {
        out.colour[k] = static_cast<float>(std::clamp(sum[k] / cells / alpha, 0.0, 1.0));
    }
    out.level = static_cast<float>(alpha);
    return out;
}

bool ProgramAmbient::waiting(const ModelState& snapshot) const {
    for (const Uuid& id : ambient_sources_wanted(snapshot)) {
        if (snapshot.sources.contains(id) && !sampled_.contains(id)) {
            return true;
        }
    }
    return false;
}

bool run_program_border_reactions(render::BorderReactions& reactions, const ModelState& snapshot,
                                  int64_t time_ms,
                                  const std::function<render::MeterLevels()>& meters,
                                  const ProgramAmbient* ambient) {
    const std::vector<render::BorderRow> rows = render::border_rows(snapshot);
    if (rows.empty() && reactions.reactions.empty() && reactions.levels.empty()) {
        return false;
    }
    const render::MeterLevels levels = meters ? meters() : render::MeterLevels{};
    render::BorderPorts ports;
    bool heard = false;
    ports.meter_db = [&](const Uuid& source) {
        std::optional<float> level = render::source_level(levels, source);
        heard = heard || (level && std::isfinite(*level));
        return level;
    };
    if (const Canvas* main = main_canvas(snapshot)) {
        if (const std::optional<Uuid> scene = canvas_program_scene(snapshot, main->id)) {
            ports.program_sources = scene_sources_shown(snapshot, main->id, *scene, time_ms);
        }
    }
    if (ambient != nullptr) {
        ports.ambient = [ambient](const std::optional<Uuid>& from, const Uuid&) {
            return ambient->answer(from);
        };
    }
    render::run_border_reactions(reactions, rows, time_ms, ports);
    return heard || (ambient != nullptr && ambient->waiting(snapshot)) ||
           render::any_border_level_above_zero(reactions) || reactions.flicker_until > time_ms;
}

render::TextServices text_services_at(render::TextServices services, int64_t time_ms) {
    if (!services.reveal) {
        services.reveal = [time_ms](const ModelState& state, const Source& source,
                                    render::TextJob job) {
            return render::apply_text_reveal(state, source, std::move(job), std::nullopt, time_ms);
        };
    }
    return services;
}

std::shared_ptr<const render::PhaseSource> ProgramFilterPhase::phase_source(
    const Shared<Source>& shared) {
    const Source& source = *shared;
    auto& kept = phase_sources_[source.id];
    if (kept.first == shared && kept.second) {
        return kept.second;
    }
    auto made = std::make_shared<render::PhaseSource>();
    made->id = source.id;
    made->type_id = source.type_id;
    made->live_kind = source.type_id != "tandra.image" && source_kind_is_live(source.type_id);
    std::vector<std::reference_wrapper<const Filter>> active;
    for (const Filter& filter : source.filters) {
        if (!filter.enabled || !render::filter_kind_has_pass(filter.type_id)) {
            continue;
        }
        active.emplace_back(filter);
        render::ActiveFilter entry;
        entry.id = filter.id;
        entry.type_id = filter.type_id;
        if (const auto placement = text_property(filter.props, "placement")) {
            entry.placement = std::string(*placement);
        }
        for (const auto& [key, fade] : filter.fades) {
            entry.motion.fades.push_back({fade.started_ms, int64_t{fade.duration_ms}});
        }
        made->filters.push_back(std::move(entry));
    }
    made->filters_text = render::filter_chain_json(active);
    if (const auto colour = color_property(source.props, "color")) {
        made->colour = std::array<float, 4>{colour->r, colour->g, colour->b, colour->a};
    }
    if (std::string fill = fill_text(source); !fill.empty()) {
        made->gradient_fill = std::move(fill);
    }
    if (const auto size = property_if<ValueKind::vec2>(source.props, "size")) {
        made->size_pair = *size;
    }
    kept = {shared, made};
    return made;
}

void ProgramFilterPhase::run(const Frame& frame) {
    frame_ = &frame;
    render::FilterPhaseSnapshot snapshot;
    if (const Canvas* main = main_canvas(frame.snapshot)) {
        snapshot.main_canvas =
            render::PhaseCanvas{main->resolution.width, main->resolution.height,
                                std::max<uint32_t>(main->reference_height_px, 1)};
    }
    for (const auto& [id, source] : frame.snapshot.sources) {
        // Only the kinds whose layers show the phase's pictures are walked here.
        if (source && render::phase_filters_kind(source->type_id)) {
            snapshot.sources.push_back(phase_source(source));
        }
        if (source) {
            for (const Filter& filter : source->filters) {
                if (filter.enabled && filter.type_id == "tandra.filter.freeze") {
                    snapshot.freeze_filters.insert(filter.id);
                }
            }
        }
    }
    std::erase_if(phase_sources_,
                  [&](const auto& entry) { return !frame.snapshot.sources.contains(entry.first); });
    for (const auto& [id, scene] : frame.snapshot.scenes) {
        for (const auto& [canvas, layout] : scene->layouts) {
            for (const Item& item : layout.items) {
                if (const auto* shown = std::get_if<item_contents::Source>(&item.content)) {
                    snapshot.placed_sources.insert(shown->source);
                }
            }
        }
    }
    const uint32_t largest = std::max(
        render::largest_texture_side(kit_.device.limits().maxTextureDimension2D, kit_.limits), 1u);
    const render::PhaseTouches touches =
        render::run_filter_phase(state_, snapshot, *this, frame.time_ms, largest);
    render::keep_only(layer_textures_, touches.used_layer_textures);
    submit();
    keep_pictures();
    frame_ = nullptr;
}

std::optional<render::ChainInput> ProgramFilterPhase::make_input(const render::PhaseSource& phase,
                                                                 const render::SourceStyle& style,
                                                                 render::InputKind kind,
                                                                 double reference_height,
                                                                 render::PhaseTouches& touches) {
    // A source without filters keeps the picture its own phase draws: nothing is made here.
    const Shared<Source>* found = frame_->snapshot.sources.find(phase.id);
    if (phase.filters.empty() || found == nullptr || *found == nullptr) {
        return std::nullopt;
    }
    const Source& source = **found;
    switch (kind) {
        case render::InputKind::colour: {
            const std::optional<render::Fill> fill = render::source_fill(source.props);
            const render::ColourLayer layer{phase.id,          style.color_key,
                                            style.color_width, style.color_height,
                                            phase.colour,      phase.gradient_fill};
            return render::make_color_input(
                layer_textures_, touches.used_layer_textures, layer,
                [this](std::span<const uint8_t> pixels, uint32_t width, uint32_t height,
                       const std::string& label) {
                    return render::make_picture_texture(kit_.device, kit_.health, kit_.limits,
                                                        kit_.binding, pixels, width, height, label);
                },
                [&fill](const std::string&, uint32_t width, uint32_t height,
                        std::span<const uint8_t>) {
                    return fill ? render::render_fill(*fill, width, height)
                                : std::vector<uint8_t>(size_t{width} * height * 4, 255);
                });
        }
        case render::InputKind::text:
            return text_input(source, style, reference_height, touches);
        case render::InputKind::generated: {
            if (source.type_id != "tandra.visualizer") {
                return std::nullopt;  // auroras are not drawn on air yet
            }
            const std::array<uint32_t, 2> size =
                render::visualizer_pixels(source, reference_height);
            const auto held = frame_->visualizers.pictures.find({phase.id, size});
            if (held == frame_->visualizers.pictures.end() || !held->second.texture.target) {
                return std::nullopt;
            }
            render::ChainInput input;
            input.picture = render::InputPicture::generated;
            input.source = phase.id;
            input.key =
                render::generated_key("visualizer:", {size[0], size[1]}, held->second.fingerprint);
            input.width = size[0];
            input.height = size[1];
            input.alpha_mode = 1;  // the visualizer's pass writes premultiplied colour
            touches.used_generated.insert(phase.id);
            return input;
        }
        default:
            return std::nullopt;
    }
}

std::optional<render::ChainInput> ProgramFilterPhase::text_input(const Source& source,
                                                                 const render::SourceStyle& style,
                                                                 double reference_height,
                                                                 render::PhaseTouches& touches) {
    const render::TextServices& text = frame_->text;
    if (!text.lay_out || !text.rasterize || !std::isfinite(reference_height) ||
        reference_height < 1 || reference_height > 4294967295.0) {
        return std::nullopt;
    }
    render::TextJob job =
        text.lay_out(frame_->snapshot, source, static_cast<uint32_t>(reference_height));
    if (text.reveal) {
        job = text.reveal(frame_->snapshot, source, std::move(job));
    }
    if (render::is_blank_text(job.text)) {
        return std::nullopt;
    }
    const std::string key = render::text_layer_key(text_job_key(job), style.text_style_key);
    auto kept = layer_textures_.find(source.id);
    if (kept == layer_textures_.end() || kept->second.key != key) {
        const uint32_t side =
            render::largest_texture_side(kit_.device.limits().maxTextureDimension2D, kit_.limits);
        render::TextBitmap bitmap = text.rasterize(job, side);
        if (!bitmap.pixels) {
            return std::nullopt;
        }
        std::vector<uint8_t> pixels;
        if (!job.effects_key.empty() && text.paint_effects) {
            // The letters carry their own fill, outline and background.
            text.paint_effects(source, job, bitmap);
            pixels = *bitmap.pixels;
        } else {
            const auto colour = color_property(source.props, "color");
            pixels = render::tint_pixels(
                *bitmap.pixels,
                colour ? std::array<float, 4>{colour->r, colour->g, colour->b, colour->a}
                       : std::array<float, 4>{1, 1, 1, 1});
        }
        render::PictureTexture picture =
            render::make_picture_texture(kit_.device, kit_.health, kit_.limits, kit_.binding,
                                         pixels, bitmap.width, bitmap.height, "tinted text");
        layer_textures_.insert_or_assign(
            source.id, render::LayerTexture{key, std::move(picture), bitmap.width, bitmap.height});
        kept = layer_textures_.find(source.id);
    }
    touches.used_layer_textures.insert(source.id);
    render::ChainInput input;
    input.picture = render::InputPicture::layer;
    input.source = source.id;
    input.key = key;
    input.width = kept->second.width;
    input.height = kept->second.height;
    input.alpha_mode = 0;
    return input;
}

std::optional<render::SizedPicture> ProgramFilterPhase::resolve(
    const render::ChainInput& input) const {
    if (input.picture == render::InputPicture::layer) {
        const auto found = layer_textures_.find(input.source);
        if (found == layer_textures_.end() || !found->second.picture.texture) {
            return std::nullopt;
        }
        return render::SizedPicture{found->second.picture.texture, input.width, input.height};
    }
    if (input.picture == render::InputPicture::generated) {
        const auto held =
            frame_->visualizers.pictures.find({input.source, {input.width, input.height}});
        if (held == frame_->visualizers.pictures.end()) {
            return std::nullopt;
        }
        return render::SizedPicture{held->second.texture.target, input.width, input.height};
    }
    return std::nullopt;
}

render::FilterPhaseServices::ChainRun ProgramFilterPhase::run_chain(
    const render::PhaseSource& source, const render::ChainInput& input, uint64_t seed,
    bool /*outer_effect*/) {
    ChainRun run;
    const auto filters = frame_->filters.find(source.id);
    const std::optional<render::SizedPicture> picture = resolve(input);
    if (!picture) {
        return run;
    }
    if (filters == frame_->filters.end()) {
        // None of its filters draws a pass here: the picture as it is.
        run.output = render::ChainOutput{picture->picture, picture->width, picture->height};
        return run;
    }
    Result<std::optional<render::SizedPicture>> drawn = std::optional<render::SizedPicture>{};
    if (filters->second.source_chain) {
        auto linked =
            render::run_linked_filter_chain(filters->second.source_chain, encoder(), *picture,
                                            input.alpha_mode, input.auto_key, seed);
        if (linked) {
            run.states = std::move(linked->states);
            drawn = std::move(linked->picture);
        } else {
            drawn = std::unexpected(linked.error());
        }
    } else {
        drawn = render::run_filter_passes(kit_.device, encoder(), kit_.passes, *picture,
                                          input.alpha_mode, filters->second.run.passes);
    }
    if (!drawn) {
        failures_.push_back(drawn.error().message);
        return run;
    }
    if (*drawn) {
        run.output = render::ChainOutput{(*drawn)->picture, (*drawn)->width, (*drawn)->height};
    }
    return run;
}

WGPUCommandEncoder ProgramFilterPhase::encoder() {
    if (!encoder_) {
        const gpu::Procs& procs = kit_.device.procs();
        WGPUCommandEncoderDescriptor descriptor{};
        descriptor.label = gpu::view_of(phase_label);
        encoder_ = gpu::Owned(procs.DeviceCreateCommandEncoder(kit_.device.raw(), &descriptor),
                              procs.CommandEncoderRelease);
    }
    return encoder_.get();
}

void ProgramFilterPhase::submit() {
    if (!encoder_) {
        return;
    }
    const gpu::Procs& procs = kit_.device.procs();
    gpu::Owned commands(procs.CommandEncoderFinish(encoder_.get(), nullptr),
                        procs.CommandBufferRelease);
    encoder_ = {};
    if (!commands) {
        failures_.push_back("filters: the commands could not be finished");
        return;
    }
    WGPUCommandBuffer raw = commands.get();
    if (Result<void> sent = kit_.device.submit({&raw, 1}); !sent) {
        failures_.push_back(sent.error().message);
    }
}

void ProgramFilterPhase::keep_pictures() {
    render::FilteredLayerPictures kept;
    for (const auto& [id, result] : state_.filter_results) {
        if (!result.output || !result.output->picture) {
            continue;
        }
        // A picture already bound keeps its group.
        if (const auto old = pictures_.find(id);
            old != pictures_.end() && old->second.picture == result.output->picture) {
            kept.emplace(id, old->second);
            continue;
        }
        auto group =
            render::create_texture_group(kit_.device, kit_.binding.layout,
                                         result.output->picture->view.get(), kit_.binding.sampler);
        if (!group) {
            failures_.push_back(group.error().message);
            continue;
        }
        kept.emplace(id, render::FilteredLayerPicture{
                             std::make_shared<const gpu::Owned<WGPUBindGroup>>(std::move(*group)),
                             result.output->width, result.output->height, result.output->picture});
    }
    pictures_ = std::move(kept);
}

}  // namespace tandra::clock
