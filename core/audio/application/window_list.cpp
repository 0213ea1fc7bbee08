#include "audio/application/window_list.h"

#include <mutex>

#include "audio/application/name_key.h"

namespace tandra::audio {

namespace {

std::once_flag provider_once;
WindowListProvider provider_slot;  // written once under provider_once, then only read

}  // namespace

bool set_window_list_provider(WindowListProvider provider) {
    bool filled = false;
    std::call_once(provider_once, [&] {
        provider_slot = std::move(provider);
        filled = true;
    });
    return filled;
}

std::vector<WindowRecord> list_windows() {
    // Readers that come before any provider fill the flag, so that a later provider is refused
    // rather than written while another thread reads the slot.
    std::call_once(provider_once, [] {});
    return provider_slot ? provider_slot() : std::vector<WindowRecord>{};
}

std::vector<WindowRecord> windows_named(std::string_view text,
                                        const std::vector<WindowRecord>& windows) {
    std::vector<WindowRecord> named;
    const std::string key = name_key(text);
    if (key.empty()) {
        return named;
    }
    for (const WindowRecord& window : windows) {
        if (name_key(window.name) == key) {
            named.push_back(window);
        }
    }
    return named;
}

}  // namespace tandra::audio
