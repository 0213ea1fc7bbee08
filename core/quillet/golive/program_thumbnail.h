#pragma once
// What the Quillet thumbnail and details workers read of the program: the collection as the
// program clock's feed has it now, the scene on program in the main canvas, and the program
// drawn by the renderer as a small JPEG. The clock is held only weakly, so a worker that
// outlives a closed preview finds nothing instead of keeping the clock alive.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "base/error.h"
#include "base/uuid.h"
#include "clock/clock_shared.h"
#include "model/state/model_state.h"

namespace tandra::quillet {

inline constexpr uint32_t thumbnail_width = 480;
inline constexpr uint32_t thumbnail_height = 270;
inline constexpr int thumbnail_quality = 85;

// Baseline JPEG of straight-alpha RGBA pixels (width × height × 4 bytes, rows packed), alpha
// dropped, at `quality` 1 to 100; fails for an empty picture or pixels of another length.
Result<std::string> encode_jpeg(std::span<const uint8_t> rgba, uint32_t width, uint32_t height,
                                int quality);

class ProgramFeedReader {
  public:
    explicit ProgramFeedReader(std::weak_ptr<clock::ClockShared> clock) : clock_(std::move(clock)) {}

    // The collection the program clock's feed gives now; none once the clock is gone or while
    // it shows no collection.
    std::shared_ptr<const ModelState> snapshot() const;
    // The scene on program in the main canvas; none without a collection or such a scene.
    std::optional<Uuid> program_key() const;
    // The program as the renderer draws it, fitted into width × height with its shape kept and
    // never enlarged, as a JPEG of `quality` (1 to 100): "the preview closed" once the clock is
    // gone, else the screenshot's own failure texts ("the preview isn't showing a collection",
    // "no canvas", "nothing on air", "the GPU is still starting", "the renderer did not answer",
    // "the picture came back the wrong size" or the renderer's failure).
    Result<std::string> capture_jpeg(uint32_t width, uint32_t height, int quality) const;

  private:
    std::weak_ptr<clock::ClockShared> clock_;
};

}  // namespace tandra::quillet
