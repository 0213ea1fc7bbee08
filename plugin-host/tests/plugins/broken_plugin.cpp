// A plug-in for the host's tests whose descriptor breaks one rule of the interface: which one
// is chosen when it is compiled (BROKEN_<kind>). Its id is "tandra.broken".

#include <cstring>

#include "tandra_plugin.h"

namespace {

const TandraHostServices* host = nullptr;

int32_t schema(void* builder) {
#if BROKEN_SCHEMA_STATUS
    (void)builder;
    return 7;
#elif BROKEN_DECLARATION_ERROR
    TandraPropCommon bad{sizeof(TandraPropCommon), 0, {"Bad", 3}, {"Bad", 3}, {nullptr, 0}};
    host->schema_bool(builder, &bad, 0);
    host->schema_bool(builder, nullptr, 0);
    return TANDRA_STATUS_BUSY;
#else
    TandraPropCommon on{sizeof(TandraPropCommon), 0, {"on", 2}, {"On", 2}, {nullptr, 0}};
    return host->schema_bool(builder, &on, 1);
#endif
}
int32_t create(const void*, const void*, void** user_data) {
    *user_data = nullptr;
    return 0;
}
void destroy(void*) {}
int32_t size(void*, uint32_t* width, uint32_t* height) {
    *width = 16;
    *height = 16;
    return 0;
}
int32_t render(void*, const TandraFrameInfo*, TandraFrame*) { return 0; }
int32_t filter(void*, const TandraAudioInput*, TandraAudioBuffer* const*, size_t) { return 0; }

const TandraSourceVTable vtable = [] {
    TandraSourceVTable t{};
    t.struct_size = sizeof(TandraSourceVTable);
    t.abi_major = 1;
    t.get_schema = schema;
    t.create = create;
    t.destroy = destroy;
    t.size = size;
    t.render = render;
    t.audio_filter = filter;
    return t;
}();

#if BROKEN_BAD_SOURCE_ID
constexpr const char* source_id = "Bad.Id";
#else
constexpr const char* source_id = "plain";
#endif

#if BROKEN_FILTER_AND_SOURCE
constexpr uint32_t flags = 5;
#elif BROKEN_NEITHER
constexpr uint32_t flags = 0;
#elif BROKEN_FILTER_MINOR4
constexpr uint32_t flags = TANDRA_SOURCE_AUDIO_FILTER;
#else
constexpr uint32_t flags = TANDRA_SOURCE_VIDEO;
#endif

#if BROKEN_MINOR6
constexpr uint16_t minor = 6;
#elif BROKEN_FILTER_MINOR4
constexpr uint16_t minor = 4;
#else
constexpr uint16_t minor = 5;
#endif

const TandraSourceType source{sizeof(TandraSourceType), 1, 0, source_id, std::strlen(source_id),
                              "Plain", 5, flags, 0, &vtable};
#if BROKEN_MISSING_SECOND
const TandraSourceType* types[] = {&source, nullptr};
constexpr size_t count = 2;
#elif BROKEN_TOO_MANY
const TandraSourceType* types[65] = {};
constexpr size_t count = 65;
#else
const TandraSourceType* types[] = {&source};
constexpr size_t count = 1;
#endif

#if BROKEN_ID_CASE
constexpr const char* plugin_id = "Tandra.Broken";
#else
constexpr const char* plugin_id = "tandra.broken";
#endif

const TandraPluginDesc desc{sizeof(TandraPluginDesc), 1, minor, plugin_id, std::strlen(plugin_id),
                            "Broken", 6, "0.1", 3, types, count, nullptr};

}  // namespace

#if BROKEN_NO_ENTRY
// The entry under another name.
extern "C" __attribute__((visibility("default"))) const TandraPluginDesc* tandra_plugin_elsewhere(
    const TandraHostServices* services) {
    host = services;
    return &desc;
}
#else
extern "C" __attribute__((visibility("default"))) const TandraPluginDesc* tandra_plugin_entry(
    const TandraHostServices* services) {
    host = services;
#if BROKEN_NULL_ENTRY
    return nullptr;
#else
    return &desc;
#endif
}
#endif
