#pragma once
// Reading and writing a destination's (or account's) credential slots, and the notes of which
// key fingerprints were last written. A read failure of the store reads as an empty slot; a
// write failure is the store's text.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "secrets/secret_store.h"

namespace tandra {

inline constexpr std::string_view stream_key_word = "stream-key";
inline constexpr std::string_view stream_key_last_word = "stream-key-last";
inline constexpr std::string_view stream_key_refused_word = "stream-key-refused";
inline constexpr std::string_view encode_override_word = "encode-override";

class CredentialSlots {
public:
    explicit CredentialSlots(SecretStore& store) : store_(store) {}

    // A non-empty stored value, else none (missing, empty, a store failure, a refused id).
    std::optional<std::string> read(std::string_view id, std::string_view word);
    std::optional<std::string> read_stream_key(std::string_view id);
    bool stream_key_present(std::string_view id);

    // Stores the trimmed value, or removes the slot when that is empty. None on success, else the
    // failure's text.
    std::optional<std::string> write(std::string_view id, std::string_view word,
                                     std::string_view value);
    // A cleared key clears both fingerprint slots as well.
    std::optional<std::string> write_stream_key(std::string_view id, std::string_view key);

    // Writes the value unless this process last wrote the very same one there; true when it wrote.
    bool note(std::string_view id, std::string_view word, std::string_view value);
    bool note_stream_key_refused(std::string_view id, std::string_view fingerprint);
    // A key that goes live is no longer the refused one.
    void note_stream_key_used(std::string_view id, std::string_view fingerprint);

    // Whether the slot holds the fingerprint of `key` (empty: of the stored key).
    bool stream_key_matches(std::string_view id, std::string_view key, std::string_view word);

private:
    void forget_note(std::string_view word, std::string_view id);
    void remove_quietly(std::string_view id, std::string_view word);

    SecretStore& store_;
    std::mutex last_used_;
    std::map<std::string, std::string, std::less<>> notes_;  // under last_used_
};

// The slots of the process's own store.
CredentialSlots& credential_slots();

}  // namespace tandra
