#pragma once
// The frame clock handing one picture to a handle's encode. None of these waits: a picture the
// encode cannot take at once is dropped and counted by the engine.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "output/handles/output_handle.h"

namespace tandra::output {

using PicturePixels = std::shared_ptr<const std::vector<uint8_t>>;
using PictureInstant = std::optional<std::chrono::steady_clock::time_point>;

void offer_rgba_picture(const OutputHandle& handle, uint64_t index, PicturePixels rgba,
                        PictureInstant made_at);

void offer_nv12_picture(const OutputHandle& handle, uint64_t index, PicturePixels nv12,
                        PictureInstant made_at);

// The picture on the graphics card, with its NV12 pixels when the frame clock has them too; an
// empty buffer stands in when it has not.
void offer_card_picture(const OutputHandle& handle, uint64_t index,
                        std::optional<PicturePixels> nv12,
                        std::vector<std::shared_ptr<const CardPicture>> cards,
                        PictureInstant made_at);

}  // namespace tandra::output
