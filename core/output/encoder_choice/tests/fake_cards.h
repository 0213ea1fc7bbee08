#pragma once
// A made-up machine's cards for the encoder choice: an adapter listing and a CUDA device list
// the tests write, installed for every call until the guard ends.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gpu/cards/gpu_choice.h"
#include "output/encoder_choice/encode_card.h"

namespace tandra::output::testing {

class FakeListing : public gpu::SystemAdapterListing {
  public:
    explicit FakeListing(std::vector<gpu::SystemAdapter> adapters)
        : adapters_(std::move(adapters)) {}
    std::vector<gpu::SystemAdapter> adapters() const override { return adapters_; }

  private:
    std::vector<gpu::SystemAdapter> adapters_;
};

inline gpu::AdapterId card(std::string name, uint32_t vendor, uint32_t device,
                           std::optional<std::string> pci = std::nullopt) {
    return gpu::AdapterId{std::move(name), vendor, device, std::move(pci), std::nullopt};
}

inline const gpu::AdapterId rtx = card("NVIDIA GeForce RTX 3090", 0x10DE, 0x2204, "01:00.0");
inline const gpu::AdapterId radeon = card("AMD Radeon RX 6800", 0x1002, 0x73BF, "03:00.0");
inline const gpu::AdapterId arc = card("Intel Arc A770", 0x8086, 0x56A0, "04:00.0");
inline const gpu::AdapterId apple = card("Apple M2", 0x106B, 0x0001, "05:00.0");

// Installs the machine for the guard's life and sets the card choice; both are put back after.
class FakeCards {
  public:
    FakeCards(std::vector<gpu::AdapterId> cards, gpu::CudaInventory cuda,
              gpu::EncodeCard choice = gpu::EncodeAutomatic{}) {
        std::vector<gpu::SystemAdapter> listed;
        uint32_t index = 0;
        for (gpu::AdapterId& id : cards) {
            gpu::SystemAdapter adapter;
            adapter.id = std::move(id);
            adapter.index = index;
            adapter.render_node = "/dev/dri/renderD" + std::to_string(128 + index);
            ++index;
            listed.push_back(std::move(adapter));
        }
        use_card_system(std::make_shared<const CardSystem>(
            CardSystem{std::make_shared<FakeListing>(std::move(listed)), std::move(cuda)}));
        before_ = gpu::gpu_choice();
        gpu::GpuChoice chosen = before_;
        chosen.encode = std::move(choice);
        gpu::set_gpu_choice(std::move(chosen));
    }
    ~FakeCards() {
        use_card_system(nullptr);
        gpu::set_gpu_choice(before_);
    }
    FakeCards(const FakeCards&) = delete;
    FakeCards& operator=(const FakeCards&) = delete;

  private:
    gpu::GpuChoice before_;
};

inline gpu::CudaInventory cuda_at(std::string pci, uint32_t ordinal) {
    return std::vector<gpu::CudaDevice>{gpu::CudaDevice{std::move(pci), std::nullopt, ordinal}};
}

inline gpu::CudaInventory no_cuda() {
    return std::unexpected(std::string("libcuda.so.1 isn't installed"));
}

}  // namespace tandra::output::testing
