#include "render/passes/filter_chain/linked_filter_chain.h"

namespace tandra::render {

Result<LinkedChainResult> run_linked_filter_chain(const GeneralFilterChain& chain,
                                                  WGPUCommandEncoder encoder,
                                                  const SizedPicture& picture, uint32_t alpha_mode,
                                                  const std::optional<AutoKey>& auto_key,
                                                  uint64_t seed) {
    GeneralChainResult result = TRY(chain(encoder, picture, alpha_mode, auto_key, seed, 0));
    result.second.reset();
    return LinkedChainResult{std::move(result.picture), std::move(result.states)};
}

}  // namespace tandra::render
