#pragma once
// Once per program frame, with the renderer held: the automation engine's picture detectors get
// each new picture of the sources they watch, at no more than 1080 lines, and the engine hears
// whether the picture of each source it notes has changed, by a fingerprint taken at most once per
// picture. Both remember what they handed over, so a still source costs nothing.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/uuid.h"
#include "clock/sources/source_frame.h"

namespace tandra::clock {

// What the automation engine asks of the clock and how it is told.
class AutomationPictureHub {
  public:
    virtual ~AutomationPictureHub() = default;
    virtual std::vector<Uuid> watched_sources() const = 0;
    virtual std::vector<Uuid> noted_sources() const = 0;
    // The source another one shows (its "source" property names a node); none: itself.
    virtual std::optional<Uuid> link_target(const Uuid& source) const = 0;
    // The engine scales the picture to the size itself; `block` is false for a decoded picture.
    virtual void store_detector_picture(const Uuid& watched, uint32_t width, uint32_t height,
                                        const SourceFrame& frame, bool block) = 0;
    virtual uint64_t picture_fingerprint(const uint8_t* rows, uint64_t line_size,
                                         uint64_t bytes_per_row, uint32_t row_count) const = 0;
    virtual void note_picture(const Uuid& noted, bool changed,
                              std::optional<uint64_t> fingerprint) = 0;
};

struct DetectorPictureSize {
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const DetectorPictureSize&, const DetectorPictureSize&) = default;
};

// A decoded picture taller than 1080 lines is asked for at 1080, its width scaled down to an even
// number of at least 2; a BGRA block keeps its size.
DetectorPictureSize detector_picture_size(uint32_t width, uint32_t height, bool block);

// The last picture of a noted source: the slot's marker and the picture fingerprinted.
struct NotedPicture {
    uint64_t marker = 0;
    std::weak_ptr<const void> picture;
};

using FedSequences = std::map<Uuid, uint64_t>;
using NotedPictures = std::map<Uuid, NotedPicture>;

void feed_detector_pictures(FedSequences& fed, const SourceFrameQueries& frames,
                            AutomationPictureHub& hub);

// Without a hub nothing is noted and the memory is emptied. A decoded picture whose plane has no
// line size cannot be fingerprinted: it is passed over, and its text is in the answer's list.
std::vector<std::string> note_picture_changes(NotedPictures& noted,
                                              const SourceFrameQueries& frames,
                                              AutomationPictureHub* hub);

}  // namespace tandra::clock
