#include "ffi/clock/gpu/program_filters.h"

#include <map>
#include <string>
#include <utility>
#include <variant>

#include "ffi/clock/gpu/program_phases.h"
#include "json/record_io.h"
#include "render/layer_filters/filter_handling.h"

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
