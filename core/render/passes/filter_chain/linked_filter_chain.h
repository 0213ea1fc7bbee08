#pragma once
// A linked source's (or a layer's) filters run by the general filter chain: only the chain's
// result picture and state items are kept; the second picture the chain hands back is let go.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "base/error.h"
#include "render/passes/border_key/border_key.h"
#include "render/passes/filter_chain/filter_passes.h"
#include "render/passes/filter_phase/filter_input.h"

namespace tandra::render {

struct GeneralChainResult {
    std::optional<SizedPicture> picture;
    std::vector<FilterStateItem> states;
    std::optional<GpuPicture> second;
};

// The general chain over a picture for one source's filters; `mode` 0 is the plain run.
using GeneralFilterChain = std::function<Result<GeneralChainResult>(
    WGPUCommandEncoder, const SizedPicture&, uint32_t alpha_mode, const std::optional<AutoKey>&,
    uint64_t seed, uint32_t mode)>;

struct LinkedChainResult {
    std::optional<SizedPicture> picture;
    std::vector<FilterStateItem> states;
};

Result<LinkedChainResult> run_linked_filter_chain(const GeneralFilterChain& chain,
                                                  WGPUCommandEncoder encoder,
                                                  const SizedPicture& picture, uint32_t alpha_mode,
                                                  const std::optional<AutoKey>& auto_key,
                                                  uint64_t seed);

}  // namespace tandra::render
