#pragma once
// Readers of browser and media sources' settings. Each key is looked for in the studio's own
// property first (a property of a kind the key does not take counts as missing), then in the
// settings kept from an imported collection (the JSON object of the opaque property
// "obs_settings"; anything else there counts as none), then it takes its default. Only a browser
// source without an address fails to read.

#include <cstdint>
#include <expected>
#include <string>

#include "model/records/sources/source.h"

namespace tandra::render {

inline constexpr std::string_view default_page_css =
    "body { background-color: rgba(0, 0, 0, 0); margin: 0px auto; overflow: hidden; }";

struct BrowserSettings {
    std::string url;  // as stored, not trimmed
    std::string css;
    uint32_t width = 800;   // 16 to 7680
    uint32_t height = 600;  // 16 to 4320
    bool audio = false;
    bool allow_media = false;       // cameras and microphones, never the screen
    bool allow_local_apps = false;  // apps on this computer and the local network
    friend bool operator==(const BrowserSettings&, const BrowserSettings&) = default;
};

// "No web address" when neither the "url" property nor the kept address has more than white space.
std::expected<BrowserSettings, std::string> read_browser_settings(const Source& source);

enum class HiddenPolicy : uint8_t { KeepRunning, Normal, ShutDown };

HiddenPolicy hidden_policy(const Source& source);

// A page's own frame rate: "fps_custom" and "fps" (a whole or real number), each else its kept
// value; not custom and 0 when neither is set.
struct PagePace {
    bool custom = false;
    double fps = 0;
};
PagePace read_page_pace(const Source& source);

// The show and hide switches of a page, each a bool property, else the kept member named after
// it, else false: "keep_running_hidden" (no kept one), "shut_down_when_hidden" (kept
// "shutdown"), "refresh_when_shown" (kept "restart_when_active").
bool page_keeps_running_hidden(const Source& source);
bool page_shuts_down_when_hidden(const Source& source);
bool page_refreshes_when_shown(const Source& source);

// "clear_when_done", else the kept "clear_on_media_end", else true.
bool media_clears_when_done(const Source& source);

}  // namespace tandra::render
