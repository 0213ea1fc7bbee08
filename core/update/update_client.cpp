#include "update/update_client.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

#include "base/thread.h"
#include "base/unicode.h"
#include "base/error.h"
#include "base/hex.h"
#include "net/http_get/http_get.h"
#include "net/http_post/web_address.h"

namespace tandra::update {
namespace {

using namespace update_errors;

constexpr uint64_t document_limit = 1048576;
constexpr long document_time_limit_ms = 20000;
constexpr uint64_t notes_limit = 15;
constexpr size_t notes_workers = 4;
constexpr int notes_tries = 3;

std::string trimmed_base(const UpdateConfig& config) {
    std::string base = config.base;
    while (base.ends_with('/')) {
        base.pop_back();
    }
    return base;
}

HttpGet document_request(const UpdateClient& client, const std::string& address) {
    HttpGet request;
    request.address = address;
    request.user_agent = client.config.user_agent;
    request.whole_limit_ms = document_time_limit_ms;
    request.authorization = [&client](std::string_view to) {
        return update_auth_header(client, to);
    };
    return request;
}

struct Document {
    long status = 0;
    std::string body;
};

// The body of the answer, at most the document limit; the transport's failure, or a body over
// the limit, is Unreachable.
std::expected<Document, UpdateError> fetch_document(const HttpGet& request) {
    Document document;
    bool over_limit = false;
    HttpGetReceiver receiver{
        .status =
            [&document](long status) {
                document.status = status;
                return status == 200;
            },
        .body =
            [&document, &over_limit](std::span<const char> chunk) {
                if (document.body.size() + chunk.size() > document_limit) {
                    over_limit = true;
                    return false;
                }
                document.body.append(chunk.data(), chunk.size());
                return true;
            },
    };
    auto end = http_get(request, receiver);
    if (!end) {
        return std::unexpected(Unreachable{std::move(end.error().message)});
    }
    if (over_limit) {
        return std::unexpected(
            Unreachable{"the answer is larger than " + std::to_string(document_limit) + " bytes"});
    }
    document.status = end->status;
    return document;
}

UpdateError status_error(long status) {
    return Status{static_cast<uint16_t>(status)};
}

constexpr Ed25519PublicKey signing_key_of(std::string_view hex) {
    Ed25519PublicKey key{};
    for (size_t i = 0; i < key.size(); ++i) {
        key[i] = static_cast<uint8_t>(hex_digit_value(hex[2 * i]) << 4 |
                                      hex_digit_value(hex[2 * i + 1]));
    }
    return key;
}

// The build's setting TANDRA_RELEASE_SIGNING_KEY, whose form is checked when it is configured.
constexpr std::string_view built_in_signing_key_hex = TANDRA_RELEASE_SIGNING_KEY;
static_assert(built_in_signing_key_hex.size() == 64);
constexpr Ed25519PublicKey built_in_signing_key = signing_key_of(built_in_signing_key_hex);

}  // namespace

Ed25519PublicKey release_signing_key() {
    return built_in_signing_key;
}

std::string default_update_base(std::string_view channel) {
    return channel == "internal" ? "https://connect.tandra.studio/updates"
                                 : "https://downloads.tandra.studio";
}

UpdatePlatform current_platform() {
    UpdatePlatform platform;
    platform.os = UpdateOs::linux_os;
#if defined(__aarch64__)
    platform.arch = UpdateArch::aarch64;
#else
    platform.arch = UpdateArch::x86_64;
#endif
    platform.package = UpdatePackage::tarball;
    if (const char* named = std::getenv("TANDRA_UPDATE_PACKAGE");
        named != nullptr && is_valid_utf8(named)) {
        if (auto package = parse_update_package(named)) {
            platform.package = *package;
            return platform;
        }
    }
    std::error_code error;
    if (const char* image = std::getenv("APPIMAGE"); image != nullptr && *image != '\0' &&
                                                      std::filesystem::exists(image, error) &&
                                                      !std::filesystem::is_directory(image, error)) {
        platform.package = UpdatePackage::appimage;
    }
    return platform;
}

UpdateConfig make_update_config(std::string version, std::string channel,
                                std::filesystem::path cache_folder) {
    UpdateConfig config;
    config.base = default_update_base(channel);
    config.user_agent = "TandraStudio/" + version;
    config.version = std::move(version);
    config.channel = std::move(channel);
    config.trusted_keys = {release_signing_key()};
    config.cache_folder = std::move(cache_folder);
    config.platform = current_platform();
    return config;
}

std::string channel_manifest_address(const UpdateConfig& config) {
    return trimmed_base(config) + "/channels/" + config.channel + ".json";
}

std::string channel_history_address(const UpdateConfig& config) {
    return trimmed_base(config) + "/channels/" + config.channel + ".history.json";
}

std::string release_record_address(const UpdateConfig& config, std::string_view version) {
    return trimmed_base(config) + "/releases/" + std::string(version) + "/release.json";
}

std::optional<std::string> update_auth_header(const UpdateClient& client,
                                              std::string_view address) {
    const UpdateConfig& config = client.config;
    if (config.channel != "internal" || !address.starts_with(trimmed_base(config) + "/") ||
        !config.token_source || !*config.token_source) {
        return std::nullopt;
    }
    std::optional<std::string> token = (*config.token_source)();
    if (!token || token->empty()) {
        return std::nullopt;
    }
    return "Bearer " + *token;
}

std::expected<Manifest, UpdateError> fetch_channel_manifest(const UpdateClient& client) {
    const UpdateConfig& config = client.config;
    const std::string address = channel_manifest_address(config);
    if (!is_https_or_this_machine(address)) {
        return std::unexpected(NotHttps{address});
    }
    HttpGet request = document_request(client, address);
    request.headers.emplace_back("Cache-Control", "no-cache");
    const Document document = TRY(fetch_document(request));
    if (document.status == 404) {
        return std::unexpected(NoChannel{config.channel});
    }
    if (config.channel == "internal" && (document.status == 401 || document.status == 403)) {
        return std::unexpected(NotAllowed{document.status == 403});
    }
    if (document.status != 200) {
        return std::unexpected(status_error(document.status));
    }
    Manifest manifest = TRY(read_release_manifest(document.body, config.trusted_keys,
                                                  config.channel));
    if (manifest.sequence < config.minimum_sequence) {
        return std::unexpected(OlderSequence{manifest.sequence, config.minimum_sequence});
    }
    return manifest;
}

std::expected<CheckOutcome, UpdateError> evaluate_manifest(const Manifest& manifest,
                                                           std::string_view running_version,
                                                           const UpdatePlatform& platform) {
    const SemverWithBuild running = TRY(parse_version_text(running_version));
    const Release& release = manifest.release;
    if (release.version == "0.0.0" && release.artifacts.empty()) {
        return CheckOutcome{std::nullopt, manifest.sequence, ""};
    }
    const SemverWithBuild offered = TRY(parse_version_text(release.version));
    bool withdrawn = false;
    for (const std::string& text : manifest.withdrawn) {
        if (auto version = parse_version_text(text); version && semver_identical(*version, running)) {
            withdrawn = true;
        }
    }
    const auto order = semver_precedence(offered.version, running.version);
    if (order <= 0 && (!withdrawn || semver_identical(offered, running))) {
        return CheckOutcome{std::nullopt, manifest.sequence, semver_text(offered)};
    }
    UpdateOffer offer;
    if (platform.package != UpdatePackage::flatpak) {
        offer.artifact = pick_artifact(release, platform);
        if (!offer.artifact) {
            return CheckOutcome{std::nullopt, manifest.sequence, semver_text(offered)};
        }
    }
    offer.version = release.version;
    offer.running_version = std::string(running_version);
    offer.channel = manifest.channel;
    offer.date = release.date;
    offer.notes = release.notes;
    offer.replaces_withdrawn = withdrawn && order < 0;
    offer.sequence = manifest.sequence;
    offer.withdrawn = manifest.withdrawn;
    return CheckOutcome{std::move(offer), manifest.sequence, semver_text(offered)};
}

std::expected<std::string, UpdateError> get_update_document(const UpdateClient& client,
                                                            const std::string& address) {
    if (!is_https_or_this_machine(address)) {
        return std::unexpected(NotHttps{address});
    }
    HttpGet request = document_request(client, address);
    request.headers.emplace_back("Connection", "close");
    Document document = TRY(fetch_document(request));
    if (document.status != 200) {
        return std::unexpected(status_error(document.status));
    }
    return std::move(document.body);
}

std::expected<History, UpdateError> fetch_channel_history(const UpdateClient& client) {
    const std::string body =
        TRY(get_update_document(client, channel_history_address(client.config)));
    return read_channel_history(body);
}

std::expected<ReleaseRecord, UpdateError> fetch_release_record(const UpdateClient& client,
                                                               const std::string& version) {
    if (!is_version_path_safe(version)) {
        return std::unexpected(NotAVersion{version});
    }
    const std::string body =
        TRY(get_update_document(client, release_record_address(client.config, version)));
    return read_release_record(body, version);
}

EarlierNotes gather_earlier_notes(
    const UpdateClient& client, const UpdateOffer& offer,
    const std::function<std::optional<ReleaseRecord>(const std::string&)>& known) {
    if (client.config.channel == "internal" || offer.replaces_withdrawn) {
        return {};
    }
    auto history = fetch_channel_history(client);
    if (!history) {
        return {};
    }
    const NotesVersions chosen =
        versions_for_notes(*history, client.config.channel, offer.running_version,
                           offer.version, offer.withdrawn, notes_limit);
    struct Slot {
        std::mutex lock;  // "notes": held only to look at or store the slot
        std::optional<ReleaseRecord> record;
    };
    std::vector<Slot> slots(chosen.versions.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        if (known) {
            slots[i].record = known(chosen.versions[i]);
        }
    }
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i = next.fetch_add(1); i < slots.size(); i = next.fetch_add(1)) {
            {
                std::lock_guard guard(slots[i].lock);
                if (slots[i].record) {
                    continue;
                }
            }
            std::expected<ReleaseRecord, UpdateError> fetched;
            for (int attempt = 0; attempt < notes_tries; ++attempt) {
                fetched = fetch_release_record(client, chosen.versions[i]);
                if (fetched || !std::holds_alternative<Unreachable>(fetched.error())) {
                    break;
                }
            }
            if (fetched) {
                std::lock_guard guard(slots[i].lock);
                slots[i].record = std::move(*fetched);
            }
        }
    };
    {
        std::vector<NamedThread> workers;
        for (size_t i = 0; i < std::min(slots.size(), notes_workers); ++i) {
            workers.emplace_back("tandra-update-notes", work);
        }
    }
    EarlierNotes out;
    out.more = chosen.more;
    for (Slot& slot : slots) {
        if (slot.record) {
            out.releases.push_back(std::move(*slot.record));
        }
    }
    return out;
}

}  // namespace tandra::update
