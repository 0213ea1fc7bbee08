#pragma once
// Packages the tests build with libzip: any entries, stored or deflated, with chosen modes, and a
// manifest listing them; and a patcher that rewrites bytes of the finished archive, for the faults
// libzip itself would not write (a name twice, a local header that disagrees).

#include <openssl/evp.h>
#include <zip.h>

#include <array>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "base/hex_bytes.h"

namespace tandra::bundle::testing {

struct FixtureEntry {
    std::string name;
    std::string bytes;
    int32_t method = ZIP_CM_DEFLATE;
    std::optional<uint32_t> unix_mode;  // high 16 bits of the external attributes
    bool encrypted = false;

    FixtureEntry(std::string name_, std::string bytes_, int32_t method_ = ZIP_CM_DEFLATE,
                 std::optional<uint32_t> unix_mode_ = std::nullopt, bool encrypted_ = false)
        : name(std::move(name_)), bytes(std::move(bytes_)), method(method_),
          unix_mode(unix_mode_), encrypted(encrypted_) {}
};

inline std::string sha256_hex(std::string_view bytes) {
    std::array<uint8_t, 32> sum{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), sum.data(), &length, EVP_sha256(), nullptr);
    return hex_lower(sum);
}

inline std::string read_file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The archive's bytes, written by libzip into a scratch file beside the test.
inline std::string zip_bytes(const std::vector<FixtureEntry>& entries) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tandra-fixture-" + std::to_string(::getpid()) + ".zip");
    std::filesystem::remove(path);
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (archive == nullptr) {
        return {};
    }
    for (const FixtureEntry& entry : entries) {
        zip_source_t* source =
            zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_RAW);
        if (index < 0) {
            zip_source_free(source);
            continue;
        }
        zip_set_file_compression(archive, index, entry.method, 0);
        if (entry.unix_mode) {
            zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX,
                                             *entry.unix_mode << 16);
        }
        if (entry.encrypted) {
            zip_file_set_encryption(archive, index, ZIP_EM_AES_256, "secret");
        }
    }
    zip_close(archive);
    std::string bytes = read_file_bytes(path);
    std::filesystem::remove(path);
    return bytes;
}

// "manifest.json" of the kind's type text, listing `files`.
inline std::string manifest_text(std::string_view type, const std::vector<FixtureEntry>& files,
                                 std::string_view extra = "") {
    std::string text = "{\"type\":\"" + std::string(type) +
                       "\",\"format\":1,\"created\":\"2026-01-02T03:04:05Z\",\"app\":\"1.0.0\","
                       "\"name\":\"Test\",\"contents\":[";
    for (size_t i = 0; i < files.size(); ++i) {
        text += (i ? "," : "") + std::string("{\"path\":\"") + files[i].name + "\",\"sha256\":\"" +
                sha256_hex(files[i].bytes) + "\",\"bytes\":" + std::to_string(files[i].bytes.size()) +
                "}";
    }
    return text + "]" + std::string(extra) + "}";
}

// A package: the files, listed in its manifest, then the unlisted entries.
inline std::string package_bytes(std::string_view type, const std::vector<FixtureEntry>& files,
                                 const std::vector<FixtureEntry>& unlisted = {}) {
    std::vector<FixtureEntry> entries{{"manifest.json", manifest_text(type, files)}};
    entries.insert(entries.end(), files.begin(), files.end());
    entries.insert(entries.end(), unlisted.begin(), unlisted.end());
    return zip_bytes(entries);
}

// Every occurrence of `from` replaced by `to` (same length), or only the `nth` (0-based).
inline std::string patched(std::string bytes, std::string_view from, std::string_view to,
                           std::optional<size_t> nth = std::nullopt) {
    size_t seen = 0;
    for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1)) {
        if (!nth || seen == *nth) {
            bytes.replace(at, from.size(), to);
        }
        ++seen;
    }
    return bytes;
}

// What `python3 -c script args...` prints, stderr included, and whether it exited 0.
struct PythonRun {
    std::string out;
    bool ok = false;
};
inline PythonRun run_python(const std::string& script, const std::vector<std::string>& args) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("tandra-check-" + std::to_string(::getpid()) + ".py");
    std::ofstream(path) << script;
    std::string command = "python3 " + path.string();
    for (const std::string& arg : args) {
        command += " '" + arg + "'";
    }
    PythonRun run;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        run.out = "python3 could not be started";
        return run;
    }
    char buffer[256];
    while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) {
        run.out.append(buffer, got);
    }
    run.ok = ::pclose(pipe) == 0;
    std::filesystem::remove(path);
    return run;
}

}  // namespace tandra::bundle::testing
