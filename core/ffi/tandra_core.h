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

/* Turns the automation fire log on (non-zero) or off: the running engine's and the one the
 * core starts next. A null core is ignored. */
TANDRA_API void core_set_fire_log(TandraCore* core, int32_t on);
/* The same switch under its older name. */
TANDRA_API void core_automation_set_fire_log(TandraCore* core, int32_t on);

/* Starts the rule engine on the open collection (1; also when it runs already), 0 for a null
 * core. It runs the collection's rules until core_automation_stop or core_close. */
TANDRA_API int32_t core_automation_start(TandraCore* core);
TANDRA_API void core_automation_stop(TandraCore* core);
/* The rule engine's run history, oldest first, as a JSON array of run records; "[]" for a null
 * core or one whose engine is not running. */
TANDRA_API char* core_automation_runs(TandraCore* core);
/* The rule costs gathered since the previous call, largest total first, as a JSON array of
 * {"name","samples","ms"}; the engine starts a new period. "[]" without an engine. */
TANDRA_API char* core_automation_costs(TandraCore* core);
/* Runs the rule with that id now, as its Run button does: {"ok":true}, or {"error": "no such
 * automation", "bad arguments" or "automations are stopped"}. */
TANDRA_API char* core_automation_run_rule(TandraCore* core, const char* rule_id);
/* Runs the rule with that id now, with the cause "Run button": null once it has started, else
 * the reason as text (free it): "bad arguments" (no core, no id, not UTF-8, not a UUID),
 * "automations are stopped" or "no such automation". The same as core_automation_run_rule. */
TANDRA_API char* core_run_rule(TandraCore* core, const char* rule_id);
/* The run history of core_automation_runs, newest run first (at most 200). */
TANDRA_API char* core_rule_runs(TandraCore* core);
/* The live state of every present, enabled detector the running engine watches, as a JSON array
 * of {"detector","sources":[{"source","role","state","score"[,"read"][,"paused"]}],"problem"};
 * "state" is "appeared", "gone" or "unknown", "score" null before the first. "[]" without an
 * engine. */
TANDRA_API char* core_detector_states(TandraCore* core);
/* The fire log: {"dropped","enabled","folder"} ("folder" null when there is none); "{}" for a
 * null core or one whose engine is not running. */
TANDRA_API char* core_fire_log_status(TandraCore* core);
/* The newest fire records kept in memory (at most 50), newest first; only that detector's when
 * `detector_id` reads as an id. "[]" for a null core. */
TANDRA_API char* core_recent_fires(TandraCore* core, const char* detector_id);
/* The engine that reads words on screen: 2 when Tesseract and its English model load here, 0
 * when they do not (1 is the Windows system's own and never answered here). */
TANDRA_API int32_t core_words_engine(void);
/* What the studio has on air, for waits and the resting of hidden views: "live", "recording" or
 * "replay buffer" (the first found in that order over every open core and renderer), or null
 * when none. Free the text. */
TANDRA_API char* core_busy_reason(void);
/* Nonzero when what the core draws for the open collection changes by itself at this moment (the
 * core reads the wall clock), so that views of it need new frames; 0 while it stands still and
 * for a null core. Returns at once. */
TANDRA_API int32_t core_animating(TandraCore* core);
/* Null when the studio can tell which game or app is in front (the "app_in_front" and
 * "app_left_front" triggers work), else a short reason for the user, such as "a Wayland desktop
 * doesn't say which window is in front". Read from this session's desktop at each call. */
TANDRA_API char* core_front_app_unavailable_reason(void);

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

/* target: 0 main, 1 vertical, 2 studio preview. -1 refused (also a side above 16384 or more than
 * 2^28 pixels); 0 presented at this size; 1 recorded;
 * 2 that picture does not exist (want cleared); -3 the renderer failed (see last error). */
TANDRA_API int32_t core_renderer_want(TandraRenderer* renderer, TandraCore* core, int32_t target,
                                      uint32_t width, uint32_t height);
/* Copies the newest picture, width x height x 4 bytes (blue, green, red, alpha; rows from the
 * top), into `buffer`. -1 refused ("bad size or buffer", also for a side above 16384); 0 copied; 1 not rendered at this size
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
/* Binds an X11 window (its id, and the Display* it was made on, which must outlive the binding)
 * to a surface, drawn at width x height device pixels; the same window bound again only takes the
 * new size. A window of 0 unbinds: on return nothing more is shown in the old window, which may
 * then be destroyed. 0 done; -1 refused (null renderer, a number naming no surface, a window
 * without its display). `reserved` is for other window systems: pass null. */
TANDRA_API int32_t core_surface_bind(TandraRenderer* renderer, uint32_t surface, uint64_t window,
                                     void* display, void* reserved, uint32_t width,
                                     uint32_t height);
/* Asks the bound window's presenter to present again (after an expose); `index` is not used. */
TANDRA_API void core_surface_wake(TandraRenderer* renderer, uint32_t surface, int32_t index);
/* surface: 0-2 the previews, 1000 + n projector n. -1 bad arguments or a failed presenter, 1 a
 * picture shown, 2 the presenter alive, 3 its window not visible, 0 otherwise. */
TANDRA_API int32_t core_surface_state(TandraRenderer* renderer, uint32_t surface);
/* The failed presenter's text ("Device lost..." when the graphics device went), or null. */
TANDRA_API char* core_surface_error(TandraRenderer* renderer, uint32_t surface);
/* The bound presenter's status text, or null. */
TANDRA_API char* core_surface_status(TandraRenderer* renderer, uint32_t surface);

/* ---- Window presentation by target (0 main, 1 vertical, 2 studio preview, 1000 + n projector
 * n); a null renderer or a code naming no target does nothing and answers -1, 0 or "" ---- */

/* Where the preview's canvas sits in its window, in device pixels. `mode`: 0 nothing drawn over
 * the frame; 1 the canvas pixel for pixel at a whole-pixel place; 2 placed by a translation; 3 any
 * other placement (above 3 is stored as 0). */
typedef struct TandraPresentView {
    uint32_t window_width;
    uint32_t window_height;
    int32_t widget_x;
    int32_t widget_y;
    uint32_t mode;
    uint32_t area_width;
    uint32_t area_height;
    int32_t canvas_x;
    int32_t canvas_y;
    double canvas_rect[4];  /* x, y, width, height in the widget */
    double back_mapping[4]; /* x scale, x offset, y scale, y offset: widget to canvas pixels */
} TandraPresentView;

/* Kinds 1 to 5 attach a window, width and height (at least 1 each) in device pixels; on this
 * system kind 3 is an X11 window: `first` its id, `second` the Display* it was made on, and kind 4
 * a Wayland surface: `first` the wl_surface*, `second` the wl_display* (both must outlive the
 * attachment; a missing one answers "no window", "no Wayland display" or "no Wayland surface");
 * the other kinds answer "presenting to a window is not available on this system" through the
 * state and the note. Any other kind detaches and returns once nothing more is shown in the
 * window (at most about a second), so it may then be destroyed. */
TANDRA_API void core_present_attach(TandraRenderer* renderer, int32_t target, uint32_t kind,
                                    uint64_t first, uint64_t second, int32_t width,
                                    int32_t height);
/* Copied; null does nothing. */
TANDRA_API void core_present_view(TandraRenderer* renderer, int32_t target,
                                  const TandraPresentView* view);
/* Premultiplied blue, green, red, alpha rows, row i at pixels + i x stride, drawn over the frame
 * (overlay) or under its edges (underlay); null pixels, a side of 0 or above 16384, or a stride
 * below width x 4 clears the picture. */
TANDRA_API void core_present_overlay(TandraRenderer* renderer, int32_t target,
                                     const uint8_t* pixels, uint32_t width, uint32_t height,
                                     uint64_t stride);
TANDRA_API void core_present_underlay(TandraRenderer* renderer, int32_t target,
                                      const uint8_t* pixels, uint32_t width, uint32_t height,
                                      uint64_t stride);
/* Asks the attached window's presenter to present again. */
TANDRA_API void core_present_kick(TandraRenderer* renderer, int32_t target);
/* 1 pictures arrive; -1 the window cannot be presented to (see the note); 2 attached, presenter
 * not made yet; 3 the window not visible; 0 otherwise. */
TANDRA_API int32_t core_present_state(TandraRenderer* renderer, int32_t target);
/* Pictures the running presenter presented; 0 when none runs or it failed. */
TANDRA_API uint64_t core_present_count(TandraRenderer* renderer, int32_t target);
/* Why the window cannot be presented to ("Device lost: ..." after a device loss), else "". */
TANDRA_API char* core_present_note(TandraRenderer* renderer, int32_t target);
/* The running presenter's statistics line ("woke N times: ..., M presented (window WxH, surface
 * WxH)"), else "". */
TANDRA_API char* core_present_stats_text(TandraRenderer* renderer, int32_t target);

/* ---- Layer geometry: pure computations the preview shares with the compositor ---- */

/* {"crop":...,"placement":...} of the item (its project-file JSON) at `now_ms`, in the item's
 * own forms; null when the text is null, not UTF-8 or not an item. */
TANDRA_API char* core_item_motion_sample(const char* item_json, int64_t now_ms);

/* The projective matrix h0..h8 of a layer's 3-D turn about the pivot, written to `out` (nine
 * doubles); `corners` holds `corner_count` (x, y) pairs. 1 when written, else 0 (out left as it
 * was). */
TANDRA_API int32_t core_item_three_d_transform(double yaw, double pitch, double roll, double fov,
                                               double depth, double pivot_x, double pivot_y,
                                               const double* corners, uint64_t corner_count,
                                               double* out);

/* ---- Source reconnect ---- */

/* Matches a camera, capture card or audio device source to the present device it records and
 * writes the match through one transaction labelled "Reconnect device"; {"device": name}, or
 * {"error": text} (a refused edit included). Waits for the model thread. */
TANDRA_API char* core_source_reconnect(TandraCore* core, const char* source_id);

/* ---- Transitions and single sources (no collection needed) ---- */

/* 1 when the source error text, trailing white space removed, ends "Reconnect to use it". */
TANDRA_API int32_t core_error_asks_reconnect(const char* text);
/* The same answer for a capture's status line, by the name the inspector uses. */
TANDRA_API int32_t core_capture_needs_reconnect(const char* status_text);

/* {"visibility":...,"folder":text|null} for a new source of that type and name. */
TANDRA_API char* core_audio_placement_suggest(const char* type_id, const char* name);

/* The pack shader transitions: [{"id","word","name","author","license","original","layers"}]. */
TANDRA_API char* core_transition_shader_catalog(void);

/* The transition record of that type word with its starting settings and the duration (at most
 * 20000 ms). */
TANDRA_API char* core_transition_describe(const char* type_word, uint32_t duration_ms);

/* ---- Sources manager and add-to-scenes: read the published snapshot, change nothing ---- */

/* {"duplicate_captures","duplicates","scenes","sources","unused"}; "{}" for a null handle. */
TANDRA_API char* core_sources_overview(TandraCore* core);

/* What {"remove": id}, {"delete": id} or {"merge": [ids], "keep": id} would touch: {"layers",
 * "deleted","rules_disabled","rules_to_manual","rules_repointed","detectors_trimmed",
 * "detectors_deleted","detectors_repointed","settings_cleared","settings_repointed"}. */
TANDRA_API char* core_source_cleanup_preview(TandraCore* core, const char* request_json);

/* Per scene {"blocked"?,"layers","name","scene"} for a layer showing the content (an
 * ItemContent); "[]" for a null handle. */
TANDRA_API char* core_scenes_for_content(TandraCore* core, const char* content_json);

/* The sources window's report: what core_sources_overview answers. */
TANDRA_API char* core_sources_report(TandraCore* core);

/* The sources window's dry run: what core_source_cleanup_preview answers, except that ids of a
 * "merge" that name no source are left out, so that they change nothing in the answer. */
