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
        const std::shared_ptr<TriggerFeeds> feeds = feeds_.lock();
        if (!feeds) {
            return;
        }
        // A block of pixels is shared as it is; a decoded picture is converted once, here, at
        // the size the clock asks for (no more than 1080 lines).
        std::shared_ptr<const std::vector<uint8_t>> pixels;
        uint8_t kind = 0;
        if (const auto* held = std::get_if<clock::BgraSourcePicture>(&frame.picture);
            block && held != nullptr) {
            pixels = held->pixels;
            kind = held->red_first ? 0 : bgra_frame;
        } else if (const auto* decoded = std::get_if<clock::DecodedSourcePicture>(&frame.picture);
                   !block && decoded != nullptr && decoded->rgba_at) {
            pixels = decoded->rgba_at(width, height);
        }
        // A short picture would be read past its end by the detectors.
        if (!pixels || width == 0 || height == 0 || pixels->size() < uint64_t{width} * height * 4) {
            return;
        }
        feeds->frames.publish_frame(watched, width, height, std::move(pixels), kind);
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
