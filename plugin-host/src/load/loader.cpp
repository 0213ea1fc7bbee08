#include "load/loader.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <set>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "json/value.h"
#include "json/write.h"
#include "load/status.h"
#include "main/outgoing.h"
#include "plugin/schema.h"
#include "services/schema_builder.h"
#include "services/services_table.h"

namespace tandra::plugin_host {

namespace {

std::atomic<LoadedPlugin*> the_plugin{nullptr};

std::once_flag dirs_once;
std::optional<std::pair<std::string, std::string>> dirs;
std::atomic<bool> dirs_set{false};

std::string quoted(std::string_view text) { return fmt::format("\"{}\"", text); }

std::string_view text_of(const char* pointer, size_t length) {
    return pointer == nullptr ? std::string_view() : std::string_view(pointer, length);
}

bool is_source_id(std::string_view id) {
    if (id.empty() || id.size() > 64) {
        return false;
    }
    for (char c : id) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) {
            return false;
        }
    }
    return true;
}

struct Module {
    void* handle = nullptr;
    ~Module() {
        if (handle != nullptr) {
            dlclose(handle);
        }
    }
};

}  // namespace

Result<std::string> sha256_of_descriptor(int fd) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    &EVP_MD_CTX_free);
    EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr);
    std::vector<unsigned char> buffer(65536, 0);
    while (true) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return fail(system_error_text(errno));
        }
        if (got == 0) {
            break;
        }
        EVP_DigestUpdate(context.get(), buffer.data(), static_cast<size_t>(got));
    }
    unsigned char digest[32];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += fmt::format("{:02x}", digest[i]);
    }
    return hex;
}

bool digest_matches(std::string_view digest, std::string_view expected) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' ||
                                           c == '\f' || c == '\v'; };
    while (!expected.empty() && blank(expected.front())) {
        expected.remove_prefix(1);
    }
    while (!expected.empty() && blank(expected.back())) {
        expected.remove_suffix(1);
    }
    if (expected.size() != digest.size()) {
        return false;
    }
    for (size_t i = 0; i < digest.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(digest[i]) != lower(expected[i])) {
            return false;
        }
    }
    return true;
}

Result<void*> load_module_from_descriptor(int fd) {
    const std::string path = fmt::format("/proc/self/fd/{}", fd);
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        return fail(why != nullptr ? why : "no reason given");
    }
    return handle;
}

SourceTable copy_source_table(const TandraSourceVTable& table) {
    SourceTable copy;
    copy.struct_size = table.struct_size;
    const size_t size = std::min<size_t>(table.struct_size, sizeof(TandraSourceVTable));
    std::memcpy(&copy.slots, &table, size);
    return copy;
}

plugin::Schema SourceTypeRecord::current_schema() const {
    std::shared_lock lock(schema_lock);
    return schema;
}

const SourceTypeRecord* LoadedPlugin::source(std::string_view wanted) const {
    for (const auto& source : sources) {
        if (source->id == wanted) {
            return source.get();
        }
    }
    return nullptr;
}

const LoadedPlugin* loaded_plugin() { return the_plugin.load(); }

void set_plugin_dirs(const std::string& binary_path) {
    std::call_once(dirs_once, [&] {
        std::filesystem::path path(binary_path);
        std::filesystem::path folder = path;
        bool enough = true;
        for (int i = 0; i < 3; ++i) {
            if (!folder.has_relative_path() || folder == folder.root_path()) {
                enough = false;
                break;
            }
            folder = folder.parent_path();
        }
        std::string plugin_dir = enough ? folder.string() : "";
        std::string data_dir;
        if (enough && folder.has_parent_path() && folder.parent_path() != folder) {
            std::filesystem::path data = folder.parent_path() / ".data";
            std::error_code ignored;
            std::filesystem::create_directories(data, ignored);
            data_dir = data.string();
        }
        dirs = std::make_pair(std::move(plugin_dir), std::move(data_dir));
        dirs_set.store(true);
    });
}

std::optional<std::pair<std::string, std::string>> plugin_dirs() {
    if (!dirs_set.load()) {
        return std::nullopt;
    }
    return dirs;
}