TANDRA_API char* core_source_impact(TandraCore* core, const char* request_json);

/* Per scene of the scene list {"blocked"?,"layers","name","scene"} for a layer content
 * {"kind":"source","source":id} or {"kind":"scene","scene":id}: what core_scenes_for_content
 * answers. */
TANDRA_API char* core_layer_targets(TandraCore* core, const char* content_json);

/* The ids of the sources without an owner that no scene uses (neither a layer of a scene nor
 * anything a scene shows refers to them), in id order, as a JSON array; null for a null handle. */
TANDRA_API char* core_sources_in_no_scene(TandraCore* core);
/* What core_sources_in_no_scene answers, with "[]" for a null handle. */
TANDRA_API char* core_sources_unused(TandraCore* core);

/* ---- Copy, paste and replace planners: read the published snapshot, change nothing ---- */

/* {"style": layer style record} of the listed parts ("border", "border_shape", "corners",
 * "effects", "crop", "transform", "blend", "transitions"). */
TANDRA_API char* core_layer_style_copy(TandraCore* core, const char* layer_id,
                                       const char* parts_json);
/* {"transform": layer style record of the "transform" and "crop" parts}. */
TANDRA_API char* core_layer_transform_copy(TandraCore* core, const char* layer_id);
/* {"settings": {"version","type_id","props","from"?}}. */
TANDRA_API char* core_source_settings_copy(TandraCore* core, const char* source_id);

/* Plans {"commands":[...],"report":{...}} that the front end sends as its own transaction. */
TANDRA_API char* core_layer_style_paste_plan(TandraCore* core, const char* style_json,
                                             const char* layers_json);
TANDRA_API char* core_layer_transform_paste_plan(TandraCore* core, const char* transform_json,
                                                 const char* layers_json);
TANDRA_API char* core_source_settings_paste_plan(TandraCore* core, const char* settings_json,
                                                 const char* sources_json);
/* The filters of the layer or source `from_id` copied onto the listed layers' content. */
TANDRA_API char* core_filters_paste_plan(TandraCore* core, const char* from_id,
                                         const char* layers_json);
/* {"item": id, "sizes"?: {"old","new"}, "create"?: create_source command, "source"?: id}; the
 * report is {"carried","crop_rescaled","dropped","renamed"?}. */
TANDRA_API char* core_layer_replace_source_plan(TandraCore* core, const char* request_json);

/* The set_audio commands (as a JSON array, members in declaration order) that give the listed
 * sources' sound (null or an unreadable list: every source) the place their kind and name
 * suggest; a non-zero low byte of `flag` plans their mixer folders too. */
TANDRA_API char* core_audio_smart_defaults_plan(TandraCore* core, const char* sources_json,
                                                int32_t flag);

/* ---- Collection folders ---- */

/* The folder of the named collection (null or not UTF-8: "default"), as plain text, not JSON.
 * The folder is not created. */
TANDRA_API char* core_collection_folder(const char* name);

/* Imports an OBS Studio scene collection file into the new collection folder `folder` (both
 * UTF-8 paths; the OBS file is only read). Answers {"attention":{"merged_cameras",
 * "missing_files","pick_capture","placeholders","renamed"},"lock_volumes","name","ok":true,
 * "replay","report","summary"}, or {"error":text,"ok":false} with nothing written;
 * {"error":"bad arguments"} for a null or non-UTF-8 path. Free with core_free_string. */
TANDRA_API char* core_import_obs(const char* source, const char* folder);
/* The same entry under its longer name. */
TANDRA_API char* core_import_obs_collection(const char* source, const char* folder);

/* Imports a Meld Studio session export `path` into the new collection folder `folder` (both UTF-8
 * paths; the export, a regular file of at most 64 MiB, is only read). Answers {"attention":
 * {"missing_files","not_brought","pick_device","placeholders","renamed"},"name","ok":true,
 * "report","summary"} (an empty summary: nothing needs attention), or {"error":text,"ok":false}
 * with nothing written; {"error":"bad arguments"} for a null or non-UTF-8 path. Free with
 * core_free_string. */
TANDRA_API char* core_import_meld(const char* path, const char* folder);

/* Reads the Touch Portal page file `path` (UTF-8; a regular file of at most 64 MiB) against the
 * open collection and proposes one automation a button: {"empty","notes","page","proposals",
 * "unmapped"}, or {"error":text} ("can't read <path>: <why>", "this isn't a Touch Portal page...").
 * Nothing changes. Free with core_free_string. */
TANDRA_API char* core_touchportal_scan(TandraCore* core, const char* path);
/* The same entry under the front end's name. */
TANDRA_API char* core_touch_portal_preview(TandraCore* core, const char* path);
/* Reads the page again and adds the chosen proposals (`choices`: a JSON array of {"index",
 * "explicit"}) as one undoable step; answers as core_apply_transaction does, or {"error":text}
 * ("nothing chosen" when no choice is usable). */
TANDRA_API char* core_touchportal_import(TandraCore* core, const char* path, const char* choices);
/* The same entry under the front end's name. */
TANDRA_API char* core_touch_portal_create(TandraCore* core, const char* path, const char* choices);

/* The home-network permission NDI needs: 0 allowed, 1 missing, 2 blocked, -1 unknown. On this
 * system 0 when neither firewalld nor ufw is active, else -1: they filter by port, not program. */
TANDRA_API int32_t core_firewall_check(void);
TANDRA_API int32_t core_firewall_home_network_state(void);
/* {"cancelled":false,"error":text}: the studio never changes the firewall here. */
TANDRA_API char* core_firewall_allow(void);
TANDRA_API char* core_firewall_allow_home_network(void);

/* The computer's network cards and the choice streams go out on: {"cards": [{"addresses" (IPv4
 * first), "index", "key", "name", "streams" (up with a link: a stream can leave by it now),
 * "up"}...] (no loopback, none without a usable address), "choice": {"backup", "preferred"}}; a
 * slot holds {"key","name"}, or "auto" (preferred: the system's default network) or "none" (no
 * backup). Release with core_free_string. */
TANDRA_API char* core_network_cards(void);
/* Sets the process-wide choice from {"preferred", "backup"}, each absent, null, a word ("auto",
 * "none", "default", "automatic", any case), a card's key as text or {"key", "name"?}: a backup
 * without a preferred card or equal to it is dropped. Answers {"applies":"next_connection",
 * "choice": the choice as taken} or {"error": text}, the choice unchanged then ("the preferred
 * card isn't readable", "the backup card needs a key or a name", the reader's message for text
 * that is not JSON, "bad arguments" for null or non-UTF-8). Release with core_free_string. */
TANDRA_API char* core_set_network_choice(const char* choice);

/* Monitor bus `bus` (1 to 4) plays on `device` (null: off; "": the system's default output) at
 * `volume` (0 to 1); the bus opens while some source sends to it. Answers {"ok":true} or
 * {"error": text}. */
TANDRA_API char* core_audio_set_monitor_bus(TandraCore* core, uint32_t bus, const char* device,
                                            float volume);

/* Chat sounds on (non-zero) or off: while on, monitor bus 1 stays open although no source sends
 * to it. */
TANDRA_API void core_audio_set_chat_sounds(TandraCore* core, int32_t on);

/* "Headphones play only what's on air": non-zero on. Sources monitored as this setting says then
 * reach the headphones only while on air. Answers 1, or 0 for a null core. */
TANDRA_API int32_t core_audio_set_headphones_on_air(TandraCore* core, int32_t on);

/* Whether the system lets the studio use microphones (non-zero: yes, the state at start). While
 * not, input devices and camera sound are not opened and say why. One flag for the process;
 * `core` (may be null) is woken to apply it at once. */
TANDRA_API void core_audio_set_microphone_permission(TandraCore* core, int32_t granted);

/* One operating-system permission as the front end knows it: `kind` "camera", "microphone" or
 * "screen", `allowed` non-zero when its state allows use. Sets that kind's process-wide flag; a
 * null or other `kind` changes nothing. All three start allowed. `core` may be null. */
TANDRA_API void core_permission_report(TandraCore* core, const char* kind, int32_t allowed);

/* The running applications whose sound can be captured, folded from their helper processes:
 * {"applications":[...],"background":[...],"error":null}, or both lists empty and "error" the
 * reason the processes could not be listed. */
TANDRA_API char* core_audio_list_applications(void);

/* The programs and games installed on this machine, by name, for an application-audio capture:
 * {"installed":[...],"suggested":[...]}, each a listed application as above with "game" set for
 * games and the running flags false. The index is kept for the process: `refresh` non-zero
 * rebuilds one older than 60 s, 0 takes any kept one; the first call builds it either way, which
 * can take a while, so call it off the GUI thread. */
TANDRA_API char* core_audio_applications(uint8_t refresh);

/* [{"error","hearing","name","peak_db":[l,r],"rms_db":[l,r],"source","state","underruns"}]: the
 * meters of the last 50 ms in the engine's order, silence as null; "name" is the source's name
 * (null once it is deleted), "hearing" the application its capture hears now (or null). A null
 * core answers []. */
TANDRA_API char* core_audio_levels(TandraCore* core);

/* The routing of every mixer channel towards viewers, in the mixer's order: {"routes":[{"in_vod",
 * "route":{"route":"own_slider"|"send"|"no_slider"|"other"|"not_sent","group"?},"source","stem"}],
 * "sliders_used","stems","twitch_vod":{"empty","excluded","identical","sources"}} (members in byte
 * order); `stems` non-zero counts the editor's stems. {"error":"null core"} for a null handle. */
TANDRA_API char* core_audio_routing_plan(TandraCore* core, int32_t stems);

/* The commands (a JSON array) that move the channel `source` (a source id or the transitions'
 * channel) into or out of the VOD, keeping whether viewers get a slider; "[]" for a channel that
 * is not sent or has no sound, {"error":"bad arguments"} for a null handle or an id that is not
 * one. */
TANDRA_API char* core_vod_toggle_commands(TandraCore* core, const char* source);

/* The streaming service's audio set-up, one row per mixer channel in the mixer's order:
 * {"entries":[{"current","kind","music","name","send","source","suggested","type_id"}]} (members
 * in byte order); each pick {"in_vod","stem","viewers"}. {"error":"null core"} for a null handle. */
TANDRA_API char* core_audio_setup_entries(TandraCore* core);

/* The set-up row of one channel, written {"source","name","type_id","kind","current",
 * "suggested","send","music"}; the text null for an id that is not an audible channel,
 * {"error":"bad arguments"} for a null handle or an id that is not one. */
TANDRA_API char* core_audio_setup_entry(TandraCore* core, const char* source);

/* The commands (a JSON array) that bring the collection in line with the picks, a JSON array of
 * {"source","viewers","in_vod","stem"}; "[]" when nothing changes. {"error":"bad arguments"} for
 * a null or non-UTF-8 text, {"error":"bad picks: ..."} for one that is not such an array. */
TANDRA_API char* core_audio_setup_commands(TandraCore* core, const char* picks);

/* The routing plan the collection would have with the picks applied: {"routes":[{"source",
 * "route","in_vod","stem"}],"sliders_used","stems"}; the errors of core_audio_setup_commands. */
TANDRA_API char* core_audio_setup_preview(TandraCore* core, const char* picks, int32_t stems);

/* {"available":true,"reason":null}: the viewers' mix is offered. */
TANDRA_API char* core_viewer_mix_available(void);

