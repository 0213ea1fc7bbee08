#pragma once
// The built-in catalogue of streaming platforms: one JSON document compiled into the program,
// read anew on every request, so that every caller gets a list of its own.

#include <expected>
#include <optional>
#include <string_view>
#include <vector>

#include "json/read_error.h"
#include "platforms/platform.h"

namespace tandra::platforms {

// The document as it is compiled in.
std::string_view builtin_catalog_text();

// A catalogue document: its platforms in document order, or the first fault of the text.
std::expected<Catalog, json::ReadError> read_catalog(std::string_view text);

// Lower tiers first; tier 1 in the order given; within another tier by name, letter case not
// counting, equal names in the order given.
void order_platforms(std::vector<Platform>& platforms);

// Every platform of the built-in document in display order. A document that does not read is a
// defect of the build and stops the program.
std::vector<Platform> catalog_platforms();

// The platform whose id equals `id` byte for byte (no trimming, case counts), or none.
std::optional<Platform> catalog_lookup(std::string_view id);

// Whether `kind` is among the canvases the platform takes.
bool platform_takes_canvas(const Platform& platform, CanvasKind kind);

}  // namespace tandra::platforms
