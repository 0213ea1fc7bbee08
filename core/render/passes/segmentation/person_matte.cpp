#include "render/passes/segmentation/person_matte.h"

#include <memory>

#include "render/passes/segmentation/matte_state.h"

namespace tandra::render {

// The matte of one filter and layer, with a picture bind group for each of its three mattes.
struct PersonMatteState {
    std::unique_ptr<MatteState> matte;
    std::array<PassOutput, 2> planes;
    PassOutput coefficients;
};

namespace {

using Networks = segmentation::SegmentNetworkCache<SegmentNetwork>;

// The longest side of a matte's work grid.
constexpr uint32_t matte_longest_side = 512;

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

PassOutput matte_output(PassRenderer& renderer, const GpuPicture& texture, SegmentationSize work) {
    auto group = std::make_shared<const gpu::Owned<WGPUBindGroup>>(
        texture_bind_group(renderer, texture.get()));
    return PassOutput{work.width, work.height, std::move(group), texture};
}

std::shared_ptr<PersonMatteState> new_person_matte(PassRenderer& renderer,
                                                   const SegmentationKit& kit,
                                                   const MatteNetworks& networks,
                                                   SegmentationSize picture) {
    Result<std::unique_ptr<MatteState>> made = new_matte_state(
        renderer.road.device, kit, networks, picture.width, picture.height, matte_longest_side);
    if (!made) {
        return nullptr;
    }
    auto out = std::make_shared<PersonMatteState>();
    out->matte = std::move(*made);
    const MatteState& matte = *out->matte;
    for (size_t k = 0; k < 2; ++k) {
        out->planes[k] = matte_output(renderer, matte.planes[k], matte.work);
    }
    out->coefficients = matte_output(renderer, matte.coefficients, matte.work);
    return out;
}

}  // namespace

PersonMatteBuilder person_matte_builder(PassRenderer& renderer,
                                        segmentation::SegmentModelSource models) {
    if (!models || !any_model(models)) {
        return {};
    }
    auto networks = std::make_shared<Networks>(std::move(models));
    auto kit = std::make_shared<std::shared_ptr<const SegmentationKit>>();
    return [&renderer, networks, kit](const Filter& filter, const SegmentationTurn& turn,
                                      WGPUCommandEncoder encoder, WGPUBindGroup picture,
                                      uint32_t width, uint32_t height,
                                      float alpha) -> std::optional<PassOutput> {
        if (turn.state == nullptr) {
            return std::nullopt;
        }
        SegmentationState& state = *turn.state;
        if (!turn.network_runs) {
            return state.matte.bind_group() ? std::optional(state.matte) : std::nullopt;
        }
        gpu::Device& device = renderer.road.device;
        const BackgroundRemovalSettings settings = read_background_removal_settings(filter.props);
        const auto make =
            [&device](segmentation::SegmentPlan plan) -> std::shared_ptr<SegmentNetwork> {
            Result<std::shared_ptr<SegmentNetwork>> made = make_segment_network(device, plan);
            return made ? *made : nullptr;
        };
        MatteNetworks nets;
        nets.square = networks->network(settings.high_quality, false, make);
        nets.wide = networks->network(settings.high_quality, true, make);
        nets.probe = segmentation_landscape(width, height) ? nets.wide : nets.square;
        if (!nets.square || !nets.wide) {
            return std::nullopt;
        }
        if (!*kit) {
            Result<std::shared_ptr<const SegmentationKit>> made = make_segmentation_kit(device);
            if (!made) {
                return std::nullopt;
            }
            *kit = *made;
        }
        // The network never sees more than the processing size; its input step averages that
        // down to the network's own size.
        const PassOutput copy = reduced_picture(renderer, encoder, picture, width, height, alpha);
        if (!copy.texture) {
            return std::nullopt;
        }
        if (!state.passes) {
            state.passes = new_person_matte(renderer, **kit, nets, state.processing);
            if (!state.passes) {
                return std::nullopt;
            }
        }
        PersonMatteState& passes = *state.passes;
        MatteSettings matte_settings;
        matte_settings.guided = settings.detailed_edges;
        if (!run_segmentation(*passes.matte, device, encoder, **kit, nets, copy.texture->view.get(),
                              1, matte_settings)) {
            return std::nullopt;
        }
        state.matte = matte_settings.guided ? passes.coefficients
                                            : passes.planes[passes.matte->course.plane & 1];
        return state.matte;
    };
}

std::vector<std::pair<uint32_t, uint32_t>> person_matte_textures(const PersonMatteState& state) {
    std::vector<std::pair<uint32_t, uint32_t>> sizes;
    for (const PassOutput* output : {&state.planes[0], &state.planes[1], &state.coefficients}) {
        if (output->texture) {
            sizes.emplace_back(output->width, output->height);
        }
    }
    return sizes;
}

}  // namespace tandra::render