/* What a stream over Quillet would carry with these settings: {"bitrate":{"auto_kbps","kbps",
 * "max_kbps","min_kbps","mode","total_kbps"},"has_stinger","mixer":{"groups","loose","shown",
 * "silent_sliders","sliders","vod","vodOutputCanvas"},"qualities","routes","rungs":[{"fps",
 * "height","kbps","label","width"}],"slider_limit","sliders_used","stems","tracks":[{"catalog",
 * "in_vod","kind","label","name","sources"}],"transition_visibility","transitions_id"} (members in
 * byte order). `cutter_plus` non-zero makes the extra stems of a Cutter+ account; `layers` is the
 * most rungs (below 1 counts as 2, above 4 as 4); `kbps` 1 or more is the top rung's bitrate
 * (kept within 1000 to 12000), anything else automatic. {"error":"null core"} for a null handle. */
TANDRA_API char* core_viewer_mix_plan(TandraCore* core, uint8_t cutter_plus, int32_t layers,
                                      int32_t kbps);

/* The system's audio endpoints: [{"id","name","input","output","identity","hints"}], "[]" when
 * they cannot be listed. Needs no core. */
TANDRA_API char* core_audio_devices(void);

/* {"running":bool,"host_error":text|null,"headphones_on_air":bool,"cues_on_stream_risk":bool,
 *  "monitor_buses":[{"device","volume","in_use","cues_on","error"}]} */
TANDRA_API char* core_audio_status(TandraCore* core);

/* The monitor buses as the front end shows them: {"buses":[{"bus","device","error","monitoring",
 * "volume"}] (bus 1 first),"cues_heard","cues_on_stream_risk","device","error","monitoring"}, the
 * last three those of bus 1. The text null for a null handle. */
TANDRA_API char* core_monitor_status(TandraCore* core);

/* Bus `bus` (1 to 4) plays on `device` (null or not UTF-8: none; "": the system's default output)
 * while something is sent to it. 1 applied, 0 refused. */
TANDRA_API int32_t core_monitor_bus_set_device(TandraCore* core, uint32_t bus, const char* device);

/* Bus `bus` (1 to 4) at `volume` (0 to 1). 1 applied, 0 refused. */
TANDRA_API int32_t core_monitor_bus_set_volume(TandraCore* core, uint32_t bus, float volume);

/* Bus 1 plays on `device`; null or not UTF-8 is the system's default output. */
TANDRA_API void core_monitor_set_device(TandraCore* core, const char* device);

/* Chat sounds on (non-zero) or off; while on, bus 1 stays open. 1, or 0 for a null handle. */
TANDRA_API int32_t core_monitor_set_chat_sounds(TandraCore* core, int32_t on);

/* Plays `frames` interleaved stereo frames at 48000 Hz (at most 30 s) on bus 1 at `gain`: 1 when
 * handed to the cue player, 0 when not played (no bus 1 device in use, its output failing, or
 * desktop audio on the stream would hear it). */
TANDRA_API int32_t core_monitor_play_cue(TandraCore* core, const float* samples, uint64_t frames,
                                         float gain);

/* How loud source `source` (a UUID text) is sent to monitor bus `bus` (1 to 4), `level` 0 to 1,
 * as one undoable edit "Monitor send". 1 committed, 0 refused, rejected or unchanged. */
TANDRA_API int32_t core_monitor_send_set(TandraCore* core, const char* source, uint32_t bus,
                                         float level);

/* ---- Destination credentials and going live (no collection needed) ---- */

/* Stream keys, platform tokens and encoder overrides live in the desktop keyring (or, where none
 * runs or TANDRA_ACCOUNT_STORE is "memory", in memory for the process), one entry per slot: the
 * slot word, ":" and the id. An id of anything but ASCII letters, digits and "-" names no slot:
 * it reads as empty and a write is refused. */

/* 1 when a stream key is stored for the destination, else 0. */
TANDRA_API int32_t core_stream_key_exists(const char* dest_id);
/* 1 when the slot holds a value, else 0. */
TANDRA_API int32_t core_credential_slot_exists(const char* id, const char* slot);
/* Stores the trimmed key; a blank key clears it and its fingerprints. Null on success, else the
 * failure as plain text (not JSON). */
TANDRA_API char* core_stream_key_set(const char* dest_id, const char* key);
/* Sets (blank: clears) a platform token slot ("twitch-access", "youtube-refresh", ...). Null on
 * success, the failure as plain text, or "unknown secret <slot>" for a slot it may not write. */
TANDRA_API char* core_credential_slot_set(const char* id, const char* slot, const char* value);
/* How the process's secret stores were made, for the front end to show that secrets kept in
 * memory are gone after a restart: {"plugin_secrets": store, "stream_keys": store}, each store
 * {"fallback": true when no keyring answered, "in_memory": true when nothing outlives the
 * process, "reason": the keyring's failure or null}. Makes the stores first when needed. */
TANDRA_API char* core_credential_store_state(void);

/* Signs the destination in to YouTube in the browser, blocking until the sign-in ends:
 * {"login": channel title or null, "ok": true, "scope", "server"?, "stream_key": whether a stream
 * of its own was set up, "stream_key_error"?}, or {"error": text}. */
TANDRA_API char* core_youtube_sign_in(const char* dest_id);
/* Ends a waiting YouTube sign-in with "YouTube sign-in was canceled"; from any thread. */
TANDRA_API void core_youtube_sign_in_cancel(void);
/* Closes the destination's YouTube chat, deletes its YouTube tokens, channel, stream and keys,
 * and ends the grant at Google unless another open destination may use the same account. Never
 * fails: always null (the removal of a destination frees what its forget entries give). */
TANDRA_API char* core_youtube_sign_out(const char* dest_id);
/* The same for a sign-in the form gave up. */
TANDRA_API void core_youtube_forget(const char* dest_id);
/* Asks Twitch for a device code and opens its activation page: {"browser", "expires_in",
 * "user_code", "verification_uri"} or {"error": text}. */
TANDRA_API char* core_twitch_sign_in_start(const char* dest_id);
/* Waits until the code was approved, keeps the tokens and the stream key: {"login", "ok",
 * "scope", "stream_key", "stream_key_error"?} or {"error": text}. core_twitch_sign_in_wait is
 * the same entry under its older name. */
TANDRA_API char* core_twitch_sign_in_finish(const char* dest_id);
TANDRA_API char* core_twitch_sign_in_wait(const char* dest_id);
/* Drops the pending Twitch sign-in; a waiting finish ends with "Twitch sign-in was canceled". */
TANDRA_API void core_twitch_sign_in_cancel(void);

/* {"lines","fps","kbps"?,"encoder"?} stored for the destination, or null when none is set. */
TANDRA_API char* core_encoder_override_get(const char* dest_id);
/* Stores the override without zero numbers or "auto" (nothing left, or a blank text: clears it).
 * Null on success, else {"error": text}. */
TANDRA_API char* core_encoder_override_set(const char* dest_id, const char* override_json);

/* The encode plan for {"platform","ingest"?,"canvas"?,"width"?,"height"?,"fps"?,"encode"?}:
 * {"audio_kbps","codec","encoder_choice","fps","fps_divisor","height","keyframe_secs",
 * "manual_kbps","max_kbps","min_kbps","recommended_kbps","summary","video_kbps","width"} or
 * {"error": text}. */
TANDRA_API char* core_golive_plan(const char* request_json);
/* The hardware H.264 encoder that opens at the size and rate (odd sides rounded down, at least
 * 2x2 and 1 frame a second): {"hardware": name or null, "hardware_error"?: text, "software":
 * "x264"}. Opens a real encoder session on the card each call. */
TANDRA_API char* core_encoder_availability(int32_t width, int32_t height, int32_t fps);
/* Per destination of the array (one answer per element, in order): {} unless "kind" is
 * "platform", else {"dest","duplicate_with","lost","missing","no_keyring","per_stream","refused",
 * "same_as_last","stored"}: "stored" whether a stream key is really stored for "dest"; "lost"
 * (and "missing") when the element says "key_saved": true, types no "key" and none is stored;
 * "no_keyring" when keys are kept only until the studio closes because no keyring answers. */
TANDRA_API char* core_destinations_check(const char* request_json);
/* The built-in platform catalogue for a canvas of width x height at fps, in catalogue order: one
 * object per platform ("id", "name", "color", "dashboard", "canvases", "servers" [{"name","url"}],
 * "key_help", "key_per_stream", "key_optional", "notes", the limits), with "best" (the settings
 * recommended there) and "ingests" (each offered route with its own limits and "best"). */
TANDRA_API char* core_platform_catalog(uint32_t width, uint32_t height, uint32_t fps);

/* ---- Answers that need no device ---- */

/* Every pack transition sorted by lower-cased display name: [{"author","id","layers","license",
 * "name","original","word"}], "word" being "pack:" and the id. */
TANDRA_API char* core_transition_packs(void);

/* A custom-shader filter (its project-file JSON) as the inspector shows it: {"about","builtins",
 * "error","name","params"}; "error" is null when the shader is ready, else why it is not (the
 * graphics card's own compile errors come from the renderer). Null when the text is not UTF-8 or
 * not a filter. */
TANDRA_API char* core_shader_info(const char* filter_json);

/* Uploads the session log at `log_path` to the log service (TANDRA_LOG_UPLOAD_URL when set) and
 * blocks until it answers, at most 60 s: {"expires_at","url"} or {"error": text}; never null. Kind
 * is "current" (also when empty) or "previous"; version and system go into the request's headers.
 * A null argument counts as empty; text that is not UTF-8 has U+FFFD in its place. */
TANDRA_API char* core_log_upload(const char* log_path, const char* kind, const char* version,
                                 const char* system);

/* Where the core found the files it reads beside its library, loading the GPU library as a
 * renderer would: {"display_fonts": folder, "display_fonts_known": how many display fonts there
 * are, "display_fonts_read": how many read from the folder, "gpu_library": its path (the one
 * loaded, else the one looked for), "gpu_library_error": null or why it did not load}. An
 * installed core looks beside its library (lib/libwebgpu_wrapper.so,
 * share/tandra-studio/fonts); only a core in the build tree falls back on the checkout's .deps. */
TANDRA_API char* core_found_files(void);

/* ---- Pictures of shots ---- */

/* One shot ({"kind":"program"|"scene"|"source"|"captures",...}) drawn now, scaled down with a
 * Lanczos-3 filter to fit max_width x max_height (0 counts as 1; never enlarged) and written as an
 * 8-bit RGBA PNG file at `path`, replacing it whole. {"height":H,"ok":true,"width":W} with the
 * written size, or {"error":text}. A scene or a source is drawn alone, on a copy of the
 * collection; "no such scene" / "no such source" when it does not exist. Captures are not
 * pictured yet. The kind is named by its text only: a request that is not an object, or whose
 * kind is a number, is refused as for core_take_screenshot. */
TANDRA_API char* core_save_preview_picture(TandraRenderer* renderer, const char* shot_json,
                                           uint32_t max_width, uint32_t max_height,
                                           const char* path);

/* A screenshot of the shot ({"kind":"program"|"scene"|"source"|"captures",...}: a scene or a
 * source drawn alone at its own size; "captures" one picture of each capture source the scene's
 * visible layers show, the scene on air without "scene") saved as PNG files into the screenshot
 * folder (made when missing) as "Screenshot <yyyy-mm-dd> <hh-mm-ss>.png" (a capture's with a space
 * and its name before ".png"), with " (2)" and on when that is taken:
 * {"ok":true,"paths":[...]} or {"error":text} ("bad arguments", "not a picture to take" for any
 * text that is not such an object, a kind by its number among them, "the preview isn't showing a
 * collection", "no canvas", "nothing on air", "the GPU is still starting",
 * "no capture is showing in <scene>", "no screenshot folder is set", "can't make <folder>: ...",
 * "can't save <file>: ..."). */
TANDRA_API char* core_take_screenshot(TandraRenderer* renderer, const char* shot_json);

/* ---- Pictures into buffers the caller owns ---- */

