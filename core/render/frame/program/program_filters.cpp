#include "render/frame/program/program_filters.h"

#include "base/saturating_to_int.h"
#include "render/frame/program/ambient_frame_facts.h"
#include "model/neon/neon_ignition.h"
#include "model/neon/neon_settings.h"
#include "model/state/live_source_kinds.h"
#include "render/generated/ambient_match/ambient_match.h"
#include "render/generated/ambient_tints/followed_nodes.h"
#include "render/generated/follow_graph/follow_graph.h"
#include "render/passes/layer_filters/layer_filter_caches.h"

#include "clock/animation/collection_activity.h"

#include <map>
#include <string>
#include <utility>
#include <variant>

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "render/frame/program/program_phases.h"
#include "gpu/text.h"
#include "gpu/transfer.h"
#include "json/record_io.h"
#include "json/write.h"
#include "model/state/live_source_kinds.h"
#include "model/state/model_queries.h"
#include "render/card/shaders/bindings.h"
#include "render/card/textures/texture_maker.h"
#include "render/composition/layout_groups/layer_borders.h"
#include "render/composition/layout_spine/layer_quads.h"
#include "render/composition/scenes/scene_filters.h"
#include "render/generated/aurora_frame/aurora_frame_facts.h"
#include "render/generated/chat_overlay/aurora/aurora_update.h"
#include "render/generated/fills/fill_pictures.h"
#include "render/generated/fills/fills.h"
#include "render/generated/overlay_input/overlay_input.h"
#include "render/generated/visualizer/visualizer_registry.h"
#include "render/images/picture_wants/shown_slideshows.h"
#include "render/images/picture_wants/slideshow_in_use.h"
#include "render/lettering/led_text/led_look.h"
#include "render/lettering/led_text/led_text_pass.h"
#include "render/lettering/text/text_effects.h"
#include "render/lettering/text/text_reveal.h"
#include "render/lettering/text_engine/serve/text_style.h"
#include "render/passes/filter_inputs/layer_pixels.h"
#include "render/passes/filter_params/filter_tables.h"
#include "render/passes/filter_params/shader_filter_params.h"
#include "render/passes/filter_params/shader_sources.h"
#include "render/passes/filter_passes/filter_pass.h"
#include "render/passes/filter_snapshot/filter_snapshot.h"
#include "render/passes/layer_chain_hook/shader_filter_effects.h"
#include "render/passes/layer_crops/crop_filter_steps.h"
#include "render/passes/layer_crops/crop_plan.h"
#include "render/passes/layer_filters/filter_handling.h"
#include "render/passes/layer_filters/filter_reach.h"

