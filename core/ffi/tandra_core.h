#ifndef TANDRA_CORE_H
#define TANDRA_CORE_H
/* The core's C interface: the one way the front end and outside tools reach the core.
 *
 * Every text argument is NUL-terminated UTF-8 borrowed for the call. Every text the core returns
 * is one block owned by the caller, given back exactly once through core_free_string. Nothing
 * unwinds across these functions; a failure answers {"error": text}. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define TANDRA_API __attribute__((visibility("default")))
#else
#define TANDRA_API
#endif

/* One open collection, from core_open until core_close. */
typedef struct TandraCore TandraCore;

/* Runs on the thread "tandra-notice-pump" only, one call at a time; `message` is valid for the
 * call only. It must not call core_set_event_callback or core_close (both are refused there). */
typedef void (*TandraEventCallback)(void* user, const char* message);

/* The interface version: 1. */
TANDRA_API int32_t core_abi_version(void);

/* Releases a text the core returned; null is ignored. */
TANDRA_API void core_free_string(char* text);

/* Stores the callback and its user pointer (null stops delivery). Waits for a running callback,
 * so when it returns no call of the earlier pair runs or will start. */
TANDRA_API void core_set_event_callback(TandraCore* core, TandraEventCallback callback,
                                        void* user);

/* Ends the handle: its callback first, then the model (with its final save) and every thread the
 * core started. */
TANDRA_API void core_close(TandraCore* core);

/* Opens the collection in `folder` (null: a new collection in memory only). On failure answers
 * null and, when `error_out` is not null, stores {"error": text} there. */
TANDRA_API TandraCore* core_open(const char* folder, char** error_out);

/* 1 when the collection file holds the latest state within the timeout, else 0. */
TANDRA_API uint8_t core_save_now(TandraCore* core, uint32_t timeout_ms);

/* Turns the automation fire log on (non-zero) or off. */
TANDRA_API void core_automation_set_fire_log(TandraCore* core, int32_t on);

/* Applies one transaction {"label","origin","commands","coalesce"}; answers the outcome
 * {"events","result":"committed","rev"}, {"error","index","message","result":"rejected"} or
 * {"result":"nothing"}. */
TANDRA_API char* core_apply_transaction(TandraCore* core, const char* tx_json);
TANDRA_API char* core_undo(TandraCore* core);
TANDRA_API char* core_redo(TandraCore* core);

/* {"collection":{...},"loaded_from":...,"rev":N} from the published snapshot. */
TANDRA_API char* core_state(TandraCore* core);

/* {"redo":text|null,"undo":text|null} */
TANDRA_API char* core_undo_labels(TandraCore* core);

/* A new time-ordered id as 36-character text (not JSON). */
TANDRA_API char* core_new_id(void);

/* The renderer behind the previews: the program clock and its thread, from core_renderer_new
 * until core_renderer_free. A renderer draws for the core named by the first main want or copy. */
typedef struct TandraRenderer TandraRenderer;

/* Called on a core thread after a new preview picture was stored; copy nothing in it. */
typedef void (*TandraFrameCallback)(void* user);

/* Never null; makes no use of the graphics card until its clock thread starts drawing.
 * `error_out` is never written. */
TANDRA_API TandraRenderer* core_renderer_new(char** error_out);
/* Stops the clock thread and waits for it. Null: nothing. */
TANDRA_API void core_renderer_free(TandraRenderer* renderer);
/* Borrowed, valid until the next call that replaces it; null for a null handle. */
TANDRA_API const char* core_renderer_last_error(TandraRenderer* renderer);
TANDRA_API void core_renderer_set_frame_callback(TandraRenderer* renderer,
                                                 TandraFrameCallback callback, void* user);
TANDRA_API void core_renderer_set_preview_hidden(TandraRenderer* renderer, int32_t hidden);
/* The frame mailboxes fill only while this is on; a change empties them. */
TANDRA_API void core_renderer_set_cpu_frames(TandraRenderer* renderer, int32_t on);

/* target: 0 main, 1 vertical, 2 studio preview. -1 refused; 0 presented at this size; 1 recorded;
 * 2 that picture does not exist (want cleared); -3 the renderer failed (see last error). */
TANDRA_API int32_t core_renderer_want(TandraRenderer* renderer, TandraCore* core, int32_t target,
                                      uint32_t width, uint32_t height);
/* Copies the newest picture, width x height x 4 bytes (blue, green, red, alpha; rows from the
 * top), into `buffer`. -1 refused ("bad size or buffer"); 0 copied; 1 not rendered at this size
 * yet; 2 (vertical, studio) that picture does not exist; -3 (main) the renderer failed. */
TANDRA_API int32_t core_frame_copy_main(TandraRenderer* renderer, TandraCore* core,
                                        uint32_t width, uint32_t height, uint8_t* buffer,
                                        uint64_t buffer_len);
TANDRA_API int32_t core_frame_copy_vertical(TandraRenderer* renderer, TandraCore* core,
                                            uint32_t width, uint32_t height, uint8_t* buffer,
                                            uint64_t buffer_len);
TANDRA_API int32_t core_frame_copy_studio_preview(TandraRenderer* renderer, TandraCore* core,
                                                  uint32_t width, uint32_t height,
                                                  uint8_t* buffer, uint64_t buffer_len);
/* which: 0 main, 1 vertical. The number of the newest picture, and of the last one copied. */
TANDRA_API uint64_t core_frame_number(TandraRenderer* renderer, int32_t which);
TANDRA_API uint64_t core_frame_copy_number(TandraRenderer* renderer, int32_t which);
TANDRA_API void core_renderer_release_studio_preview_want(TandraRenderer* renderer);
TANDRA_API void core_renderer_release_vertical_want(TandraRenderer* renderer);

#ifdef __cplusplus
}
#endif

#endif