/* The program drawn at width x height into `out` in the layout of a 32-bit RGB picture (each
 * pixel a native-endian 0xffRRGGBB word; rows from the top, width x 4 bytes each), written only
 * on 0; drawn on the renderer's own thread, so a caller may sleep between tries. `core` must be
 * non-null. -1 bad arguments (a null handle, a zero side, a buffer shorter than width x height x
 * 4); 1 not ready (no collection shown, no renderer made yet, nothing on air); 2 the drawing
 * failed. */
TANDRA_API int32_t core_renderer_snapshot(TandraRenderer* renderer, TandraCore* core,
                                          uint32_t width, uint32_t height, uint8_t* out,
                                          uint64_t out_len);

/* The source alone, fitted into width x height and centred on transparent black, as 8-bit RGBA
 * with straight alpha (rows from the top, width x 4 bytes each), written into `out` only on 0.
 * `override_json` (or null): {"type_id": a filter type added for the picture, "props": its
 * settings as the project file writes them ({"values": {...}}), "without": the id of one of the
 * source's filters left out}; the collection itself never changes. `core` must be non-null.
 * 0 written; -1 bad arguments (a buffer shorter than width x height x 4 among them), an override
 * that is not JSON, a bad "props" or "without", no main canvas or no such source; -2 no
 * collection shown or no renderer made yet; -3 the drawing failed. */
TANDRA_API int32_t core_renderer_source_picture(TandraRenderer* renderer, TandraCore* core,
                                                const char* source_id, const char* override_json,
                                                uint32_t width, uint32_t height, uint8_t* out,
                                                uint64_t out_len);

/* A pack transition drawn between two pictures, once for each of the `frame_count` progress
 * values (0 the from picture, 1 the to picture), the frames written one after another into `out`,
 * each width x height 8-bit RGBA with straight alpha, rows from the top, only on 0. `request`:
 * {"id": the pack transition's id, "params": its settings (optional)}. `from` and `to` each hold
 * width x height x 4 bytes of the same form, or are null: a missing side is drawn empty; at least
 * one is given. 0 written; -1 a null renderer, a request that is not such an object, a null `out`
 * or `progress`, a zero width, height or count, a side above 4096 or a count above 64 (their
 * text is then core_renderer_last_error's), a buffer shorter than width x height x 4 x
 * frame_count or no picture at all; -2 no renderer made yet, or the drawing failed (its text is
 * then core_renderer_last_error's). */
TANDRA_API int32_t core_renderer_transition_frames(TandraRenderer* renderer, const char* request,
                                                   const uint8_t* from, const uint8_t* to,
                                                   uint32_t width, uint32_t height,
                                                   const double* progress, uint32_t frame_count,
                                                   uint8_t* out, uint64_t out_len);

/* Thumbnail frames of a transition, `transition_json` as the collection stores it (white space
 * after it allowed): the transition played between the two built-in pictures, `frame_count` frames
 * from before its start to after its end, written one after another into `out`, each width x
 * height 8-bit RGBA with straight alpha, rows from the top, only on 0. A stinger shows its video
 * (read first, before the drawing takes the renderer), or the built-in stinger picture when the
 * video cannot be read; a shader or pack transition draws with its shader; a luma wipe follows
 * its own picture (its first built-in pattern while the picture cannot be read); a Move or a
 * change layer by layer plays from a preview scene of colour layers ("Out") to its second
 * layout ("In") as the program plays a switch. 0 written; -1 a null renderer, a text that is not such a transition, a null `out`, a width or height outside 8
 * to 1024, a count outside 2 to 64, or a buffer shorter than width x height x 4 x frame_count;
 * -2 no renderer made yet, or the drawing failed (a shader that cannot be used among them: its
 * text is then core_renderer_last_error's). */
TANDRA_API int32_t core_renderer_transition_thumbnails(TandraRenderer* renderer,
                                                       const char* transition_json, uint32_t width,
                                                       uint32_t height, uint32_t frame_count,
                                                       uint8_t* out, uint64_t out_len);

/* The latest frame of a plug-in's preview window (the number the plug-in request "preview"
 * answered) at width x height (each 1 to 2048), 8-bit RGBA, copied into `out` (at least
 * width x height x 4 bytes). 0 copied; 1 no frame of this size yet (the preview now waits for
 * one; a new size drops the frame of the old one); -1 bad arguments, a preview the plug-in
 * manager does not list as open, or 32 other previews open. */
TANDRA_API int32_t core_renderer_plugin_preview(TandraRenderer* renderer, uint64_t preview,
                                                uint32_t width, uint32_t height, uint8_t* out,
                                                uint64_t out_len);

/* ---- The renderer's switches and texts ---- */

/* Non-zero while the application is the desktop's active one: previews run every tick again. */
TANDRA_API void core_renderer_set_app_active(TandraRenderer* renderer, int32_t active);
TANDRA_API void core_renderer_set_keep_ready(TandraRenderer* renderer, int32_t on);
/* The screenshot folder; null, empty or not UTF-8 clears it. */
TANDRA_API void core_renderer_set_shot_dir(TandraRenderer* renderer, const char* folder);
/* The drawing card as the status bar shows it ("GPU: %1"); empty until a renderer is made. */
TANDRA_API char* core_gpu_status_text(TandraRenderer* renderer);
/* How busy the studio keeps the processors and graphics cards, for the status bar: the system
 * monitor's latest sample ("age_ms", "cpu_cores", "cpu_percent", "gpu_supported",
 * "memory_bytes", "processes", and "gpu": the card the status text names by its maker, or null),
 * with "cards_use" (device key -> usage), and, with a renderer, "gpu" and "gpu_label" of the card
 * it draws on, and "encode_gpu" when a card encodes. {} until the monitor has its first sample;
 * the first call starts it. `renderer` may be null; `status_text` is the text of
 * core_gpu_status_text (null or not UTF-8 counts as empty). */
TANDRA_API char* core_gpu_usage(TandraRenderer* renderer, const char* status_text);
/* "vvvv:dddd <name>|<vendor word>|<device key>" of the drawing card; empty when none is known. */
TANDRA_API char* core_renderer_adapter_key(TandraRenderer* renderer);
/* {"caught_up",...,"woke_late_ms","captures":{"canvas_fps","items","notice"},"gpu":{...},"render":{"state"},
 * "report":{...}}: the clock's counters and timings (a duration that is not finite is null), and
 * in "report" what the renderer counted since the previous call (phase times, ticks, read-back
 * waits, the players' decoders and pictures, the captures' pictures), taken on the clock thread
 * between two ticks; "report" is null while no renderer is made or when the clock thread does not
 * answer within half a second (on the window thread: at once). "gpu" holds the device's running counts ("downscaled",
 * "frames_dropped", "left_out", "other_errors", "out_of_memory") and its "last" message, taken with
 * the report; {} while "report" is null. "{}" for a null handle. */
TANDRA_API char* core_renderer_stats(TandraRenderer* renderer);
/* The pipelines since the previous call, whichever calls took the renderer's report meanwhile:
 * {"frames","known","secs","gpu_ms","gpu_priority","stages":[[label,ms]],"items":[[label,ms]],
 * "web":[...],"web_paused":[names],"screens":[...],"screens_idle":[names],"media":[...]}; "known"
 * is false when the clock thread handed no report over since the previous call (the figures are
 * then nothing, not known yet). "{}" for a null handle. */
TANDRA_API char* core_pipeline_stats(TandraRenderer* renderer);
/* The performance log's report: what core_pipeline_stats answers, or "{}" for a null handle, a
 * renderer that has no report yet, or a clock thread that does not hand it over within 100 ms (on
 * the window thread: at once). */
TANDRA_API char* core_perf_report(TandraRenderer* renderer);
/* The transitions running now: {"error": note or null, "transitions": [{"canvas", "duration_ms",
 * "from", "name", "progress", "to", "type"}]}; {"error":"null renderer"} for a null handle. */
TANDRA_API char* core_renderer_transitions_json(TandraRenderer* renderer);
/* The playback status of the media source with that id (null when it is none), or with no id (or
 * one that does not read as one) an object of every media source's status; "null" for a null
 * handle. A status is {"at_ms", "duration_ms" (of the item playing; null when unknown), "error",
 * "item", "item_name", "items", "looping", "on_air", "position_ms" (into the item, at "at_ms"),
 * "speed", "state": "opening" | "playing" | "paused" | "stopped" | "ended"}, as of the last frame
 * drawn. */
TANDRA_API char* core_renderer_media_status(TandraRenderer* renderer, const char* source_id);
/* Steers a media source the renderer plays: the request {"action": "play" | "pause" | "toggle" |
 * "restart" | "stop" | "next" | "previous", "seek_ms": n, "item": n}, each optional (none: toggle).
 * Answers {"action","item","seek_ms","source","status"} or {"error": text}; never waits for a
 * frame. Release with core_free_string. */
TANDRA_API char* core_media_control(TandraRenderer* renderer, TandraCore* core,
                                    const char* source_id, const char* request_json);
/* Called on core threads with a media source's id text when its playback changes; null stops it. */
TANDRA_API void core_renderer_set_media_callback(TandraRenderer* renderer,
                                                 void (*callback)(void* context,
                                                                  const char* source_id),
                                                 void* context);
/* Called on the program clock with a source's id text when its picture size changes. */
TANDRA_API void core_renderer_set_live_size_callback(TandraRenderer* renderer,
                                                     void (*callback)(void* context,
                                                                      const char* source_id),
                                                     void* context);
/* 1 "stream first", 2 "Windows decides", else "balanced"; TANDRA_GPU_PRIORITY overrides. Linux
 * has no GPU priority class: the choice is said in the log. */
TANDRA_API void core_set_gpu_priority(int32_t mode);
/* Whether media opened from now on decode their video on the graphics card (non-zero) or on the
 * processor (0); on until said otherwise. A change is said in the log; the same value again does
 * nothing. TANDRA_HW_DECODE=0 keeps decoding on the processor either way. */
TANDRA_API void core_set_hardware_decoding(int32_t enabled);
/* The same as core_set_hardware_decoding. */
TANDRA_API void core_set_hw_decode(int32_t enabled);

/* ---- The host's log ---- */

/* The host's function for the core's failure lines ("[panic] thread '...' panicked at ...: ..."):
 * UTF-8 without a NUL or a line break at the end. Null: they go to standard error. */
TANDRA_API void core_set_log_hook(void (*hook)(const char* text, uint64_t length));
/* The notices the core queued for the user (a graphics card that can't be used and the one used
 * instead), oldest first, as a JSON array of texts; the queue is left empty. Never null. */
TANDRA_API char* core_take_notices(void);

/* The program clocks' pulse, 32 bytes, read without a lock: the tick counter (1 more at the start
 * of every tick), the clock thread's system id (0 while no clock runs), how many clocks run, how
 * many renderer rebuilds are under way, 1 when the last tick found an output on air (cleared when
 * the last clock stops), and a zero word. */
typedef struct TandraClockPulse {
    uint64_t ticks;
    uint64_t thread_id;
    uint32_t running;
    uint32_t rebuilding;
    uint32_t on_air;
    uint32_t reserved;
} TandraClockPulse;
/* Fills `pulse` with the counters as they stand; a null pointer is ignored. Never fails. */
TANDRA_API void core_clock_pulse(TandraClockPulse* pulse);

/* The calling thread is the window's (GUI) thread, for as long as it runs: what the core answers
 * there never waits for the program clock (the renderer's reports come from what the clock
 * handed over already), and the first wait there on each lock the clock holds for its ticks
 * writes a "[window] the window thread waits for the program clock's ..." line to standard
 * error. Never fails. */
TANDRA_API void core_mark_window_thread(void);

/* What the renderer's tables hold now, measured on its clock thread: {"gpu_allocated",
 * "gpu_blocks", "gpu_labels", "gpu_reserved", "kinds": [{"count", "cpu", "gpu", "name"}...]};
 * "{}" for a null handle, no renderer yet, or a clock thread that does not answer within 500 ms
 * and has measured none before (then the last measurement); on the window thread the last
 * measurement at once. Never null. */
