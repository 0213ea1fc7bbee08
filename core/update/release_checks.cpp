#include "update/release_checks.h"

#include <algorithm>
#include <utility>

#include "base/error.h"
#include "base/hex.h"
#include "base/unicode.h"
#include "gallery/signed_envelope.h"
#include "net/http_post/web_address.h"

namespace tandra::update {
namespace {

using namespace update_errors;

char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lower_copy(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), ascii_lower);
    return out;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

UpdateError unusable(std::string reason) {
    return Unusable{std::move(reason)};
}

UpdateError from_envelope(EnvelopeFailure failure) {
    if (auto* untrusted = std::get_if<EnvelopeUntrustedKey>(&failure)) {
        return UntrustedKey{std::move(untrusted->key)};
    }
    if (auto* unusable_envelope = std::get_if<EnvelopeUnusable>(&failure)) {
        return Unusable{std::move(unusable_envelope->text)};
    }
    return BadSignature{};
}

std::optional<SemverWithBuild> readable(std::string_view text) {
    auto read = parse_version_text(text);
    return read ? std::optional(std::move(*read)) : std::nullopt;
}

}  // namespace

std::expected<SemverWithBuild, UpdateError> parse_version_text(std::string_view text) {
    auto read = read_semantic_version_with_reason(text);
    if (!read) {
        return std::unexpected(NotAVersion{"\"" + std::string(text) + "\": " + read.error()});
    }
    return std::move(*read);
}

bool is_valid_channel_name(std::string_view name) {
    return !name.empty() && name.size() <= 32 && std::ranges::all_of(name, [](char c) {
        return (c >= 'a' && c <= 'z') || is_digit(c) || c == '-';
    });
}

std::string hex_lower(std::span<const uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0f]);
    }
    return out;
}

