/*
 * Quillet publisher library: its flat C interface.
 *
 * One publisher is one connection to a Quillet relay over WebTransport. It is made by
 * qlp_connect or qlp_connect_bound, given tracks with qlp_register_track, fed frames with
 * qlp_publish_frame, read with qlp_get_counters and qlp_get_stats, and ended with qlp_close
 * followed by qlp_free.
 *
 * Results: 0 (or a handle above 0) for success, -1 for a null handle, a missing session or a
 * missing required pointer; the connects return a publisher or null. Texts are NUL-terminated
 * byte strings copied before the call returns; the caller keeps ownership of what it passes.
 * Records that may grow begin with struct_size: fields beyond the caller's size are neither read
 * nor written.
 */
#ifndef QUILLET_PUBLISH_H
#define QUILLET_PUBLISH_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#if defined(QLP_BUILDING_LIBRARY)
#define QLP_API __declspec(dllexport)
#else
#define QLP_API
#endif
#elif defined(__GNUC__)
#define QLP_API __attribute__((visibility("default")))
#else
#define QLP_API
#endif

/* Status values given to a qlp_status_fn. */
#define QLP_STATUS_READY 0          /* the relay's Setup arrived: frames are now accepted */
#define QLP_STATUS_ENDED (-1)       /* the session ended */
#define QLP_STATUS_FAILED (-2)      /* the session failed */
#define QLP_STATUS_CONNECT_LOST (-5) /* the connection attempt failed, or the session was lost */

/* TLS policies of qlp_set_tls_policy and qlp_get_tls_policy. */
#define QLP_TLS_POLICY_LEGACY 0u
#define QLP_TLS_POLICY_AUDIT 1u
#define QLP_TLS_POLICY_ENFORCE 2u

/* Log levels given to a qlp_log_fn. */
#define QLP_LOG_ERROR 0u
#define QLP_LOG_WARNING 1u
#define QLP_LOG_INFO 2u

/* The complete size of qlp_stats in bytes. */
#define QLP_STATS_SIZE 96u

typedef struct qlp_publisher qlp_publisher;

/* Called on the connection's loop thread with one of the QLP_STATUS_ values. It must return
   promptly and must not free its own publisher. */
typedef void (*qlp_status_fn)(void* user, int32_t status);

/* Called on any of the library's threads with a level (QLP_LOG_) and one line of text. */
typedef void (*qlp_log_fn)(void* user, uint32_t level, const char* text);

/* Connection options; a null record means all defaults. No size field. */
typedef struct qlp_connect_options {
    const char* subprotocol;       /* null or empty keeps "moqt-17" */
    const char* server_name;       /* null or empty: the URL's host */
    uint32_t verify_tls;           /* 0 false, other values true: whether server_cert_sha256 is used */
    const char* server_cert_sha256; /* SHA-256 fingerprint pin of the relay's certificate, or null */
    uint32_t settings_timeout_ms;  /* wait for the relay's SETTINGS; 0 keeps 8000 */
} qlp_connect_options;

/* The network card to send from; versioned by struct_size (at least 8; 32 holds every field). */
typedef struct qlp_card_binding {
    uint32_t struct_size;
    uint32_t if_index;  /* always read */
    const char* name;   /* read when struct_size >= 16 */
    const char* ipv4;   /* read when struct_size >= 24 */
    const char* ipv6;   /* read when struct_size >= 32 */
} qlp_card_binding;

/* A track's catalog details. A null text means none; the numeric fields are copied as they are
   (NaN and -1 mean not set). No size field. */
typedef struct qlp_track_meta {
    const char* display_name;
    const char* group_id;
    const char* group_name;
    double default_volume;    /* NaN: not set */
    int32_t default_muted;    /* -1 not set, 0 false, other values true */
    int32_t exclude_from_vod; /* -1 not set, 0 false, other values true */
    const char* source_id;
    const char* audio_visibility;
    const char* role;
} qlp_track_meta;

/* A session's send statistics; versioned by struct_size, complete size QLP_STATS_SIZE. */
typedef struct qlp_stats {
    uint32_t struct_size; /* set by the caller to the size of its record (at least 8) */
    uint32_t reserved;    /* written 0 */
    uint64_t frames_published;
    uint64_t dropped_not_subscribed;
    uint64_t dropped_keyframe_wait;
    uint64_t dropped_after_loss;
    uint64_t dropped_backpressure;
    uint64_t dropped_open;
    uint64_t dropped_write;
    uint64_t pending_bytes;
    uint64_t peak_pending_bytes;
    uint64_t groups_opened;
    uint64_t tails_in_order;
} qlp_stats;

