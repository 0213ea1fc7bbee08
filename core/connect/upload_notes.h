#pragma once
// What the publishing client keeps for its submissions: the developer's Ed25519 signing key in
// the secret store ("connect-key-" and the account), the service's list of the account's keys
// read for an active one, and the upload notes in the client's ledger (a note still kept in the
// secret store under the same name is moved into the ledger when first read).

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "connect/client.h"
#include "connect/service_error.h"
#include "json/value.h"

namespace tandra::connect {

// A developer key: the 32-byte secret, wiped when this ends, and the public key in lower-case
// hexadecimal (the form the service is told of).
struct DeveloperKeyPair {
    std::array<uint8_t, 32> secret{};
    std::string public_key;
    DeveloperKeyPair() = default;
    DeveloperKeyPair(const DeveloperKeyPair&) = delete;
    DeveloperKeyPair& operator=(const DeveloperKeyPair&) = delete;
    DeveloperKeyPair(DeveloperKeyPair&& other) noexcept;
    DeveloperKeyPair& operator=(DeveloperKeyPair&& other) noexcept;
    ~DeveloperKeyPair();
};

// The account's key, made from the system's random generator and stored the first time; a
// stored entry that isn't 64 hexadecimal digits is never replaced (code "storage").
ServiceResult<DeveloperKeyPair> load_developer_key(ConnectClient& client, std::string_view account);

// Whether the list holds a record of `public_key` ("public_key", else "key") that is neither
// revoked ("revoked" absent, null, false or the integer 0) nor has a "revoked_at".
bool key_is_active(const json::Array& keys, std::string_view public_key);

// The note under `name`, nothing when there is none.
ServiceResult<std::optional<json::Value>> read_upload_note(ConnectClient& client,
                                                           std::string_view name);

// What an old secret-store entry under the note's name becomes in the ledger.
using MovedNote = std::function<ServiceResult<json::Value>(const std::string& entry)>;
// The ledger's note under `name`, else the secret store's old entry moved into the ledger as
// `moved` makes it (the entry then removed; a removal that fails is only said); nothing when
// neither holds one.
ServiceResult<std::optional<json::Value>> take_upload_note(ConnectClient& client, std::string_view name,
                                                           const MovedNote& moved);

// Stores the note; a failure only goes to standard error.
void note_upload(ConnectClient& client, std::string_view name, json::Value note);

}  // namespace tandra::connect
