/* The binary interface between tandra-plugin-host and a plug-in: a shared object with one C
 * entry, `tandra_plugin_entry`, that takes the host's services table and returns the plug-in's
 * descriptor. Plain C structures with natural alignment on 64-bit little-endian systems; every
 * text is a pointer and a byte length of UTF-8, not NUL-terminated (a null pointer reads as the
 * empty text). Interface 1.5: sources (pictures and/or sound) and audio filters.
 *
 * Status codes: 0 success, else one of TANDRA_STATUS_*; the host names any other code
 * "internal". */
#ifndef TANDRA_PLUGIN_H
#define TANDRA_PLUGIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TANDRA_PLUGIN_ABI_MAJOR 1
#define TANDRA_PLUGIN_ABI_MINOR 5

#define TANDRA_STATUS_FORBIDDEN (-32002)
#define TANDRA_STATUS_NOT_FOUND (-32011)
#define TANDRA_STATUS_ALREADY_EXISTS (-32012)
#define TANDRA_STATUS_INVALID_STATE (-32020)
#define TANDRA_STATUS_BUSY (-32021)
#define TANDRA_STATUS_TIMEOUT (-32022)
#define TANDRA_STATUS_UNSUPPORTED (-32030)
#define TANDRA_STATUS_VERSION_MISMATCH (-32050)
#define TANDRA_STATUS_INVALID_PARAMS (-32602)

#define TANDRA_SOURCE_VIDEO 1u
#define TANDRA_SOURCE_AUDIO 2u
#define TANDRA_SOURCE_AUDIO_FILTER 4u

#define TANDRA_NODE_SOURCE 1u
#define TANDRA_NODE_SCENE 2u
#define TANDRA_NODE_AUDIO_SOURCE 4u

#define TANDRA_PROP_ANIMATABLE 1u
#define TANDRA_PROP_AUTOMATABLE 2u
#define TANDRA_PROP_AUDIO_FEED 4u
#define TANDRA_PROP_LOOK 8u

typedef struct TandraStr {
    const char* ptr;
    size_t len;
} TandraStr;

typedef struct TandraRgba {
    float r, g, b, a;
} TandraRgba;

/* The common part of a property or output declaration (56 bytes). */
typedef struct TandraPropCommon {
    uint32_t struct_size;
    uint32_t flags; /* TANDRA_PROP_*; outputs ignore it */
    TandraStr key;
    TandraStr label;
    TandraStr description;
} TandraPropCommon;

typedef struct TandraEnumOption {
    TandraStr value;
    TandraStr label;
} TandraEnumOption;

typedef struct TandraNodeRef {
    uint32_t struct_size; /* in: the caller's record size (at least 8); out: bytes written */
    uint32_t kind;        /* 0 no node, 1 a source, 2 a scene */
    TandraStr id;
    TandraStr name;
} TandraNodeRef;

typedef struct TandraFilterLayout {
    uint32_t struct_size; /* at least 16 */
    uint32_t kind;        /* 0 to 3 */
    uint64_t value;       /* at most 10000000000 */
} TandraFilterLayout;

typedef struct TandraWindowDesc {
    uint32_t struct_size; /* at least 48 */
    uint32_t modal;       /* 0 or 1 */
    const char* key;
    size_t key_len; /* at most 64 */
    const char* title;
    size_t title_len; /* at most 256 */
    uint32_t width;   /* 160 to 2048 */
    uint32_t height;
} TandraWindowDesc;

/* Handed to `interact` (64 bytes). */
typedef struct TandraInteraction {
    uint32_t struct_size; /* 64 */
    uint32_t kind;        /* 1 button pressed, 2 window closed, 3 to 5 pointer on a preview */
    const char* key;
    size_t key_len;
    const char* window;
    size_t window_len;
    double x;
    double y;
    uint32_t buttons;
    uint32_t reserved;
} TandraInteraction;

typedef struct TandraFrameInfo {
    uint64_t struct_size; /* 40 */
    uint64_t request_number;
    uint64_t time_ns;
    uint64_t end_ns;
    double frame_rate;
} TandraFrameInfo;

typedef struct TandraFrameSize {
    uint32_t struct_size; /* 16 */
    uint32_t width;
    uint32_t height;
    uint32_t format; /* 1: four bytes a pixel */
} TandraFrameSize;

