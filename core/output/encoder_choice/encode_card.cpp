#include "output/encoder_choice/encode_card.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <mutex>
#include <vector>

#include "gpu/cards/pci_devices.h"
#include "gpu/cards/system_video_engines.h"

namespace tandra::output {
namespace {

// The machine's own listing reads the PCI bus and the render nodes afresh on every call.
class MachineListing : public gpu::SystemAdapterListing {
  public:
    std::vector<gpu::SystemAdapter> adapters() const override {
        return gpu::PciSystemAdapters(pci_, nodes_).adapters();
    }

  private:
    gpu::SysfsPciDevices pci_;
    gpu::SysfsRenderNodes nodes_;
};

std::mutex system_lock;
std::shared_ptr<const CardSystem> chosen_system;

std::shared_ptr<const CardSystem> machine_system() {
    static const std::shared_ptr<const CardSystem> machine = std::make_shared<const CardSystem>(
        CardSystem{std::make_shared<MachineListing>(), gpu::cuda_inventory()});
    return machine;
}

EncodeCard card_of(const gpu::HwEncoder& found) {
    EncodeCard card;
    card.name = found.card.name;
    card.pci = found.card.pci;
    card.luid = found.card.luid;
    card.vendor = found.card.vendor;
    card.device = found.card.device;
    card.cuda_reason = found.cuda_problem;
    if (found.cuda_device) {
        card.cuda_device = static_cast<int32_t>(*found.cuda_device);
    }
    card.adapter_index = found.adapter_index;
    if (found.card.pci) {
        card.render_node = render_node_of_slot(*found.card.pci);
    }
    card.encoder = std::string(found.encoder);
    return card;
}

}  // namespace

gpu::AdapterId card_identity(const EncodeCard& card) {
    return gpu::AdapterId{card.name, card.vendor, card.device, card.pci, card.luid};
}

std::optional<std::string_view> card_encoder(const gpu::AdapterId& card) {
    return gpu::hardware_encoder_name(card);
}

std::string render_node_of_slot(std::string_view slot) {
    const std::string domain = slot.size() <= 7 ? "0000:" : "";
    return fmt::format("/dev/dri/by-path/pci-{}{}-render", domain, slot);
}

std::string card_label(const EncodeCard& card) {
    std::vector<std::string> details;
    if (card.pci) {
        details.push_back(fmt::format("PCI {}", *card.pci));
    }
    if (card.cuda_device) {
        details.push_back(fmt::format("CUDA device {}", *card.cuda_device));
    }
    if (card.render_node && card.encoder != "h264_nvenc") {
        details.push_back(fmt::format("render node {}", *card.render_node));
    }
    if (card.encoder == "h264_nvenc") {
        if (card.cuda_device) {
            details.emplace_back("NVENC through CUDA");
        } else if (card.cuda_reason) {
            details.push_back(fmt::format("no NVENC without CUDA, as {}", *card.cuda_reason));
        }
    }
    if (card.note) {
        details.push_back(*card.note);
    }
    if (details.empty()) {
        return fmt::format("on {}", card.name);
    }
    return fmt::format("on {} ({})", card.name, fmt::join(details, ", "));
}

std::shared_ptr<const CardSystem> card_system() {
    {
        std::lock_guard lock(system_lock);
        if (chosen_system) {
            return chosen_system;
        }
    }
    return machine_system();
}

void use_card_system(std::shared_ptr<const CardSystem> system) {
    std::lock_guard lock(system_lock);
    chosen_system = std::move(system);
}

Result<EncodeCard> resolve_encode_card(const gpu::AdapterId& card, const CardSystem& system) {
    const gpu::HwEncoder found = TRY(gpu::hardware_encoder_for(card, *system.listing, system.cuda));
    return card_of(found);
}

Result<EncodeCard> resolve_encode_card(const gpu::AdapterId& card) {
    return resolve_encode_card(card, *card_system());
}

std::optional<EncodeCard> encode_card() {
    const std::shared_ptr<const CardSystem> system = card_system();
    if (auto found = gpu::nvenc_card_without_cuda(*system->listing, system->cuda)) {
        return card_of(*found);
    }
    return std::nullopt;
}

}  // namespace tandra::output