std::optional<std::array<uint8_t, 32>> read_sha256_text(std::string_view text) {
    text = trim_white_space(text);
    if (text.size() != 64) {
        return std::nullopt;
    }
    std::array<uint8_t, 32> out{};
    for (size_t i = 0; i < out.size(); ++i) {
        const int high = hex_digit_value(text[2 * i]);
        const int low = hex_digit_value(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        out[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return out;
}

std::expected<Manifest, UpdateError> read_release_manifest(
    std::string_view bytes, std::span<const Ed25519PublicKey> trusted_keys,
    std::string_view asked_channel) {
    auto text = verify_release_envelope(bytes, trusted_keys, release_manifest_domain);
    if (!text) {
        return std::unexpected(from_envelope(std::move(text.error())));
    }
    auto manifest = parse_manifest(*text);
    if (!manifest) {
        return std::unexpected(unusable("signed, but unreadable: " + manifest.error().text()));
    }
    if (manifest->schema != 1) {
        return std::unexpected(unusable("manifest schema " + std::to_string(manifest->schema) +
                                        " (this Studio reads 1): a newer Studio is needed to "
                                        "read it"));
    }
    if (manifest->product != "tandra-studio") {
        return std::unexpected(
            unusable("a manifest for \"" + manifest->product + "\", not Tandra Studio"));
    }
    if (manifest->channel != asked_channel) {
        return std::unexpected(unusable("asked for the " + std::string(asked_channel) +
                                        " channel and got the " + manifest->channel +
                                        " channel's manifest"));
    }
    TRY(parse_version_text(manifest->release.version));
    for (const std::string& withdrawn : manifest->withdrawn) {
        TRY(parse_version_text(withdrawn));
    }
    for (const Artifact& artifact : manifest->release.artifacts) {
        if (!is_https_or_this_machine(artifact.url)) {
            return std::unexpected(unusable("an artifact's address isn't https: " + artifact.url));
        }
        if (!read_sha256_text(artifact.sha256)) {
            return std::unexpected(
                unusable(artifact_file_name(artifact.url) + ": its sha256 isn't 64 hex digits"));
        }
        if (artifact.size == 0) {
            return std::unexpected(unusable(artifact_file_name(artifact.url) + ": size 0"));
        }
    }
    return std::move(*manifest);
}

std::optional<UpdateOs> parse_update_os(std::string_view text) {
    const std::string word = lower_copy(text);
    if (word == "windows") {
        return UpdateOs::windows;
    }
    if (word == "macos") {
        return UpdateOs::macos;
    }
    if (word == "linux") {
        return UpdateOs::linux_os;
    }
    return std::nullopt;
}

std::optional<UpdateArch> parse_update_arch(std::string_view text) {
    const std::string word = lower_copy(text);
    if (word == "x86_64" || word == "x64" || word == "amd64") {
        return UpdateArch::x86_64;
    }
    if (word == "aarch64" || word == "arm64") {
        return UpdateArch::aarch64;
    }
    if (word == "universal") {
        return UpdateArch::universal;
    }
    return std::nullopt;
}

namespace {
constexpr std::string_view package_words[] = {"installer", "dmg", "appimage", "flatpak",
                                              "tarball"};
}  // namespace

std::optional<UpdatePackage> parse_update_package(std::string_view text) {
    const std::string word = lower_copy(text);
    for (size_t i = 0; i < std::size(package_words); ++i) {
        if (word == package_words[i]) {
            return static_cast<UpdatePackage>(i);
        }
    }
    return std::nullopt;
}

std::string_view update_package_word(UpdatePackage package) {
    return package_words[static_cast<size_t>(package)];
}

std::optional<Artifact> pick_artifact(const Release& release, const UpdatePlatform& platform) {
    std::optional<Artifact> universal;
    for (const Artifact& artifact : release.artifacts) {
        const auto os = parse_update_os(artifact.os);
        const auto arch = parse_update_arch(artifact.arch);
        const auto package = parse_update_package(artifact.package);
        if (!os || !arch || !package || *os != platform.os || *package != platform.package) {
            continue;
        }
        if (*arch == platform.arch) {
            return artifact;
        }
        if (platform.os == UpdateOs::macos && *arch == UpdateArch::universal && !universal) {
            universal = artifact;
        }
    }
    return universal;
}

std::string artifact_file_name(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    if (const size_t slash = url.rfind('/'); slash != std::string_view::npos) {
        url.remove_prefix(slash + 1);
    }
    std::string name;
    for (size_t i = 0; i < url.size(); ++i) {
        const auto ch = static_cast<unsigned char>(url[i]);
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || is_digit(static_cast<char>(ch)) ||
            ch == '+' || ch == '-' || ch == '.' || ch == '_') {
            name.push_back(static_cast<char>(ch));
        } else if (ch < 0x80 || (ch & 0xC0) != 0x80) {
            name.push_back('_');  // one for an ASCII character or the lead byte of a sequence
        }
    }
    const size_t first = name.find_first_not_of('.');
    name = first == std::string::npos ? std::string() : name.substr(first);
    return name.empty() ? "tandra-studio-update" : name;
}

std::expected<History, UpdateError> read_channel_history(std::string_view bytes) {
    auto history = parse_history(bytes);
    if (!history) {
        return std::unexpected(
            unusable("the channel's history can't be read: " + history.error().text()));
    }
    return std::move(*history);
}

NotesVersions versions_for_notes(const History& history, std::string_view asked_channel,
                                 std::string_view installed, std::string_view offered,
                                 std::span<const std::string> withdrawn, uint64_t limit) {
    const auto low = readable(installed);
    const auto high = readable(offered);
    if (!low || !high || history.channel != asked_channel ||
        semver_precedence(high->version, low->version) <= 0) {
        return {};
    }
    std::vector<SemverWithBuild> excluded;
    for (const std::string& text : withdrawn) {
        if (auto version = readable(text)) {
            excluded.push_back(std::move(*version));
        }
    }
    for (const Published& entry : history.published) {
        if (entry.pulled) {
            if (auto version = readable(*entry.pulled)) {
                excluded.push_back(std::move(*version));
            }
        }
    }
    struct Kept {
        SemverWithBuild version;
        std::string text;
    };
    std::vector<Kept> kept;
    for (const Published& entry : history.published) {
        if (entry.version == "0.0.0") {
            continue;
        }
        auto version = readable(entry.version);
        if (!version || semver_precedence(version->version, low->version) <= 0 ||
            semver_precedence(version->version, high->version) >= 0) {
            continue;
        }
        const auto same = [&](const SemverWithBuild& other) {
            return semver_identical(*version, other);
        };
        if (std::ranges::any_of(excluded, same) ||
            std::ranges::any_of(kept, [&](const Kept& k) { return same(k.version); })) {
            continue;
        }
        kept.push_back({std::move(*version), entry.version});
    }
    std::ranges::stable_sort(kept, [](const Kept& a, const Kept& b) {
        return semver_precedence(a.version.version, b.version.version) > 0;
    });
    const uint64_t shown = limit == 0 ? 0 : limit - 1;
    NotesVersions out;
    if (kept.size() > shown) {
        out.more = kept.size() - shown;
        kept.resize(shown);
    }
    for (Kept& k : kept) {
        out.versions.push_back(std::move(k.text));
    }
    return out;
}

bool is_version_path_safe(std::string_view text) {
    return readable(text) && !text.empty() && text.size() <= 64 && is_digit(text.front()) &&
           text.find("..") == std::string_view::npos &&
           std::ranges::all_of(text, [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) ||
                      c == '+' || c == '-' || c == '.';
           });
}

std::expected<ReleaseRecord, UpdateError> read_release_record(std::string_view bytes,
                                                              std::string_view asked_version) {
    auto record = parse_release_record(bytes);
    if (!record) {
        return std::unexpected(unusable("release record for " + std::string(asked_version) +
                                        " can't be read: " + record.error().text()));
    }
    const SemverWithBuild got = TRY(parse_version_text(record->version));
    const SemverWithBuild asked = TRY(parse_version_text(asked_version));
    if (!semver_identical(got, asked)) {
        return std::unexpected(unusable("asked for " + std::string(asked_version) +
                                        "'s release record and got " + record->version + "'s"));
    }
    record->version = std::string(asked_version);
    return std::move(*record);
}

}  // namespace tandra::update
