#include "services/services_table.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "base/unicode.h"
#include "json/text_reader.h"
#include "load/loader.h"
#include "main/outgoing.h"
#include "render/frame_services.h"
#include "services/schema_builder.h"
#include "services/secrets/secrets.h"
#include "services/values.h"
#include "windows/windows.h"

namespace tandra::plugin_host {

namespace {

std::atomic<bool> schemas_changed{false};
std::once_flag table_once;
TandraHostServices table{};

constexpr int32_t invalid = TANDRA_STATUS_INVALID_PARAMS;

// UTF-8 with every bad sequence replaced, cut to `limit` characters.
std::string cleaned(const TandraStr* text, size_t limit) {
    const std::string_view raw = text == nullptr ? std::string_view() : view_text(*text);
    std::string out;
    size_t count = 0;
    size_t pos = 0;
    while (pos < raw.size() && count < limit) {
        append_utf8(out, *decode_utf8_at(raw, pos));  // an ill-formed sequence gives U+FFFD
        ++count;
    }
    return out;
}

bool is_key_text(std::string_view key) {
    if (key.empty() || key.size() > 64) {
        return false;
    }
    for (char c : key) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) {
            return false;
        }
    }
    return true;
}

int32_t queued(plugin::protocol::PluginMessage message) {
    return send_outgoing(std::move(message)) ? 0 : TANDRA_STATUS_BUSY;
}

void fill() {
    table.struct_size = sizeof(TandraHostServices);
    table.abi_major = TANDRA_PLUGIN_ABI_MAJOR;
    table.abi_minor = TANDRA_PLUGIN_ABI_MINOR;
    table.mem_alloc = report::mem_alloc;
    table.mem_free = report::mem_free;
    table.log_write = report::log_write;
    table.error_report = report::error_report;
    table.value_bool = read::value_bool;
    table.value_int = read::value_int;
    table.value_float = read::value_float;
    table.value_text = read::value_text;
    table.value_color = read::value_color;
    table.values_retain = read::values_retain;
    table.values_release = read::values_release;
    table.schema_bool = declare::schema_bool;
    table.schema_int = declare::schema_int;
    table.schema_float = declare::schema_float;
    table.schema_string = declare::schema_string;
    table.schema_enum = declare::schema_enum;
    table.schema_color = declare::schema_color;
    table.schema_path = declare::schema_path;
    table.schema_button = declare::schema_button;
    table.schema_group_begin = declare::schema_group_begin;
    table.schema_group_end = declare::schema_group_end;
    table.frame_size = frame::frame_size;
    table.texture_write = frame::texture_write;
    table.copy_frame_info = report::copy_frame_info;
    table.copy_audio_buffer = report::copy_audio_buffer;
    table.frame_gpu_device = frame::frame_gpu_device;
    table.frame_gpu_target = frame::frame_gpu_target;
    table.texture_gpu_done = frame::texture_gpu_done;
    table.value_node_ref = read::value_node_ref;
    table.value_list_len = read::value_list_len;
    table.value_list_item = read::value_list_item;
    table.secret_read = secret_read;
    table.schema_noderef = declare::schema_noderef;
    table.schema_deviceref = declare::schema_deviceref;
    table.schema_list = declare::schema_list;
    table.schema_secret = declare::schema_secret;
    table.schema_button_icon = declare::schema_button_icon;
    table.schema_preview = declare::schema_preview;
    table.window_open = window_open;
    table.window_close = window_close;
    table.properties_commit = report::properties_commit;
    table.values_json = read::values_json;
    table.schema_enum_presets = declare::schema_enum_presets;
    table.schema_changed = report::schema_changed;
    table.schema_readout = declare::schema_readout;
    table.readout_set = report::readout_set;
    table.caption_set = report::caption_set;
    table.schema_output = declare::schema_output;
    table.filter_layout_set = report::filter_layout_set;
    table.plugin_dirs = report::plugin_dirs;
}

}  // namespace

static_assert(sizeof(TandraHostServices) == 408);
static_assert(offsetof(TandraHostServices, secret_read) == 8 + 8 * 31);
static_assert(offsetof(TandraHostServices, plugin_dirs) == 8 + 8 * 49);
static_assert(sizeof(TandraSourceVTable) == 144);
static_assert(sizeof(TandraPluginDesc) == 80);
static_assert(sizeof(TandraSourceType) == 56);
static_assert(sizeof(TandraPropCommon) == 56);
static_assert(sizeof(TandraInteraction) == 64);
static_assert(sizeof(TandraAudioInput) == 56);
static_assert(sizeof(TandraAudioBuffer) == 32);
static_assert(sizeof(TandraFrameInfo) == 40);
static_assert(sizeof(TandraNodeRef) == 40);
static_assert(sizeof(TandraWindowDesc) == 48);

const TandraHostServices* host_services() {
    std::call_once(table_once, fill);
    return &table;
}

uint64_t handle_instance(const void* host) {
    return host == nullptr ? 0 : *static_cast<const uint64_t*>(host);
}

bool take_schemas_changed() { return schemas_changed.exchange(false); }

