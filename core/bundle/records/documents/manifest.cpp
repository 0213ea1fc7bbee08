#include "bundle/records/documents/manifest.h"

#include "bundle/records/values/bundle_reading.h"

namespace tandra::bundle {

std::string_view main_document_of(PackageType type) {
    switch (type) {
        case PackageType::scenes: return "collection.json";
        case PackageType::profile: return "profile.json";
        case PackageType::theme: return "theme.json";
        case PackageType::plugin: return "plugin.json";
        case PackageType::preset: return "preset.json";
        case PackageType::backup: return "backup.json";
    }
    return "collection.json";
}

std::expected<Manifest, json::ReadError> read_manifest(const json::Value& value) {
    return read_record<Manifest>(value);
}

uint64_t count_media_entries(const std::vector<Entry>& entries) {
    uint64_t count = 0;
    for (const Entry& entry : entries) {
        count += entry.path.starts_with("media/") ? 1 : 0;
    }
    return count;
}

uint64_t media_entry_bytes(const std::vector<Entry>& entries) {
    uint64_t total = 0;
    for (const Entry& entry : entries) {
        if (entry.path.starts_with("media/")) {
            total = entry.bytes > UINT64_MAX - total ? UINT64_MAX : total + entry.bytes;
        }
    }
    return total;
}

std::string indent_compact(std::string_view compact) {
    std::string out;
    out.reserve(compact.size() * 2);
    size_t depth = 0;
    bool in_string = false;
    auto new_line = [&] {
        out.push_back('\n');
        out.append(2 * depth, ' ');
    };
    for (size_t i = 0; i < compact.size(); ++i) {
        const char c = compact[i];
        if (in_string) {
            out.push_back(c);
            if (c == '\\' && i + 1 < compact.size()) {
                out.push_back(compact[++i]);
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                in_string = true;
                out.push_back(c);
                break;
            case '{':
            case '[':
                out.push_back(c);
                if (i + 1 < compact.size() && (compact[i + 1] == '}' || compact[i + 1] == ']')) {
                    out.push_back(compact[++i]);
                } else {
                    ++depth;
                    new_line();
                }
                break;
            case '}':
            case ']':
                --depth;
                new_line();
                out.push_back(c);
                break;
            case ',':
                out.push_back(c);
                new_line();
                break;
            case ':':
                out.append(": ");
                break;
            default: out.push_back(c);
        }
    }
    return out;
}

Result<std::string> write_manifest_text(const Manifest& manifest) {
    std::string compact = TRY(json::to_compact(manifest));
    std::string out = indent_compact(compact);
    out.push_back('\n');
    return out;
}

}  // namespace tandra::bundle
