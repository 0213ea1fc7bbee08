// A card's own memory from a made-up PCI device folder tree: the amdgpu driver's size is read,
// every other case answers 0 with the reason.

#include "gpu/cards/card_memory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tandra::gpu {
namespace {

namespace fs = std::filesystem;

struct PciTree {
    std::string pattern = (fs::temp_directory_path() / "tandra-card-memory-XXXXXX").string();
    fs::path root = ::mkdtemp(pattern.data());
    ~PciTree() { fs::remove_all(root); }

    // A device folder bound to `driver` (none: unbound), with `vram` as its memory file (none:
    // no file).
    void add(const std::string& folder, const std::string& driver,
             const std::optional<std::string>& vram) {
        const fs::path device = root / "devices" / folder;
        fs::create_directories(device);
        if (!driver.empty()) {
            fs::create_directories(root / "drivers" / driver);
            fs::create_directory_symlink(root / "drivers" / driver, device / "driver");
        }
        if (vram) {
            std::ofstream(device / "mem_info_vram_total") << *vram;
        }
    }
    CardMemory memory_of(std::optional<std::string> slot) const {
        AdapterId card;
        card.name = "A card";
        card.pci = std::move(slot);
        return card_memory(card, (root / "devices").string());
    }
};

TEST(CardMemory, TheAmdgpuDriversSizeIsReadOtherwiseZeroWithTheReason) {
    PciTree tree;
    tree.add("0000:03:00.0", "amdgpu", "8573157376\n");
    tree.add("0000:04:00.0", "nvidia", std::nullopt);
    tree.add("0000:05:00.0", "", std::nullopt);
    tree.add("0000:06:00.0", "amdgpu", std::nullopt);
    tree.add("0000:07:00.0", "amdgpu", "lots\n");
    tree.add("0000:08:00.0", "amdgpu", "");

    struct Case {
        std::optional<std::string> slot;
        uint64_t bytes;
        std::optional<std::string> why;
    };
    const std::vector<Case> cases = {
        {"03:00.0", 8573157376u, std::nullopt},
        {"04:00.0", 0, "the nvidia driver does not tell the card's memory"},
        {"05:00.0", 0, "the card 05:00.0 has no driver bound"},
        {"06:00.0", 0, "the amdgpu driver's memory size of 06:00.0 cannot be read"},
        {"07:00.0", 0,
         "the amdgpu driver's memory size of 07:00.0 does not read as a number: \"lots\""},
        {"08:00.0", 0, "the amdgpu driver's memory size of 08:00.0 cannot be read"},
        {"09:00.0", 0, "the card 09:00.0 is not on the system's PCI list"},
        {std::nullopt, 0, "the card has no PCI location, so the system does not tell its memory"},
    };
    for (const Case& c : cases) {
        const CardMemory memory = tree.memory_of(c.slot);
        EXPECT_EQ(memory.bytes, c.bytes) << c.slot.value_or("no slot");
        EXPECT_EQ(memory.why, c.why) << c.slot.value_or("no slot");
    }
}

TEST(CardMemory, AMissingDeviceListIsNotAFailure) {
    AdapterId card;
    card.pci = "01:00.0";
    const CardMemory memory = card_memory(card, "/nonexistent/pci/devices");
    EXPECT_EQ(memory.bytes, 0u);
    EXPECT_EQ(memory.why, "the card 01:00.0 is not on the system's PCI list");
}

}  // namespace
}  // namespace tandra::gpu
