#pragma once
// A machine's PCI display devices, made up by a test.

#include <utility>
#include <vector>

#include "gpu/cards/pci_devices.h"

namespace tandra::gpu {

class FakePciDevices : public PciDeviceSource {
  public:
    explicit FakePciDevices(std::vector<PciDevice> devices) : devices_(std::move(devices)) {}
    std::vector<PciDevice> devices() const override { return devices_; }

  private:
    std::vector<PciDevice> devices_;
};

}  // namespace tandra::gpu
