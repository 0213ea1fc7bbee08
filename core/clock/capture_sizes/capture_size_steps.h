#pragma once
// After each program frame, once the renderer is released: every camera without a layout size
// gets one from its first picture and its crops, and every capture's picture size is watched
// until it has held for a second; a screen capture's crops are then pinned to the size they were
// measured on ("layout_size"), and the pin goes when the last crop does. Both write through
// system edits that are sent, never waited for.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/uuid.h"
#include "base/named_lock.h"
#include "clock/program_source.h"
#include "model/devices/capture_settings_size.h"
#include "model/records/layers/crop.h"
#include "model/records/sources/source.h"

namespace tandra::clock {

enum class CropBasisKind : uint8_t { undecided, no_crop, measured_on };

struct CropBasisState {
    CropBasisKind kind = CropBasisKind::undecided;
    CaptureSize size;  // for measured_on

    friend bool operator==(const CropBasisState&, const CropBasisState&) = default;
};

struct CaptureSizeEntry {
    CaptureSize last_size;
    std::optional<std::chrono::steady_clock::time_point> steady_since;
    std::optional<CaptureSize> measured;  // the last size that held for a second
    CropBasisState crop_basis;
};

// A source of one model link generation.
struct GenerationSource {
    uint64_t generation = 0;
    Uuid id;

    friend bool operator==(const GenerationSource&, const GenerationSource&) = default;
};

struct GenerationSourceHash {
    size_t operator()(const GenerationSource& key) const;
};

// The clock's memory of the sizes: the cameras laid out, and each capture's watched size.
struct CaptureSizeMemory {
    NamedLock<std::unordered_set<GenerationSource, GenerationSourceHash>> laid_out{"laid out"};
    NamedLock<std::unordered_map<GenerationSource, CaptureSizeEntry, GenerationSourceHash>> sizes{
        "sizes"};
};

// What the steps read of the collection and how they change it.
class CaptureSizeCollection {
  public:
    virtual ~CaptureSizeCollection() = default;
    // The source in the snapshot the frame drew; null when it has left the collection.
    virtual const Source* source(const Uuid& id) const = 0;
    // Every crop of the items (and their framings) that show the source.
    virtual std::vector<CropPx> crops(const Uuid& id) const = 0;
    // Sends the one-command system edit that sets "layout_size" to the size (removes it for
    // none) under `label`. Returns at once: the answer is not used, and waiting for it would make
    // the frame wait on whatever the model thread is doing.
    virtual void send_layout_size(const Uuid& id, std::optional<CaptureSize> size,
                                  std::string_view label) = 0;
};

// Gives each camera of `unlaid` (cameras whose "layout_size" does not read) a layout size, once
// per link generation even when the edit is refused.
void lay_out_cameras(CaptureSizeMemory& memory, uint64_t generation,
                     std::span<const CapturePicture> unlaid, CaptureSizeCollection& collection,
                     const std::function<void(std::string_view)>& log);

// Watches the picture size of every capture of `captures` and keeps the crop basis of screen
// captures; forgets the entries of this generation whose source has gone.
void keep_crop_bases(CaptureSizeMemory& memory, uint64_t generation,
                     std::span<const CapturePicture> captures, CaptureSizeCollection& collection,
                     std::chrono::steady_clock::time_point now,
                     const std::function<void(std::string_view)>& log);

}  // namespace tandra::clock
