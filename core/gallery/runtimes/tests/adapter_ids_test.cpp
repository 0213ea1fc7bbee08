// The adapters' ids stand entry for entry with the listing.

#include <gtest/gtest.h>

#include "gallery/runtimes/adapter_ids.h"

namespace tandra {
namespace {

gpu::ListedAdapter listed(gpu::AdapterId id) {
    gpu::ListedAdapter adapter;
    adapter.id = std::move(id);
    adapter.subsystem = 0x1234;
    return adapter;
}

TEST(AdapterIds, EveryAdapterGivesItsIdAtItsOwnPosition) {
    EXPECT_TRUE(adapter_ids({}).empty());
    const gpu::AdapterId card{"NVIDIA GeForce RTX 3080", 0x10de, 0x2206, "01:00.0", std::nullopt};
    const gpu::AdapterId no_slot{"llvmpipe (LLVM 15.0.6, 256 bits)", 0, 0, std::nullopt,
                                 std::nullopt};
    const gpu::AdapterId unnamed{"", 0x8086, 0x4680, "00:02.0", std::nullopt};
    std::vector<gpu::ListedAdapter> adapters = {listed(card), listed(no_slot), listed(card),
                                                listed(unnamed)};
    const auto ids = adapter_ids(adapters);
    EXPECT_EQ(ids, (std::vector<gpu::AdapterId>{card, no_slot, card, unnamed}));
    adapters.clear();
    EXPECT_EQ(ids.size(), 4u);  // the copies own their texts
    EXPECT_EQ(ids[1].name, "llvmpipe (LLVM 15.0.6, 256 bits)");
}

}  // namespace
}  // namespace tandra
