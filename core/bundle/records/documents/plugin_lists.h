#pragma once
// The small list tests of a plug-in's "plugin.json": the plug-in kinds, repeated types and the
// binary this computer loads. Packages keep every platform's binaries; this one is "linux-x64".

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace tandra::bundle {

inline constexpr std::string_view plugin_kinds[] = {"dock",    "source",   "filter",     "output",
                                                    "encoder", "detector", "transition", "automation"};
inline constexpr std::string_view this_platform = "linux-x64";

// A source or filter type collected from the manifest so far.
struct ListedType {
    std::string id;
    std::string name;
    bool video = false;
    bool audio = false;
};

using BinaryEntry = std::pair<std::string, std::string>;  // platform, path

std::optional<std::string_view> first_unknown_kind(std::span<const std::string> kinds);
bool has_kind(std::span<const std::string> kinds, std::string_view kind);
bool type_listed(std::span<const ListedType> types, std::string_view id);
std::optional<BinaryEntry> binary_for_this_platform(std::span<const BinaryEntry> binaries);

}  // namespace tandra::bundle