TANDRA_API char* core_memory_stats(TandraRenderer* renderer);

/* The dynamic picture library window's request {"op": "folder"|"import"|"preview"|"holidays"|
 * "duplicate", ...}: the operation's answer or {"error": text}; never null. */
TANDRA_API char* core_dynamic_request(TandraCore* core, const char* request_json);

/* A gallery request {"op", ...} (no core handle: the gallery client is process-wide): its
 * answer, {"error": "bad arguments"} for a null or non-UTF-8 text, or {"error": "the request
 * isn't JSON"}; never null. */
TANDRA_API char* core_gallery_request(const char* request_json);

/* A package operation {"op": "inspect"|"export_scenes"|"import_scenes"|...} on the program's own
 * package files, run on the caller's thread. core: the open collection, or NULL (operations on it
 * then answer {"error": "no collection is open"}). Answers {"ok": true, ...} or {"error": text}:
 * "bad arguments" for a NULL or non-UTF-8 text, "the request isn't JSON", "unknown request \"op\"",
 * or the operation's own text. Never NULL; release with core_free_string. */
TANDRA_API char* core_bundle_request(TandraCore* core, const char* request_json);
/* The theme package in `bytes` (borrowed; `length` of them), read without installing it:
 * {"ok": true, "id", "name", "theme_json", "notes", "icon_png" (base64, only with an icon)} or
 * {"error": text}; {"error": "bad arguments"} for NULL bytes. Touches no file. Never NULL;
 * release with core_free_string. */
TANDRA_API char* core_read_theme_bundle(const uint8_t* bytes, uint64_t length);

/* A plug-in operation {"op": "list"|"perf"|"windows"|"commits"|"preview"|...} handed to the
 * plug-in manager (no core handle: the manager is process-wide): its answer, {"error": "bad
 * arguments"} for a null or non-UTF-8 text, or {"error": "the request isn't JSON"}; while no
 * plug-in host runs the lists answer empty and other operations {"error": "no plugin host is
 * running"}; never null. */
TANDRA_API char* core_plugin_request(const char* request_json);

/* A publishing-service action {"op": "sign_in"|"verify"|"status"|"sign_out"|"fingerprint", ...}
 * (no core handle: the client is process-wide): its result object, or {"error", "error_kind",
 * "report"}; {"error": "bad arguments"} for a null or non-UTF-8 text, or {"error": "the request
 * isn't JSON"}; never null. */
TANDRA_API char* core_connect(const char* request_json);

/* The same function as core_connect under the name the developer and gallery dialogs use. */
TANDRA_API char* core_connect_request(const char* request_json);

/* 1 when a projector can show a source of this type (live sources and plug-in sources), else 0. */
TANDRA_API int32_t core_projector_source_supported(const char* type_id);

/* Called on a rendering thread right after a new picture of the projector was stored; post a
 * request to pull it, never call back into the core from here. */
typedef void (*TandraProjectorCallback)(void* context, uint32_t projector);

/* kind: 0 program, 1 preview, 2 scene, 3 source; target: the scene's or source's id (any UUID
 * form), null for program and preview. The projector's id (ids are never reused in a process),
 * or 0 when nothing was opened: a null handle, an unknown kind, a missing scene, a source a
 * projector cannot show. */
TANDRA_API uint32_t core_projector_open(TandraRenderer* renderer, TandraCore* core, int32_t kind,
                                        const char* target, TandraProjectorCallback callback,
                                        void* callback_context);
/* The window's drawing size in physical pixels; 0 x 0 while it is hidden. */
TANDRA_API void core_projector_resize(TandraRenderer* renderer, uint32_t projector, uint32_t width,
                                      uint32_t height);
/* Copies the latest picture (4 bytes a pixel: blue, green, red, unused; rows without padding).
 * -1 null renderer or no such projector; 2 its target is gone; 1 no picture yet, no buffer or a
 * buffer too small; 0 copied. While a picture exists and the target is there, the out values
 * (each may be null) get its width, height and the frames counter, also on 1. */
TANDRA_API int32_t core_projector_frame(TandraRenderer* renderer, uint32_t projector,
                                        uint8_t* buffer, uint64_t capacity, uint32_t* width,
                                        uint32_t* height, uint64_t* frames);
/* {"frames","gone","latency":{"frames","max_ms","mean_ms"},"main_preview":{...}}, or "null". */
TANDRA_API char* core_projector_stats(TandraRenderer* renderer, uint32_t projector);
/* Removes the projector and its window presentation; unknown ids are ignored. */
TANDRA_API void core_projector_close(TandraRenderer* renderer, uint32_t projector);

/* ---- Browser sources ---- */

/* Sends one input event to the source's running page (source_id: a UUID in any spelling). The
 * event is a JSON object whose "t" is "move", "leave", "down", "up", "wheel", "keydown", "keyup",
 * "char", "text" or "focus"; every kind reads "x", "y" and "mods", "down" and "up" also "button"
 * ("left", "middle", "right"; needed) and "clicks" (1-3), "wheel" "dx" and "dy", the key kinds
 * "code", "native", "ch" and "unmodified", "text" its "text" (needed), "focus" "on". Integers are
 * clamped to their ranges; a member missing or not an integer takes its default. 1 when queued;
 * 0 for a null renderer, a bad id or event, or a source without a running page. */
TANDRA_API int32_t core_web_input(TandraRenderer* renderer, const char* source_id,
                                  const char* event_json);
/* Copies the page's newest picture (4 bytes a pixel: blue, green, red, alpha, premultiplied; rows
 * without padding), or its still picture, whose stamp has the top bit set, while the page shows
 * one. 0: nothing newer than `since`, no running page or a bad id (out values untouched); -1: a
 * newer picture but no buffer, or one smaller than width x height x 4 (width and height
 * written); 1: copied, with width, height and stamp written. Out pointers may be null. */
TANDRA_API int32_t core_web_frame(TandraRenderer* renderer, const char* source_id, uint64_t since,
                                  uint8_t* buffer, uint64_t capacity, uint32_t* width,
                                  uint32_t* height, uint64_t* stamp);
/* The page's mouse cursor: 0 arrow (and any cursor without a code), 1 hand, 2 text, 3 wait,
 * 4 progress, 5 cross, 6 help, 7 move, 8 ew-resize, 9 ns-resize, 10 nwse-resize, 11 nesw-resize,
 * 12 not-allowed, 13 grab, 14 grabbing, 15 none; -1 for a null renderer, a bad id or a source
 * without a running page. */
TANDRA_API int32_t core_web_cursor(TandraRenderer* renderer, const char* source_id);
/* The user starts (on non-zero) or stops interacting with the source's page (source_id: a UUID in
 * any spelling): while any page is interacted with, and for 5 s after the last interaction ended,
 * the main canvas is drawn on every tick, and the pages interacted with keep running and drawing
 * though hidden. 1 for a readable id and a renderer, 0 otherwise. */
TANDRA_API int32_t core_web_page_interacting(TandraRenderer* renderer, const char* source_id,
                                             int32_t on);
/* Loads the source's page again (source_id: a UUID in any spelling), as a browser's reload does;
 * the renderer's thread reloads a running page with its next frame, and a page that is not
 * running loads afresh when it opens. 1 when done; 0 for a null renderer, a null, non-UTF-8 or
 * non-UUID id, or an id that names no source of the renderer's collection. */
TANDRA_API int32_t core_web_reload(TandraRenderer* renderer, const char* source_id);
/* The page state of a browser source of the renderer's collection: {"state": "running", "failed"
 * or "not running", "can_reload", "media_asked", "local_apps_asked", "codecs_hint" (null without
 * one)}, and for an open page or one that could not be made also "status" ("loading", "ok" or
 * "failed"), "code", "reason" (why it failed), "message" (why, with the retry's count-down),
 * "url", "http_status", "retry_at_ms", "retry_in_ms" and "attempts"; null for a null renderer or
 * an id (a UUID in any spelling) that names no source. Freed with core_free_string. */
TANDRA_API char* core_web_page_info(TandraRenderer* renderer, const char* source_id);
/* The same as core_web_page_interacting. */
TANDRA_API int32_t core_web_interact(TandraRenderer* renderer, const char* source_id, int32_t on);

/* Removes the logins, cookies and site data the source's page kept: a running page with a profile
 * of its own clears that one; otherwise a page of a local file keeps its own, all web pages share
 * theirs (page_address decides; null counts as a web page). 1 when removed (or nothing was kept),
 * 0 otherwise: a null or non-UTF-8 id, an id that is no UUID, or a profile another studio has
 * open. */
TANDRA_API int32_t core_web_clear_logins(TandraRenderer* renderer, const char* source_id,
                                         const char* page_address);
/* The engine browser pages opened from now on run in: WebView2 when `engine` is 1, else the
 * studio's own browser engine. The environment variable TANDRA_WEB_ENGINE overrides it. */
TANDRA_API void core_set_use_webview2(int32_t engine);
/* The folder browser pages keep their stores in (logins, cookies, site data), from now on: an
 * absolute path in UTF-8. Null, text that is not UTF-8, and a blank or relative path set no
 * folder; the stores then stay in the data folder's "browser-profiles". */
TANDRA_API void core_set_web_store_dir(const char* folder);

/* ---- NDI ---- */

/* Switches NDI output on with the settings {"name","audio","extra","extra_scene","extra_name"}
 * (null, blank or non-UTF-8: the defaults): the main canvas's pictures as the clock offers them
 * and the program's (or the six tracks') sound, with an optional extra sender.
 * {"height","name","ok":true,"width"}, or {"error": "bad arguments" | "bad NDI settings: ..." |
 * "no canvas" | the sentence on the NDI runtime to install | "NDI® output is already on" | the
 * runtime's refusal of a sender's name}. */
TANDRA_API char* core_ndi_output_start(TandraCore* core, TandraRenderer* renderer,
                                       const char* settings);
/* The same as core_ndi_output_start, the renderer first. */
TANDRA_API char* core_ndi_start(TandraRenderer* renderer, TandraCore* core, const char* settings);
/* Switches NDI output off: {"dropped","frames"} of the program sender, or {"error": "bad
 * arguments" | "NDI output is off"}. */
TANDRA_API char* core_ndi_stop(TandraRenderer* renderer);
/* {"audio","audio_frames","avg_send_ms","connections","dropped","extra": {"connections","name"}
 * or null,"frames","height","name","on":true,"seconds","sources","width"} while NDI output
 * runs, else {"on":false,"sources"} while single sources send on their own (a source sends its
 * own sender while its "ndi_send" property is "video_audio", "video" or "audio"); "sources" has
 * {"connections","frames","mode","name","sound": "on_air" | "always","source"} for each. The text
 * null when nothing sends or for a null handle. */
TANDRA_API char* core_ndi_status(TandraRenderer* renderer);
/* The NDI runtime: {"available", "version" and "path" when loaded, else "error" and "message"
 * (the sentence on what to install), "install_url", "ndi_url", "trademark"}. */
TANDRA_API char* core_ndi_runtime(void);
/* The same as core_ndi_runtime: the settings dialogs' name for it. */
TANDRA_API char* core_ndi_runtime_status(void);
/* The NDI senders seen within the wait (cut to 5000 ms; only the first ask waits), sorted by
 * name, as an array of {"label", "machine", "name", "url"}: "STUDIO-PC (Camera 1)" has the
 * machine "STUDIO-PC" and the label "Camera 1", a name without that form the machine "" and
 * itself as label. Empty, at once, where no NDI runtime could be loaded. */
TANDRA_API char* core_ndi_sources(uint32_t wait_ms);
/* The same as core_ndi_sources. */
TANDRA_API char* core_ndi_find_sources(uint32_t timeout_ms);
/* 1 when an NDI runtime this system can use is loaded, else 0; answers at once (the runtime is
 * looked for and loaded once, discovery is not waited for). */
