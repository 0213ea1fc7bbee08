// The C entry point of the installed-program index: the programs and games on this machine an
// application-audio capture can follow by name, also while they are not running.

#include <cstdint>

#include "audio/application/application_listing_json.h"
#include "audio/application/installed/installed_desktop_entries.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"

using namespace tandra;

extern "C" {

char* core_audio_applications(uint8_t refresh) {
    return guarded_entry("core_audio_applications", [&]() -> char* {
        return value_to_c_string(
            audio::installed_index_answer(audio::list_installed_applications(refresh != 0)));
    });
}

}  // extern "C"
