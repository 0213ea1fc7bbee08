#include "render/segmentation/person_matte.h"

#include <memory>

#include "render/segmentation/segment_network.h"

namespace tandra::render {

namespace {

using Networks = segmentation::SegmentNetworkCache<SegmentNetwork>;

bool any_model(const segmentation::SegmentModelSource& models) {
    for (const bool large : {false, true}) {
        for (const bool landscape : {false, true}) {
            if (!models(large, landscape).empty()) {
                return true;
            }
        }
    }
    return false;
}

// The state's mask texture when it suits this network, else a new one.
GpuPicture mask_for(gpu::Device& device, const SegmentationState& state,
                    const SegmentNetwork& network) {
    const GpuPicture& kept = state.matte.texture;
    if (kept && kept->spec.width == network.width() && kept->spec.height == network.height()) {
        return kept;
    }
    Result<GpuPicture> made = make_segment_mask(device, network);
    return made ? *made : nullptr;
}

}  // namespace

PersonMatteBuilder person_matte_builder(PassRenderer& renderer,
                                        segmentation::SegmentModelSource models) {
    if (!models || !any_model(models)) {
        return {};
    }
    auto networks = std::make_shared<Networks>(std::move(models));
    return [&renderer, networks](const Filter& filter, const SegmentationTurn& turn,
                                 WGPUCommandEncoder encoder, WGPUBindGroup picture, uint32_t width,
                                 uint32_t height, float alpha) -> std::optional<PassOutput> {
        if (turn.state == nullptr) {
            return std::nullopt;
        }
        SegmentationState& state = *turn.state;
        if (!turn.network_runs) {
            return state.matte.bind_group() ? std::optional(state.matte) : std::nullopt;
        }
        gpu::Device& device = renderer.road.device;
        const BackgroundRemovalSettings settings = read_background_removal_settings(filter.props);
        std::shared_ptr<SegmentNetwork> network = networks->network(
            settings.high_quality, segmentation_landscape(width, height),
            [&device](segmentation::SegmentPlan plan) -> std::shared_ptr<SegmentNetwork> {
                Result<std::shared_ptr<SegmentNetwork>> made = make_segment_network(device, plan);
                return made ? *made : nullptr;
            });
        if (!network) {
            return std::nullopt;
        }
        // The network never sees more than the processing size; its input step averages the
        // copy down to the network's own size.
        const SegmentationSize size = segmentation_size(width, height);
        const PassOutput copy =
            filter_pass(renderer, encoder, picture, nullptr, nullptr,
                        pass_params(1, alpha, size.width, size.height), size.width, size.height);
        GpuPicture mask = mask_for(device, state, *network);
        if (!copy.texture || !mask) {
            return std::nullopt;
        }
        network->record_run(encoder, copy.texture->view.get(), 1, mask->view.get());
        auto group = std::make_shared<const gpu::Owned<WGPUBindGroup>>(
            texture_bind_group(renderer, mask.get()));
        state.matte = PassOutput{network->width(), network->height(), std::move(group), mask};
        return state.matte;
    };
}

}  // namespace tandra::render
