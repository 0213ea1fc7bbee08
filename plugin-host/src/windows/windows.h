#pragma once
// The plug-in's windows that are open in the studio: one registry for the process, keyed by
// instance and window key, at most 8 windows. The plug-in opens and closes them from the control
// thread; the reader and render threads look them up; the studio's reports merge values into
// them or forget them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "json/value.h"
#include "plugin/windows/window.h"
#include "tandra_plugin.h"

namespace tandra::plugin_host {

inline constexpr size_t max_open_windows = 8;

std::optional<plugin::Window> find_open_window(uint64_t instance, std::string_view key);
// The window after the incoming values were merged over its own: "no such window", or the
// window check's text (the window unchanged).
Result<plugin::Window> merge_window_values(uint64_t instance, std::string_view key,
                                           const json::Object& incoming);
void close_window(uint64_t instance, std::string_view key);
void forget_instance_windows(uint64_t instance);

// The description text of OpenWindow: title, width, height, modal, schema, values, in this order.
std::string window_description_text(const plugin::Window& window);

int32_t window_open(const void* host, const TandraWindowDesc* desc, TandraSchemaFn schema,
                    const void* values);
int32_t window_close(const void* host, const TandraStr* key);

}  // namespace tandra::plugin_host
