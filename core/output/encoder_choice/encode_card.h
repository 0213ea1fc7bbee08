#pragma once
// A graphics card resolved for encoding: who it is, which of its hardware encoders it runs, and
// how an encoder reaches it (the CUDA device for NVIDIA's encoder, the render node for VA-API).
// The cards are read from the system's listings, which tests replace with made-up machines.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "gpu/cards/adapter_id.h"
#include "gpu/cards/video_engines.h"

namespace tandra::output {

struct EncodeCard {
    std::string name;
    std::optional<std::string> pci;  // slot in normal form, "01:00.0"
    std::optional<std::string> luid;
    uint32_t vendor = 0;
    uint32_t device = 0;
    // Why "h264_nvenc" can't address the card through CUDA; only when `cuda_device` is none.
    std::optional<std::string> cuda_reason;
    std::optional<std::string> note;  // shown with the card as it is
    std::optional<int32_t> cuda_device;
    std::optional<uint32_t> adapter_index;  // the card's place in the system's adapter listing
    // Where VA-API opens the card: "/dev/dri/by-path/pci-0000:01:00.0-render".
    std::optional<std::string> render_node;
    std::string encoder;  // the card's own encoder: "h264_nvenc" or "h264_vaapi"

    friend bool operator==(const EncodeCard&, const EncodeCard&) = default;
};

gpu::AdapterId card_identity(const EncodeCard& card);

// The card's own encoder on this system: "h264_nvenc" for NVIDIA, "h264_vaapi" for AMD and
// Intel; none for any other maker.
std::optional<std::string_view> card_encoder(const gpu::AdapterId& card);

// The by-path render node of a PCI slot ("01:00.0" or "0000:01:00.0").
std::string render_node_of_slot(std::string_view slot);

// "on {name}" or "on {name} ({details})": the PCI slot, the CUDA device, the render node, how
// NVIDIA's encoder reaches the card, and the note, those that apply, joined with ", ".
std::string card_label(const EncodeCard& card);

// The cards an encoder can be bound to: the system's adapter listing and the CUDA driver's
// devices.
struct CardSystem {
    std::shared_ptr<const gpu::SystemAdapterListing> listing;
    gpu::CudaInventory cuda;
};

// The machine's own cards until `use_card_system` names others.
std::shared_ptr<const CardSystem> card_system();
// Replaces the cards every later call sees (null: the machine's own again).
void use_card_system(std::shared_ptr<const CardSystem> system);

// The card as the listing has it now, with its encoder and how that encoder reaches it; fails
// with "Studio has no hardware encoder for {} on this system" or "Windows lists no adapter for {}"
// (the listing's texts).
Result<EncodeCard> resolve_encode_card(const gpu::AdapterId& card, const CardSystem& system);
Result<EncodeCard> resolve_encode_card(const gpu::AdapterId& card);

// The card the listing offers for NVIDIA's encoder when the caller named none: the first NVIDIA
// card when the CUDA driver lists no device at all; otherwise none (the driver picks).
std::optional<EncodeCard> encode_card();

}  // namespace tandra::output