TANDRA_API int32_t core_ndi_available(void);
/* The sentence for the user on the NDI runtime: missing, installed but not loadable, or NDI Tools
 * without the runtime, and what to install before restarting the studio. Never null. */
TANDRA_API char* core_ndi_status_text(void);
/* What the running receiver of that sender at that bandwidth last saw: {"audio_channels",
 * "audio_rate","connected","error","height","suggest","track_names","video_frames","width"}.
 * Bandwidth words: "low"/"lowest", "audio"/"audio_only", anything else (null too) the full
 * picture. Null for a null, empty or non-UTF-8 name, or when no such receiver runs; never starts
 * one. */
TANDRA_API char* core_ndi_receiver_status(const char* sender_name, const char* bandwidth);
/* The picture-sharing (Spout) senders running on this computer as a JSON array of names, or null
 * where picture sharing does not exist: always null on this system. */
TANDRA_API char* core_spout_senders(void);
/* 1 where picture sharing (Spout) exists, else 0: always 0 on this system. */
TANDRA_API int32_t core_picture_sharing_supported(void);
/* Game capture of Flatpak games, which this build does not offer: no status (null), no games
 * ("[]"), and {"error"} for every launch command asked for a game id and its command. */
TANDRA_API char* core_flatpak_game_status(void);
TANDRA_API char* core_flatpak_games(void);
TANDRA_API char* core_flatpak_game_command(const char* game_id, const char* command);

/* ---- Video capture devices ---- */

/* The present video capture devices, in the system's order: [{"about","id","identity",
 * "instance","kind","name"}]; "kind" is "USB", "PCIe", "NDI", "virtual camera" or "", "instance"
 * the loopback number of a virtual camera or null. "[]" when nothing can be listed. */
TANDRA_API char* core_capture_devices(void);
/* The modes of the device that `name` and the stored `path` (a hint; "" when none) point to:
 * [{"format","fps","height","rates"?,"width"}], "rates" being {"list":[...]} or {"min":n}. The
 * first request for a device probes it and can block as long as opening it; "[]" when nothing
 * fits. */
TANDRA_API char* core_capture_device_modes(const char* name, const char* path);
/* The frame rates to offer for modes as core_capture_device_modes gave them and a chosen size
 * ("1920x1080"; anything else chooses none): [{"fps","from","native"}], highest first. */
TANDRA_API char* core_capture_rate_options(const char* modes_json, const char* resolution);
/* The frame rates to offer for all of a device's modes as core_capture_device_modes gave them:
 * [{"fps","from","native"}], highest first; "[]" for a null or unreadable list. */
TANDRA_API char* core_frame_rate_choices(const char* modes_json);

/* ---- Displays ---- */

/* The desktop's displays in its order: [{"height","id","name","primary","width","x","y"}], "x"
 * and "y" the top-left corner on the desktop (negative left of or above the origin). "[]" when
 * the desktop cannot be reached or only its screen-cast portal offers displays. */
TANDRA_API char* core_list_displays(void);

/* ---- Timer queries: pure questions, no collection needed ---- */

/* The milliseconds of a typed duration ("1:30", "90m", "1h 30m"), or -1 when the text is null,
 * not UTF-8 or no duration (one over 10000 hours among them). */
TANDRA_API int64_t core_timer_parse_duration(const char* text);
/* Where a timer source (its collection-file JSON) stands now: {"duration_ms","finished","mode"
 * ("count_up" or "countdown"),"running","text","value_ms"}; {"error":"not a source"} when the
 * text is null, not UTF-8 or not a source. */
TANDRA_API char* core_timer_state(const char* source_json);

/* ---- Text queries: how text will look before anything is drawn; no collection needed ---- */

/* The font families the text engine offers, as a JSON array of texts: "Inter" first, then the
 * engine's families in the font picker's order (made once per process). */
TANDRA_API char* core_text_font_families(void);
/* How a text source (its collection-file JSON) with a fitting box lays out at `scale` (the
 * pixels its relative sizes are measured against; below 1 counts as 1), as the renderer draws
 * it: {"box": [width, height] in pixels or null without a box, "lines", "size" (the font size in
 * pixels it is drawn at, or null), "text" (the text as drawn, maybe shortened with an
 * ellipsis)}; {"error":"not a source"} when the text is null, not UTF-8 or not a source. */
TANDRA_API char* core_text_fit(const char* source_json, double scale);
/* The size in pixels of the picture the renderer draws of a text or timer source (its
 * collection-file JSON) at `scale` (as for core_text_fit), measured in the face it is drawn in:
 * {"size": [width, height]}; a source with a fitting box measures its box. {"error":"not a
 * source"} as for core_text_fit. */
TANDRA_API char* core_text_size(const char* source_json, double scale);
/* The display fonts whose files the core's display font folder holds, as a JSON array of their
 * families in the engine's order; looked up, not read. */
TANDRA_API char* core_text_display_fonts(void);
/* The font file of the display font `family` (trimmed, ASCII case ignored) as the engine reads it
 * (a packed one unpacked), for a front end to draw it in the same face: copied into `out` when
 * out_len holds it all, else `out` is untouched. Answers its byte length; 0 for a null family,
 * one that is no display font, or one the folder holds no readable file of. */
TANDRA_API uint64_t core_text_display_font(const char* family, uint8_t* out, uint64_t out_len);
/* The text with its tokens ("{time}", "{var:score}") filled with their values now, as plain
 * text (not JSON); a null or non-UTF-8 text counts as empty. A result holding a NUL byte is
 * answered {"error":"nul"}. */
TANDRA_API char* core_text_expand(const char* text);

/* ---- Stream information: titles, categories and tags, and the streaming service's requests ---- */

/* Runs a request by its name with its argument text; both texts may be null (a null or non-UTF-8
 * text counts as empty). Tried in order: the per-platform requests ("kick_channel",
 * "kick_set_category", "twitch_stream_key", "youtube_set" and the rest; "Sign in with ... first
 * (Destinations)" without an account), the stream-info requests ("set" ({"record","platforms"})
 * answers one member per listed platform, {"error":"nothing to save"} for a record that can't be
 * read; "record" answers {"changes","record","seq"}; "off" (an array of platform keys) answers
 * {"ok":true}; "get", "go_live_check", "match", "category_search", "search_one" and the rest),
 * then the streaming service's ("tags", "recent_titles", "viewers", "orbisk_overlays",
 * "chat_modes", "refund" and the rest). Before the service's client exists every other name
 * answers {"error":"Orbisk isn't set up yet"}, afterwards {"error":"unknown request <name>"}.
 * Blocks for the platform and service calls it makes. Never null. */
TANDRA_API char* core_stream_info_request(const char* operation, const char* request);

/* ---- Input overlays: what the process's input hub sees; no core handle needed ---- */

/* {"gamepads","gamepads_note","keyboard","keyboard_note","mouse","mouse_note","running","via"}:
 * each device "ok", "needs_permission" or "unavailable" with its note (null unless unavailable).
 * Never null. */
TANDRA_API char* core_input_status(void);
/* The connected game pads: [{"id","name","player"}] by id, "[]" for none. Never null. */
TANDRA_API char* core_input_gamepads(void);
/* What a layout file shows: {"elements","gamepad","height","keys","mouse","skipped","width"};
 * {"error":"no file"} for a null or non-UTF-8 path, {"error":"Preset not found: <path>"},
 * {"error":"Can't read <path>: <why>"} or the layout reader's own error. */
TANDRA_API char* core_input_overlay_preset(const char* path);
/* A layout file's size, {"height","width"}, or the same errors; null for a null path. */
TANDRA_API char* core_input_layout_info(const char* path);

/* ---- Capture pickers ---- */

/* Who picks a display or window capture's target: 0 the studio's own lists, 1 the desktop's
 * screen-share dialog (a Wayland session), 2 that dialog offering whole screens only. */
TANDRA_API int32_t core_capture_chooser(void);
/* The same answer as core_capture_chooser, by the name the automation editors use. */
TANDRA_API int32_t core_screen_share_mode(void);
/* How many times this process asked the desktop's window-choice dialog. The studio lists windows
 * itself wherever it can (X11, and no desktop at all) and asks no dialog there: 0. */
TANDRA_API uint64_t core_dialog_answer_pending(void);
/* The sources of the open collection that capture what a new source of `type_id` with the
 * settings `settings_json` (its typed "values" as a JSON object) would: [{"id","name","type_id",
 * "what"}], "what" "display", "window", "game", "device" or "microphone", by name case-folded,
 * then id. "[]" for a null handle, a missing, non-UTF-8 or unreadable argument, or settings that
 * name no capture target. */
TANDRA_API char* core_same_capture_sources(TandraCore* core, const char* type_id,
                                           const char* settings_json);
/* What a capture picker shows for a display, window or game capture (`source_json`: {"type_id",
 * "props"}), given the desktop's displays [{"id","name","x","y","width","height","primary"}] and
 * top-level windows [{"title","class","exe","path","game"?}] in its order, and the picker (1: the
 * system's picker, 2: the system's picker for screens, any other number: the list):
 * {"chooser","current","kind","screens_only","targets"}; {"error": text} for another source type
 * or texts that don't read. */
TANDRA_API char* core_list_capture_targets(const char* source_json, const char* displays_json,
                                           const char* windows_json, int32_t picker);
/* The same answer under the capture pickers' other name; `chooser` is the picker's number. */
TANDRA_API char* core_capture_targets(const char* source_json, const char* displays_json,
                                      const char* windows_json, uint32_t chooser);
/* The desktop's top-level windows in its order: [{"class","exe","game","matched","path","title",
 * "window"}], "window" the window's saved identifier (title, class and executable joined by ":",
 * each with "#" written "#22" and then ":" written "#3A"), "game" why its program counts as a
 * game or null, "path" its program's full path ("" when unknown). `saved_window` (may be null)
 * is a saved identifier: the one window that fits it best, by the title for priority 1, by the
 * executable for 2 and by the class for any other number, has "matched": true. "[]" when the
 * desktop cannot be reached or only its screen-cast portal offers windows. */
TANDRA_API char* core_window_list(const char* saved_window, int32_t priority);
/* The game capture's list: the programs started for capture through the Vulkan layer
 * ({"class":"vkcapture", ..., "hook":true,"label"}; none yet), then core_window_list's entries. */
TANDRA_API char* core_capture_window_list(const char* saved_window, int32_t priority);
/* The games game capture knows: [{"exe","game","hooked","title"}], one per desktop window taken
 * for a game, in the desktop's order; "hooked" is true only for a program that shares its picture
 * with the studio directly, which none does where game capture reads the X server's windows. A
 * non-empty filter (null: none) keeps the games whose executable or title holds it in any ASCII
 * case; `flags` is 0 (no flag is defined). "[]" when the desktop cannot be reached. */
TANDRA_API char* tandra_screen_games(const char* filter, int32_t flags);

/* ---- What the renderer recorded about the sources it drew ---- */

/* Source ids in any standard spelling (hyphenated, 32 digits, braced, "urn:uuid:"). A bad
 * argument is a null renderer, a null, non-UTF-8 or unreadable id, or a required out pointer
 * left null. */
/* 1 and both written when the source's picture size is recorded and both pointers are given; 0
 * when none is recorded or a pointer is null; -1 on a bad renderer or id. */
TANDRA_API int32_t core_renderer_source_size(TandraRenderer* renderer, const char* source_id,
                                             uint32_t* width, uint32_t* height);
/* What keeping the collection's sources ready would take: {"bytes", "extra_bytes", "measured",
 * "sources"} (bytes, those not held now, sources whose size was measured, sources counted); null
 * for a null renderer or one no preview has given a core yet. */
