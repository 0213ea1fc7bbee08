#pragma once
// Plans for layer edits that take several commands: pasting a node's filters onto other layers,
// pointing a layer at another source (its filters carried along) and replacing a layer's source
// with a new one. A planner reads one snapshot and changes nothing: it answers the commands to
// submit as one transaction and a report of what it did and left out. The bus checks every
// command again when the transaction is applied. (A node's filter list is `filters_of`.)

#include <array>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "model/commands/command.h"
#include "model/records/layers/item.h"
#include "model/state/model_state.h"
#include "model/edit/layers/replace_source_error.h"

namespace tandra {

// Skip reasons, as the front end shows them.
inline constexpr std::string_view needs_sound = "needs sound";
inline constexpr std::string_view needs_a_picture = "needs a picture";

// A filter of the copied node that the target cannot take.
struct SkippedFilter {
    Uuid target;
    std::string filter;  // the filter's name
    std::string reason;
    friend bool operator==(const SkippedFilter&, const SkippedFilter&) = default;
};

// The names the copies got on one target.
struct AddedFilters {
    Uuid target;
    std::vector<std::string> names;
    friend bool operator==(const AddedFilters&, const AddedFilters&) = default;
};

struct LayerEditPlan {
    std::vector<Command> commands;
    std::vector<AddedFilters> added;
    std::vector<SkippedFilter> skipped;
    std::vector<Uuid> not_handled;  // layer ids
};

// `base` when no existing name is exactly it, else the first free of "base 2", "base 3", ...
std::string unique_name(std::span<const std::string> existing, std::string_view base);

// Scales the layer's crops from content of `old_size` to `new_size` (width, height), keeping at
// least one pixel in each direction; the main crop of a layer that fills the canvas stays. Sizes
// that are not finite or below 1 change nothing.
void rescale_crops(Item& item, std::array<double, 2> old_size, std::array<double, 2> new_size);
void rescale_item_crops(Item& item, const Sizes& sizes);

// Copies of `from`'s filters onto the content of each layer, each target once. Empty when `from`
// is neither a source nor a scene.
LayerEditPlan plan_paste_filters(const ModelState& state, const Uuid& from,
                                 std::span<const Uuid> layers);

// Points the layer at another existing source and carries the old content's filters over.
std::expected<LayerEditPlan, ReplaceSourceError> plan_swap_item_source(
    const ModelState& state, const Uuid& item, const Uuid& source,
    const std::optional<Sizes>& sizes);

// "Replace source": renames the old source out of the way when nothing else shows it, creates the
// new source (under the old source's name when that was freed, else under its own) and swaps the
// layer onto it.
std::expected<LayerEditPlan, ReplaceSourceError> plan_replace_source(
    const ModelState& state, const Uuid& item, const commands::CreateSource& definition,
    const std::optional<Sizes>& sizes);

}  // namespace tandra
