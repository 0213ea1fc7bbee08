#pragma once
// The graphics cards on the PCI bus, as Linux lists them under /sys/bus/pci/devices: the cards'
// slots and ids, which the GPU library's adapter descriptions lack on Linux. Linux has no LUIDs.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gpu/cards/adapter_fold.h"

namespace tandra::gpu {

struct PciDevice {
    std::string address;  // "0000:01:00.0", the folder's name
    uint32_t vendor = 0;
    uint32_t device = 0;
    uint32_t subsystem_device = 0;
    uint32_t class_code = 0;  // 24 bits: base class, subclass, programming interface
    std::string label;        // the firmware's name of the slot, when it gives one
};

class PciDeviceSource {
  public:
    virtual ~PciDeviceSource() = default;
    virtual std::vector<PciDevice> devices() const = 0;
};

// The PCI device described by one sysfs device folder (its name is the slot); none when its
// vendor, device or class file can't be read.
std::optional<PciDevice> read_pci_device(const std::filesystem::path& folder);

// Reads the folders under `root`; a folder whose files can't be read is left out.
class SysfsPciDevices : public PciDeviceSource {
  public:
    explicit SysfsPciDevices(std::string root = "/sys/bus/pci/devices") : root_(std::move(root)) {}
    std::vector<PciDevice> devices() const override;

  private:
    std::string root_;
};

// The display controllers (base class 0x03) in the source's order, as listed adapters with their
// slot in normal form.
std::vector<ListedAdapter> display_cards(const PciDeviceSource& source);

}  // namespace tandra::gpu
