#include "clock/capture_sizes/collection_capture_sizes.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "model/collection/capture_settings_collection.h"

namespace tandra::clock {
namespace {

constexpr std::array<std::string_view, 5> capture_types = {
    "tandra.spout", "tandra.camera", "tandra.game_capture", "tandra.window_capture",
    "tandra.display_capture"};

class SnapshotCollection final : public CaptureSizeCollection {
  public:
    SnapshotCollection(const ModelState& state, const CollectionCaptureSizes::SendEdit& send)
        : state_(state), send_(send) {}

    const Source* source(const Uuid& id) const override {
        const auto* found = state_.sources.find(id);
        return found ? &**found : nullptr;
    }
    std::vector<CropPx> crops(const Uuid& id) const override { return source_crops(state_, id); }
    void send_layout_size(const Uuid& id, std::optional<CaptureSize> size,
                          std::string_view label) override {
        send_(layout_size_edit(id, size, label));
    }

  private:
    const ModelState& state_;
    const CollectionCaptureSizes::SendEdit& send_;
};

}  // namespace

CaptureLists capture_lists(const ModelState& state, std::span<const CapturePicture> pictures) {
    CaptureLists lists;
    for (const auto& [id, source] : state.sources) {
        if (std::ranges::find(capture_types, std::string_view(source->type_id)) ==
            capture_types.end()) {
            continue;
        }
        const auto picture = std::ranges::find(pictures, id, &CapturePicture::id);
        if (picture == pictures.end()) {
            continue;
        }
        lists.captures.push_back(*picture);
        if (source->type_id == "tandra.camera" && !camera_layout_size(*source)) {
            lists.unlaid.push_back(*picture);
        }
    }
    return lists;
}

Transaction layout_size_edit(const Uuid& source, std::optional<CaptureSize> size,
                             std::string_view label) {
    std::optional<Value> value;
    if (size) {
        value = Value{PropertyText{format_size_text(size->width, size->height)}};
    }
    Transaction transaction{.label = std::string(label),
                            .origin = origins::System{},
                            .commands = {},
                            .coalesce = std::nullopt};
    transaction.commands.emplace_back(
        commands::SetProperty{source, "layout_size", std::move(value)});
    return transaction;
}

bool send_without_waiting(const ModelClient& client, Transaction transaction) {
    // The answer's receiver goes at once: the model thread's reply finds it gone and is dropped.
    auto [answer, dropped] = make_channel<TransactionResult>(1);
    return client.requests
        .try_send(ModelRequest{model_requests::Apply{std::move(transaction), std::move(answer)}})
        .has_value();
}

CollectionCaptureSizes::CollectionCaptureSizes(
    SendEdit send, std::function<std::chrono::steady_clock::time_point()> now)
    : send_(std::move(send)), now_(std::move(now)) {}

void CollectionCaptureSizes::after_frame(uint64_t generation, const ModelState& state,
                                         std::span<const CapturePicture> pictures,
                                         const std::function<void(std::string_view)>& log) {
    const CaptureLists lists = capture_lists(state, pictures);
    SnapshotCollection collection(state, send_);
    lay_out_cameras(memory_, generation, lists.unlaid, collection, log);
    keep_crop_bases(memory_, generation, lists.captures, collection, now_(), log);
}

}  // namespace tandra::clock