/* Exactly qlp_connect_bound without a card binding. */
QLP_API qlp_publisher* qlp_connect(const char* url, const qlp_connect_options* options,
                                   qlp_status_fn status_fn, void* status_user);

/* Starts a connection to url ("https://host[:port]/path") on its own loop thread, sending from
   the bound card when binding is not null. Null means nothing was started; otherwise the outcome
   arrives through status_fn. */
QLP_API qlp_publisher* qlp_connect_bound(const char* url, const qlp_connect_options* options,
                                         const qlp_card_binding* binding, qlp_status_fn status_fn,
                                         void* status_user);

/* Closes the session with that application error code and reason and stops the connection's
   loop; waits at most about 250 ms, frees nothing, may be called more than once. */
QLP_API void qlp_close(qlp_publisher* publisher, uint64_t code, const char* reason);

/* Stops the connection if it still runs, waits for its loop thread to end and frees the
   publisher. Not from the publisher's own status callback. */
QLP_API void qlp_free(qlp_publisher* publisher);

/* The producer's kind, source and agent (null texts become empty). */
QLP_API int qlp_set_producer(qlp_publisher* publisher, const char* kind, const char* source,
                             const char* agent);

/* Replaces the synthesized catalog with these bytes for good. */
QLP_API int qlp_set_catalog(qlp_publisher* publisher, const uint8_t* data, uint64_t length);

/* Registers a track ("avc1" video, "opus" audio) and answers its handle, at least 1; the same
   name twice answers the same handle. */
QLP_API int qlp_register_track(qlp_publisher* publisher, const char* name, const char* kind,
                               const uint8_t* init, uint64_t init_length,
                               const qlp_track_meta* meta);

/* Replaces a track's details; an unknown handle changes nothing and still answers 0. */
QLP_API int qlp_update_track_meta(qlp_publisher* publisher, int track, const qlp_track_meta* meta);

/* A track's on-air state; only the sign is kept (-1 unknown, 0 off air, 1 on air). */
QLP_API int qlp_set_track_on_air(qlp_publisher* publisher, int track, int on_air);

/* Hands one frame to the session: 0 when it was taken, -1 when it was not (null arguments, or
   the session is not ready). The timestamp (microseconds) is carried unchanged. */
QLP_API int qlp_publish_frame(qlp_publisher* publisher, int track, const uint8_t* data,
                              uint64_t length, uint64_t timestamp, int keyframe);

/* Frames published, frames dropped and subscribed tracks, into the pointers that are not
   null. */
QLP_API int qlp_get_counters(qlp_publisher* publisher, uint64_t* published, uint64_t* dropped,
                             int32_t* subscribed);

/* Fills the first min(stats->struct_size, QLP_STATS_SIZE) bytes of stats; -1 when
   struct_size is below 8. */
QLP_API int qlp_get_stats(qlp_publisher* publisher, qlp_stats* stats);

/* The process-wide TLS policy for later connections (QLP_TLS_POLICY_); -1 above 2. The
   QUILLET_TLS_POLICY environment variable wins when it holds a valid value. */
QLP_API int qlp_set_tls_policy(uint32_t policy);

/* The effective TLS policy (0, 1 or 2). */
QLP_API int qlp_get_tls_policy(void);

/* Where the library's log lines go; a null callback sends them to standard error again. */
QLP_API void qlp_set_log_callback(qlp_log_fn callback, void* user);

/* Kept for callers that name a log level ("error", "warn", "info", ...): the library's levels
   are fixed, so this changes nothing and answers 0. */
QLP_API int qlp_set_log_level(const char* level);

/* Checks the relay's certificate without connecting: 1 it passed, 0 it did not, -2 no
   certificate was examined, -1 bad arguments. The one-line report is copied into out (at most
   out_size - 1 bytes and a NUL) when out is not null and out_size is above 0. */
QLP_API int qlp_probe_tls(const char* host, uint16_t port, uint32_t timeout_ms, char* out,
                          uint64_t out_size);

#ifdef __cplusplus
}
#endif

#endif /* QUILLET_PUBLISH_H */
