#include "output/encoder_memory/remembered_failure.h"

#include <string_view>

namespace tandra {

Stalled stalled_from_failure(const RememberedEncoderFailure& failure) {
    constexpr std::string_view pci_prefix = "pci:";
    Stalled stall;
    stall.encoder = failure.encoder;
    stall.card = failure.card_name;
    if (failure.device_key && failure.device_key->starts_with(pci_prefix)) {
        stall.pci = failure.device_key->substr(pci_prefix.size());
    }
    stall.driver = failure.driver;
    stall.why = failure.detail;
    stall.when = failure.at_s < 0 ? 0 : static_cast<uint64_t>(failure.at_s);
    return stall;
}

}  // namespace tandra
