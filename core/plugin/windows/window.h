#pragma once
// A plug-in window: a titled, sized, perhaps modal window whose controls are a property schema
// filled with values. A host asks for one with a key and a description:
//
//     {"title":"Pads","width":480,"height":320,"modal":false,
//      "schema":{"props":[...]},"values":{"gain":{"t":"float","v":0.5}}}
//
// (or the array [title, width, height, modal, schema, values]). Nothing of a description that
// fails a check is kept.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"
#include "json/record.h"
#include "json/value.h"
#include "plugin/schema.h"
#include "plugin/schema_read_options.h"

namespace tandra::plugin {

inline constexpr size_t max_window_description = 2 * 1024 * 1024;  // bytes, inclusive
inline constexpr size_t max_window_values = 1024 * 1024;           // compact text, inclusive

struct Window {
    std::string title;
    uint32_t width = 0;
    uint32_t height = 0;
    bool modal = false;
    Schema schema;
    json::Object values;  // property key -> typed value

    friend bool operator==(const Window&, const Window&) = default;
};

constexpr auto describe(json::As<Window>) {
    return json::record("Window", json::required("title", &Window::title),
                        json::required("width", &Window::width),
                        json::required("height", &Window::height),
                        json::required("modal", &Window::modal),
                        json::required("schema", &Window::schema),
                        json::required("values", &Window::values))
        .with_options(schema_read_options);
}

// Reads and checks a host's description for the window `key`. Failures: "window description is
// too large" (over 2 MiB, not read), the JSON reader's message with its line and column, or
// check_window's.
Result<Window> parse_window_description(std::string_view key, std::string_view description);

// In this order: "invalid window key, title, or size" (a key of 1 to 64 of "0"-"9", "a"-"z",
// "_"; a title not blank and at most 256 bytes; width and height 160 to 2048), the schema's own
// check, "a window has at most one preview", then the window's values.
Result<void> check_window(std::string_view key, const Window& window);

// Values for the window's properties, in key order: "unknown window property", "invalid window
// value for <key>", and "window values are too large" (over 1 MiB as compact text).
Result<void> check_window_values(const Window& window, const json::Object& values);

// {"height","modal","schema","title","values","width"}.
json::Value window_to_json(const Window& window);

}  // namespace tandra::plugin
