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

/* Monitor bus `bus` (1 to 4) plays on `device` (null: off; "": the system's default output) at
 * `volume` (0 to 1); the bus opens while some source sends to it. Answers {"ok":true} or
 * {"error": text}. */
TANDRA_API char* core_audio_set_monitor_bus(TandraCore* core, uint32_t bus, const char* device,
                                            float volume);

/* Chat sounds on (non-zero) or off: while on, monitor bus 1 stays open although no source sends
 * to it. */
TANDRA_API void core_audio_set_chat_sounds(TandraCore* core, int32_t on);

/* "Headphones play only what's on air": non-zero on. Sources monitored as this setting says then
 * reach the headphones only while on air. */
TANDRA_API void core_audio_set_headphones_on_air(TandraCore* core, int32_t on);

/* {"sources":[{"source","error","peak_db":[l,r],"rms_db":[l,r],"latency","underruns",
 * "split_misses","gain_reduction","state"}]}: the meters of the last 50 ms, silence as null. */
TANDRA_API char* core_audio_levels(TandraCore* core);

/* {"running":bool,"host_error":text|null,"headphones_on_air":bool,
 *  "monitor_buses":[{"device","volume","in_use","cues_on","error"}]} */
TANDRA_API char* core_audio_status(TandraCore* core);

#ifdef __cplusplus
}
#endif

#endif
