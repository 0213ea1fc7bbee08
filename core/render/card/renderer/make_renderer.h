#pragma once
// Making the renderer on the card the user chose under Settings › Graphics cards, else on the
// Automatic card. A chosen card that is missing, or whose device won't open, never stops the
// studio from drawing: the renderer falls back to Automatic, says why on standard error and
// posts a notice once per card. A built-in program or pipeline that the library refuses fails
// the whole with its name: a renderer never reports success and then draws black.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "gpu/cards/adapter_id.h"
#include "gpu/cards/pci_devices.h"
#include "gpu/device.h"
#include "gpu/instance.h"
#include "render/card/renderer/gpu_renderer.h"
#include "render/card/renderer/render_error.h"

namespace tandra::render {

inline constexpr uint64_t default_picture_budget = uint64_t{1} << 30;

// What a renderer is made from; each default is this process's own.
struct RendererSetup {
    // None: an instance of the process-wide library.
    std::shared_ptr<gpu::Instance> instance;
    // None: the system's PCI listing.
    std::shared_ptr<const gpu::PciDeviceSource> pci;
    // None: the saved draw-card choice (copied once, at the start).
    std::function<std::optional<gpu::AdapterId>()> saved_choice;
    // None: the adapter's own device request.
    std::function<Result<gpu::Device>(gpu::Adapter&, const gpu::DeviceOptions&)> request_device;
    // Given a built-in module's label and text, the text to compile (a test breaks one).
    std::function<std::string(std::string_view label, std::string text)> module_text;
    // None: standard error.
    std::function<void(std::string_view)> print;
    // The card memory the still pictures may take before the least recently shown go.
    uint64_t picture_budget = default_picture_budget;
};

Result<GpuRenderer, RenderError> make_renderer(const RendererSetup& setup = {});

}  // namespace tandra::render