namespace report {

void* mem_alloc(size_t size, size_t align) {
    size_t a = 16;
    if (align > 16) {
        if (align > (size_t{1} << 62)) {
            return nullptr;
        }
        a = std::bit_ceil(align);
    }
    // Room for the three words below the block and for moving it up to its alignment.
    const size_t extra = 24 + a;
    if (size > SIZE_MAX - extra) {
        return nullptr;
    }
    const size_t total = size + extra;
    auto* raw = static_cast<uint8_t*>(std::malloc(total));
    if (raw == nullptr) {
        return nullptr;
    }
    // Below the block: the heap block's own address, the total and the alignment.
    const uintptr_t aligned =
        (reinterpret_cast<uintptr_t>(raw) + 24 + a - 1) & ~(uintptr_t(a) - 1);
    auto* block = reinterpret_cast<uint8_t*>(aligned);
    const uint64_t words[3] = {reinterpret_cast<uintptr_t>(raw), total, a};
    std::memcpy(block - 24, words, sizeof(words));
    return block;
}

void mem_free(void* block) {
    if (block == nullptr) {
        return;
    }
    uint64_t words[3];
    std::memcpy(words, static_cast<uint8_t*>(block) - 24, sizeof(words));
    std::free(reinterpret_cast<void*>(static_cast<uintptr_t>(words[0])));
}

void log_write(const void* host, uint32_t level, const TandraStr* text) {
    const uint8_t sent = static_cast<uint8_t>(level == 0 ? 1 : std::min<uint32_t>(level, 4));
    (void)send_outgoing(plugin::protocol::Log{sent, handle_instance(host), cleaned(text, 2000)});
}

void error_report(const void* host, const TandraStr* text) {
    (void)send_outgoing(plugin::protocol::InstanceError{handle_instance(host), cleaned(text, 500)});
}

int32_t caption_set(const void* host, const TandraStr* text) {
    if (host == nullptr || text == nullptr) {
        return invalid;
    }
    const std::string_view caption = view_text(*text);
    if (!is_utf8(caption) || caption.size() > 4000) {
        return invalid;
    }
    return queued(plugin::protocol::SetCaption{handle_instance(host), std::string(caption)});
}

int32_t readout_set(const void* host, const TandraStr* key, const TandraStr* text) {
    if (host == nullptr || key == nullptr || text == nullptr) {
        return invalid;
    }
    const std::string_view name = view_text(*key);
    const std::string_view value = view_text(*text);
    if (!is_utf8(name) || !is_utf8(value) || !is_key_text(name) || value.size() > 4000) {
        return invalid;
    }
    return queued(plugin::protocol::SetReadout{handle_instance(host), std::string(name),
                                               std::string(value)});
}

int32_t properties_commit(const void* host, const TandraStr* label, const TandraStr* values) {
    if (host == nullptr || !on_control_thread()) {
        return TANDRA_STATUS_INVALID_STATE;
    }
    if (label == nullptr || values == nullptr) {
        return invalid;
    }
    const std::string_view name = view_text(*label);
    const std::string_view text = view_text(*values);
    if (!is_utf8(name) || !is_utf8(text) || text.size() > 1048576 || name.size() > 256 ||
        is_blank_text(name)) {
        return invalid;
    }
    auto parsed = json::parse_json_value(text);
    const json::Object* object = parsed ? std::get_if<json::Object>(&parsed->data) : nullptr;
    if (object == nullptr || object->size() > 8192) {
        return invalid;
    }
    for (const auto& [key, value] : *object) {
        if (!is_key_text(key)) {
            return invalid;
        }
        if (value.is_null()) {
            continue;
        }
        const json::Object* typed = std::get_if<json::Object>(&value.data);
        if (typed == nullptr) {
            return invalid;
        }
        auto t = typed->find("t");
        if (t == typed->end() || !t->second.is_string() || !typed->contains("v")) {
            return invalid;
        }
    }
    if (object->empty()) {
        return 0;
    }
    return queued(plugin::protocol::CommitProperties{handle_instance(host), std::string(name),
                                                     std::string(text)});
}

int32_t filter_layout_set(const void* host, const TandraFilterLayout* layout) {
    if (host == nullptr || layout == nullptr) {
        return invalid;
    }
    if (layout->struct_size < 16 || layout->kind > 3 || layout->value > 10000000000ull) {
        return invalid;
    }
    return queued(plugin::protocol::FilterLayout{handle_instance(host), layout->kind,
                                                 layout->value});
}

void schema_changed() { schemas_changed.store(true, std::memory_order_release); }

int32_t copy_frame_info(const void* from, void* to) {
    if (from == nullptr || to == nullptr) {
        return invalid;
    }
    std::memcpy(to, from, sizeof(TandraFrameInfo));
    return 0;
}

int32_t copy_audio_buffer(const void* from, void* to) {
    if (from == nullptr || to == nullptr) {
        return invalid;
    }
    std::memcpy(to, from, sizeof(TandraAudioBuffer));
    return 0;
}

int32_t plugin_dirs(TandraStr* plugin_dir, TandraStr* data_dir) {
    if (plugin_dir == nullptr || data_dir == nullptr) {
        return invalid;
    }
    static std::optional<std::pair<std::string, std::string>> kept;
    static std::once_flag kept_once;
    auto now = plugin_host::plugin_dirs();
    if (!now) {
        return TANDRA_STATUS_INVALID_STATE;
    }
    std::call_once(kept_once, [&] { kept = std::move(now); });
    *plugin_dir = TandraStr{kept->first.data(), kept->first.size()};
    *data_dir = TandraStr{kept->second.data(), kept->second.size()};
    return 0;
}

}  // namespace report

}  // namespace tandra::plugin_host
