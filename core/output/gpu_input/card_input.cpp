#include "output/gpu_input/card_input.h"

#include <fmt/format.h>

namespace tandra::output {

Result<CardInput> open_card_input(const CardDeviceOpener& open_device,
                                  const std::optional<std::string>& render_node, uint32_t width,
                                  uint32_t height, const std::vector<RungSize>& rungs) {
    if (width % 2 != 0 || height % 2 != 0) {
        return fail("an odd size can't be NV12");
    }
    CardInput input;
    input.path = TRY(open_device(render_node));
    input.main_pool = TRY(input.path->make_pool(width, height));
    for (const RungSize& rung : rungs) {
        if (rung.width % 2 != 0 || rung.height % 2 != 0) {
            return fail(
                fmt::format("{}x{} is an odd size, which can't be NV12", rung.width, rung.height));
        }
        const size_t scalers_before = input.rung_scalers.size();
        const size_t pool = TRY(input.path->make_scaler(input.main_pool, rung.width, rung.height));
        input.rung_scalers.push_back(scalers_before);
        input.rung_pools.push_back(pool);
        input.rung_sizes.push_back(rung);
    }
    return input;
}

Result<void> card_input_upload(CardInput& input, const AVFrame& picture) {
    FramePtr uploaded = TRY(input.path->upload(input.main_pool, picture));
    input.picture = std::move(uploaded);
    return {};
}

Result<FramePtr> card_input_scale(CardInput& input, size_t rung) {
    if (!input.picture) {
        return fail("no picture on the card yet");
    }
    if (rung >= input.rung_scalers.size()) {
        return fail("no such rung");
    }
    return input.path->scale(input.rung_scalers[rung], *input.picture);
}

}  // namespace tandra::output