typedef struct TandraGpuDone {
    uint32_t struct_size;
    uint32_t way;
} TandraGpuDone;

/* A block of sound the plug-in fills (32 bytes). */
typedef struct TandraAudioBuffer {
    uint32_t struct_size; /* 32 */
    uint32_t channels;
    uint32_t sample_rate; /* 48000 */
    uint32_t frames;
    float* const* planes;
    uint64_t time_ns;
} TandraAudioBuffer;

/* A block of sound the host read for the plug-in (56 bytes). */
typedef struct TandraAudioInput {
    uint32_t struct_size; /* 56 */
    uint32_t channels;    /* 2 */
    uint32_t sample_rate;
    uint32_t frames;
    const float* const* planes;
    uint64_t time_ns;
    const char* name; /* the feed's property key; null for a filter's input */
    size_t name_len;
    uint32_t discontinuity;
    uint32_t reserved;
} TandraAudioInput;

typedef struct TandraFrame TandraFrame; /* the host's, valid during one render call */

typedef int32_t (*TandraSchemaFn)(void* builder);

typedef struct TandraSourceVTable {
    uint32_t struct_size; /* 96 for 1.0; each further slot exists when the size covers it */
    uint16_t abi_major;
    uint16_t reserved;
    TandraSchemaFn get_schema;
    int32_t (*create)(const void* host, const void* values, void** user_data);
    void (*destroy)(void* user_data);
    int32_t (*update)(void* user_data, const void* values);
    int32_t (*size)(void* user_data, uint32_t* width, uint32_t* height);
    int32_t (*activate)(void* user_data);
    int32_t (*deactivate)(void* user_data);
    int32_t (*interact)(void* user_data, const TandraInteraction* event);
    int32_t (*tick)(void* user_data, double seconds);
    int32_t (*render)(void* user_data, const TandraFrameInfo* info, TandraFrame* frame);
    int32_t (*audio_pull)(void* user_data, TandraAudioBuffer* block, uint32_t frames);
    /* 104 */
    void (*audio_feed)(void* user_data, const TandraAudioInput* block);
    /* 112 */
    void (*receive_texts)(void* user_data, const TandraStr* a, const TandraStr* b,
                          const TandraStr* c);
    /* 120 */
    void (*receive_text)(void* user_data, const TandraStr* text);
    /* 128 */
    int32_t (*window_update)(void* user_data, const TandraStr* window, const void* values);
    /* 136 */
    int32_t (*render_preview)(void* user_data, const TandraStr* window, const TandraStr* key,
                              const TandraFrameInfo* info, TandraFrame* frame);
    /* 144 */
    int32_t (*audio_filter)(void* user_data, const TandraAudioInput* input,
                            TandraAudioBuffer* const* outputs, size_t output_count);
} TandraSourceVTable;

typedef struct TandraSourceType {
    uint32_t struct_size; /* at least 56 */
    uint16_t abi_major;
    uint16_t reserved;
    const char* id; /* 1 to 64 of a-z 0-9 _ - */
    size_t id_len;
    const char* name;
    size_t name_len;
    uint32_t flags; /* TANDRA_SOURCE_* */
    uint32_t reserved2;
    const TandraSourceVTable* vtable;
} TandraSourceType;

typedef struct TandraPluginDesc {
    uint32_t struct_size; /* at least 80 */
    uint16_t abi_major;
    uint16_t abi_minor;
    const char* id;
    size_t id_len;
    const char* name;
    size_t name_len;
    const char* version;
    size_t version_len;
    const TandraSourceType* const* source_types;
    size_t source_type_count; /* 1 to 64 */
    void (*shutdown)(void);
} TandraPluginDesc;

