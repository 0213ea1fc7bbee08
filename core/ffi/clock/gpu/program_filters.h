#pragma once
// What the program's frames draw each source's filters with: the table of the sources' filters
// for the frame (their single passes, or the layer filter chain for filters of more than one
// pass), and the unfiltered picture and source of each picture layer the filters run over.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/state/model_state.h"
#include "render/filter_chain/filtered_pictures.h"
#include "render/filter_chain/linked_filter_chain.h"
#include "render/frame_pass/frame_phases.h"
#include "render/picture_store/picture_stores.h"

namespace tandra::clock {

// The filters of every source with an enabled filter that draws a pass.
render::SourceFilterTable source_filter_table(
    const ModelState& state, int64_t time_ms,
    const std::function<std::optional<render::FilterParams>(const Filter&, int64_t)>& pass_of);

// A source whose enabled filters include one the layer filter chain draws in more than one pass
// (a freeze, a mask, a shape, a hiding filter): all its enabled filters, run by the chain
// `chain_of` makes of them; none for any other source.
std::optional<render::SourceFilters> layer_chain_filters(
    const Source& source,
    const std::function<render::GeneralFilterChain(std::vector<Filter>)>& chain_of);

// Every layer of the laid-out scenes that shows a picture source whose still is held gets that
// still as its unfiltered picture, with the source, so the source's filters can run over it.
void attach_layer_sources(render::CanvasLayout& layout, const ModelState& state,
                          const render::PictureStores& stores);

}  // namespace tandra::clock
