#pragma once
// Decoded pictures on their way into the still-pictures store: poured onto the card a few rows a
// frame (or at once when a frame needs them whole), or made at once by the slow road that can
// shrink them; and the store's entry made when a picture is complete.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "gpu/device.h"
#include "render/card/health/gpu_health.h"
#include "render/card/textures/picture_texture.h"
#include "render/card/textures/texture_maker.h"
#include "render/images/picture_reads/read_picture.h"
#include "render/images/picture_store/picture_stores.h"
#include "render/images/picture_store/store_pruning.h"
#include "render/images/stills/animation_updates.h"
#include "render/images/stills/missing_pictures.h"
#include "render/passes/border_key/border_key.h"

namespace tandra::render {

// One picture being poured onto the card.
struct PictureUpload {
    std::string path;
    GpuPicture texture;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t rows_written = 0;
    ReadPicture picture;  // the pixels, freed once every row is on the card
};

// What the renderer keeps for loading still pictures, beside the stores themselves.
struct PictureLoading {
    PicturePaths rereads;     // the next picture read replaces the stored one
    PicturePaths told_early;  // said once: came on air before it was ready
    LastOnAir last_on_air;
    std::map<std::string, StillClock::time_point, std::less<>> retries;  // stored smaller
    std::map<std::string, AutoKey, std::less<>> auto_keys;
    std::vector<PictureUpload> uploads;
    PictureAnimations animations;
    PicturePaths animation_asked;
    uint64_t picture_budget = 0;
    bool reads_pending = false;
};

// Where pictures are made: the card, its health record and limits, the picture layout.
struct PictureCard {
    gpu::Device& device;
    GpuHealth& health;
    const TextureLimits& limits;
    PictureBinding binding;
};

using SayLine = std::function<void(std::string_view)>;

// The picture complete: the retry list, automatic key, failure, eviction mark, size and opacity
// follow it, and its path is no longer asked for.
void store_picture_texture(PictureStores& stores, PictureLoading& loading, const std::string& path,
                           const ReadPicture& read, std::shared_ptr<PictureTexture> picture,
                           bool retry_later, StillClock::time_point now);

// The slow road: made at once (smaller, or a stand-in, when the card is short of room) and stored.
void install_picture_texture(PictureCard& card, PictureStores& stores, PictureLoading& loading,
                             const std::string& path, ReadPicture read, StillClock::time_point now);

// Writes `rows` rows from `first_row` of rows `width` x 4 bytes apart; refused before anything
// reaches the card when the rows lie outside the pixels or the texture.
Result<void> write_picture_rows(gpu::Device& device, const GpuPicture& texture,
                                std::span<const uint8_t> pixels, uint32_t width,
                                uint32_t first_row, uint32_t rows);

// Every row written: the picture gets its bind group and goes into the store.
void upload_finished(PictureCard& card, PictureStores& stores, PictureLoading& loading,
                     PictureUpload upload, StillClock::time_point now, const SayLine& say,
                     bool trace);

// The rest of a waiting upload written at once and stored; false when none waits for the path.
bool finish_picture_upload(PictureCard& card, PictureStores& stores, PictureLoading& loading,
                           const std::string& path, StillClock::time_point now,
                           const SayLine& say, bool trace);

// Pours at most 12 MiB of rows (a wider row still whole), pictures shown now or soon first, and
// stores the complete ones. A write the card refuses sends its picture the slow road.
void pour_picture_rows(PictureCard& card, PictureStores& stores, PictureLoading& loading,
                       const PicturePaths& on_air_now, const PicturePaths& slideshow_upcoming,
                       StillClock::time_point now, const SayLine& say, bool trace);

}  // namespace tandra::render
