#include "gpu/cards/video_engines.h"

#include <fmt/format.h>

#include "base/ascii.h"
#include "gpu/cards/card_match.h"

namespace tandra::gpu {

namespace {

constexpr uint32_t nvidia_vendor = 0x10DE;

bool same_ascii_text(std::string_view a, std::string_view b) {
    return ascii_lowered(a) == ascii_lowered(b);
}

const SystemAdapter* find_listed(const AdapterId& card, const std::vector<SystemAdapter>& listed) {
    if (card.luid) {
        for (const SystemAdapter& entry : listed) {
            if (entry.id.luid == card.luid) {
                return &entry;
            }
        }
    }
    std::vector<AdapterId> ids;
    ids.reserve(listed.size());
    for (const SystemAdapter& entry : listed) {
        ids.push_back(entry.id);
    }
    CardMatch match = find_chosen_card(card, ids);
    if (match.kind == CardMatch::Kind::NotFound) {
        return nullptr;
    }
    return &listed[match.index];
}

// The CUDA device that is the same card: by LUID (any case), else by PCI slot.
std::optional<uint32_t> cuda_device_of(const AdapterId& card, const std::vector<CudaDevice>& cuda) {
    if (card.luid) {
        for (const CudaDevice& device : cuda) {
            if (device.luid && same_ascii_text(*device.luid, *card.luid)) {
                return device.ordinal;
            }
        }
    }
    if (card.pci) {
        for (const CudaDevice& device : cuda) {
            if (device.pci == card.pci) {
                return device.ordinal;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string_view> encoder_of_vendor(std::string_view vendor) {
    if (vendor == "nvidia") {
        return hardware_encoder_names[0];
    }
    if (vendor == "amd" || vendor == "intel") {
        return hardware_encoder_names[1];
    }
    return std::nullopt;
}

std::optional<std::string_view> hardware_encoder_name(const AdapterId& card) {
    return encoder_of_vendor(adapter_vendor(card));
}

Result<HwEncoder> hardware_encoder_for(const AdapterId& card, const SystemAdapterListing& listing,
                                       const CudaInventory& cuda) {
    std::optional<std::string_view> encoder = hardware_encoder_name(card);
    if (!encoder) {
        return fail(fmt::format("Studio has no hardware encoder for {} on this system", card.name));
    }
    std::vector<SystemAdapter> listed = listing.adapters();
    const SystemAdapter* entry = find_listed(card, listed);
    if (entry == nullptr) {
        return fail(fmt::format("Windows lists no adapter for {}", card_label(card)));
    }
    HwEncoder found{entry->id,          *encoder,     entry->index,
                    entry->render_node, std::nullopt, std::nullopt};
    if (*encoder == hardware_encoder_names[0]) {
        if (!cuda) {
            found.cuda_problem = cuda.error();
        } else if (auto device = cuda_device_of(entry->id, *cuda)) {
            found.cuda_device = *device;
        } else {
            found.cuda_problem =
                fmt::format("NVIDIA's driver lists no CUDA device for {} ({} listed)",
                            card_label(entry->id), cuda->size());
        }
    }
    return found;
}

std::optional<HwEncoder> nvenc_card_without_cuda(const SystemAdapterListing& listing,
                                                 const CudaInventory& cuda) {
    if (cuda && !cuda->empty()) {
        return std::nullopt;
    }
    std::vector<SystemAdapter> listed = listing.adapters();
    for (const SystemAdapter& entry : listed) {
        if (entry.id.vendor != nvidia_vendor || entry.software) {
            continue;
        }
        auto encoder = hardware_encoder_for(entry.id, listing, cuda);
        if (encoder && !encoder->cuda_device && encoder->adapter_index) {
            return *encoder;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

std::string decode_device_label(const DecodeDevice& device) {
    struct Label {
        std::string operator()(const Nvdec& d) const {
            return fmt::format("NVDEC (CUDA device {})", d.cuda_device);
        }
        std::string operator()(const VaApi& d) const {
            return fmt::format("VA-API ({})", d.device_path);
        }
        std::string operator()(const Direct3D11& d) const {
            return fmt::format("Direct3D 11 (DXGI adapter {})", d.adapter_index);
        }
        std::string operator()(const VideoToolbox&) const { return "VideoToolbox"; }
    };
    return std::visit(Label{}, device);
}

std::vector<DecodeDevice> decode_devices(const DecodePlan& plan) {
    std::vector<DecodeDevice> devices{plan.first};
    if (plan.fallback) {
        devices.push_back(*plan.fallback);
    }
    return devices;
}

std::optional<DecodePlan> render_node_decode_plan(const SystemAdapter& card,
                                                  const CudaInventory& cuda) {
    std::optional<DecodeDevice> nvdec;
    if (card.id.vendor == nvidia_vendor && cuda) {
        if (auto device = cuda_device_of(card.id, *cuda)) {
            nvdec = Nvdec{static_cast<int32_t>(*device)};
        }
    }
    std::optional<DecodeDevice> va;
    if (card.render_node) {
        va = VaApi{*card.render_node};
    }
    if (nvdec) {
        return DecodePlan{card.id, *nvdec, va};
    }
    if (va) {
        return DecodePlan{card.id, *va, std::nullopt};
    }
    return std::nullopt;
}

}  // namespace tandra::gpu
