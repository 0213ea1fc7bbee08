#pragma once
// A browser page's status as the studio shows it: the short form remote control lists for every
// page (its state, why it failed in a code and in words, its address, the HTTP status, when it is
// tried again, the failed tries and whether it can be reloaded) and the inspector's full form,
// which adds the message with its retry count-down, the wait in milliseconds, and what the page
// asked for. A page that could not be made at all stands as a failed slot: failed by the engine,
// with its address and why, never tried and never reloadable.

#include <optional>
#include <string>
#include <variant>

#include "json/value.h"
#include "web/page_health/load_failures.h"

namespace tandra::web {

// A running page: a copy of its load state, taken under its "nav" lock, and its flags.
struct LivePageLook {
    NavState nav;
    bool media_asked = false;       // it asked for a camera or microphone its source doesn't allow
    bool local_apps_asked = false;  // it asked to reach an app on this computer
    std::optional<std::string> codecs_hint;  // why its video can't play, when it tried
};

// A page that could not be made.
struct FailedPageSlot {
    std::optional<std::string> address;
    std::string message;
};

using PageLook = std::variant<LivePageLook, FailedPageSlot>;

// {"attempts","can_reload","code","http_status","message","retry_at_ms","status","url"}:
// "status" "loading", "ok" or "failed"; "code" and "message" (the reason in words) only while
// failed with a reason, "http_status" only for an HTTP error.
json::Value page_status_json(const PageLook& page);

// The short form with "message" the words followed by the retry note (the words alone for the
// engine's own failure), and "reason" (the words alone), "retry_in_ms" (the wait left at `now`),
// "media_asked", "local_apps_asked" and "codecs_hint" (null without one).
json::Value page_status_full_json(const PageLook& page, NavClock::time_point now);

}  // namespace tandra::web
