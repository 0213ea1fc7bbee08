#include "whip/layers/loss_estimator.h"

#include <algorithm>

namespace tandra::whip {

int64_t LossEstimator::update(uint32_t cumulative_lost, uint64_t highest_sequence) {
    const uint32_t field = cumulative_lost & 0xFFFFFFu;
    const int64_t loss = field >= 0x800000u ? static_cast<int64_t>(field) - 0x1000000
                                            : static_cast<int64_t>(field);
    if (has_previous && highest_sequence > previous_sequence) {
        const double lost = static_cast<double>(std::max<int64_t>(loss - previous_loss, 0));
        const double fraction = std::min(
            lost / static_cast<double>(highest_sequence - previous_sequence), 1.0);
        smoothed = has_smoothed ? static_cast<float>(smoothed + (fraction - smoothed) * 0.3)
                                : static_cast<float>(fraction);
        has_smoothed = true;
    }
    if (!has_previous || highest_sequence != previous_sequence) {
        previous_loss = loss;
        previous_sequence = highest_sequence;
        has_previous = true;
    }
    return loss;
}

}  // namespace tandra::whip
