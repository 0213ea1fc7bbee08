#include "model/edit/layers/layer_edit_plans.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/unicode.h"
#include "model/audio/audio_filter_params.h"
#include "model/commands/command_error.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/state/model_queries.h"
#include "model/records/values/new_id.h"

namespace tandra {

namespace {

constexpr double max_crop = 4294967295.0;

// `base`, then "base 2", "base 3", ... : the first that `taken` lets through. Ends because only
// finitely many names can be taken.
template <typename Taken>
std::string first_free_name(std::string_view base, Taken taken) {
    std::string candidate(base);
    for (uint64_t n = 2; taken(candidate); ++n) {
        candidate = std::string(base) + " " + std::to_string(n);
    }
    return candidate;
}

// The bus keeps filter names unique within a chain trimmed and without regard to letter case, so
// copies are named by that rule or their set_filters_raw would be refused.
std::string free_filter_name(std::span<const std::string> existing, std::string_view base) {
    std::vector<std::string> keys;
    keys.reserve(existing.size());
    for (const std::string& name : existing) {
        keys.push_back(to_lower(trim_white_space(name)));
    }
    return first_free_name(base, [&](const std::string& candidate) {
        return std::ranges::find(keys, to_lower(trim_white_space(candidate))) != keys.end();
    });
}

bool usable_size(std::array<double, 2> size) {
    return std::isfinite(size[0]) && std::isfinite(size[1]) && size[0] >= 1 && size[1] >= 1;
}

uint64_t scaled_edge(uint32_t edge, double factor) {
    const double x = std::round(static_cast<double>(edge) * factor);
    if (!(x > 0)) {
        return 0;
    }
    return x >= max_crop ? static_cast<uint64_t>(max_crop) : static_cast<uint64_t>(x);
}

// The new size in whole pixels, at least 1; beyond any sum of two crop edges it no longer matters.
uint64_t whole_pixels(double size) {
    const double x = std::round(size);
    return x >= 2 * max_crop ? static_cast<uint64_t>(2 * max_crop) + 1
                             : std::max<uint64_t>(1, static_cast<uint64_t>(x));
}

// Takes pixels from `second`, then `first`, until the two leave at least one of `limit`: what a
// step of one pixel at a time would reach, in one step.
void leave_a_pixel(uint64_t& first, uint64_t& second, uint64_t limit) {
    const uint64_t sum = first + second;
    if (sum < limit || sum == 0) {
        return;
    }
    uint64_t excess = sum - (limit - 1);
    const uint64_t from_second = std::min(second, excess);
    second -= from_second;
    excess -= from_second;
    first -= excess;
}

void rescale_crop(CropPx& crop, double sx, double sy, uint64_t w, uint64_t h) {
    uint64_t left = scaled_edge(crop.left, sx);
    uint64_t right = scaled_edge(crop.right, sx);
    uint64_t top = scaled_edge(crop.top, sy);
    uint64_t bottom = scaled_edge(crop.bottom, sy);
    leave_a_pixel(left, right, w);
    leave_a_pixel(top, bottom, h);
    crop = CropPx{.left = static_cast<uint32_t>(left),
                  .top = static_cast<uint32_t>(top),
                  .right = static_cast<uint32_t>(right),
                  .bottom = static_cast<uint32_t>(bottom)};
}

bool same_crops(const Item& a, const Item& b) {
    return a.crop == b.crop &&
           std::ranges::equal(a.framings, b.framings,
                              [](const Framing& x, const Framing& y) { return x.crop == y.crop; });
}

bool is_audio_filter(const Filter& filter) {
    return audio_filter_params(filter).has_value();
}

bool audio_only(const Source& source) {
    return source.type_id.size() > 11 && source.type_id.starts_with("tandra.audio_");
}

std::optional<Uuid> content_node(const ItemContent& content) {
    if (const auto* source = std::get_if<item_contents::Source>(&content)) {
        return source->source;
    }
    if (const auto* scene = std::get_if<item_contents::Scene>(&content)) {
        return scene->scene;
    }
    return std::nullopt;
}

// Appends copies of `filters` that the target can take to its chain, and the one set_filters_raw
// when that changes it.
void carry_filters(const ModelState& state, std::span<const Filter> filters, const Uuid& target,
                   LayerEditPlan& plan) {
    const std::vector<Filter>* current = filters_of(state, target);
    if (current == nullptr) {
        return;
    }
    const Shared<Source>* source = state.sources.find(target);
    std::vector<Filter> chain = *current;
    std::vector<std::string> names;
    for (const Filter& filter : chain) {
        names.push_back(filter.name);
    }
    AddedFilters added{.target = target, .names = {}};
    for (const Filter& filter : filters) {
        const bool audio = is_audio_filter(filter);
        if (!audio && source != nullptr && audio_only(**source)) {
            plan.skipped.push_back({target, filter.name, std::string(needs_a_picture)});
            continue;
        }
        if (audio && (source == nullptr || !(*source)->audio)) {
            plan.skipped.push_back({target, filter.name, std::string(needs_sound)});
            continue;
        }
        Filter copy{.id = new_id(),
                    .name = free_filter_name(names, filter.name),
                    .type_id = filter.type_id,
                    .enabled = filter.enabled,
                    .props = filter.props,
                    .fades = {}};
        names.push_back(copy.name);
        added.names.push_back(copy.name);
        chain.push_back(std::move(copy));
    }
    if (chain != *current) {
        plan.commands.emplace_back(
            commands::SetFiltersRaw{.owner = target, .filters = std::move(chain)});
    }
    plan.added.push_back(std::move(added));
}

// The old source's name with " (replaced)", then " (replaced 2)" and so on: the first valid name
// no source or scene holds. Each candidate is longer than the one before, so once one is too
// long for a name none can fit, and the old source keeps its name.
std::optional<Name> replaced_name(const ModelState& state, std::string_view old_name) {
    const std::string base(old_name);
    for (uint64_t n = 1;; ++n) {
        const std::string text =
            n == 1 ? base + " (replaced)" : base + " (replaced " + std::to_string(n) + ")";
        auto name = parse_name(text);
        if (!name) {
            return std::nullopt;
        }
        if (!resolve_ref_by_name(state, namespaces::Inputs{}, name_key(*name))) {
            return *name;
        }
    }
}

// Nothing but the layer itself and its linked copy shows the source.
bool shown_only_by(const ModelState& state, const Uuid& source, const Item& item) {
    return std::ranges::all_of(source_placements(state, source), [&](const LocatedItem& placed) {
        return placed.item.id == item.id || placed.item.id == item.linked_item;
    });
}

}  // namespace

std::string unique_name(std::span<const std::string> existing, std::string_view base) {
    return first_free_name(base, [&](const std::string& candidate) {
        return std::ranges::find(existing, candidate) != existing.end();
    });
}

void rescale_crops(Item& item, std::array<double, 2> old_size, std::array<double, 2> new_size) {
    if (!usable_size(old_size) || !usable_size(new_size)) {
        return;
    }
    const double sx = new_size[0] / old_size[0];
    const double sy = new_size[1] / old_size[1];
    const uint64_t w = whole_pixels(new_size[0]);
    const uint64_t h = whole_pixels(new_size[1]);
    if (!std::holds_alternative<FullCanvas>(item.placement)) {
        rescale_crop(item.crop, sx, sy, w, h);
    }
    for (Framing& framing : item.framings) {
        rescale_crop(framing.crop, sx, sy, w, h);
    }
}

void rescale_item_crops(Item& item, const Sizes& sizes) {
    rescale_crops(item, sizes.old_size, sizes.new_size);
}

LayerEditPlan plan_paste_filters(const ModelState& state, const Uuid& from,
                                 std::span<const Uuid> layers) {
    LayerEditPlan plan;
    const std::vector<Filter>* filters = filters_of(state, from);
    if (filters == nullptr) {
        return plan;
    }
    std::vector<Uuid> handled;
    for (const Uuid& layer : layers) {
        const auto found = scene_item_lookup(state, layer);
        const std::optional<Uuid> target = found ? content_node(found->item.content) : std::nullopt;
        if (!target || *target == from) {
            plan.not_handled.push_back(layer);
            continue;
        }
        if (std::ranges::find(handled, *target) != handled.end() ||
            filters_of(state, *target) == nullptr) {
            continue;
        }
        handled.push_back(*target);
        carry_filters(state, *filters, *target, plan);
    }
    return plan;
}

std::expected<LayerEditPlan, ReplaceSourceError> plan_swap_item_source(
    const ModelState& state, const Uuid& item, const Uuid& source,
    const std::optional<Sizes>& sizes) {
    const auto found = scene_item_lookup(state, item);
    if (!found) {
        return std::unexpected(replace_source_errors::NoLayer{item});
    }
    if (std::holds_alternative<item_contents::Divider>(found->item.content)) {
        return std::unexpected(replace_source_errors::Divider{});
    }
    const Shared<Source>* new_source = state.sources.find(source);
    if (new_source == nullptr) {
        return std::unexpected(replace_source_errors::NoSource{source});
    }
    const std::optional<Uuid> old_node = content_node(found->item.content);
    if (old_node == source) {
        return std::unexpected(replace_source_errors::AlreadyShown{});
    }
    if ((*new_source)->owner) {
        return std::unexpected(replace_source_errors::LibraryItem{});
    }

    std::optional<Sizes> rescaled;
    if (sizes && usable_size(sizes->old_size) && usable_size(sizes->new_size) &&
        sizes->old_size != sizes->new_size) {
        Item copy = found->item;
        rescale_item_crops(copy, *sizes);
        if (!same_crops(copy, found->item)) {
            rescaled = sizes;
        }
    }
    LayerEditPlan plan;
    plan.commands.emplace_back(commands::ReplaceItemSource{
        .item = item, .source = source, .sizes = rescaled, .was_named = std::nullopt});
    if (const std::vector<Filter>* old_filters =
            old_node ? filters_of(state, *old_node) : nullptr) {
        carry_filters(state, *old_filters, source, plan);
    }
    return plan;
}

std::expected<LayerEditPlan, ReplaceSourceError> plan_replace_source(
    const ModelState& state, const Uuid& item, const commands::CreateSource& definition,
    const std::optional<Sizes>& sizes) {
    LayerEditPlan plan;
    commands::CreateSource created = definition;
    const auto found = scene_item_lookup(state, item);
    const auto* shown = found ? std::get_if<item_contents::Source>(&found->item.content) : nullptr;
    const Shared<Source>* old = shown != nullptr ? state.sources.find(shown->source) : nullptr;
    if (old != nullptr && shown_only_by(state, shown->source, found->item)) {
        // The old source steps aside and the new one takes its name, so whatever found the
        // layer's picture by that name still does.
        if (auto name = replaced_name(state, (*old)->name.text())) {
            plan.commands.emplace_back(
                commands::Rename{.id = shown->source, .name = std::string(name->text())});
            created.name = std::string((*old)->name.text());
        }
    }
    plan.commands.emplace_back(created);

    ModelState trial = state;
    if (auto applied = apply_command_list(trial, "Replace source", plan.commands, false);
        !applied) {
        return std::unexpected(
            replace_source_errors::Refused{command_error_text(applied.error().error)});
    }
    LayerEditPlan swap = TRY(plan_swap_item_source(trial, item, definition.id, sizes));
    std::ranges::move(swap.commands, std::back_inserter(plan.commands));
    plan.added = std::move(swap.added);
    plan.skipped = std::move(swap.skipped);
    return plan;
}

}  // namespace tandra
