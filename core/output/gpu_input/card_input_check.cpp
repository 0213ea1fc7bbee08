#include "output/gpu_input/card_input_check.h"

#include <fmt/format.h>

#include "output/gpu_input/nv12_pictures.h"

namespace tandra::output {
namespace {

constexpr uint64_t check_every = 30;
constexpr double main_tolerance = 1.0;
constexpr double rung_tolerance = 6.0;
constexpr uint32_t rung_block = 8;

}  // namespace

Result<void> check_card_input(CardInput& input, const AVFrame& sent,
                              const std::vector<const AVFrame*>& rungs) {
    const uint64_t call = input.check_calls++;
    if (call % check_every != 0 || input.trusted) {
        return {};
    }
    if (!input.picture) {
        return fail("no picture on the card yet");
    }
    {
        const FramePtr back = TRY(input.path->download(*input.picture));
        const std::optional<double> off = mean_abs_difference(sent, *back);
        if (!off) {
            return fail("the picture brought back from the card has the wrong size or format");
        }
        if (*off > main_tolerance) {
            return fail(fmt::format(
                "the picture on the card isn't the one sent (off by {:.1f} levels on average)",
                *off));
        }
    }
    for (size_t i = 0; i < rungs.size() && i < input.rung_sizes.size(); ++i) {
        if (rungs[i] == nullptr) {
            continue;
        }
        const RungSize size = input.rung_sizes[i];
        const FramePtr back = TRY(input.path->download(*rungs[i]));
        const FramePtr cpu = TRY(scale_on_cpu(sent, size.width, size.height));
        const std::optional<double> off = block_mean_difference(*back, *cpu, rung_block);
        if (!off) {
            return fail(fmt::format(
                "the {}x{} picture brought back from the card has the wrong size or format",
                size.width, size.height));
        }
        if (*off > rung_tolerance) {
            return fail(
                fmt::format("the {}x{} picture scaled on the card is off by {:.1f} levels "
                            "on average from the CPU's",
                            size.width, size.height, *off));
        }
    }
    if (!picture_is_flat(sent)) {
        input.trusted = true;
    }
    return {};
}

Result<std::vector<std::optional<FramePtr>>> card_input_feed(CardInput& input, const AVFrame& sent,
                                                             bool changed,
                                                             const std::vector<bool>& due) {
    if (changed || !input.picture) {
        TRY(card_input_upload(input, sent));
    }
    std::vector<std::optional<FramePtr>> scaled(input.rung_sizes.size());
    std::vector<const AVFrame*> shown(input.rung_sizes.size(), nullptr);
    for (size_t i = 0; i < scaled.size() && i < due.size(); ++i) {
        if (due[i]) {
            scaled[i] = TRY(card_input_scale(input, i));
            shown[i] = scaled[i]->get();
        }
    }
    TRY(check_card_input(input, sent, shown));
    return scaled;
}

}  // namespace tandra::output
