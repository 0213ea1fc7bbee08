#include "gpu/card_listing.h"

#include <cstdio>
#include <optional>

#include "base/unicode.h"

namespace tandra::gpu {

std::vector<AdapterRequest> linux_adapter_requests() {
    AdapterRequest vulkan{Backend::Vulkan, PowerPreference::HighPerformance, false,
                          FeatureLevel::Core};
    AdapterRequest gles{Backend::OpenGlEs, PowerPreference::HighPerformance, false,
                        FeatureLevel::Compatibility};
    return {vulkan, gles};
}

std::string kind_word(const AdapterInfo& info) {
    std::string name = to_lower(info.device + " " + info.description);
    if (info.type == AdapterType::Cpu || name.find("llvmpipe") != std::string::npos ||
        name.find("lavapipe") != std::string::npos ||
        name.find("swiftshader") != std::string::npos) {
        return "software";
    }
    switch (info.type) {
        case AdapterType::DiscreteGpu: return "discrete";
        case AdapterType::IntegratedGpu: return "integrated";
        default: return "unknown";
    }
}

ListedAdapter identify_card(const AdapterInfo& info, const std::vector<ListedAdapter>& pci_cards) {
    ListedAdapter card;
    card.id.name = info.device.empty() ? info.description : info.device;
    card.id.vendor = info.vendor_id == 0xFFFFFFFF ? 0 : info.vendor_id;
    card.id.device = info.device_id == 0xFFFFFFFF ? 0 : info.device_id;
    const ListedAdapter* slot = nullptr;
    int matches = 0;
    for (const ListedAdapter& pci : pci_cards) {
        if (card.id.vendor != 0 && pci.id.vendor == card.id.vendor &&
            pci.id.device == card.id.device) {
            slot = &pci;
            ++matches;
        }
    }
    if (matches == 1) {
        card.id.pci = slot->id.pci;
        card.subsystem = slot->subsystem;
    }
    return card;
}

namespace {

ListedCard describe(Adapter adapter, const std::vector<ListedAdapter>& pci_cards) {
    AdapterInfo info = adapter.info();
    ListedAdapter listed = identify_card(info, pci_cards);
    CardDescription description{listed.id, listed.id.name, kind_word(info)};
    return ListedCard{std::move(adapter), std::move(info), std::move(description),
                      std::move(listed)};
}

bool same_offer(const ListedCard& a, const ListedCard& b) {
    return a.info.backend == b.info.backend && a.listed.id == b.listed.id;
}

}  // namespace

CardListing list_cards(Instance& instance, const PciDeviceSource& pci) {
    std::vector<ListedAdapter> pci_cards = display_cards(pci);
    std::vector<ListedCard> found;
    for (AdapterRequest request : linux_adapter_requests()) {
        for (PowerPreference power :
             {PowerPreference::HighPerformance, PowerPreference::LowPower}) {
            request.power = power;
            auto adapter = instance.request_adapter(request);
            if (!adapter) {
                continue;  // a back end that fails lists fewer cards
            }
            ListedCard card = describe(std::move(*adapter), pci_cards);
            bool seen = false;
            for (const ListedCard& earlier : found) {
                seen = seen || same_offer(earlier, card);
            }
            if (!seen) {
                found.push_back(std::move(card));
            }
        }
    }
    bool any_hardware = false;
    for (const ListedCard& card : found) {
        any_hardware = any_hardware || card.description.kind != "software";
    }
    std::vector<ListedAdapter> identities;
    for (size_t i = 0; i < found.size(); ++i) {
        if (any_hardware && found[i].description.kind == "software") {
            continue;
        }
        found[i].listed.source = i;
        identities.push_back(found[i].listed);
    }
    FoldResult fold = fold_proxy_adapters(std::move(identities));
    report_folded_adapters(fold.folded);
    CardListing listing;
    for (const ListedAdapter& kept : fold.kept) {
        ListedCard& card = found[kept.source];
        card.listed = kept;  // the fold may have completed its identity
        card.description.id = kept.id;
        listing.cards.push_back(std::move(card));
    }
    listing.set_aside = std::move(fold.folded);
    return listing;
}

Result<ListedCard> automatic_card(Instance& instance, const PciDeviceSource& pci) {
    std::vector<ListedAdapter> pci_cards = display_cards(pci);
    std::optional<ListedCard> offer;
    std::optional<Error> last_error;
    for (const AdapterRequest& request : linux_adapter_requests()) {
        auto adapter = instance.request_adapter(request);
        if (!adapter) {
            last_error = adapter.error();
            continue;
        }
        ListedCard card = describe(std::move(*adapter), pci_cards);
        if (card.description.kind != "software") {
            offer = std::move(card);
            break;
        }
        if (!offer) {
            offer = std::move(card);  // kept aside in case nothing better comes
        }
    }
    if (!offer) {
        return std::unexpected(last_error.value_or(Error{"no graphics adapter"}));
    }
    CardListing listing = list_cards(instance, pci);
    std::vector<CardDescription> described;
    for (const ListedCard& card : listing.cards) {
        described.push_back(card.description);
    }
    auto corrected = correct_automatic_offer(offer->description, listing.set_aside, described);
    if (!corrected) {
        return std::move(*offer);
    }
    std::fputs(corrected->line.c_str(), stderr);
    return std::move(listing.cards[corrected->index]);
}

}  // namespace tandra::gpu