Result<void> load_plugin(const std::string& id, const std::string& path,
                         const std::string& expected_sha256) {
    if (the_plugin.load() != nullptr) {
        return fail("this host already runs a plugin");
    }
    PluginCall watched(CallThread::control);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return fail(path + " can't be opened: " + system_error_text(errno));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    auto digest = sha256_of_descriptor(fd);
    if (!digest) {
        return fail(path + " can't be read: " + digest.error().message);
    }
    if (!digest_matches(*digest, expected_sha256)) {
        return fail(fmt::format(
            "its binary doesn't match its signed manifest (SHA-256 {}, the manifest says {})",
            *digest, expected_sha256));
    }
    // The very file that was hashed: a rename of the path since then changes nothing here.
    Module module;
    auto opened = load_module_from_descriptor(fd);
    if (!opened) {
        return fail("it can't be loaded: " + opened.error().message);
    }
    module.handle = *opened;
    set_plugin_dirs(path);
    auto entry = reinterpret_cast<TandraPluginEntry>(dlsym(module.handle, "tandra_plugin_entry"));
    if (entry == nullptr) {
        return fail("it has no tandra_plugin_entry function");
    }
    const TandraPluginDesc* desc = entry(host_services());
    if (desc == nullptr) {
        return fail("tandra_plugin_entry returned nothing");
    }
    if (desc->abi_major != TANDRA_PLUGIN_ABI_MAJOR) {
        return fail(fmt::format("it's built for plugin ABI {}, this host runs {}", desc->abi_major,
                                TANDRA_PLUGIN_ABI_MAJOR));
    }
    if (desc->abi_minor > TANDRA_PLUGIN_ABI_MINOR) {
        return fail(fmt::format("it needs plugin ABI {}.{}; this host has {}.{} (update Studio)",
                                desc->abi_major, desc->abi_minor, TANDRA_PLUGIN_ABI_MAJOR,
                                TANDRA_PLUGIN_ABI_MINOR));
    }
    if (desc->struct_size < 80) {
        return fail("its TandraPluginDesc is smaller than ABI 1.0's");
    }
    auto plugin = std::make_unique<LoadedPlugin>();
    const std::pair<const char*, std::string_view> texts[] = {
        {"id", text_of(desc->id, desc->id_len)},
        {"name", text_of(desc->name, desc->name_len)},
        {"version", text_of(desc->version, desc->version_len)}};
    for (const auto& [field, text] : texts) {
        if (!is_utf8(text)) {
            return fail(fmt::format("its {} isn't UTF-8", field));
        }
    }
    plugin->id = std::string(texts[0].second);
    plugin->name = std::string(texts[1].second);
    plugin->version = std::string(texts[2].second);
    plugin->abi_minor = desc->abi_minor;
    plugin->shutdown = desc->shutdown;
    if (plugin->id != id) {
        return fail(fmt::format("its binary says it's {}, its manifest says {}", plugin->id, id));
    }
    if (desc->source_type_count > 64 ||
        (desc->source_type_count > 0 && desc->source_types == nullptr)) {
        return fail("its source list is broken");
    }
    std::set<std::string> seen;
    for (size_t i = 0; i < desc->source_type_count; ++i) {
        const TandraSourceType* type = desc->source_types[i];
        if (type == nullptr) {
            return fail(fmt::format("source {} is missing", i));
        }
        if (type->struct_size < 56 || type->abi_major != TANDRA_PLUGIN_ABI_MAJOR) {
            return fail(fmt::format("source {}'s TandraSourceType is the wrong size or ABI", i));
        }
        const std::string_view type_id = text_of(type->id, type->id_len);
        if (!is_utf8(type_id)) {
            return fail("its source id isn't UTF-8");
        }
        if (!is_source_id(type_id)) {
            return fail(quoted(type_id) + " isn't a source type id ([a-z0-9_-], 1 to 64)");
        }
        if (!seen.emplace(type_id).second) {
            return fail("source type " + quoted(type_id) + " is listed twice");
        }
        const std::string_view type_name = text_of(type->name, type->name_len);
        if (!is_utf8(type_name)) {
            return fail("its source name isn't UTF-8");
        }
        const std::string source = "source " + quoted(type_id);
        if (type->vtable == nullptr) {
            return fail(source + " has no vtable");
        }
        if (type->vtable->struct_size < 96 || type->vtable->abi_major != TANDRA_PLUGIN_ABI_MAJOR) {
            return fail(source + " vtable is the wrong size or ABI");
        }
        auto record = std::make_unique<SourceTypeRecord>();
        record->id = std::string(type_id);
        record->name = std::string(type_name);
        record->flags = type->flags;
        record->table = copy_source_table(*type->vtable);
        const TandraSourceVTable& slots = record->table.slots;
        auto missing = [&](const char* slot) {
            return fail(fmt::format("{} has no {}()", source, slot));
        };
        if (slots.get_schema == nullptr) {
            return missing("get_schema");
        }
        if (slots.create == nullptr) {
            return missing("create");
        }
        if (slots.destroy == nullptr) {
            return missing("destroy");
        }
        if ((type->flags & TANDRA_SOURCE_AUDIO_FILTER) != 0) {
            if (type->flags != TANDRA_SOURCE_AUDIO_FILTER) {
                return fail(quoted(type_id) + " says it's an audio filter and a source");
            }
            if (desc->abi_minor != 5) {
                return fail(fmt::format(
                    "{} is an audio filter, which needs ABI 1.5 (its abi_minor says {})",
                    quoted(type_id), desc->abi_minor));
            }
            if (slots.audio_filter == nullptr) {
                return missing("audio_filter");
            }
        } else {
            if (slots.size == nullptr) {
                return missing("size");
            }
            if ((type->flags & (TANDRA_SOURCE_VIDEO | TANDRA_SOURCE_AUDIO)) == 0) {
                return fail(source + " says it has neither video nor audio");
            }
            if ((type->flags & TANDRA_SOURCE_VIDEO) != 0 && slots.render == nullptr) {
                return missing("render");
            }
            if ((type->flags & TANDRA_SOURCE_AUDIO) != 0 && slots.audio_pull == nullptr) {
                return missing("audio_pull");
            }
        }
        auto schema = run_schema_call(slots.get_schema);
        if (!schema) {
            return fail(source + "'s properties: " + schema.error().message);
        }
        record->schema = std::move(*schema);
        plugin->sources.push_back(std::move(record));
    }
    if (plugin->sources.empty()) {
        return fail("it has no source types (ABI 1.0 runs sources)");
    }
    plugin->module = std::exchange(module.handle, nullptr);  // loaded for the process's life
    LoadedPlugin* expected = nullptr;
    LoadedPlugin* made = plugin.release();
    if (!the_plugin.compare_exchange_strong(expected, made)) {
        dlclose(made->module);
        delete made;
    }
    return {};
}

std::string plugin_info_text(const LoadedPlugin& plugin) {
    json::Object info;
    info.emplace("id", plugin.id);
    info.emplace("name", plugin.name);
    info.emplace("version", plugin.version);
    json::Object abi;
    abi.emplace("major", uint64_t{TANDRA_PLUGIN_ABI_MAJOR});
    abi.emplace("minor", uint64_t{plugin.abi_minor});
    info.emplace("abi", std::move(abi));
    json::Array sources;
    for (const auto& source : plugin.sources) {
        json::Object entry;
        entry.emplace("id", source->id);
        entry.emplace("name", source->name);
        entry.emplace("audio", (source->flags & TANDRA_SOURCE_AUDIO) != 0);
        entry.emplace("video", (source->flags & TANDRA_SOURCE_VIDEO) != 0);
        entry.emplace("filter", (source->flags & TANDRA_SOURCE_AUDIO_FILTER) != 0);
        auto schema = plugin::schema_document(source->current_schema());
        entry.emplace("schema", schema ? std::move(*schema) : json::Value(json::Object{}));
        sources.emplace_back(std::move(entry));
    }
    info.emplace("sources", std::move(sources));
    return json::to_compact_text(info);
}

}  // namespace tandra::plugin_host
