#pragma once
// The rules the gallery fetches and unpacks a plug-in runtime by: the download allow-list, the
// archive kind of an address, where an extract rule puts an archive's entry, the runtime lookup,
// the download size, and the version texts ("major.minor" of graphics needs, and the explanation
// of a refused plug-in version).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "bundle/records/hardware/runtime_hardware.h"

namespace tandra::bundle {

// The hosts a runtime package may come from, each with the path prefix its files have.
struct DownloadHost {
    std::string_view host;
    std::string_view path_prefix;
};
inline constexpr DownloadHost download_hosts[] = {
    {"github.com", "/microsoft/onnxruntime/releases/download/"},
    {"api.nuget.org", "/v3-flatcontainer/"},
    {"files.pythonhosted.org", "/packages/"},
};

struct HttpsUrl {
    std::string_view host;
    std::string_view path;  // from the first "/" on, query and fragment included; may be empty
};

// "https://" and a host without port, user part or white space.
std::optional<HttpsUrl> split_https_url(std::string_view text);
bool is_allowed_download_url(std::string_view url);
// While the test hooks are on, an address under TANDRA_TEST_RUNTIME_BASE (the tests' vendor
// stand-in on this machine); never otherwise.
bool is_test_runtime_address(std::string_view url);

enum class ArchiveKind : uint8_t { zip, tar_gz };
std::optional<ArchiveKind> archive_kind(std::string_view name);

// "*" any run of bytes, "?" one byte, a whole part "**" any number of parts.
bool glob_path_matches(std::string_view pattern, std::string_view path);
// Where the rule puts the archive entry, or nothing when it does not select it.
std::optional<std::string> extract_destination(const Extract& rule, std::string_view entry);

const RuntimeAsset* find_runtime_asset(const Hardware& hardware, std::string_view runtime,
                                       std::string_view platform);
// The packages' sizes added up; 0 when there are none or any gives none.
uint64_t download_bytes(const RuntimeAsset& asset);

// "7.5" as 7 and 5, "12" as 12 and 0.
std::optional<std::pair<uint32_t, uint32_t>> parse_major_minor(std::string_view text);
// 1 to 64 of a-z, 0-9 and "-".
bool is_plain_id(std::string_view text);
// Three numbers without leading zeros, with any pre-release and build parts.
std::optional<std::string> normalize_version(std::string_view text);
// What to tell someone whose version text was refused.
std::string explain_version(std::string_view text);

// The text between double quotation marks, as the messages quote it.
std::string quoted(std::string_view text);
// Any character from U+0000 to U+001F or U+007F to U+009F.
bool has_control_character(std::string_view text);
// The text without leading and trailing "/".
std::string_view without_edge_slashes(std::string_view text);

// A path meant for a place inside a package: relative, no "." or ".." parts, no reserved names.
bool check_package_path(std::string_view path);

}  // namespace tandra::bundle
