#pragma once
// The hardware video engines of a card: the H.264 encoder its maker's driver offers, where that
// card sits in the system's adapter listing, the CUDA device that is the same card for NVIDIA's
// encoder, and the hardware decoder devices with their log labels.
//
// The listings are read through small interfaces so that the rules can be tested on made-up
// machines; system_video_engines.h has this system's implementations.

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/error.h"
#include "gpu/cards/adapter_id.h"

namespace tandra::gpu {

// The hardware H.264 encoders a card can run on this system, in the order Automatic tries them:
// NVIDIA's own, and VA-API, through which AMD's and Intel's cards encode.
inline constexpr std::array<std::string_view, 2> hardware_encoder_names{"h264_nvenc", "h264_vaapi"};

// The card's own encoder on this system, the one table every part of the studio asks: by vendor
// word, "h264_nvenc" for NVIDIA, "h264_vaapi" for AMD and Intel, else none.
std::optional<std::string_view> encoder_of_vendor(std::string_view vendor);
std::optional<std::string_view> hardware_encoder_name(const AdapterId& card);

// One entry of the system's adapter listing, folded to one entry per card.
struct SystemAdapter {
    AdapterId id;
    uint32_t index = 0;  // position in the system's own enumeration
    bool software = false;
    // The card's DRM render node ("/dev/dri/renderD128"): where VA-API opens its engines.
    std::optional<std::string> render_node;
};

class SystemAdapterListing {
  public:
    virtual ~SystemAdapterListing() = default;
    // Listed afresh on every call, in enumeration order.
    virtual std::vector<SystemAdapter> adapters() const = 0;
};

struct CudaDevice {
    std::optional<std::string> pci;  // normal form, "01:00.0"
    std::optional<std::string> luid;
    uint32_t ordinal = 0;
};

// The CUDA driver's devices in its order, or the text of why asking the driver failed.
using CudaInventory = std::expected<std::vector<CudaDevice>, std::string>;

struct HwEncoder {
    AdapterId card;  // as the listing names it now, not as it was asked for
    std::string_view encoder;
    std::optional<uint32_t> adapter_index;
    std::optional<std::string> render_node;
    // For "h264_nvenc" exactly one of these is set; for the other encoders neither.
    std::optional<uint32_t> cuda_device;
    std::optional<std::string> cuda_problem;

    friend bool operator==(const HwEncoder&, const HwEncoder&) = default;
};

// Fails with "Studio has no hardware encoder for {name} on this system" or "Windows lists no
// adapter for {card label}". Finding no CUDA device is not a failure: it is the encoder's
// `cuda_problem`, for the encoder choice to weigh.
Result<HwEncoder> hardware_encoder_for(const AdapterId& card, const SystemAdapterListing& listing,
                                       const CudaInventory& cuda);

// NVIDIA's encoder on the first hardware NVIDIA card when the CUDA driver offers no device at
// all (or can't be asked); none otherwise.
std::optional<HwEncoder> nvenc_card_without_cuda(const SystemAdapterListing& listing,
                                                 const CudaInventory& cuda);

struct Nvdec {
    int32_t cuda_device = 0;
    friend bool operator==(const Nvdec&, const Nvdec&) = default;
};
struct VaApi {
    std::string device_path;
    friend bool operator==(const VaApi&, const VaApi&) = default;
};
struct Direct3D11 {
    uint32_t adapter_index = 0;
    friend bool operator==(const Direct3D11&, const Direct3D11&) = default;
};
struct VideoToolbox {
    friend bool operator==(const VideoToolbox&, const VideoToolbox&) = default;
};
using DecodeDevice = std::variant<Nvdec, VaApi, Direct3D11, VideoToolbox>;

// "NVDEC (CUDA device 0)", "VA-API (/dev/dri/renderD128)", "Direct3D 11 (DXGI adapter 1)",
// "VideoToolbox".
std::string decode_device_label(const DecodeDevice& device);

struct DecodePlan {
    AdapterId card;
    DecodeDevice first;
    std::optional<DecodeDevice> fallback;
};

// The first device, then the fallback when there is one.
std::vector<DecodeDevice> decode_devices(const DecodePlan& plan);

// The decoders a card offers on this system: NVDEC on its CUDA device when it has one, VA-API on
// its render node. None when it has neither.
std::optional<DecodePlan> render_node_decode_plan(const SystemAdapter& card,
                                                  const CudaInventory& cuda);

}  // namespace tandra::gpu
