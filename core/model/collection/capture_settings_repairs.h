#pragma once
// The repairs made to a camera's settings when a collection opens: an earlier import of another
// program's video-device settings stored widths shifted left by 16 bits and frame rates of zero
// or below. The caller applies a collection's repairs as one edit and logs each.

#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "model/records/sources/source.h"

namespace tandra {

struct CaptureSizeRepair {
    Uuid id;
    Name name;
    std::string key;       // "layout_size", "capture_resolution" or "capture_fps"
    std::string old;       // the stored text, unchanged
    std::string new_text;  // the text to store ("new" is a keyword)
    friend bool operator==(const CaptureSizeRepair&, const CaptureSizeRepair&) = default;
};

// The repairs of one source, in the key order above; none unless it is a "tandra.camera". The
// collection's list is these, source by source in the order of its source map.
std::vector<CaptureSizeRepair> camera_setting_repairs(const Source& source);

}  // namespace tandra
