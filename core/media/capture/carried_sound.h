#pragma once
// The sources whose sound a capture device carries now, process-wide: a source enters when its
// capture hands over its first sound and leaves when the capture stops or its sound goes to
// another source.

#include "base/uuid.h"

namespace tandra {

bool sound_carried(const Uuid& source);
// Takes every entry of `source` out, then, when `carried`, puts it in once.
void set_sound_carried(const Uuid& source, bool carried);

}  // namespace tandra
