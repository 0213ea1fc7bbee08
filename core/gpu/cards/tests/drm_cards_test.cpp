// The card list read from a made-up sysfs tree laid out as the kernel lays out its own: DRM
// cards linking to their PCI device folders, the folders linking to their drivers, the drivers to
// their modules.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "card_printing.h"
#include "gpu/cards/drm_cards.h"
#include "gpu/cards/tests/fake_sysfs.h"

namespace tandra::gpu {
namespace {

namespace fs = std::filesystem;

TEST(DrmCards, CardsComeWithTheirDriverAndItsModulesVersion) {
    FakeSysfs sys;
    // Built into the kernel: a driver without a module, and so no version.
    const fs::path intel = sys.pci_card("card0", "0000:00:02.0", "0x8086", "0x9bc4");
    sys.write(intel / "label", " Onboard IGD \n");
    sys.write("bus/pci/drivers/i915/bind", "");
    sys.link(intel / "driver", "bus/pci/drivers/i915");
    // A module of its own name with a version.
    const fs::path nvidia = sys.pci_card("card9", "0000:01:00.0", "0x10de", "0x2204");
    sys.write("bus/pci/drivers/nvidia/bind", "");
    sys.link(nvidia / "driver", "bus/pci/drivers/nvidia");
    sys.write("module/nvidia/version", "550.54.14 \n");
    sys.link("bus/pci/drivers/nvidia/module", "module/nvidia");
    // A module named apart from its driver; the driver's name has no version folder.
    const fs::path amd = sys.pci_card("card10", "0001:0a:00.0", "0x1002", "0x73bf");
    sys.write("bus/pci/drivers/amdgpu/bind", "");
    sys.link(amd / "driver", "bus/pci/drivers/amdgpu");
    sys.write("module/amdgpu_dkms/version", "6.7.0\n");
    sys.link("bus/pci/drivers/amdgpu/module", "module/amdgpu_dkms");
    // No driver bound, an unknown vendor.
    sys.pci_card("card11", "0000:02:00.0", "0x1af4", "0x1050");
    // Left out: connectors, render nodes, a card on a device without PCI ids, a card without a
    // device.
    sys.write("class/drm/card0-DP-1/status", "connected\n");
    sys.write("class/drm/renderD128/dev", "226:128\n");
    sys.write("devices/platform/vkms/uevent", "DRIVER=vkms\n");
    fs::create_directories(sys.root() / "class/drm/card12");
    sys.link("class/drm/card12/device", "devices/platform/vkms");
    fs::create_directories(sys.root() / "class/drm/card13");
    sys.write("class/drm/version", "drm 1.1.0 20060810\n");

    const std::vector<DrmCard> expected = {
        {"card0", AdapterId{"Onboard IGD", 0x8086, 0x9bc4, "00:02.0", std::nullopt}, "i915", ""},
        {"card9", AdapterId{"NVIDIA 10de:2204", 0x10de, 0x2204, "01:00.0", std::nullopt}, "nvidia",
         "550.54.14"},
        {"card10", AdapterId{"AMD 1002:73bf", 0x1002, 0x73bf, "0a:00.0", std::nullopt}, "amdgpu",
         "6.7.0"},
        {"card11", AdapterId{"1af4:1050", 0x1af4, 0x1050, "02:00.0", std::nullopt}, "", ""},
    };
    EXPECT_EQ(drm_cards(sys.root()), expected);
}

TEST(DrmCards, AMachineWithoutDisplayDriversHasNoCards) {
    EXPECT_TRUE(drm_cards(fs::path(::testing::TempDir()) / "tandra-no-sysfs").empty());
}

}  // namespace
}  // namespace tandra::gpu
