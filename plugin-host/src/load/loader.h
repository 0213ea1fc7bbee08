#pragma once
// The one plug-in a host runs: its binary proven against the digest of its signed manifest,
// loaded from the very descriptor that was hashed, its descriptor and source types checked
// against the plug-in interface, and each source type's schema collected. The record is set once
// and kept until the process ends.

#include <cstdint>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "plugin/schema.h"
#include "tandra_plugin.h"

namespace tandra::plugin_host {

// SHA-256 of everything the descriptor reads from its current offset to its end, in pieces of
// 64 KiB, as 64 lower-case hexadecimal digits; the system's text of a failed read.
Result<std::string> sha256_of_descriptor(int fd);
// Whether a digest in lower case matches a manifest's text: surrounding white space removed,
// ASCII case ignored.
bool digest_matches(std::string_view digest, std::string_view expected);

// The shared object behind an open descriptor, loaded through /proc/self/fd/N, whatever its
// path names by now; dlerror's text on a failure.
Result<void*> load_module_from_descriptor(int fd);

// The 17 slots of a source type's table, those past its size null.
struct SourceTable {
    uint32_t struct_size = 0;
    TandraSourceVTable slots{};
};
SourceTable copy_source_table(const TandraSourceVTable& table);

struct SourceTypeRecord {
    std::string id;
    std::string name;
    uint32_t flags = 0;
    SourceTable table;
    mutable std::shared_mutex schema_lock;
    plugin::Schema schema;

    plugin::Schema current_schema() const;
};

struct LoadedPlugin {
    std::string id;
    std::string name;
    std::string version;
    uint16_t abi_minor = 0;
    void* module = nullptr;
    void (*shutdown)(void) = nullptr;
    std::vector<std::unique_ptr<SourceTypeRecord>> sources;

    const SourceTypeRecord* source(std::string_view id) const;
};

// The process's plug-in once a load succeeded; null before.
const LoadedPlugin* loaded_plugin();

// Loads the plug-in of a LoadPlugin request: the stored record, or the text to answer with.
Result<void> load_plugin(const std::string& id, const std::string& path,
                         const std::string& expected_sha256);

// PluginLoaded's info: id, name, version, abi and the sources with their schemas, compact with
// its members in byte order.
std::string plugin_info_text(const LoadedPlugin& plugin);

// The folders a plug-in's binary lies in, once recorded: the path without its last three parts,
// and that folder's parent joined with ".data" (made when missing).
void set_plugin_dirs(const std::string& binary_path);
std::optional<std::pair<std::string, std::string>> plugin_dirs();

}  // namespace tandra::plugin_host
