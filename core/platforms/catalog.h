#pragma once
// Finding a platform of the built-in catalogue by its id.

#include <optional>
#include <span>
#include <string_view>

#include "platforms/platform.h"

namespace tandra::platforms {

// Every platform in display order.
std::span<const Platform> catalog_platforms();

// The platform whose id equals `id` byte for byte (no trimming, case counts), or none.
std::optional<Platform> catalog_lookup(std::string_view id);

}  // namespace tandra::platforms
