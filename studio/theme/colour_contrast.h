#pragma once
// The contrast of two colours lives with the other colour functions; this name stays for the
// widgets that ask for a relative luminance by it.

#include "theme/colour/colour.h"

namespace tandra::colour {

inline double relativeLuminance(const QColor& colour) {
    return luminance(colour);
}

}  // namespace tandra::colour