namespace tandra::clock {

namespace {

// Starts the input key of a sign's picture, apart from every other generated picture's.
constexpr std::string_view neon_sign_prefix = "neon:";
constexpr std::string_view aurora_prefix = "aurora:";
constexpr std::string_view input_overlay_prefix = "input:";

// The clock the overlays' layout files are looked at by.
int64_t monotonic_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The LED look in one comparable text: the lettered picture is drawn again when it changes.
std::string led_style_text(const LedSettings& look) {
    const Rgba colour = look.color.value_or(Rgba{-1, -1, -1, -1});
    return fmt::format("{}|{}|{}|{}|{}|{}|{},{},{},{}", look.spacing.value_or(-1), look.dot,
                       look.ghost, look.glow, look.glow_size, static_cast<int>(look.lettering),
                       colour.r, colour.g, colour.b, colour.a);
}

// The filter's part of the key its layer's picture is kept under: its fades, kind and settings.
void add_to_key(render::FilterRun& run, const Filter& filter, std::string& json) {
    render::FilterMotion motion;
    motion.moves_by_itself = filter_moves_by_itself(filter);
    for (const auto& [key, fade] : filter.fades) {
        motion.fades.push_back({fade.started_ms, int64_t{fade.duration_ms}});
    }
    run.motions.push_back(std::move(motion));
    run.keyed.push_back({filter.type_id, render::resolve_filter_shader(filter)});
    const Result<std::string> text = json::to_compact(filter);
    json += (json.size() > 1 ? "," : "") + (text ? *text : std::string("null"));
}

// All the enabled filters of `owner`, keyed by their settings, run by the chain `chain_of`
// makes of them.
render::SourceFilters chained_filters(
    const Uuid& owner, const std::vector<Filter>& filters,
    const std::function<render::GeneralFilterChain(std::vector<Filter>)>& chain_of) {
    std::vector<Filter> enabled;
    render::SourceFilters out;
    std::string json = "[";
    for (const Filter& filter : filters) {
        if (filter.enabled) {
            enabled.push_back(filter);
            add_to_key(out.run, filter, json);
        }
    }
    out.run.filters_json = json + "]";
    out.input.value = owner;
    out.source_chain = chain_of(std::move(enabled));
    return out;
}

// A source's active filters still resolve to the shader texts its phase record was made with:
// an edited shader file makes a new record, whose key draws the filtered picture again.
bool same_shader_texts(const render::PhaseSource& made, const Source& source) {
    auto entry = made.filters.begin();
    for (const Filter& filter : source.filters) {
        if (!filter.enabled || !render::filter_kind_has_pass(filter.type_id)) {
            continue;
        }
        if (entry == made.filters.end()) {
            return false;
        }
        if (entry->shader != render::resolve_filter_shader(filter)) {
            return false;
        }
        ++entry;
    }
    return entry == made.filters.end();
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

// The whole pixels of room the layer filter chain padded a picture of `width` x `height` with.
uint32_t padded_border(const Source& source, uint32_t width, uint32_t height) {
    const float margin = render::layer_margin(source.type_id, layer_filter_reach(source));
    return render::pad_plan(margin, width, height, 0).border;
}

// The room inside a chain's picture of `width` x `height`: the border the chain padded with,
// found again from the picture's size.
uint32_t border_inside(const Source& source, uint32_t width, uint32_t height) {
    const uint32_t whole = saturating_to_int<uint32_t>(
        render::layer_margin(source.type_id, layer_filter_reach(source)), 0);
    if (whole == 0 || width <= 2 * uint64_t{whole} || height <= 2 * uint64_t{whole}) {
        return 0;
    }
    const uint32_t inner_w = width - 2 * whole;
    const uint32_t inner_h = height - 2 * whole;
    return padded_border(source, inner_w, inner_h) == whole ? whole : 0;
}

// The layers drawn from a picture their source's filters padded grow by the padding, so the
// picture keeps its place and what the filters draw beyond it shows around it.
void grow_group_for_filters(render::SceneGroup& group, const std::map<Uuid, Uuid>& items,
                            const ModelState& state,
                            const render::FilteredLayerPictures* filtered) {
    for (const render::ItemSpan& span : group.item_spans) {
        const auto shown = items.find(span.item);
        const Shared<Source>* source =
            shown != items.end() ? state.sources.find(shown->second) : nullptr;
        if (source == nullptr || *source == nullptr || !(layer_filter_reach(**source) > 0)) {
            continue;
        }
        for (uint64_t layer = span.first; layer < span.end && layer < group.layout.layers.size();
             ++layer) {
            std::array<uint32_t, 2> own{};
            if (layer < group.layer_sources.size() && group.layer_sources[layer] &&
                group.layer_sources[layer]->source == shown->second) {
                // A still, padded by the frame's filtered pictures as they draw the layer.
                own = {group.layer_sources[layer]->width, group.layer_sources[layer]->height};
            } else if (filtered != nullptr && render::layer_shows_filtered(**source)) {
                // The filter phase's picture, padded already: the picture inside it.
                const auto picture = filtered->find(shown->second);
                if (picture == filtered->end() || picture->second.border == 0) {
                    continue;
                }
                const uint32_t b = picture->second.border;
                render::grow_layer_for_border(group.layout.layers[layer], b,
                                              picture->second.width - 2.0 * b,
                                              picture->second.height - 2.0 * b);
                continue;
            } else {
                continue;
            }
            // Cut by its crops before it is padded.
            const std::vector<render::CropStep> crops =
                render::crop_filter_steps((*source)->filters, own[0], own[1]);
            if (!crops.empty()) {
                own = {crops.back().width, crops.back().height};
            }
            const uint32_t border = padded_border(**source, own[0], own[1]);
            render::grow_layer_for_border(group.layout.layers[layer], border, own[0], own[1]);
        }
    }
}

}  // namespace

float layer_filter_reach(const Source& source) {
    // A neon sign carries its own glow room, and slideshows and input overlays are sized from
    // the pictures drawn of them: their pictures stay as drawn.
    if (is_neon_sign(source.type_id, source.props) || source.type_id == render::slideshow_type ||
        source.type_id == "tandra.input_overlay") {
        return 0;
    }
    return render::filter_reach(
        source.filters, [](const Filter& filter) { return render::shadow_lift_of(filter.id); });
}

render::SourceFilterTable source_filter_table(
    const ModelState& state, int64_t time_ms,
    const std::function<std::optional<render::FilterParams>(const Filter&, int64_t)>& pass_of,
    const std::function<const render::AutoKey*(const Uuid&)>& auto_key_of) {
    render::SourceFilterTable table;
    if (!pass_of) {
        return table;
    }
    for (const auto& [id, source] : state.sources) {
        render::SourceFilters filters;
        std::string json = "[";
        const render::AutoKey* key = auto_key_of ? auto_key_of(id) : nullptr;
        for (const Filter& filter : source->filters) {
            if (!filter.enabled) {
                continue;
            }
            std::optional<render::FilterParams> pass =
                key ? render::auto_keyed_pass_at(filter, time_ms, *key) : std::nullopt;
            if (pass) {
                // Its picture is filtered again when the key found in its frames changes.
                json += (json.size() > 1 ? ",\"" : "\"") + render::auto_key_text(key) + "\"";
            } else {
                pass = pass_of(filter, time_ms);
            }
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

render::SourceFilterTable scene_filter_table(
    const ModelState& state, int64_t time_ms,
    const std::function<std::optional<render::FilterParams>(const Filter&, int64_t)>& pass_of,
    const std::function<render::GeneralFilterChain(std::vector<Filter>)>& chain_of) {
    render::SourceFilterTable table;
    for (const auto& [id, scene] : state.scenes) {
        // Blurs, masks, halos, shader effects and the ambient match have no single pass: only
        // the chain draws them.
        const bool chained =
            std::any_of(scene->filters.begin(), scene->filters.end(), [](const Filter& f) {
                return f.enabled &&
                       render::filter_handling(f.type_id, f.props) != render::FilterHandling::plain;
            });
        if (chained && chain_of) {
            table.emplace(id, chained_filters(id, scene->filters, chain_of));
            continue;
        }
        if (!pass_of) {
            continue;
        }
        render::SourceFilters filters;
        std::string json = "[";
        for (const Filter& filter : scene->filters) {
            if (!filter.enabled) {
                continue;
            }
            if (std::optional<render::FilterParams> pass = pass_of(filter, time_ms)) {
                filters.run.passes.push_back(*pass);
                add_to_key(filters.run, filter, json);
            }
        }
        if (!filters.run.passes.empty()) {
            filters.run.filters_json = json + "]";
            filters.input.value = id;
            table.emplace(id, std::move(filters));
        }
    }
    return table;
}

std::optional<render::SourceFilters> layer_chain_filters(
    const Source& source,
    const std::function<render::GeneralFilterChain(std::vector<Filter>)>& chain_of) {
    // Crops change the picture's size, which only the chain does.
    const bool layered =
        std::any_of(source.filters.begin(), source.filters.end(), [](const Filter& filter) {
            return filter.enabled && (render::filter_handling(filter.type_id, filter.props) !=
                                          render::FilterHandling::plain ||
                                      filter.type_id == "tandra.filter.crop");
        });
    if (!layered || !chain_of) {
        return std::nullopt;
    }
    return chained_filters(source.id, source.filters, chain_of);
}

void attach_layer_sources(render::CanvasLayout& layout, const ModelState& state,
                          const render::PictureStores& stores,
                          const render::FilteredLayerPictures* filtered) {
    const std::map<Uuid, Uuid> items = item_sources(state);
    for (auto& [id, groups] : layout.scenes) {
        attach_group_sources(groups.top, items, state, stores);
        grow_group_for_filters(groups.top, items, state, filtered);
        for (render::SceneGroup& nested : groups.nested) {
            attach_group_sources(nested, items, state, stores);
            grow_group_for_filters(nested, items, state, filtered);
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

// The sources the snapshot's borders take an ambient colour from, and those its ambient match
// effects follow.
std::vector<Uuid> ambient_sources_wanted(const ModelState& snapshot) {
    std::vector<Uuid> wanted =
        render::followed_source_ids(render::build_follow_graph(snapshot), snapshot);
    // The sources auroras take their colours from.
    for (const auto& [id, source] : snapshot.sources) {
        if (!source || !chat_overlay::is_aurora(*source)) {
            continue;
        }
        for (const Uuid& followed : chat_overlay::read_follow_list(source->props)) {
            if (snapshot.sources.contains(followed) &&
                std::find(wanted.begin(), wanted.end(), followed) == wanted.end()) {
                wanted.push_back(followed);
            }
        }
    }
    for (const render::BorderRow& row : render::border_rows(snapshot)) {
        if (row.ambient > 0 && row.ambient_from && !snapshot.scenes.contains(*row.ambient_from) &&
            std::find(wanted.begin(), wanted.end(), *row.ambient_from) == wanted.end()) {
            wanted.push_back(*row.ambient_from);
        }
    }
    return wanted;
}

// The scenes the snapshot's borders take an ambient colour from, and those its ambient match
// effects follow: sampled from the pictures the frame draws of them.
std::vector<Uuid> ambient_scenes_wanted(const ModelState& snapshot) {
    std::vector<Uuid> wanted =
        render::followed_scene_ids(render::build_follow_graph(snapshot), snapshot);
    for (const render::BorderRow& row : render::border_rows(snapshot)) {
        if (row.ambient > 0 && row.ambient_from && snapshot.scenes.contains(*row.ambient_from) &&
            std::find(wanted.begin(), wanted.end(), *row.ambient_from) == wanted.end()) {
            wanted.push_back(*row.ambient_from);
        }
    }
    return wanted;
}

}  // namespace

namespace {

// The live sources whose crop filters their layers' own crops draw in the chain's place (see
// filters_as_layer_crop), but for those a filtered linked source or an ambient colour reads:
// those read the picture the chain cuts.
render::UuidSet layer_cut_sources(const ModelState& snapshot, const render::PictureStores* stores) {
    render::UuidSet cut;
    if (stores == nullptr) {
        return cut;
    }
    for (const auto& [id, source] : snapshot.sources) {
        const auto live = stores->live.find(id);
        if (source && live != stores->live.end() && live->second.picture &&
            render::filters_as_layer_crop(*source, live->second.picture->width,
                                          live->second.picture->height)) {
            cut.insert(id);
        }
    }
    if (cut.empty()) {
        return cut;
    }
    for (const auto& [id, source] : snapshot.sources) {
        const bool filtered =
            source &&
            std::any_of(source->filters.begin(), source->filters.end(), [](const Filter& f) {
                return f.enabled && render::filter_kind_has_pass(f.type_id);
            });
        if (filtered && render::linked_kind(source->type_id)) {
            if (const std::optional<Uuid> target = source_link_target(snapshot, id)) {
                cut.erase(*target);
            }
        }
    }
    for (const Uuid& followed : ambient_sources_wanted(snapshot)) {
        cut.erase(followed);
    }
    return cut;
}

}  // namespace

namespace {

// Each callback owns one reference to its grid's state.
void on_grid_mapped(uint32_t status, WGPUStringView, void* userdata, void*) {
    auto* state = static_cast<std::shared_ptr<std::atomic<int>>*>(userdata);
    (*state)->store(status == WGPUMapAsyncStatus_Success ? 2 : 3);
    delete state;
}

float linear_of_byte(uint8_t byte) {
    const float c = static_cast<float>(byte) / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

bool ProgramAmbient::take_mapped(Sampled& sampled) {
    const int state = sampled.state->load();
    if (state != mapped && state != refused) {
        return false;
    }
    bool taken = false;
    const gpu::Procs& procs = device_.procs();
    if (state == mapped) {
        const auto* bytes = static_cast<const uint8_t*>(
            procs.BufferGetConstMappedRange(sampled.buffer.get(), 0, render::ambient_grid_bytes));
        if (bytes != nullptr) {
            // The grid target holds sRGB-encoded, premultiplied texels, 256 bytes a row.
            render::AmbientGrid grid;
            for (int y = 0; y < render::ambient_grid_side; ++y) {
                for (int x = 0; x < render::ambient_grid_side; ++x) {
                    const uint8_t* texel = bytes + y * 256 + x * 4;
                    grid[y * render::ambient_grid_side + x] = {
                        linear_of_byte(texel[0]), linear_of_byte(texel[1]),
                        linear_of_byte(texel[2]), static_cast<float>(texel[3]) / 255.0f};
                }
            }
            sampled.grid = grid;
            taken = true;
        }
        procs.BufferUnmap(sampled.buffer.get());
    }
    sampled.state->store(idle);
    return taken;
}

void ProgramAmbient::store_samples(const Uuid& id, const std::optional<render::AmbientGrid>& grid) {
    std::optional<std::vector<render::AmbientSample>> samples;
    if (grid) {
        samples.emplace();
        for (const render::AmbientColour& cell : *grid) {
            samples->push_back({cell[0], cell[1], cell[2], cell[3]});
        }
    }
    render::store_grid_samples(nodes_, id, std::move(samples));
}

bool ProgramAmbient::update_tints(const ModelState& snapshot, int64_t time_ms,
                                  render::LayerFilterCaches& caches) {
    // Read-backs finished since the last frame count in this frame's tints.
    device_.poll();
    for (auto& [id, sampled] : sampled_) {
        if (take_mapped(sampled)) {
            store_samples(id, sampled.grid);
        }
    }
    graph_ = render::build_follow_graph(snapshot);
    const render::FollowGraph& graph = graph_;
    std::vector<render::AmbientTintFollower> followers;
    const auto add_followers = [&](const std::vector<Filter>& filters) {
        for (const Filter& filter : filters) {
            const auto followed = graph.followed.find(filter.id);
            if (filter.enabled && filter.type_id == "tandra.filter.ambient" &&
                followed != graph.followed.end()) {
                followers.push_back(
                    {filter.id, render::read_ambient_settings(filter, time_ms), followed->second});
            }
        }
    };
    for (const auto& [id, source] : snapshot.sources) {
        add_followers(source->filters);
    }
    for (const auto& [id, scene] : snapshot.scenes) {
        add_followers(scene->filters);
    }
    const auto is_live = [&snapshot](const Uuid& node) {
        return node_shows_live_source(snapshot, node);
    };
    // Auroras choose among what they follow by how much each picture moves.
    std::set<Uuid> aurora_followed;
    for (const auto& [follower, nodes] : graph.followed) {
        if (snapshot.sources.contains(follower)) {
            aurora_followed.insert(nodes.begin(), nodes.end());
        }
    }
    render::update_ambient_tints(tints_, nodes_, followers, is_live,
                                 static_cast<uint64_t>(std::max<int64_t>(time_ms, 0)),
                                 aurora_followed);
    for (const auto& [effect, ease] : tints_.tints) {
        render::AmbientState& state = caches.ambient[effect];
        state.tint = {ease.shown[0], ease.shown[1], ease.shown[2]};
        state.weight = ease.shown[3];
    }
    return render::ambient_animating(tints_, nodes_);
}

void ProgramAmbient::sample_sources(const ModelState& snapshot, int64_t time_ms,
                                    const FindPicture& find) {
    device_.poll();
    // The scenes' copies recorded after the last frame's drawing go after that frame's commands.
    send_samples(queued_scenes_);
    queued_scenes_ = {};
    const std::vector<Uuid> wanted = ambient_sources_wanted(snapshot);
    const std::vector<Uuid> scenes = ambient_scenes_wanted(snapshot);
    std::erase_if(sampled_, [&](const auto& entry) {
        // A grid whose mapping is under way is kept until its callback has run.
        return std::find(wanted.begin(), wanted.end(), entry.first) == wanted.end() &&
               std::find(scenes.begin(), scenes.end(), entry.first) == scenes.end() &&
               entry.second.state->load() != pending;
    });
    for (auto& [id, sampled] : sampled_) {
        if (take_mapped(sampled)) {
            store_samples(id, sampled.grid);
        }
    }
    Samples samples;
    for (const Uuid& id : wanted) {
        Sampled& sampled = sampled_[id];
        if (!render::ambient_due(sampled.last_ms, time_ms, sampled.state->load() != idle, false)) {
            continue;
        }
        sampled.last_ms = time_ms;
        // The node a mirror-like source shows, else the source itself.
        const Uuid shown = source_link_target(snapshot, id).value_or(id);
        const Shared<Source>* source = snapshot.sources.find(shown);
        if (source == nullptr || *source == nullptr) {
            sampled.grid.reset();
            store_samples(id, std::nullopt);
            continue;
        }
        if ((*source)->type_id == "tandra.color") {
            std::optional<render::AmbientColour> colour;
            if (const auto c = color_property((*source)->props, "color")) {
                colour = render::AmbientColour{c->r, c->g, c->b, c->a};
            }
            sampled.grid = render::colour_layer_grid(colour);
            store_samples(id, sampled.grid);
            continue;
        }
        const std::optional<Picture> picture = find ? find(id) : std::nullopt;
        if (!picture || picture->group == nullptr) {
            continue;  // no picture yet: tried again when due
        }
        record_sample(samples, id, sampled, *picture);
    }
    send_samples(samples);
}

void ProgramAmbient::sample_scenes(const ModelState& snapshot, int64_t time_ms,
                                   const FindPicture& find) {
    for (const Uuid& id : ambient_scenes_wanted(snapshot)) {
        Sampled& sampled = sampled_[id];
        const bool queued = std::find(queued_scenes_.on_card.begin(), queued_scenes_.on_card.end(),
                                      id) != queued_scenes_.on_card.end();
        if (!render::ambient_due(sampled.last_ms, time_ms, sampled.state->load() != idle, queued)) {
            continue;
        }
        const std::optional<Picture> picture = find ? find(id) : std::nullopt;
        if (!picture || picture->group == nullptr) {
            continue;  // not drawn this frame: tried again when due
        }
        sampled.last_ms = time_ms;
        record_sample(queued_scenes_, id, sampled, *picture);
    }
}

void ProgramAmbient::record_sample(Samples& samples, const Uuid& id, Sampled& sampled,
                                   const Picture& picture) {
    if (!sampled.buffer) {
        auto buffer = gpu::create_buffer(device_, "ambient grid", render::ambient_grid_bytes,
                                         WGPUBufferUsage_CopyDst | WGPUBufferUsage_MapRead);
        if (!buffer) {
            return;
        }
        sampled.buffer = std::move(*buffer);
    }
    const gpu::Procs& procs = device_.procs();
    if (!samples.encoder) {
        WGPUCommandEncoderDescriptor descriptor{};
        descriptor.label = gpu::view_of("ambient");
        samples.encoder = gpu::Owned(procs.DeviceCreateCommandEncoder(device_.raw(), &descriptor),
                                     procs.CommandEncoderRelease);
    }
    const render::PassOutput grid = render::filter_pass(
        passes_, samples.encoder.get(), picture.group, nullptr, nullptr,
        render::ambient_grid_params(picture.width, picture.height, picture.colour_mode),
        render::ambient_grid_side, render::ambient_grid_side);
    if (!grid.texture || !grid.texture->texture) {
        return;
    }
    WGPUTexelCopyTextureInfo from{};
    from.texture = grid.texture->texture.get();
    from.aspect = WGPUTextureAspect_All;
    WGPUTexelCopyBufferInfo to{};
    to.layout = {0, 256, static_cast<uint32_t>(render::ambient_grid_side)};
    to.buffer = sampled.buffer.get();
    const WGPUExtent3D extent{render::ambient_grid_side, render::ambient_grid_side, 1};
    procs.CommandEncoderCopyTextureToBuffer(samples.encoder.get(), &from, &to, &extent);
    samples.on_card.push_back(id);
}

void ProgramAmbient::send_samples(Samples& samples) {
    if (!samples.encoder) {
        return;
    }
    const gpu::Procs& procs = device_.procs();
    gpu::Owned commands(procs.CommandEncoderFinish(samples.encoder.get(), nullptr),
                        procs.CommandBufferRelease);
    if (!commands) {
        return;
    }
    WGPUCommandBuffer raw = commands.get();
    if (!device_.submit({&raw, 1})) {
        return;
    }
    for (const Uuid& id : samples.on_card) {
        const auto found = sampled_.find(id);
        if (found == sampled_.end() || !found->second.buffer) {
            continue;
        }
        Sampled& sampled = found->second;
        sampled.state->store(pending);
        WGPUBufferMapCallbackInfo callback{};
        callback.mode = WGPUCallbackMode_AllowProcessEvents;
        callback.callback = on_grid_mapped;
        callback.userdata1 = new std::shared_ptr<std::atomic<int>>(sampled.state);
        procs.BufferMapAsync(sampled.buffer.get(), WGPUMapMode_Read, 0, render::ambient_grid_bytes,
                             callback);
    }
}

const std::optional<render::AmbientGrid>* ProgramAmbient::grid(const Uuid& node) const {
    const auto found = sampled_.find(node);
    return found == sampled_.end() ? nullptr : &found->second.grid;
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

std::optional<ProgramAmbient::Picture> ambient_picture(const ModelState& snapshot, const Uuid& id,
                                                       const render::HeldLayerPictures& held,
                                                       const render::PictureStores* stores) {
    const Shared<Source>* found = snapshot.sources.find(id);
    if (found == nullptr || *found == nullptr) {
        return std::nullopt;
    }
    const bool own_match = std::any_of(
        (*found)->filters.begin(), (*found)->filters.end(),
        [](const Filter& f) { return f.enabled && f.type_id == "tandra.filter.ambient"; });
    if (held.filtered != nullptr && !own_match) {
        if (const auto filtered = held.filtered->find(id);
            filtered != held.filtered->end() && filtered->second.group) {
            return ProgramAmbient::Picture{filtered->second.group->get(), filtered->second.width,
                                           filtered->second.height, 1};
        }
    }
    const Uuid shown = source_link_target(snapshot, id).value_or(id);
    const Shared<Source>* target = snapshot.sources.find(shown);
    if (target == nullptr || *target == nullptr) {
        return std::nullopt;
    }
    const Source& source = **target;
    const Canvas* main = main_canvas(snapshot);
    const double height = main ? std::max<uint32_t>(main->reference_height_px, 1) : 1080.0;
    const double aspect = main && main->resolution.height > 0
                              ? double(main->resolution.width) / main->resolution.height
                              : 16.0 / 9.0;
    auto of = [](const render::PictureTexture* picture,
                 float mode) -> std::optional<ProgramAmbient::Picture> {
        if (picture == nullptr || !picture->bind_group) {
            return std::nullopt;
        }
        return ProgramAmbient::Picture{picture->bind_group.get(), picture->width, picture->height,
                                       mode};
    };
    if (const std::optional<std::string> file = image_file_of(source); file && stores) {
        const auto still = stores->stills.find(*file);
        if (still != stores->stills.end() && still->second) {
            return of(still->second.get(), 0);
        }
        return std::nullopt;
    }
    if ((source.type_id == "tandra.text" || source.type_id == "tandra.timer") && held.texts) {
        const auto request = held.texts->requests.find({source.id, static_cast<uint32_t>(height)});
        if (request != held.texts->requests.end()) {
            const auto texture = held.texts->textures.find(request->second);
            if (texture != held.texts->textures.end()) {
                return of(texture->second.get(), 0);
            }
        }
        return std::nullopt;
    }
    if (source.type_id == "tandra.color" && held.fills) {
        return of(render::colour_fill_picture(*held.fills, source.id,
                                              render::colour_fill_pixels(source, aspect, height)),
                  0);
    }
    if (source.type_id == "tandra.visualizer" && held.visualizers) {
        const std::array<uint32_t, 2> size = render::visualizer_pixels(source, height);
        if (WGPUBindGroup group = render::visualizer_picture(*held.visualizers, source.id, size)) {
            return ProgramAmbient::Picture{group, size[0], size[1], 1};
        }
    }
    // An aurora or input overlay: the picture the filter phase drew of it, before its filters.
    if (stores != nullptr) {
        if (const auto drawn = stores->generated.find(shown);
            drawn != stores->generated.end() && drawn->second.group && *drawn->second.group) {
            return ProgramAmbient::Picture{drawn->second.group->get(), drawn->second.width,
                                           drawn->second.height, 1};
        }
    }
    // A camera, capture or media source: the picture its feed last delivered.
    if (stores != nullptr) {
        const auto live = stores->live.find(shown);
        if (live != stores->live.end() && live->second.picture &&
            live->second.picture->bind_group) {
            const render::LivePictureOnCard& picture = *live->second.picture;
            return ProgramAmbient::Picture{picture.bind_group.get(), picture.width, picture.height,
                                           live->second.alpha_mode == 1 ? 1.0f : 0.0f};
        }
    }
    return std::nullopt;
}

bool ProgramAmbient::waiting(const ModelState& snapshot) const {
    for (const Uuid& id : ambient_sources_wanted(snapshot)) {
        const auto found = sampled_.find(id);
        if (snapshot.sources.contains(id) && (found == sampled_.end() || !found->second.last_ms ||
                                              found->second.state->load() != idle)) {
            return true;
        }
    }
    // A scene is sampled only from a frame that draws it: waited for while on its way back.
    if (!queued_scenes_.on_card.empty()) {
        return true;
    }
    for (const Uuid& id : ambient_scenes_wanted(snapshot)) {
        const auto found = sampled_.find(id);
        if (found != sampled_.end() && found->second.state->load() != idle) {
            return true;
        }
    }
    return false;
}

bool run_program_border_reactions(
    render::BorderReactions& reactions, const ModelState& snapshot, int64_t time_ms,
    const std::function<render::MeterLevels()>& meters, const ProgramAmbient* ambient,
    const std::unordered_map<Uuid, int64_t, render::TimingIdHash>* flash_starts) {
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
        ports.ambient = [ambient, &snapshot](const std::optional<Uuid>& from, const Uuid& item) {
            return ambient->border_answer(snapshot, from, item);
        };
    }
    if (flash_starts != nullptr) {
        ports.flash_start = [flash_starts](const Uuid& layer) -> std::optional<int64_t> {
            const auto found = flash_starts->find(layer);
            return found == flash_starts->end() ? std::nullopt : std::optional(found->second);
        };
    }
    ports.flicker_running = [](uint64_t seed, int64_t elapsed_ms) {
        return still_igniting(seed, static_cast<double>(elapsed_ms));
    };
    render::run_border_reactions(reactions, rows, time_ms, ports);
    return heard || (ambient != nullptr && ambient->waiting(snapshot)) ||
           render::any_border_level_above_zero(reactions) || reactions.flicker_until > time_ms;
}

std::shared_ptr<const render::PhaseSource> ProgramFilterPhase::phase_source(
    const Shared<Source>& shared) {
    const Source& source = *shared;
    auto& kept = phase_sources_[source.id];
    if (kept.first == shared && kept.second && same_shader_texts(*kept.second, source)) {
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
        entry.motion.moves_by_itself = filter_moves_by_itself(filter);
        for (const auto& [key, fade] : filter.fades) {
            entry.motion.fades.push_back({fade.started_ms, int64_t{fade.duration_ms}});
        }
        entry.shader = render::resolve_filter_shader(filter);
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
    if (const double* size = property_if<ValueKind::float_>(source.props, "size")) {
        made->size_number = *size;
    }
    if (source.type_id == "tandra.text" || source.type_id == "tandra.timer") {
        if (const std::optional<LedSettings> look = led_settings(source.props)) {
            made->led_style = led_style_text(*look);
        }
    }
    if (render::linked_kind(source.type_id) && frame_ != nullptr) {
        made->link_target = source_link_target(frame_->snapshot, source.id);
    }
    kept = {shared, made};
    return made;
}

std::shared_ptr<const render::PhaseSource> ProgramFilterPhase::ambient_keyed(
    std::shared_ptr<const render::PhaseSource> made, const Source& source) const {
    const std::string key = frame_->ambient_key ? frame_->ambient_key(source) : std::string();
    if (key.empty()) {
        return made;
    }
    // The tint the ambient match draws with joins the key its picture is kept under.
    auto keyed = std::make_shared<render::PhaseSource>(*made);
    keyed->filters_text = keyed->filters_text.value_or("") + key;
    return keyed;
}

std::shared_ptr<const render::PhaseSource> ProgramFilterPhase::layer_cut_keyed(
    std::shared_ptr<const render::PhaseSource> made) const {
    if (!cut_by_layers_.contains(made->id)) {
        return made;
    }
    // Its result (none) is kept apart from the chain's, so a chain that runs again draws anew.
    auto keyed = std::make_shared<render::PhaseSource>(*made);
    keyed->filters_text = keyed->filters_text.value_or("") + "|cut by its layers";
    return keyed;
}

void ProgramFilterPhase::run(const Frame& frame) {
    frame_ = &frame;
    on_program_.clear();
    if (const Canvas* main = main_canvas(frame.snapshot)) {
        if (const std::optional<Uuid> scene = canvas_program_scene(frame.snapshot, main->id)) {
            for (const Uuid& id :
                 scene_sources_shown(frame.snapshot, main->id, *scene, frame.time_ms)) {
                on_program_.insert(id);
            }
        }
    }
    update_auroras(frame.snapshot);
    take_overlay_input(frame.snapshot);
    cut_by_layers_ = layer_cut_sources(frame.snapshot, frame.stores);
    render::FilterPhaseSnapshot snapshot;
    if (const Canvas* main = main_canvas(frame.snapshot)) {
        snapshot.main_canvas =
            render::PhaseCanvas{main->resolution.width, main->resolution.height,
                                std::max<uint32_t>(main->reference_height_px, 1)};
    }
    for (const auto& [id, source] : frame.snapshot.sources) {
        // Only the kinds whose layers show the phase's pictures are walked here, with the
        // pictures linked sources may show.
        if (source &&
            (render::phase_filters_kind(source->type_id) || source->type_id == "tandra.image")) {
            snapshot.sources.push_back(
                layer_cut_keyed(ambient_keyed(phase_source(source), *source)));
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
    add_slideshows(frame, snapshot);
    const render::PhaseTouches touches =
        render::run_filter_phase(state_, snapshot, *this, frame.time_ms, largest);
    render::keep_only(layer_textures_, touches.used_layer_textures);
    render::keep_only(generated_, touches.used_generated);
    render::keep_only(drawn_at_, touches.used_generated);
    std::erase_if(passed_through_,
                  [&](const Uuid& id) { return !touches.kept_results.contains(id); });
    submit();
    keep_pictures();
    keep_lookups();
    if (overlays_) {
        overlays_->mark_input_drawn();
    }
    frame_ = nullptr;
}

std::optional<render::ChainInput> ProgramFilterPhase::make_input(const render::PhaseSource& phase,
                                                                 const render::SourceStyle& style,
                                                                 render::InputKind kind,
                                                                 double reference_height,
                                                                 render::PhaseTouches& touches) {
    const Shared<Source>* found = frame_->snapshot.sources.find(phase.id);
    if (found == nullptr || *found == nullptr) {
        return std::nullopt;
    }
    const Source& source = **found;
    // An aurora has no other phase that draws it, and an LED look no other that letters it; any
    // other source without filters keeps the picture its own phase draws.
    if (kind == render::InputKind::generated && source.type_id == "tandra.aurora") {
        return aurora_input(source, phase, reference_height, touches);
    }
    if (kind == render::InputKind::input_overlay) {
        return input_overlay_input(source, touches);
    }
    if (phase.filters.empty() && !(kind == render::InputKind::text && phase.led_style)) {
        return std::nullopt;
    }
    switch (kind) {
        case render::InputKind::colour:
            return colour_input(source, phase, style, touches);
        case render::InputKind::text:
            return text_input(source, style, reference_height, touches);
        case render::InputKind::generated: {
            if (source.type_id != "tandra.visualizer") {
                return std::nullopt;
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

std::optional<render::ChainInput> ProgramFilterPhase::colour_input(const Source& source,
                                                                   const render::PhaseSource& phase,
                                                                   const render::SourceStyle& style,
                                                                   render::PhaseTouches& touches) {
    const std::optional<render::Fill> fill = render::source_fill(source.props);
    const render::ColourLayer layer{phase.id,           style.color_key, style.color_width,
                                    style.color_height, phase.colour,    phase.gradient_fill};
    return render::make_color_input(
        layer_textures_, touches.used_layer_textures, layer,
        [this](std::span<const uint8_t> pixels, uint32_t width, uint32_t height,
               const std::string& label) {
            return render::make_picture_texture(kit_.device, kit_.health, kit_.limits, kit_.binding,
                                                pixels, width, height, label);
        },
        [&fill](const std::string&, uint32_t width, uint32_t height, std::span<const uint8_t>) {
            return fill ? render::render_fill(*fill, width, height)
                        : std::vector<uint8_t>(size_t{width} * height * 4, 255);
        });
}

std::optional<render::ChainInput> ProgramFilterPhase::own_picture(const render::PhaseSource& phase,
                                                                  const render::SourceStyle& style,
                                                                  render::InputKind kind,
                                                                  double reference_height,
                                                                  render::PhaseTouches& touches) {
    const Shared<Source>* found = frame_->snapshot.sources.find(phase.id);
    if (found == nullptr || *found == nullptr) {
        return std::nullopt;
    }
    if (kind == render::InputKind::colour) {
        return colour_input(**found, phase, style, touches);
    }
    if (kind == render::InputKind::text) {
        return text_input(**found, style, reference_height, touches);
    }
    return std::nullopt;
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
    const render::TextJob job =
        render::text_style_with_reveal(text, frame_->snapshot, source,
                                       static_cast<uint32_t>(reference_height))
            .shown;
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
        const bool led = led_settings(source.props).has_value();
        // Lamps take a gradient fill's colours from the letters; they draw no outline, and the
        // board lays its own background.
        const std::optional<render::Fill> fill =
            led ? render::source_fill(source.props) : std::nullopt;
        std::vector<uint8_t> pixels;
        if (!led && !job.effects_key.empty() && text.paint_effects) {
            // The letters carry their own fill, outline and background.
            text.paint_effects(source, job, bitmap);
            pixels = *bitmap.pixels;
        } else if (fill) {
            pixels = render::render_fill(*fill, bitmap.width, bitmap.height,
                                         std::span<const uint8_t>(*bitmap.pixels));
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
        if (led) {
            // The tinted letters are only the LED board's input; the board stands for them.
            const double scale = static_cast<double>(bitmap.width) /
                                 static_cast<double>(std::max<uint32_t>(bitmap.asked.width, 1));
            std::optional<render::PictureTexture> board =
                led_lettering(source, picture, reference_height, scale, fill.has_value());
            if (!board) {
                return std::nullopt;
            }
            picture = std::move(*board);
        }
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

std::optional<render::LiveInput> ProgramFilterPhase::live_record(
    const render::PhaseSource& source) {
    if (frame_->stores == nullptr) {
        return std::nullopt;
    }
    const auto found = frame_->stores->live.find(source.id);
    if (found == frame_->stores->live.end() || !found->second.picture ||
        !found->second.picture->texture) {
        return std::nullopt;
    }
    const render::LiveRecord& record = found->second;
    return render::LiveInput{true,
                             record.generation,
                             record.picture->width,
                             record.picture->height,
                             record.alpha_mode,
                             record.auto_key};
}

std::optional<render::ChainInput> ProgramFilterPhase::aurora_input(const Source& source,
                                                                   const render::PhaseSource& phase,
                                                                   double reference_height,
                                                                   render::PhaseTouches& touches) {
    if (kit_.aurora == nullptr) {
        return std::nullopt;
    }
    const chat_overlay::AuroraSettings settings = chat_overlay::read_aurora_settings(source.props);
    std::optional<std::array<double, 2>> own_size;
    if (settings.size) {
        own_size = std::array<double, 2>{settings.size->first, settings.size->second};
    }
    const Canvas* main = main_canvas(frame_->snapshot);
    const double aspect = main != nullptr && main->resolution.height > 0
                              ? double(main->resolution.width) / main->resolution.height
                              : 16.0 / 9.0;
    const uint32_t largest = std::max(
        render::largest_texture_side(kit_.device.limits().maxTextureDimension2D, kit_.limits), 1u);
    const render::PictureSize size =
        render::aurora_size(own_size, reference_height, aspect, !phase.filters.empty(), largest);
    const std::array<chat_overlay::AuroraParams, 2> blocks =
        chat_overlay::aurora_param_blocks(auroras_, source.id, settings, size.width, size.height);
    const auto drawn = drawn_at_.find(source.id);
    const bool shown = render::generated_shown(
        on_program_.contains(source.id),
        drawn == drawn_at_.end() ? std::nullopt : std::optional(drawn->second), frame_->time_ms);
    const auto kept = generated_.find(source.id);
    const bool redraw = render::generated_needs_redraw(
        kept == generated_.end() ? std::nullopt : std::optional(kept->second.drawn), size,
        render::parameter_block_hash(blocks[0]), render::parameter_block_hash(blocks[1]), shown);
    const render::GeneratedKit kit{kit_.passes.params, kit_.passes.tex, kit_.passes.sampler};
    const render::GeneratedKind kind{"aurora", "aurora params", aurora_prefix, kit_.aurora};
    Result<render::ChainInput> input = render::make_generated_input(
        kit_.device, redraw ? encoder() : nullptr, generated_, touches.used_generated, source.id,
        kit, kind, size, blocks[0], blocks[1], shown);
    if (!input) {
        failures_.push_back(input.error().message);
        return std::nullopt;
    }
    return std::move(*input);
}

void ProgramFilterPhase::note_drawn(std::span<const Uuid> sources, int64_t time_ms) {
    for (const Uuid& id : sources) {
        if (generated_.contains(id)) {
            drawn_at_.insert_or_assign(id, time_ms);
        }
    }
}

void ProgramFilterPhase::take_overlay_input(const ModelState& snapshot) {
    if (!overlays_) {
        const bool any =
            std::any_of(snapshot.sources.begin(), snapshot.sources.end(), [](const auto& entry) {
                return entry.second && entry.second->type_id == render::input_overlay_type_id;
            });
        if (!any) {
            return;
        }
        overlays_ = render::live_input_overlays();
    }
    overlays_->sync(snapshot, frame_->time_ms, monotonic_ms());
    overlay_input_ = overlays_->input_state_for_frame();
}

std::optional<render::ChainInput> ProgramFilterPhase::input_overlay_input(
    const Source& source, render::PhaseTouches& touches) {
    if (kit_.input_overlay == nullptr || !overlays_ || frame_->stores == nullptr) {
        return std::nullopt;
    }
    const auto& stills = frame_->stores->stills;
    const auto atlas_of = [&stills](const std::string& path) -> const render::PictureTexture* {
        const auto found = stills.find(path);
        return found == stills.end() || !found->second || !found->second->bind_group
                   ? nullptr
                   : found->second.get();
    };
    const int64_t now = monotonic_ms();
    const render::OverlayLookups lookups{
        [&](const std::string& path) { return overlays_->layout(path, now); },
        [&](const std::string& path) -> std::optional<render::PictureSize> {
            const render::PictureTexture* atlas = atlas_of(path);
            return atlas == nullptr
                       ? std::nullopt
                       : std::optional(render::PictureSize{atlas->width, atlas->height});
        }};
    const uint32_t largest = std::max(
        render::largest_texture_side(kit_.device.limits().maxTextureDimension2D, kit_.limits), 1u);
    const std::optional<render::OverlayInputPlan> plan =
        render::plan_input_overlay(source.props, lookups, overlay_input_, largest);
    if (!plan) {
        return std::nullopt;
    }
    const render::OverlayKit kit{kit_.input_overlay, kit_.binding.layout, kit_.binding.sampler};
    Result<render::ChainInput> input = render::draw_input_overlay(
        kit_.device, [this] { return encoder(); }, generated_, touches.used_generated, source.id,
        kit, *plan, atlas_of(plan->atlas_path)->bind_group.get());
    if (!input) {
        failures_.push_back(input.error().message);
        return std::nullopt;
    }
    return std::move(*input);
}

void ProgramFilterPhase::update_auroras(const ModelState& snapshot) {
    std::vector<const Source*> sources;
    for (const auto& [id, source] : snapshot.sources) {
        if (source && chat_overlay::is_aurora(*source)) {
            sources.push_back(source.get());
        }
    }
    if (sources.empty() && auroras_.clocks.empty() && auroras_.colours.empty()) {
        return;
    }
    // The sources an aurora follows lend it the colours last sampled of them.
    chat_overlay::AuroraFrame frame;
    for (const Source* aurora : sources) {
        std::vector<Uuid> followed = chat_overlay::read_follow_list(aurora->props);
        for (const Uuid& id : followed) {
            const std::optional<render::AmbientGrid>* grid =
                frame_->ambient != nullptr ? frame_->ambient->grid(id) : nullptr;
            if (grid == nullptr || !*grid || frame.sampled.contains(id)) {
                continue;
            }
            chat_overlay::SampledSource sampled;
            sampled.grid.assign((*grid)->begin(), (*grid)->end());
            const Shared<Source>* source = snapshot.sources.find(id);
            sampled.live =
                source != nullptr && *source != nullptr && source_kind_is_live((*source)->type_id);
            frame.sampled.emplace(id, std::move(sampled));
        }
        frame.followed.emplace(aurora->id, std::move(followed));
    }
    if (const Canvas* main = main_canvas(snapshot);
        main != nullptr && main->resolution.height > 0) {
        frame.main_canvas = std::pair{main->resolution.width, main->resolution.height};
        frame.aspect = double(main->resolution.width) / main->resolution.height;
    }
    if (frame_->ambient != nullptr) {
        const ProgramAmbient& ambient = *frame_->ambient;
        render::add_program_facts(
            frame, snapshot, ambient.placements(),
            {[&ambient](const Uuid& node) { return ambient.motion(node); },
             [](const Uuid& aurora) { return visualizer::visualizer_registry().reading(aurora); }});
    }
    chat_overlay::update_aurora_state(auroras_, sources, frame,
                                      static_cast<uint64_t>(std::max<int64_t>(frame_->time_ms, 0)));
}

std::optional<render::PictureTexture> ProgramFilterPhase::led_lettering(
    const Source& source, const render::PictureTexture& tinted, double reference_height,
    double scale, bool own_colours) {
    const std::optional<LedSettings> look = led_settings(source.props);
    if (!look || kit_.lamps == nullptr || !tinted.bind_group) {
        return std::nullopt;
    }
    const render::TextSpec spec =
        render::text_style_for_source(source, reference_height, frame_->time_ms);
    const render::AutoPitchKey font{spec.family, spec.weight, spec.size_tenths, spec.gdi_sizing};
    const float pitch =
        static_cast<float>(render::led_lamp_pitch(*look, font, reference_height) * scale);
    Rgba lamp = color_property(source.props, "color").value_or(Rgba{1, 1, 1, 1});
    const std::optional<render::TextEffects> effects =
        render::text_effects(source.props, reference_height);
    const std::optional<std::array<uint8_t, 4>> background =
        effects ? effects->background : std::nullopt;
    const render::LedText params = render::led_pass_params(*look, tinted.width, tinted.height,
                                                           pitch, lamp, background, own_colours);
    const render::PassOutput board = render::led_text_pass(
        *kit_.lamps, encoder(), tinted.bind_group.get(), tinted.width, tinted.height, params);
    if (!board.texture || !board.texture->view) {
        return std::nullopt;
    }
    auto group = render::create_texture_group(kit_.device, kit_.binding.layout,
                                              board.texture->view.get(), kit_.binding.sampler);
    if (!group) {
        failures_.push_back(group.error().message);
        return std::nullopt;
    }
    render::PictureTexture out;
    out.width = tinted.width;
    out.height = tinted.height;
    out.texture = board.texture;
    out.bind_group = std::move(*group);
    return out;
}

std::optional<render::FilterPhaseServices::Stored> ProgramFilterPhase::stored_picture(
    const std::string& path) {
    if (frame_->stores == nullptr) {
        return std::nullopt;
    }
    const auto still = frame_->stores->stills.find(path);
    if (still == frame_->stores->stills.end() || !still->second) {
        return std::nullopt;
    }
    Stored stored{still->second->width, still->second->height, std::nullopt};
    if (frame_->picture_auto_keys != nullptr) {
        if (const auto key = frame_->picture_auto_keys->find(path);
            key != frame_->picture_auto_keys->end()) {
            stored.auto_key = key->second;
        }
    }
    return stored;
}

std::optional<std::string> ProgramFilterPhase::picked_file(const render::PhaseSource& source) {
    const Shared<Source>* found = frame_->snapshot.sources.find(source.id);
    return found != nullptr && *found != nullptr ? image_file_of(**found) : std::nullopt;
}

std::optional<render::FilterPhaseServices::Generated> ProgramFilterPhase::generated_texture(
    const render::PhaseSource& phase, const render::PhaseTouches& touches) {
    if (phase.type_id == "tandra.visualizer") {
        const Shared<Source>* found = frame_->snapshot.sources.find(phase.id);
        if (found == nullptr || *found == nullptr) {
            return std::nullopt;
        }
        const Canvas* main = main_canvas(frame_->snapshot);
        const double height = main ? std::max<uint32_t>(main->reference_height_px, 1) : 1080.0;
        const std::array<uint32_t, 2> size = render::visualizer_pixels(**found, height);
        const auto held = frame_->visualizers.pictures.find({phase.id, size});
        if (held == frame_->visualizers.pictures.end() || !held->second.texture.target) {
            return std::nullopt;
        }
        return Generated{
            size[0], size[1],
            render::generated_key("visualizer:", {size[0], size[1]}, held->second.fingerprint)};
    }
    // A picture the walk did not draw this tick is stale: it goes at the end of the phase.
    const auto drawn = generated_.find(phase.id);
    if (!touches.used_generated.contains(phase.id) || drawn == generated_.end() ||
        !drawn->second.target) {
        return std::nullopt;
    }
    const render::GeneratedEntry& entry = drawn->second.drawn;
    if (phase.type_id == render::input_overlay_type_id) {
        return Generated{entry.size.width, entry.size.height,
                         fmt::format("{}{:x}", input_overlay_prefix, entry.current_hash)};
    }
    return Generated{entry.size.width, entry.size.height,
                     render::generated_key(aurora_prefix, entry.size, entry.current_hash)};
}

render::FilterPhaseServices::ChainRun ProgramFilterPhase::run_linked_chain(
    const render::PhaseSource& source, const render::ChainInput& input, uint64_t seed) {
    return run_chain(source, input, seed, false);
}

std::optional<render::SizedPicture> ProgramFilterPhase::resolve(
    const render::ChainInput& input) const {
    if (input.picture == render::InputPicture::live) {
        if (frame_->stores == nullptr) {
            return std::nullopt;
        }
        const auto found = frame_->stores->live.find(input.source);
        if (found == frame_->stores->live.end() || !found->second.picture ||
            !found->second.picture->texture) {
            return std::nullopt;
        }
        return render::SizedPicture{found->second.picture->texture, input.width, input.height};
    }
    if (input.picture == render::InputPicture::filter_result) {
        const auto found = state_.filter_results.find(input.source);
        if (found == state_.filter_results.end() || !found->second.output) {
            return std::nullopt;
        }
        return render::SizedPicture{found->second.output->picture, found->second.output->width,
                                    found->second.output->height};
    }
    if (input.picture == render::InputPicture::picture) {
        if (frame_->stores == nullptr) {
            return std::nullopt;
        }
        const auto still = frame_->stores->stills.find(input.path);
        if (still == frame_->stores->stills.end() || !still->second) {
            return std::nullopt;
        }
        return render::SizedPicture{still->second->texture, input.width, input.height};
    }
    if (input.picture == render::InputPicture::layer) {
        const auto found = layer_textures_.find(input.source);
        if (found == layer_textures_.end() || !found->second.picture.texture) {
            return std::nullopt;
        }
        return render::SizedPicture{found->second.picture.texture, input.width, input.height};
    }
    if (input.picture == render::InputPicture::generated) {
        if (const DrawnNeonSign* sign = sign_of(input.source);
            sign != nullptr && input.key.starts_with(neon_sign_prefix)) {
            return render::SizedPicture{sign->picture, sign->width, sign->height};
        }
        if (input.key.starts_with(aurora_prefix) || input.key.starts_with(input_overlay_prefix)) {
            const auto aurora = generated_.find(input.source);
            if (aurora == generated_.end() || !aurora->second.target) {
                return std::nullopt;
            }
            return render::SizedPicture{aurora->second.target, input.width, input.height};
        }
        const auto held =
            frame_->visualizers.pictures.find({input.source, {input.width, input.height}});
        if (held == frame_->visualizers.pictures.end()) {
            return std::nullopt;
        }
        return render::SizedPicture{held->second.texture.target, input.width, input.height};
    }
    return std::nullopt;
}

const DrawnNeonSign* ProgramFilterPhase::sign_of(const Uuid& source) const {
    if (frame_ == nullptr || frame_->neon_signs == nullptr) {
        return nullptr;
    }
    const DrawnNeonSign* sign = frame_->neon_signs->drawn(source);
    return sign != nullptr && sign->picture ? sign : nullptr;
}

std::optional<render::ChainInput> ProgramFilterPhase::neon_sign(const render::PhaseSource& source) {
    // Picture signs reach their filters through the layer's own picture, which the sign replaces.
    if (render::input_kind(source.type_id, source.live_kind) != render::InputKind::text) {
        return std::nullopt;
    }
    const DrawnNeonSign* sign = sign_of(source.id);
    if (sign == nullptr) {
        return std::nullopt;
    }
    render::ChainInput input;
    input.picture = render::InputPicture::generated;
    input.source = source.id;
    input.key =
        render::generated_key(neon_sign_prefix, {sign->width, sign->height}, sign->frame_hash);
    input.width = sign->width;
    input.height = sign->height;
    input.alpha_mode = 1;  // the sign's passes write premultiplied light
    return input;
}

const render::FilteredLayerPicture* ProgramFilterPhase::filtered_sign(const Uuid& source) const {
    const auto result = state_.filter_results.find(source);
    const auto picture = pictures_.find(source);
    if (result == state_.filter_results.end() || picture == pictures_.end() ||
        result->second.input.picture != render::InputPicture::generated ||
        !result->second.input.key.starts_with(neon_sign_prefix)) {
        return nullptr;
    }
    return &picture->second;
}

render::FilterPhaseServices::ChainRun ProgramFilterPhase::run_chain(
    const render::PhaseSource& source, const render::ChainInput& input, uint64_t seed,
    bool /*outer_effect*/) {
    std::optional<bool> passed;
    ChainRun run = timed_chain(source, [&] { return run_filters(source, input, seed, passed); });
    if (passed == true) {
        passed_through_.insert(source.id);
    } else if (passed == false) {
        passed_through_.erase(source.id);
    }
    return run;
}

render::FilterPhaseServices::ChainRun ProgramFilterPhase::run_slide_chain(
    const render::PhaseSource& source, const render::ChainInput& input, uint64_t seed) {
    std::optional<bool> passed;
    return timed_chain(source, [&] { return run_filters(source, input, seed, passed); });
}

render::FilterPhaseServices::ChainRun ProgramFilterPhase::timed_chain(
    const render::PhaseSource& source, const std::function<ChainRun()>& chain) {
    const render::StatsClock::time_point start = render::StatsClock::now();
    ChainRun run = chain();
    if (!encoder_) {
        return run;  // it drew nothing
    }
    submit();
    const Shared<Source>* own = frame_->snapshot.sources.find(source.id);
    if (frame_->stats != nullptr && own != nullptr && *own != nullptr) {
        render::add_labelled_time(*frame_->stats, phase_label, (*own)->name.text(), start);
    }
    return run;
}

std::optional<std::string> ProgramFilterPhase::slide_in_use(const Uuid& slideshow) {
    const auto found = slides_in_use_.find(slideshow);
    return found != slides_in_use_.end() ? std::optional(found->second) : std::nullopt;
}

render::FilterPhaseServices::ChainRun ProgramFilterPhase::run_filters(
    const render::PhaseSource& source, const render::ChainInput& input, uint64_t seed,
    std::optional<bool>& passed) {
    ChainRun run;
    if (cut_by_layers_.contains(source.id)) {
        return run;  // its layers cut their own picture
    }
    const auto filters = frame_->filters.find(source.id);
    const std::optional<render::SizedPicture> picture = resolve(input);
    if (!picture) {
        return run;
    }
    passed = filters == frame_->filters.end();
    if (*passed) {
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

bool ProgramFilterPhase::shows_own_input(const Uuid& id, const render::ChainInput& input) const {
    // Only a source without filters: a chain that failed never puts its input on air.
    const auto made = phase_sources_.find(id);
    if (made == phase_sources_.end() || !made->second.second ||
        !made->second.second->filters.empty()) {
        return false;
    }
    return (input.picture == render::InputPicture::generated &&
            (input.key.starts_with(aurora_prefix) ||
             input.key.starts_with(input_overlay_prefix))) ||
           (input.picture == render::InputPicture::layer && made->second.second->led_style);
}

void ProgramFilterPhase::add_slideshows(const Frame& frame, render::FilterPhaseSnapshot& snapshot) {
    render::PictureSources shows;
    shows.slideshow = [&](const Source& source) {
        return render::slideshow_at_time(source, frame.time_ms);
    };
    shows.in_store = [&](const std::string& path) { return stored_picture(path).has_value(); };
    slides_in_use_ =
        frame.slideshow_last_shown != nullptr
            ? render::slideshow_pictures_in_use(frame.snapshot, shows, *frame.slideshow_last_shown)
            : std::map<Uuid, std::string>{};
    for (const auto& [id, source] : frame.snapshot.sources) {
        if (!source || source->type_id != render::slideshow_type) {
            continue;
        }
        const std::shared_ptr<const render::SlideshowPlan> plan = render::shown_slideshow(*source);
        if (!plan) {
            continue;
        }
        const render::SlideshowFrame at = render::slideshow_frame(*plan, frame.time_ms);
        auto placed =
            std::make_shared<render::PhaseSource>(*ambient_keyed(phase_source(source), *source));
        placed->slideshow = render::SlidePosition{at.current, at.next, at.blend};
        snapshot.sources.push_back(std::move(placed));
    }
}

void ProgramFilterPhase::keep_pictures() {
    std::vector<render::SlideOutput> slides;
    for (const auto& [slide, result] : state_.slide_results) {
        if (result.output) {
            slides.push_back({{slide.source, slide.path},
                              result.output->picture,
                              result.output->width,
                              result.output->height});
        }
    }
    slides_ = render::bind_slide_pictures(kit_.device, kit_.binding, slides, slides_, failures_);
    render::FilteredLayerPictures kept;
    for (const auto& [id, result] : state_.filter_results) {
        std::optional<render::ChainOutput> output = result.output;
        uint32_t alpha = passed_through_.contains(id) ? result.input.alpha_mode : 1;
        if (!output && shows_own_input(id, result.input)) {
            if (const std::optional<render::SizedPicture> own = resolve(result.input)) {
                output = render::ChainOutput{own->picture, own->width, own->height};
                alpha = result.input.alpha_mode;
            }
        }
        if (!output || !output->picture) {
            continue;
        }
        // A picture already bound keeps its group.
        if (const auto old = pictures_.find(id);
            old != pictures_.end() && old->second.picture == output->picture) {
            kept.emplace(id, old->second);
            kept[id].alpha_mode = alpha;
            continue;
        }
        auto group = render::create_texture_group(
            kit_.device, kit_.binding.layout, output->picture->view.get(), kit_.binding.sampler);
        if (!group) {
            failures_.push_back(group.error().message);
            continue;
        }
        // A chain that gave its filters room padded its picture: the layer grows by that much.
        const Shared<Source>* source = frame_->snapshot.sources.find(id);
        const uint32_t border =
            source != nullptr && *source != nullptr && !passed_through_.contains(id)
                ? border_inside(**source, output->width, output->height)
                : 0;
        kept.emplace(id, render::FilteredLayerPicture{
                             std::make_shared<const gpu::Owned<WGPUBindGroup>>(std::move(*group)),
                             output->width, output->height, output->picture, alpha, border});
    }
    pictures_ = std::move(kept);
}

void ProgramFilterPhase::keep_lookups() {
    render::GeneratedLookups lookups;
    for (const auto& [id, drawn] : generated_) {
        if (drawn.group && *drawn.group) {
            lookups.emplace(id, render::GeneratedLookup{drawn.group, drawn.drawn.size.width,
                                                        drawn.drawn.size.height});
        }
    }
    const Canvas* main = main_canvas(frame_->snapshot);
    const double height = main ? std::max<uint32_t>(main->reference_height_px, 1) : 1080.0;
    for (const auto& [id, source] : frame_->snapshot.sources) {
        if (!source) {
            continue;
        }
        if (const DrawnNeonSign* sign = sign_of(id); sign != nullptr && sign->group) {
            lookups.insert_or_assign(
                id, render::GeneratedLookup{sign->group, sign->width, sign->height});
        } else if (source->type_id == "tandra.visualizer") {
            const std::array<uint32_t, 2> size = render::visualizer_pixels(*source, height);
            const auto held = frame_->visualizers.pictures.find({id, size});
            if (held != frame_->visualizers.pictures.end() && held->second.texture.group) {
                lookups.insert_or_assign(
                    id, render::GeneratedLookup{held->second.texture.group, size[0], size[1]});
            }
        }
    }
    lookups_ = std::move(lookups);
}

ProgramShaderEffects::ProgramShaderEffects(render::PassRenderer& passes,
                                           render::LayerFilterCaches& caches, gpu::Device& device,
                                           WGPUPipelineLayout layout)
    : runner{passes,
             nullptr,
             caches,
             pipelines,
             render::gpu_effect_compiler(device, layout),
             render::resolve_filter_effect,
             0} {}

}  // namespace tandra::clock
