#pragma once
// The word-valued fields of the property kinds: the unit of a number, the dialog of a path, the
// element type of a list, what a node reference may point to and what a device reference picks.
// Each is written as its word; it is read from the word or from {"word": null} / {"word": {}}.

#include <cstdint>
#include <string_view>

#include "base/error.h"
#include "json/record.h"
#include "plugin/schema_read_options.h"

namespace tandra::plugin {

// The unit in which an int or float property's number is shown and edited.
enum class Unit : uint8_t {
    unitless,
    layout_length,
    source_pixels,
    fraction,
    percent,
    degrees,
    seconds,
    milliseconds,
    db,
    hz,
    absolute_pixels,
};

constexpr auto describe(json::As<Unit>) {
    return json::unit_enum<Unit>("Unit", "unitless", "layout_length", "source_pixels", "fraction",
                                 "percent", "degrees", "seconds", "milliseconds", "db", "hz",
                                 "absolute_pixels")
        .with_options(schema_read_options);
}

// The unit whose word is exactly `name` (case counts, nothing trimmed); otherwise the reader's
// unknown-variant text listing all eleven words.
Result<Unit> match_unit(std::string_view name);

// What a noderef property may point to.
enum class NodeKind : uint8_t { source, scene, audio_source };

constexpr auto describe(json::As<NodeKind>) {
    return json::unit_enum<NodeKind>("NodeKind", "source", "scene", "audio_source")
        .with_options(schema_read_options);
}

// Which file dialog a path property opens.
enum class PathKind : uint8_t { open_file, save_file, directory };

constexpr auto describe(json::As<PathKind>) {
    return json::unit_enum<PathKind>("PathKind", "open_file", "save_file", "directory")
        .with_options(schema_read_options);
}

// The element type of a list property.
enum class ListItem : uint8_t { text, path, url };

constexpr auto describe(json::As<ListItem>) {
    return json::unit_enum<ListItem>("ListItem", "text", "path", "url")
        .with_options(schema_read_options);
}

// What a deviceref property picks.
enum class DeviceKind : uint8_t { audio_input };

constexpr auto describe(json::As<DeviceKind>) {
    return json::unit_enum<DeviceKind>("DeviceKind", "audio_input")
        .with_options(schema_read_options);
}

}  // namespace tandra::plugin
