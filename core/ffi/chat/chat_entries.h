#pragma once
/* The chat entries: a destination's platform chat opened and closed, the chat dock's snapshot,
 * changes, sending, pinning and moderation, the service chat's start, the replayed, simulated
 * and sample chat, and the picture store. Texts are NUL-terminated
 * UTF-8 (null or not UTF-8: empty); every returned text is released with core_free_string. A
 * connect, send, pin or moderation answers null on success and a sentence to show on failure. */

#include <stddef.h>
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
/* Opens the owner's Rumble chat with the Live Stream API URL kept for the owner, its events
 * carrying the channel name (null or empty: the owner's id); null when it started, else the
 * sentence of core_rumble_connect. */
TANDRA_API char* core_rumble_check_key(const char* owner, const char* channel);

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

/* The picture store. Addresses are NUL-terminated UTF-8; null or text that is not UTF-8 answers
 * 0. Out pointers may be null. Pixels are straight-alpha RGBA rows of width x 4 bytes without
 * gaps; the frame shown at a time (ms) is the time modulo the animation's length, never negative,
 * walked through the frames' delays (0 for a still picture). */
/* Rises whenever a picture finished loading or an emote set changed. */
TANDRA_API uint64_t core_image_generation(void);
/* The same counter, as the emote picker reads it. */
TANDRA_API uint64_t core_emote_revision(void);
/* 1 with the natural size and whether the picture is animated (two frames or more and a length
 * above 0); 0 while it is not decoded, a web or allowed "file://" address being queued for
 * loading on the first question. */
TANDRA_API int32_t core_image_info(const char* address, int32_t* width, int32_t* height,
                                   int32_t* animated);
/* As core_image_info, with the frame shown at time_ms; only with fetch set is a load queued. */
TANDRA_API int32_t core_image_frame_index(const char* address, int32_t fetch, int64_t time_ms,
                                          int32_t* width, int32_t* height, int32_t* frame,
                                          int32_t* animated);
/* 1 after copying the frame shown at time_ms into buffer; 0 when the picture is not decoded or
 * the buffer is null or smaller than the frame. Never queues a load. */
TANDRA_API int32_t core_image_frame(const char* address, int64_t time_ms, uint8_t* buffer,
                                    uint64_t size);
/* The emote picker's questions: core_image_frame_index with load as the fetch flag, and
 * core_image_frame that queues the load of a picture that is not here. */
TANDRA_API int32_t core_emote_image_info(const char* url, int32_t load, int64_t time_ms,
                                         int32_t* width, int32_t* height, int32_t* frame,
                                         int32_t* animated);
TANDRA_API int32_t core_emote_image_frame(const char* url, int64_t time_ms, uint8_t* buffer,
                                          uint64_t size);
/* 1 when the last load of the picture address failed less than 600 seconds ago (it is not tried
 * again before then); 0 otherwise. core_emote_image_failed is the same question. */
TANDRA_API int32_t core_image_failed_recently(const char* address);
TANDRA_API int32_t core_emote_image_failed(const char* url);
/* Lets the store read this "file://" address (other addresses are ignored). */
TANDRA_API void core_image_allow_file(const char* address);

/* A sound file (a UTF-8 path) decoded by the media decoder into interleaved stereo 32-bit float
 * at 48000 Hz: at most max_seconds, and never over 30 s (the cue player's limit); a longer sound
 * is cut there with its last 20 ms faded out. Null on success with the buffer and its frame count
 * stored (released with core_free_samples); else a sentence released with core_free_string ("no
 * file", "no place for the samples", "it has no sound", "no sound came out of it", or the
 * decoder's own), the outs left null and 0. Any thread may call it. */
TANDRA_API char* core_decode_sound_file(const char* path, double max_seconds, float** samples,
                                        size_t* frames);
/* Gives back a buffer of core_decode_sound_file; a null buffer or 0 frames is ignored. */
TANDRA_API void core_free_samples(float* samples, size_t frames);

#ifdef __cplusplus
}
#endif
