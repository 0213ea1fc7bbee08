#pragma once
// Whether a source draws a picture whose size comes from its own settings rather than from the
// media it shows. Copying a layer to a canvas of another shape and the OBS-compatible transform
// mapping treat such sources differently.

#include "model/records/sources/source.h"

namespace tandra {

// Text, colour, timer, aurora, blur box and clip wall sources always; a slideshow only when its
// settings hold a "size" (of any value).
bool sized_by_settings(const Source& source);

}  // namespace tandra
