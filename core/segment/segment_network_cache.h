#pragma once
// The renderer's person-segmentation networks: one per choice of the large (two-class) or small
// network and a square or wide (landscape) picture, built on first request and kept for the
// renderer's lifetime, so every layer and frame shares one copy per choice.
//
// The cache knows nothing of the GPU: the renderer passes the maker that turns a plan into its
// network on its device. A model that cannot be read or built gives nothing, and nothing is kept,
// so the next request tries again; the error text is dropped and nothing is logged (the filter
// shows its own status for a missing network).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <span>

#include "segment/onnx_model.h"
#include "segment/segment_plan.h"

namespace tandra::segmentation {

// The bytes of the model file built into the program for a choice. No model file ships: every
// choice has no bytes, which reads as a file without a graph, so no network is made.
std::span<const uint8_t> builtin_segment_model(bool large, bool landscape);

using SegmentModelSource = std::function<std::span<const uint8_t>(bool large, bool landscape)>;

template <typename Network>
class SegmentNetworkCache {
  public:
    // Turns a built plan into a network (on the renderer's device); may give nothing.
    using Maker = std::function<std::shared_ptr<Network>(SegmentPlan plan)>;

    explicit SegmentNetworkCache(SegmentModelSource models = builtin_segment_model)
        : models_(std::move(models)) {}

    std::shared_ptr<Network> network(bool large, bool landscape, const Maker& make) {
        const size_t key = (large ? 2 : 0) + (landscape ? 1 : 0);
        {
            std::shared_lock reading(lock_);
            if (networks_[key]) {
                return networks_[key];
            }
        }
        Result<OnnxModel> model = read_onnx_model(models_(large, landscape));
        if (!model) {
            return nullptr;
        }
        Result<SegmentPlan> plan = build_segment_plan(*model);
        if (!plan) {
            return nullptr;
        }
        std::shared_ptr<Network> made = make(std::move(*plan));
        if (!made) {
            return nullptr;
        }
        std::unique_lock writing(lock_);
        networks_[key] = made;  // releases a network another request stored meanwhile
        return made;
    }

  private:
    SegmentModelSource models_;
    std::shared_mutex lock_;  // many readers or one writer
    std::array<std::shared_ptr<Network>, 4> networks_;
};

}  // namespace tandra::segmentation
