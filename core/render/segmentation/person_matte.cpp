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

// The picture the network may see: halved (rounding up, each pass averaging four samples)
// while either side is past 1280, else copied as it is.
PassOutput reduced_picture(PassRenderer& renderer, WGPUCommandEncoder encoder,
                           WGPUBindGroup picture, uint32_t width, uint32_t height, float alpha) {
    if (width <= 1280 && height <= 1280) {
        return filter_pass(renderer, encoder, picture, nullptr, nullptr,
                           pass_params(1, alpha, width, height), width, height);
    }
    PassOutput out;
    WGPUBindGroup from = picture;
    for (uint32_t w = width, h = height; w > 1280 || h > 1280;) {
        const FilterParams half = pass_params(3, alpha, w, h);
        w = w / 2 + w % 2;
        h = h / 2 + h % 2;
        out = filter_pass(renderer, encoder, from, nullptr, nullptr, half, w, h);
        from = out.bind_group();
        alpha = 1;
    }
    return out;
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
        // The network never sees more than the processing size; its input step averages that
        // down to the network's own size.
        const PassOutput copy = reduced_picture(renderer, encoder, picture, width, height, alpha);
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