TANDRA_API char* core_renderer_keep_ready_estimate(TandraRenderer* renderer);
/* The recorded text as plain text ({"error":"nul"} for one holding a NUL byte), or null when
 * nothing is recorded or on a bad argument: the text shown in place of a picture, the window or
 * application a capture follows, and the note under the capture size. */
TANDRA_API char* core_renderer_source_message(TandraRenderer* renderer, const char* source_id);
TANDRA_API char* core_renderer_source_following(TandraRenderer* renderer, const char* source_id);
TANDRA_API char* core_renderer_source_note(TandraRenderer* renderer, const char* source_id);
/* Everything recorded of the source for the user: {"following","height","message","note",
 * "width"}, each null when not recorded; null when nothing is recorded, for a bad id or a null
 * renderer. A null id answers an object of every source's report by id. */
TANDRA_API char* core_renderer_source_status(TandraRenderer* renderer, const char* source_id);
/* 1 and red, green, blue (0 to 1) and a fourth figure copied into `out` (room for four) when
 * recorded; 0 when not; -1 on a bad argument (a null core among them). */
TANDRA_API int32_t core_renderer_source_color(TandraRenderer* renderer, TandraCore* core,
                                              const char* source_id, float* out);
/* Saves the part of the source's last picture that the fractions (0 to 1) name as a PNG file at
 * `path` (its folder made when missing): 1 when written, with the picture's full height in
 * `picture_height` when given; 0 when no picture is recorded; -1 on a bad argument (a null or
 * non-UTF-8 path, a path not ending in ".png") or when the file could not be written. */
TANDRA_API int32_t core_renderer_source_crop_save(TandraRenderer* renderer, const char* source_id,
                                                  double x, double y, double width, double height,
                                                  const char* path, int32_t* picture_height);
/* A layer's measures, by its node id: the ambient-match colour (red, green, blue, the effect's
 * fourth figure) copied into `out` with its flag (0 or 1) answered, or 0 with `out` untouched
 * when nothing is measured yet; the aurora's colours (red, green, blue, weight each), the first
 * `capacity` copied into `out`, their whole number in `count`, its flag answered (0 and a count of
 * 0 without one). -1 for a null renderer, an unreadable id or a null out pointer that is needed. */
TANDRA_API int32_t core_renderer_ambient_color(TandraRenderer* renderer, const char* node_id,
                                               float* out);
TANDRA_API int32_t core_renderer_aurora_colors(TandraRenderer* renderer, const char* node_id,
                                               float* out, uint32_t capacity, int32_t* count);
/* What a source's latest picture is made of: the picture the clock recorded for it, else the
 * source drawn alone now. The palette: its colours (red, green, blue from 0 to 1 and a weight,
 * the share of the picture's at least half-opaque pixels), most common first, the first
 * `capacity` copied into `out` and their whole number in `count`: 1, or 0 and a count of 0
 * without a picture; -1 for a null renderer, an unreadable id, a null `count` or a null `out`
 * with a non-zero capacity. The scene colour: the colour most common around the picture's edges
 * (red, green, blue and the share of the edge that holds it) copied into `out` (room for four):
 * 1, or 0 with `out` untouched without a picture; -1 on a bad argument (a null core among
 * them). The saved region: the part the fractions name (clamped, at least a pixel each way)
 * written as a PNG file at `path` (its folder made when missing): 1 with the picture's height
 * in `picture_height` when given; 0 without a picture; 2 when the file could not be written;
 * -1 on a bad argument (a null or non-UTF-8 path, a path not ending in ".png"). */
TANDRA_API int32_t core_renderer_source_palette(TandraRenderer* renderer, const char* source_id,
                                                float* out, uint32_t capacity, int32_t* count);
TANDRA_API int32_t core_renderer_scene_color(TandraRenderer* renderer, TandraCore* core,
                                             const char* source_id, float* out);
TANDRA_API int32_t core_renderer_save_region(TandraRenderer* renderer, const char* source_id,
                                             double x, double y, double width, double height,
                                             const char* path, int32_t* picture_height);
/* The saved region for a detector's picture: 1 when written (the source's whole frame height in
 * `frame_height` when given), 0 without a picture of the source, -1 for a bad argument or a
 * file that could not be written. */
TANDRA_API int32_t core_capture_source_region(TandraRenderer* renderer, const char* source_id,
                                              double left, double top, double width,
                                              double height, const char* path,
                                              int32_t* frame_height);

/* ---- Graphics cards ---- */

/* The graphics-cards dialog's picture of the machine, compact JSON: {"cards":[{"backend",
 * "drawing","driver","encoder","encoding","kind","label","memory","monitors","name",
 * "vendor_name"}...],"choice":{"draw","encode"},"draw":{"draw_on","encode_on"},"draw_pending",
 * "drawing":null or {"fallback","key","name"},"monitors_known","monitors_unplaced","on_air",
 * "stalled_encoders":[...]}. Either handle may be null: without a renderer "drawing" is null and
 * "draw_pending" and "on_air" are false; without a core no stalled encoder is read. Lists the
 * cards anew on every call; {"error": text} when the GPU library cannot be loaded. */
TANDRA_API char* core_graphics_cards_state(TandraCore* core, TandraRenderer* renderer);
/* The same report under the graphics-cards dialog's other name. */
TANDRA_API char* core_graphics_cards(TandraCore* core, TandraRenderer* renderer);
/* The same report for the renderer's core (the encoder stalls read when a renderer is given). */
TANDRA_API char* core_gpu_report(TandraRenderer* renderer);
/* The same as core_gpu_report: the graphics-cards dialog's name for it. */
TANDRA_API char* core_gpu_cards(TandraRenderer* renderer);
/* Asks the renderer to be made again on the drawing card chosen now; it happens on a later
 * clock pass once no stream or recording runs, and the report's "draw_pending" is true until
 * then. Nothing for a null renderer. */
TANDRA_API void core_renderer_change_card(TandraRenderer* renderer);
/* Forgets the hardware encoders that stalled, or sets the card choice, by the request (compact
 * JSON): {"retry_encoders": true} empties the memory of stalled encoders (the next Go Live starts
 * on the card's encoder again) and answers {"retried": how many were forgotten}; otherwise
 * "draw" ("auto" or a card {"name","vendor","device","pci","luid"}) and "encode" ("auto",
 * "software", "x264" or a card) change that side of the choice, an absent or null member leaving
 * it as it is. The answer is {"draw_applies": "at_start" (no renderer, or one not made yet: the
 * renderer made next starts on the choice), "now" or "when_off_air" (the renderer moves once no
 * stream or recording runs), "encode_applies": "next_encode"}; {"error": text} for a request
 * that is not JSON, not an object ("invalid type: ..., expected a map") or a value of neither
 * form, and nothing is changed then. */
TANDRA_API char* core_gpu_choice_request(TandraRenderer* renderer, const char* request);
/* The same as core_gpu_choice_request. */
TANDRA_API char* core_gpu_choice(TandraRenderer* renderer, const char* request);

/* ---- Recording, going live, the replay buffer and the virtual camera ---- */

/* Records the renderer's canvas (settings: {"path", "canvas"?: "main"|"vertical"|"both",
 * "encoder"?, "x264"?, "width"?, "height"?, "bitrate_kbps"?, "tracks"?, "audio"?}): {"canvas",
 * "encoder", "height", "iso", "joined_replay_buffer", "ok": true, "path", "paths", "width"} or
 * {"error": text} ("bad arguments", "settings aren't JSON", "no file chosen", "already
 * recording", ...). "iso": one status per source recorded on its own beside the main canvas
 * ({"source", "name", "path", "ok", "width" and "height" or "error"}). */
TANDRA_API char* core_record_start(TandraCore* core, TandraRenderer* renderer,
                                   const char* settings_json);
/* Mode "on", "off" or "toggle": {"changed","paused"} or {"error": text}. */
TANDRA_API char* core_record_pause(TandraCore* core, const char* mode);
/* The running recording's counters with "paused", "iso" ({"source", "name", "ok", "error"?} per
 * source recorded on its own) and "fps", or the text "null". */
TANDRA_API char* core_record_status(TandraCore* core);
/* Stops the recording: its final report with "fps" and "iso" ({"source", "name", "path",
 * "status": the source file's final report} per source recording), or
 * {"error":"not recording"}. */
TANDRA_API char* core_record_stop(TandraCore* core);

/* Goes live to each destination of the array (records as the go-live sequence writes them):
 * {"results":[one per destination, in order: the started destination's members with "ok": true,
 * or "error" (with "needs_key", "dest" and "name" when no stream key is stored, also when the
 * record says "key_saved": true and its saved key is gone)], "error"?: the
 * errors joined with "; " when none started}. Destinations with the same canvas, encode and sound
 * share one encode; each has a stream of its own, and one that fails fails alone. A destination
 * with "audio_mix":"vod_safe" sends the mix without the sources marked Live only; a Twitch push
 * ("vod_safe_audio": "auto", "on" or "off") sends that mix as a second track beside the full mix,
 * and its result's "vod_mix" is that mix ({"empty","excluded","identical","sources"}; null for
 * the others). */
TANDRA_API char* core_live_start(TandraCore* core, TandraRenderer* renderer,
                                 const char* destinations_json);
/* One destination object: its result, or {"error": text}. */
TANDRA_API char* core_live_start_one(TandraCore* core, TandraRenderer* renderer,
                                     const char* destination_json);
/* Adds destinations to the running stream: {"already_live","failed","ok","results","started"},
 * or {"error":"not live"}. */
TANDRA_API char* core_live_start_more(TandraCore* core, TandraRenderer* renderer,
                                      const char* destinations_json);
/* End every destination: {"canvases":[final status of each]} or {"error":"not live"}. */
TANDRA_API char* core_live_stop_now(TandraCore* core);
TANDRA_API char* core_live_stop(TandraCore* core);
/* That destination's final status with "state": "stopped", or {"error":"not live"}. */
TANDRA_API char* core_live_stop_destination(TandraCore* core, const char* destination_id);
/* The first live destination's status with "canvases" (each destination's), or the text
 * "null". */
TANDRA_API char* core_live_status(TandraCore* core);
/* {"reconnecting": how many live destinations accepted}; null without a core. */
TANDRA_API char* core_live_reconnect_all(TandraCore* core);
/* {"destination","destination_id","reconnecting":true} or {"error":"\"<id>\" isn't live"}. */
TANDRA_API char* core_live_reconnect(TandraCore* core, const char* destination_id);
/* End-of-stream notices still being sent; the wait answers the count left after at most
 * `timeout_ms`. */
TANDRA_API uint64_t core_live_end_notices_pending(void);
TANDRA_API uint64_t core_live_end_notices_wait(uint32_t timeout_ms);

/* Starts the replay buffer on the renderer (settings: "seconds" 1-300, "canvas", "name"
 * ({"pattern": text}), "max_mb", "encoder", "x264", "bitrate_kbps"): {"ok": true} or
 * {"error": text}. */
TANDRA_API char* core_replay_start(TandraRenderer* renderer, TandraCore* core,
                                   const char* settings_json);
/* {"ok": true}, or {"error":"the replay buffer isn't running"}. */
TANDRA_API char* core_replay_stop(TandraRenderer* renderer);
/* The text "null" when no replay buffer runs; else {"active","buffered_seconds","bytes","canvas",
 * "encoder","height","memory_estimate_bytes","rides","seconds","width"}. */
TANDRA_API char* core_replay_status(TandraRenderer* renderer);
/* Saves what the buffer holds as an MP4 clip in the screenshot folder (options or null: "name",
 * "folder"): {"ok": true, "path", "vertical_path", "seconds", "bytes", "frames"} or
 * {"error": text}. */
TANDRA_API char* core_replay_save(TandraRenderer* renderer, const char* options_json);
/* The same save answering {"ok": false, "error": text} when it fails. */
TANDRA_API char* core_save_replay(TandraRenderer* renderer, const char* options_json);
/* The memory a replay buffer with these settings takes when full: {"bytes","canvas","height",
 * "kbps","width"} or {"error": text}. */
