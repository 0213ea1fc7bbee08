#pragma once
// This system's listings for the video engines: the display cards on the PCI bus with their DRM
// render nodes (where VA-API opens a card's encoders and decoders), and the CUDA driver's
// devices asked through the driver library when it is installed.

#include <string>
#include <vector>

#include "gpu/cards/pci_devices.h"
#include "gpu/cards/video_engines.h"

namespace tandra::gpu {

struct RenderNode {
    std::string pci;   // the card's slot, normal form
    std::string path;  // "/dev/dri/renderD128"
};

class RenderNodeSource {
  public:
    virtual ~RenderNodeSource() = default;
    virtual std::vector<RenderNode> render_nodes() const = 0;
};

// The "renderD*" entries under `root` whose device link leads to a PCI slot, in name order,
// with their path under `devices`.
class SysfsRenderNodes : public RenderNodeSource {
  public:
    explicit SysfsRenderNodes(std::string root = "/sys/class/drm", std::string devices = "/dev/dri")
        : root_(std::move(root)), devices_(std::move(devices)) {}
    std::vector<RenderNode> render_nodes() const override;

  private:
    std::string root_;
    std::string devices_;
};

// The display controllers of the PCI bus in bus order (their position is the adapter index),
// folded to one entry per card, each with its render node when it has one.
class PciSystemAdapters : public SystemAdapterListing {
  public:
    PciSystemAdapters(const PciDeviceSource& pci, const RenderNodeSource& nodes)
        : pci_(pci), nodes_(nodes) {}
    std::vector<SystemAdapter> adapters() const override;

  private:
    const PciDeviceSource& pci_;
    const RenderNodeSource& nodes_;
};

// The CUDA driver's devices, asked once per process; when the driver library is missing or
// refuses, the text says why.
const CudaInventory& cuda_inventory();

}  // namespace tandra::gpu
