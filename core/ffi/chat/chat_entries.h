#pragma once
/* The chat entries: a destination's platform chat opened and closed, the chat dock's snapshot,
 * changes, sending, pinning and moderation, the service chat's start, the replayed, simulated
 * and sample chat, and the picture store's record of failed loads. Texts are NUL-terminated
 * UTF-8 (null or not UTF-8: empty); every returned text is released with core_free_string. A
 * connect, send, pin or moderation answers null on success and a sentence to show on failure. */

#include <stdint.h>

#include "ffi/tandra_core.h"

#ifdef __cplusplus
extern "C" {
#endif

TANDRA_API char* core_kick_connect(const char* destination, const char* settings);
TANDRA_API char* core_twitch_connect(const char* destination, const char* settings);
TANDRA_API char* core_youtube_connect(const char* destination, const char* settings);
TANDRA_API char* core_rumble_connect(const char* destination, const char* settings);
TANDRA_API char* core_owncast_connect(const char* destination, const char* web,
                                      const char* settings);
TANDRA_API void core_kick_disconnect(const char* destination);
/* Blocks until the Kick sign-in ends: {"ok": true, "scope", "server", "stream_key" or
 * "stream_key_error"}, or {"error": text}. */
TANDRA_API char* core_kick_sign_in(const char* destination);
/* Ends a Kick sign-in's wait; safe from any thread. */
TANDRA_API void core_kick_sign_in_cancel(void);
TANDRA_API void core_twitch_disconnect(const char* destination);
TANDRA_API void core_youtube_disconnect(const char* destination);
TANDRA_API void core_owncast_disconnect(const char* destination);
TANDRA_API void core_rumble_disconnect(const char* destination);

/* {"cleared", "connections", "featured", "pinned", "rows", "seq"}. */
TANDRA_API char* core_chat_snapshot(void);
/* {"deltas": [...], "seq": n} after `after`, or {"reset": true}. */
TANDRA_API char* core_chat_changes(int64_t after);
/* platform null or empty: the service chat; reply: a ReplyTo as JSON, or null. */
TANDRA_API char* core_chat_send(const char* platform, const char* text, const char* reply);
/* message: the ChatEvent as JSON; null unpins. */
TANDRA_API char* core_chat_pin(const char* platform, const char* message);
/* Features the message (a ChatEvent as JSON) on the bus; null clears the featured message. */
TANDRA_API char* core_chat_show_on_stream(const char* message);
TANDRA_API char* core_chat_moderate(const char* platform, const char* action,
                                    const char* arguments);
TANDRA_API void core_start_service_chat(const char* api_base);
/* The chat tools' request ("op": "copies", "reach" or "settings"); text that is not JSON counts
 * as null. */
TANDRA_API char* core_chat_tools(const char* request);

/* Applies a text of JSON lines to the chat; how many lines took effect. */
TANDRA_API int64_t core_chat_inject(const char* lines);
/* Simulated chat for `seconds` at `rate` messages a second; 0 stops it. */
TANDRA_API void core_chat_simulate(uint32_t seconds, float rate);
/* The next sample event of the kind ("message" when null) on the chat; 1 when one was sent. */
TANDRA_API uint8_t core_send_test_alert(const char* kind);
/* The n-th sample event of the kind as JSON; null for an unknown kind. */
TANDRA_API char* core_chat_sample_event(const char* kind, uint32_t n);

/* 1 when the last load of the picture address failed less than 600 seconds ago; 0 otherwise,
 * and for null or text that is not UTF-8. */
TANDRA_API int32_t core_image_failed_recently(const char* address);

#ifdef __cplusplus
}
#endif
