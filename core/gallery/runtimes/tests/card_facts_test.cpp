// The display cards as the hardware check sees them: names, vendor words, memory, the CUDA
// device each NVIDIA card is, and the virtual machines' cards that can't run a backend.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gallery/runtimes/runtime_requests.h"

namespace tandra {
namespace {

gpu::ListedAdapter adapter(std::string name, uint32_t vendor, std::optional<std::string> pci) {
    gpu::ListedAdapter listed;
    listed.id.name = std::move(name);
    listed.id.vendor = vendor;
    listed.id.device = 0x1234;
    listed.id.pci = std::move(pci);
    return listed;
}

gpu::CudaDriverDevice cuda_device(std::optional<std::string> pci, std::string name, int major, int minor) {
    gpu::CudaDriverDevice device;
    device.device.pci = std::move(pci);
    device.name = std::move(name);
    device.compute_capability = std::pair{major, minor};
    return device;
}

TEST(CardFacts, EachCardIsToldByItsSlotVendorAndCudaDevice) {
    const std::vector<gpu::ListedAdapter> adapters = {
        adapter("", 0x10de, "01:00.0"),                 // NVIDIA, matched by slot
        adapter("GeForce RTX 3060", 0, std::nullopt),   // NVIDIA by name, matched by name
        adapter("Radeon RX 7600", 0x1002, "03:00.0"),   // no CUDA device for AMD
        adapter("", 0x1234, "00:02.0"),                 // QEMU's standard card
        adapter("Mystery", 0x9999, "05:00.0"),
    };
    const gpu::CudaDriverInventory cuda = std::vector<gpu::CudaDriverDevice>{
        cuda_device(std::nullopt, "GeForce RTX 3060", 8, 6), cuda_device("01:00.0", "other name", 8, 9),
        cuda_device("03:00.0", "Radeon RX 7600", 9, 9)};
    const auto memory = [](const gpu::AdapterId& id) -> uint64_t {
        return id.vendor == 0x10de ? 8ull * 1024 * 1048576 + 5 : 0;
    };
    const std::vector<CardFacts> facts = card_facts(adapters, cuda, memory);
    ASSERT_EQ(facts.size(), adapters.size());
    const struct {
        std::string name;
        std::string vendor;
        std::optional<uint64_t> memory_mb;
        std::optional<VersionPair> capability;
        bool unusable;
    } expected[] = {
        {"NVIDIA graphics card", "nvidia", 8192, VersionPair{8, 9}, false},
        {"GeForce RTX 3060", "nvidia", std::nullopt, VersionPair{8, 6}, false},
        {"Radeon RX 7600", "amd", std::nullopt, std::nullopt, false},
        {"Graphics card", "other", std::nullopt, std::nullopt, true},
        {"Mystery", "other", std::nullopt, std::nullopt, false},
    };
    for (size_t i = 0; i < facts.size(); ++i) {
        EXPECT_EQ(facts[i].name, expected[i].name) << i;
        EXPECT_EQ(facts[i].vendor, expected[i].vendor) << i;
        EXPECT_EQ(facts[i].memory_mb, expected[i].memory_mb) << i;
        EXPECT_EQ(facts[i].compute_capability, expected[i].capability) << i;
        EXPECT_EQ(facts[i].unusable, expected[i].unusable) << i;
    }

    // Without the CUDA driver an NVIDIA card has no compute capability; a stand-in can't be used.
    std::vector<gpu::ListedAdapter> stand_in = {adapter("", 0x10de, "01:00.0")};
    stand_in[0].paravirtualized = true;
    const auto without_driver =
        card_facts(stand_in, std::unexpected(std::string("no driver")), memory);
    EXPECT_EQ(without_driver[0].compute_capability, std::nullopt);
    EXPECT_TRUE(without_driver[0].unusable);
}

}  // namespace
}  // namespace tandra