TANDRA_API char* core_replay_estimate(TandraRenderer* renderer, TandraCore* core,
                                      const char* settings_json);

/* Whether the virtual camera can run here (a v4l2loopback device): {"ready": true} or
 * {"error": sentence, "needs_setup": flag}. */
TANDRA_API char* core_vcam_ready(void);
/* The camera's one-time set-up: {"ok": true} or the same fault answer. */
TANDRA_API char* core_vcam_setup(void);
/* Shows the main canvas as the camera: {"device","height","ok": true,"width"} or {"error": ...}. */
TANDRA_API char* core_vcam_start(TandraCore* core, TandraRenderer* renderer);
/* {"device","dropped","error","frames","height","width"}, or the text "null" while off. */
TANDRA_API char* core_vcam_status(TandraCore* core);
/* Another name of core_vcam_status, the same answer. */
TANDRA_API char* core_vcam_request(TandraCore* core);
/* {"device","dropped","error","frames"} or {"error":"the virtual camera is off"}. */
TANDRA_API char* core_vcam_stop(TandraCore* core);

/* ---- Global hotkeys ---- */

/* Whether the rules' hotkeys work from any application: {"available": true, "error": null}, or
 * {"available": false, "error": why}, "global hotkeys are not available on this system" on a
 * Wayland desktop or without a display. Null for a null core. */
TANDRA_API char* core_hotkeys_status(TandraCore* core);

/* ---- The streaming-service account ----
 * The account belongs to the process, not to a core: these take no handle, run on any thread, and
 * sign-in, code, sign-out and the Cutter+ status block for their network request. A null or
 * non-UTF-8 text counts as empty. The status object is {"restoring","signed_in","signed_out_at",
 * "signed_out_reason","store_error","username"}; a failure is {"error","kind"} with kind
 * "rejected", "signed_out", "network" or "storage". */

/* Updates. `core_update_setup` makes the process's one update service from {"version",
 * "channel", "cache_dir", "sequence"} (TANDRA_UPDATE_CHANNEL and TANDRA_UPDATE_BASE override
 * the channel and the address), or reconfigures it, and answers its status: {"base", "busy",
 * "channel", "current_version", "date", "downloaded_bytes", "earlier", "earlier_more", "error",
 * "error_kind", "install_pending", "last_checked_ms", "latest", "notes", "package", "progress",
 * "ready_path", "replaces_withdrawn", "sequence", "size", "state", "updates_itself", "version",
 * "waiting_for"}; a bad request answers {"error"}. `core_update_command` runs "status", "check",
 * "check_wait" and "wait" (the argument: milliseconds to wait, 30000 unless given, at most
 * 60000), "install", "install_now", "cancel" or "apply" ({"action", "path"...} or {"error",
 * "error_kind"}); before a setup every command answers {"error":"updates aren't set up yet"}.
 * A null or non-UTF-8 text counts as empty. The `_configure` and `_request` names are the same
 * entries. Free the answers. */
TANDRA_API char* core_update_setup(const char* request);
TANDRA_API char* core_update_command(const char* command, const char* argument);
TANDRA_API char* core_update_configure(const char* request);
TANDRA_API char* core_update_request(const char* command, const char* argument);

/* Opens the account under `api_base` (null or empty: the service's own address); the first call's
 * address holds for the process. Answers the status object. */
TANDRA_API char* core_account_open(const char* api_base);

/* The status object, or {"error":"not open","signed_in":false} before core_account_open. */
TANDRA_API char* core_account_status(void);

/* {"done":true,"username"}, {"second_factor":{"challenge","passkeys","totp"}} (pass the challenge
 * to core_account_verify_code) or the failure; {"error":"the account isn't open"} before
 * core_account_open. */
TANDRA_API char* core_account_sign_in(const char* username, const char* password);

/* Completes a sign-in with an authenticator's six digits, or a backup code when `use_backup_code`
 * is non-zero; `remember_device` non-zero asks the service to trust this computer.
 * {"done":true,"username"} or the failure. */
TANDRA_API char* core_account_verify_code(const char* challenge, const char* code,
                                          int32_t use_backup_code, int32_t remember_device);

/* Signs out (the saved sign-in is removed, the device's trust kept): {"done":true} or the
 * failure. */
TANDRA_API char* core_account_sign_out(void);

/* {"cutter_plus":bool}, with "error" when the service could not say; {"cutter_plus":false,
 * "error":"not opened"} before core_account_open, {"cutter_plus":false} when signed out. */
TANDRA_API char* core_cutter_plus_status(void);

/* ---- Avatars ---- */

/* The avatar status: {"engines","feature","max_delay_ms","max_pairings","names","pairings",
 * "sources","vmc_port"}. Process-wide, not of one core. */
TANDRA_API char* core_avatars_status(void);

/* Applies {"feature"?: bool, "pairings"?: [Pairing]} and keeps it in "avatars.json": the status
 * after the change, or {"error": text} with nothing changed ("expected a JSON object", "feature
 * is true or false", "pairings: " and the reason, "at most 16 pairings", a failed save). */
TANDRA_API char* core_avatars_configure(const char* request_json);

/* One record per pairing the lip-sync runs: {"enabled","error","heard","id","mouth","name",
 * "packets","send_errors","source","state","target"}; [] while it does not run. */
TANDRA_API char* core_avatars_lipsync_status(void);

/* The same three under the names the remote side of the front end uses. */
TANDRA_API char* core_avatars_get(void);
TANDRA_API char* core_avatars_set(const char* request_json);
TANDRA_API char* core_avatars_state(void);

/* ---- Raids ---- */

/* One raid request: the operation ("status", "providers", "options", "targets", "also_live",
 * "start", "send_now", "cancel", "dismiss", "recent", "save_message", "message_parts", or, while
 * TANDRA_TEST_HOOKS is set, "test_platform") and its JSON body (null or not JSON: no members).
 * Answers JSON text; a refusal is {"error"} or {"error","kind"}. Release with core_free_string. */
TANDRA_API char* core_raid_request(const char* op, const char* body);

/* ---- Emote picker ---- */

/* The emote picker's request {"op": "load" | "tab" | "search" | "use" | "favourite" | "insertion" |
 * "platforms", ...}; a null pointer or text that is not UTF-8 or JSON is an empty request. Always
 * answers a JSON object ({"error": text} for a request it can't serve). Release with
 * core_free_string. core_emote_picker and emote_picker_query are the same entry. */
TANDRA_API char* core_emote_picker_request(const char* request);
TANDRA_API char* core_emote_picker(const char* request);
TANDRA_API char* emote_picker_query(const char* request);

/* The emotes the user can type on a platform ("twitch", "kick", "youtube", "owncast" or
 * "orbisk-7tv"), grouped: {"collections": [{"displayName", "accessible", "source"?, "emotes"}],
 * "error"?, "needs_sign_in"?}; {"error": "no emotes for <key>"} for any other key. Release with
 * core_free_string. core_chat_emote_collections is the same entry. */
TANDRA_API char* core_emote_collections(const char* key);
TANDRA_API char* core_chat_emote_collections(const char* key);

/* ---- Remote control's window requests ---- */

/* The desktop window's request callback: called on a thread of the core with a request id and
 * the request, a JSON object {"op": name, parameters...} valid for the call only. It must hand
 * the request on and return; the answer goes back through core_remote_window_reply. */
typedef void (*TandraWindowRequestCallback)(void* user, uint64_t id, const char* request);

/* Registers the window's request callback (replacing an earlier one) with the data folder (null:
 * the program's data folder) and the application version. Answers null (or a text, released by
 * the caller through core_free_string). */
TANDRA_API char* core_remote_window_register(const char* data_folder, const char* app_version,
                                             TandraWindowRequestCallback callback, void* user);
/* Removes the callback; every request still waiting for the window fails at once. */
TANDRA_API void core_remote_window_unregister(void);
/* The window's answer to request `id` (JSON; null or unparsable counts as {}); an answer with an
 * "error" text fails the request with that text. An id nobody waits for is ignored. */
TANDRA_API void core_remote_window_reply(uint64_t id, const char* reply);
/* The window's state document: its "destinations", "chat_off", "stream_info_off" (arrays),
 * "viewers" and "theme" (objects) for remote clients. Ignored before the first registration. */
TANDRA_API void core_remote_window_state(const char* document);
/* The core and renderer (may be null) remote requests work with until the next call. */
TANDRA_API void core_remote_attach_renderer(TandraCore* core, TandraRenderer* renderer);

/* ---- The remote-control service ---- */

/* Starts the service with the window's request callback, the server's folder (null or empty: the
 * data folder) and the application version (null: "0.1.0"); while it runs, only replaces the
 * callback. Answers the server's status as JSON text, released through core_free_string. Ids of
 * forwarded calls start at 1 with each start; the answer goes back through core_remote_answer. */
TANDRA_API char* core_remote_start(const char* folder, const char* version,
                                   TandraWindowRequestCallback callback, void* user);
/* Ends every call still waiting for the window, then stops the server. Harmless twice. */
TANDRA_API void core_remote_stop(void);
/* The core (null: nothing happens) and renderer (null keeps the one attached before) remote
 * control works with. Forgotten before a start. */
TANDRA_API void core_remote_attach(TandraCore* core, TandraRenderer* renderer);
/* The server's status; before a start {"enabled":false,"error":"not started","running":false}. */
TANDRA_API char* core_remote_control_settings_json(void);
/* The window's answer to forwarded call `id`: any JSON (null or unparsable counts as {}); an
 * object with an "error" text fails the call with that text. An id nobody waits for is ignored. */
TANDRA_API void core_remote_answer(uint64_t id, const char* answer);
/* The window's shell state: "destinations" (objects), "chat_off" and "stream_info_off" (texts),
 * "viewers" and "theme" (objects); a member absent or of another kind leaves its part as it was.
 * Dropped before a start. */
TANDRA_API void core_remote_shell_state(const char* state);
/* The settings, pairing and device entries reach the running server and answer its JSON (before
 * a start {"error":"not started"}; core_remote_pair_cancel then does nothing). Text arguments:
 * null or broken JSON reads as {}, a null device id as the empty id. */
TANDRA_API char* core_set_remote_control_settings(const char* settings);
TANDRA_API char* core_remote_pair_begin(void);
TANDRA_API void core_remote_pair_cancel(void);
TANDRA_API char* core_remote_new_token(void);
TANDRA_API char* core_remote_new_relay_address(void);
TANDRA_API char* core_remote_device_remove(const char* device);
TANDRA_API char* core_remote_device_access(const char* device, const char* change);

/* ---- Test hooks ---- */

/* Only while TANDRA_TEST_HOOKS is "1" and a renderer exists: breaks the renderer's device the way
 * TANDRA_TEST_LOSE_DEVICE_HOW says (white space trimmed): "destroy" or "remove" lose it, "hang"
 * makes the next frame's wait for the card time out, anything else (or a renderer without a
 * device of its own) is a simulated loss. A lost device makes the supervisor build a new
 * renderer. 1 when the device was lost, 0 when nothing was done (hooks off, no renderer yet). */
TANDRA_API int core_test_lose_device(TandraRenderer* renderer);

/* Only while TANDRA_TEST_HOOKS is "1": asks the window the request (JSON) as remote control does
 * and waits up to `wait_ms` (0: 60 s) for it: the window's answer, or {"error": text} ("Studio's
 * window isn't ready", "Studio didn't answer in time", "bad request" for text that is not JSON,
 * or the answer's own "error"); {"error":"test hooks are off"} otherwise. */
TANDRA_API char* core_test_ask_window(const char* request, uint32_t wait_ms);

#ifdef __cplusplus
}
#endif

#endif
