#pragma once
// The mask pictures a layer's filters are waiting for, as a text that goes into the layer's filter
// key: one character per mask filter in filter order, "1" when its picture is loaded and "0"
// otherwise. So the layer's filtered picture is made again once a mask picture arrives.

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "model/records/sources/filter.h"

namespace tandra::render {

// Whether the picture table holds the picture of this path.
using PictureLoaded = std::function<bool(std::string_view path)>;

// "1" for a mask filter whose "file" is a path value that is not empty and loaded; "0" for any
// other mask filter; other filters add nothing.
std::string mask_file_signature(std::span<const Filter> filters, const PictureLoaded& loaded);

}  // namespace tandra::render
