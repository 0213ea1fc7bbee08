#pragma once
// What the program clock records about every source it drew that the collection does not say:
// the size of its picture, a text it shows instead of one, the window or program a capture
// follows, a note about the capture and its colour summary. The preview reads them to label
// placeholders and sample colours; a reader copies what it needs under the "info" lock.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/uuid.h"

namespace tandra::clock {

struct SourcePictureSize {
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const SourcePictureSize&, const SourcePictureSize&) = default;
};

// The last picture drawn of a source: 4 bytes a pixel, rows packed top row first, shared with the
// clock that recorded it.
struct SourceLastPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::shared_ptr<const std::vector<uint8_t>> pixels;
    bool bgra = false;  // blue-green-red-alpha; else red-green-blue-alpha
};

// What a layer's ambient-match effect last measured: red, green, blue (0 to 1), the effect's
// fourth figure, and its flag.
struct AmbientMeasure {
    std::array<float, 4> colour{};
    uint8_t flag = 0;
};

// The colours an aurora layer glows in (red, green, blue and a weight each); the flag is 1 while
// it follows something with a picture and glows in that picture's colours.
struct AuroraMeasure {
    std::vector<std::array<float, 4>> colours;
    uint8_t flag = 0;
};

struct SourceInfoTables {
    std::map<Uuid, SourcePictureSize> sizes;
    std::map<Uuid, std::string> messages;          // shown in place of a picture
    std::map<Uuid, std::string> following;         // the window or application a capture follows
    std::map<Uuid, std::string> notes;             // shown under the capture size
    std::map<Uuid, std::array<float, 4>> colours;  // red, green, blue (0 to 1) and a fourth figure
    std::map<Uuid, SourceLastPicture> pictures;
    // By layer node.
    std::map<Uuid, AmbientMeasure> ambient;
    std::map<Uuid, AuroraMeasure> aurora;
};

}  // namespace tandra::clock
