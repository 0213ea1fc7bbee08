#include "automation/triggers/engine_link/studio/picture_hub.h"

#include <set>
#include <utility>
#include <variant>
#include <vector>

#include "automation/engine/engine_queries.h"
#include "automation/engine/trigger_seam.h"
#include "automation/triggers/engine_link/trigger_feeds.h"
#include "automation/triggers/picture_fingerprint.h"
#include "clock/sources/detector_feeds.h"
#include "model/state/model_queries.h"

namespace tandra {
namespace {

// The frame store's mark of a BGRA frame (bit 0 of the kind byte); the detectors read it.
constexpr uint8_t bgra_frame = 1;

class FeedsPictureHub final : public clock::AutomationPictureHub {
  public:
    explicit FeedsPictureHub(std::weak_ptr<TriggerFeeds> feeds) : feeds_(std::move(feeds)) {}

    std::vector<Uuid> watched_sources() const override {
        return sources_of([](const ModelState& state) { return detector_sources(state); });
    }
    std::vector<Uuid> noted_sources() const override {
        return sources_of([](const ModelState& state) { return stopped_trigger_sources(state); });
    }
    std::optional<Uuid> link_target(const Uuid& source) const override {
        const std::shared_ptr<const ModelState> state = snapshot();
        return state ? resolve_link_target(*state, source) : std::nullopt;
    }
    void store_detector_picture(const Uuid& watched, uint32_t width, uint32_t height,
                                const clock::SourceFrame& frame, bool block) override {
        // The renderer answers with BGRA blocks, shared as they are: no copy is made. A decoded
        // picture would need a conversion the detectors cannot do without; it is passed over.
        const auto* pixels = std::get_if<clock::BgraSourcePicture>(&frame.picture);
        const std::shared_ptr<TriggerFeeds> feeds = feeds_.lock();
        if (!block || pixels == nullptr || !pixels->pixels || !feeds) {
            return;
        }
        if (pixels->pixels->size() < uint64_t{width} * height * 4) {
            return;  // shorter than its size: the detectors would read past it
        }
        feeds->frames.publish_frame(watched, width, height, pixels->pixels, bgra_frame);
    }
    uint64_t picture_fingerprint(const uint8_t* rows, uint64_t line_size, uint64_t bytes_per_row,
                                 uint32_t row_count) const override {
        return tandra::picture_fingerprint(rows, line_size * row_count, line_size, bytes_per_row,
                                           row_count);
    }
    void note_picture(const Uuid& noted, bool changed,
                      std::optional<uint64_t> fingerprint) override {
        (void)changed;  // the statistics compare the fingerprints themselves
        if (const std::shared_ptr<TriggerFeeds> feeds = feeds_.lock()) {
            feeds->note_picture(noted, fingerprint);
        }
    }

  private:
    std::shared_ptr<const ModelState> snapshot() const {
        const std::shared_ptr<TriggerFeeds> feeds = feeds_.lock();
        const std::shared_ptr<EngineState> engine = feeds ? feeds->engine() : nullptr;
        return engine ? engine_snapshot(*engine) : nullptr;
    }
    template <typename Pick>
    std::vector<Uuid> sources_of(Pick pick) const {
        const std::shared_ptr<const ModelState> state = snapshot();
        if (!state) {
            return {};
        }
        const std::set<Uuid> picked = pick(*state);
        return {picked.begin(), picked.end()};
    }

    std::weak_ptr<TriggerFeeds> feeds_;
};

}  // namespace

std::shared_ptr<clock::AutomationPictureHub> automation_picture_hub(
    std::weak_ptr<TriggerFeeds> feeds) {
    return std::make_shared<FeedsPictureHub>(std::move(feeds));
}

}  // namespace tandra
