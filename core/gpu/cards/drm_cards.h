#pragma once
// The machine's graphics cards as the kernel's display driver lists them (/sys/class/drm/card0
// and so on), with the driver each runs and that driver's version. Read from sysfs alone, so no
// driver or GPU library is loaded and no driver thread starts: the core can list the cards while
// it opens.

#include <filesystem>
#include <string>
#include <vector>

#include "gpu/cards/adapter_id.h"

namespace tandra::gpu {

struct DrmCard {
    std::string card;  // "card0"
    // The firmware's name of the slot when it gives one, else the vendor's name and the PCI
    // ids ("NVIDIA 10de:2204"); the slot in normal form. No LUID on Linux.
    AdapterId id;
    std::string driver;  // the kernel driver bound to the card ("amdgpu"); empty when none is
    // The version the driver's module reports (/sys/module/<module>/version), trimmed; empty when
    // the module reports none, as drivers built into the kernel do.
    std::string driver_version;
    friend bool operator==(const DrmCard&, const DrmCard&) = default;
};

// The cards under `sysfs`/class/drm in card-number order; the connectors ("card0-DP-1"), the
// render nodes and cards whose device gives no PCI ids are left out.
std::vector<DrmCard> drm_cards(const std::filesystem::path& sysfs = "/sys");

}  // namespace tandra::gpu
