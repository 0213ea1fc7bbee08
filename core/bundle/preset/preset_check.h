#pragma once
// The first look at a "preset.json" before it is read as a preset document: that it is a preset
// at all, that this version reads its format, and that it is of a kind this version has.

#include <expected>

#include "bundle/package/package_error.h"
#include "json/value.h"

namespace tandra::bundle {

std::expected<void, PackageError> check_preset_value(const json::Value& value);

}  // namespace tandra::bundle
