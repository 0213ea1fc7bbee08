// The chat picture store's entries.

#include "chat/chat_services.h"
#include "ffi/c_text_argument.h"
#include "ffi/chat/chat_entries.h"
#include "ffi/entry_guard.h"

using namespace tandra;

extern "C" {

int32_t core_image_failed_recently(const char* address) {
    return guarded_entry("core_image_failed_recently", [&]() -> int32_t {
        if (bad_c_text(address)) {
            return 0;
        }
        return chat::process_chat_services().images.recently_failed(c_text_argument(address)) ? 1
                                                                                              : 0;
    });
}

}  // extern "C"