/* The host's services, in slot order (408 bytes). */
typedef struct TandraHostServices {
    uint32_t struct_size; /* 408 */
    uint16_t abi_major;
    uint16_t abi_minor;
    void* (*mem_alloc)(size_t size, size_t align);
    void (*mem_free)(void* block);
    void (*log_write)(const void* host, uint32_t level, const TandraStr* text);
    void (*error_report)(const void* host, const TandraStr* text);
    int32_t (*value_bool)(const void* values, const TandraStr* key, int32_t* out);
    int32_t (*value_int)(const void* values, const TandraStr* key, int64_t* out);
    int32_t (*value_float)(const void* values, const TandraStr* key, double* out);
    int32_t (*value_text)(const void* values, const TandraStr* key, TandraStr* out);
    int32_t (*value_color)(const void* values, const TandraStr* key, TandraRgba* out);
    void (*values_retain)(const void* values);
    void (*values_release)(const void* values);
    int32_t (*schema_bool)(void* builder, const TandraPropCommon* common, int32_t default_value);
    int32_t (*schema_int)(void* builder, const TandraPropCommon* common, int64_t default_value,
                          int64_t min, int64_t max, int64_t step, uint32_t unit);
    int32_t (*schema_float)(void* builder, const TandraPropCommon* common, double default_value,
                            double min, double max, double step, uint32_t unit);
    int32_t (*schema_string)(void* builder, const TandraPropCommon* common,
                             const TandraStr* default_value, uint32_t string_kind);
    int32_t (*schema_enum)(void* builder, const TandraPropCommon* common,
                           const TandraStr* default_value, const TandraEnumOption* options,
                           size_t count);
    int32_t (*schema_color)(void* builder, const TandraPropCommon* common,
                            const TandraRgba* default_value);
    int32_t (*schema_path)(void* builder, const TandraPropCommon* common,
                           const TandraStr* default_value, uint32_t path_kind,
                           const TandraStr* filter);
    int32_t (*schema_button)(void* builder, const TandraPropCommon* common);
    int32_t (*schema_group_begin)(void* builder, const TandraPropCommon* common);
    int32_t (*schema_group_end)(void* builder);
    int32_t (*frame_size)(TandraFrame* frame, TandraFrameSize* out);
    int32_t (*texture_write)(TandraFrame* frame, const uint8_t* pixels, uint32_t stride);
    int32_t (*copy_frame_info)(const void* from, void* to);
    int32_t (*copy_audio_buffer)(const void* from, void* to);
    int32_t (*frame_gpu_device)(TandraFrame* frame, void* out);
    int32_t (*frame_gpu_target)(TandraFrame* frame, void* out);
    int32_t (*texture_gpu_done)(TandraFrame* frame, const TandraGpuDone* done);
    int32_t (*value_node_ref)(const void* values, const TandraStr* key, TandraNodeRef* out);
    int32_t (*value_list_len)(const void* values, const TandraStr* key, size_t* out);
    int32_t (*value_list_item)(const void* values, const TandraStr* key, size_t index,
                               TandraStr* out);
    int32_t (*secret_read)(const void* host, const void* reserved, const TandraStr* key,
                           uint8_t* buffer, size_t capacity, size_t* out_length);
    int32_t (*schema_noderef)(void* builder, const TandraPropCommon* common, uint32_t kinds);
    int32_t (*schema_deviceref)(void* builder, const TandraPropCommon* common, uint32_t device);
    int32_t (*schema_list)(void* builder, const TandraPropCommon* common, uint32_t item,
                           uint32_t max_items);
    int32_t (*schema_secret)(void* builder, const TandraPropCommon* common);
    int32_t (*schema_button_icon)(void* builder, const TandraPropCommon* common,
                                  const TandraStr* icon);
    int32_t (*schema_preview)(void* builder, const TandraPropCommon* common);
    int32_t (*window_open)(const void* host, const TandraWindowDesc* desc, TandraSchemaFn schema,
                           const void* values);
    int32_t (*window_close)(const void* host, const TandraStr* key);
    int32_t (*properties_commit)(const void* host, const TandraStr* label,
                                 const TandraStr* values);
    int32_t (*values_json)(const void* values, TandraStr* out);
    int32_t (*schema_enum_presets)(void* builder, const TandraStr* key, const TandraStr* presets);
    void (*schema_changed)(void);
    int32_t (*schema_readout)(void* builder, const TandraPropCommon* common);
    int32_t (*readout_set)(const void* host, const TandraStr* key, const TandraStr* text);
    int32_t (*caption_set)(const void* host, const TandraStr* text);
    int32_t (*schema_output)(void* builder, const TandraPropCommon* common, uint32_t flags,
                             const TandraStr* when);
    int32_t (*filter_layout_set)(const void* host, const TandraFilterLayout* layout);
    int32_t (*plugin_dirs)(TandraStr* plugin_dir, TandraStr* data_dir);
} TandraHostServices;

typedef const TandraPluginDesc* (*TandraPluginEntry)(const TandraHostServices* services);

#ifdef __cplusplus
}
#endif

#endif
