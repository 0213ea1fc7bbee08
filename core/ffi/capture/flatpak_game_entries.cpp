// Game capture of games installed as Flatpaks: the launch command that makes such a game
// capturable needs a capture layer inside its sandbox, which this build does not ship. The entries
// answer so at once, the same way every time, so the front end can say so plainly.

#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"

namespace {

constexpr const char* flatpak_capture_unavailable = "Flatpak game capture isn't part of this build";

}  // namespace

extern "C" {

TANDRA_API char* core_flatpak_game_status(void) {
    return nullptr;
}

TANDRA_API char* core_flatpak_games(void) {
    return tandra::guarded_entry("core_flatpak_games",
                                 [] { return tandra::reply_to_c_string("[]"); });
}

TANDRA_API char* core_flatpak_game_command(const char* /*game_id*/, const char* /*command*/) {
    return tandra::guarded_entry("core_flatpak_game_command", [] {
        return tandra::error_reply(flatpak_capture_unavailable);
    });
}

}  // extern "C"
