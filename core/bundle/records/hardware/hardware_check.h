#pragma once
// Whether a plug-in's hardware declaration holds together before its package is accepted: ids,
// platforms against the binaries the package ships, vendors, versions, runtimes, download
// addresses, digests, licences and extract rules. Gives the first problem's text, else nothing.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "bundle/records/hardware/runtime_hardware.h"

namespace tandra::bundle {

inline constexpr std::string_view runtime_platforms[] = {
    "windows-x64", "windows-arm64", "macos-universal", "linux-x64", "linux-arm64"};
inline constexpr std::string_view gpu_vendors[] = {"any", "nvidia", "amd", "intel", "apple"};

// `binary_platforms`: the platforms the package holds a binary for; `has_file`: whether the
// package holds a file at the path.
std::optional<std::string> check_hardware(const Hardware& hardware,
                                          std::span<const std::string> binary_platforms,
                                          const std::function<bool(std::string_view)>& has_file);

}  // namespace tandra::bundle
