// The chat dock's emote collections of one platform ("twitch", "kick", "youtube", "owncast",
// "orbisk-7tv"), as JSON text; a null pointer or text that is not UTF-8 is the empty key.

#include "chat/picker/picker_connections.h"
#include "ffi/c_text_argument.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"

using namespace tandra;

namespace {

char* answer_collections(const char* entry, const char* key) {
    return guarded_entry(entry, [&]() -> char* {
        std::shared_ptr<chat::EmoteCollectionSources> sources = chat::emote_collection_sources();
        return value_to_c_string(chat::chat_emote_collections(c_text_argument(key), *sources));
    });
}

}  // namespace

extern "C" {

char* core_emote_collections(const char* key) {
    return answer_collections("core_emote_collections", key);
}

char* core_chat_emote_collections(const char* key) {
    return answer_collections("core_chat_emote_collections", key);
}

}  // extern "C"
