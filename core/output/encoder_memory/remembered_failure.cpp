#include "output/encoder_memory/remembered_failure.h"

#include <ctime>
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

EncoderFailureServices memory_failure_services(const std::filesystem::path& path,
                                               std::function<std::vector<InventoryCard>()> cards,
                                               EncoderSkipList& skips, LogLine log) {
    EncoderFailureServices services;
    services.cards = [cards] {
        std::vector<ListedCard> listed;
        for (InventoryCard& card : cards()) {
            ListedCard entry{card.id, card.driver_version, std::nullopt};
            if (card.id.pci) {
                entry.device_key = "pci:" + *card.id.pci;
            }
            listed.push_back(std::move(entry));
        }
        return listed;
    };
    services.remember = [path, log](RememberedEncoderFailure failure) {
        (void)encoder_memory_record(path, stalled_from_failure(failure), log);
    };
    services.refresh_automatic = [path, cards, &skips, log] {
        encoder_memory_apply(path, cards(), skips, log);
    };
    services.unix_seconds = [] { return static_cast<int64_t>(std::time(nullptr)); };
    return services;
}

}  // namespace tandra
