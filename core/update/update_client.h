#pragma once
// The update client: where a channel's documents live, the signed manifest fetched and judged
// against the running version and this installation, and the notes of the releases between.
// It holds nothing between calls but its configuration; the service owns the status, threads
// and retries. Every request goes to an https address (or plain http on this machine) only.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bundle/package/ed25519_check.h"
#include "update/release_checks.h"
#include "update/release_documents.h"
#include "update/update_error.h"

namespace tandra::update {

// Answers the signed-in account's token, or none.
using TokenSource = std::function<std::optional<std::string>()>;

struct UpdateConfig {
    std::string base;  // the channel documents' address; trailing "/" ignored
    std::string channel;
    std::string version;  // the running studio's, as given
    std::vector<Ed25519PublicKey> trusted_keys;
    std::filesystem::path cache_folder;
    std::string user_agent;  // "TandraStudio/" and the version
    uint64_t minimum_sequence = 0;
    std::shared_ptr<const TokenSource> token_source;
    UpdatePlatform platform;
};

// The release-signing public key this build trusts: the build's TANDRA_RELEASE_SIGNING_KEY,
// fixed in the program.
Ed25519PublicKey release_signing_key();

// The downloads' address for a channel: the account service's update end for "internal".
std::string default_update_base(std::string_view channel);

// Base, channel, version, the trusted key, cache folder, user agent and this computer's
// platform; minimum sequence 0 and no token source.
UpdateConfig make_update_config(std::string version, std::string channel,
                                std::filesystem::path cache_folder);

// os linux and this build's arch; the package from TANDRA_UPDATE_PACKAGE, else "appimage" when
// APPIMAGE names an existing file, else "tarball".
UpdatePlatform current_platform();

struct UpdateClient {
    UpdateConfig config;
};

// The three document addresses.
std::string channel_manifest_address(const UpdateConfig& config);
std::string channel_history_address(const UpdateConfig& config);
std::string release_record_address(const UpdateConfig& config, std::string_view version);

// "Bearer <token>" for an address under the base on the internal channel, with a token.
std::optional<std::string> update_auth_header(const UpdateClient& client,
                                              std::string_view address);

struct UpdateOffer {
    std::string version;  // as the manifest writes it
    std::string running_version;
    std::string channel;
    std::string date;
    std::string notes;
    std::optional<Artifact> artifact;  // none for a copy its package manager updates
    bool replaces_withdrawn = false;
    uint64_t sequence = 0;
    std::vector<std::string> withdrawn;  // the manifest's, left out of the earlier notes
};

// Up to date (or a newer release without a download for this computer): the sequence and the
// latest version in canonical form; or an offer.
struct CheckOutcome {
    std::optional<UpdateOffer> offer;
    uint64_t sequence = 0;
    std::string latest;
};

std::expected<Manifest, UpdateError> fetch_channel_manifest(const UpdateClient& client);
std::expected<CheckOutcome, UpdateError> evaluate_manifest(const Manifest& manifest,
                                                           std::string_view running_version,
                                                           const UpdatePlatform& platform);

struct EarlierNotes {
    std::vector<ReleaseRecord> releases;
    uint64_t more = 0;
};

// The releases between the running and the offered version, at most 14, fetched by up to four
// workers (each up to three tries after a network failure); those `known` already knows are
// not fetched. Never fails: a failure only shortens the list.
EarlierNotes gather_earlier_notes(
    const UpdateClient& client, const UpdateOffer& offer,
    const std::function<std::optional<ReleaseRecord>(const std::string&)>& known);

std::expected<std::string, UpdateError> get_update_document(const UpdateClient& client,
                                                            const std::string& address);
std::expected<History, UpdateError> fetch_channel_history(const UpdateClient& client);
std::expected<ReleaseRecord, UpdateError> fetch_release_record(const UpdateClient& client,
                                                               const std::string& version);

}  // namespace tandra::update
