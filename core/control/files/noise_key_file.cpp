#include "control/files/noise_key_file.h"

#include <cstdio>

#include "control/files/secret_file.h"

namespace tandra::control {

std::expected<KeptNoiseKey, std::string> keep_noise_key(const std::filesystem::path& folder,
                                                        const Clock& clock) {
    const std::filesystem::path path = folder / noise_key_file_name;
    KeptNoiseKey kept;
    const auto note = [&](std::string line) {
        std::fprintf(stderr, "%s\n", line.c_str());
        kept.notes.push_back(std::move(line));
    };
    std::expected<std::string, FileReadError> text = read_whole_file(path);
    if (text) {
        if (std::optional<NoiseKeypair> pair = noise_keypair_from_json(*text)) {
            kept.pair = *pair;
            return kept;
        }
        const auto moved = move_aside(path, clock.unix_ms());
        if (!moved) {
            return std::unexpected("can't save the remote key: " + moved.error());
        }
        note("remote control: the remote key file doesn't hold a key: kept as " +
             moved->string() + ", a new key is made");
    } else if (!text.error().missing) {
        return std::unexpected("can't read the remote key: " + text.error().text);
    }
    kept.pair = generate_noise_keypair();
    if (auto saved = write_file_atomically(path, noise_keypair_to_json(kept.pair)); !saved) {
        return std::unexpected("can't save the remote key: " + saved.error());
    }
    return kept;
}

}  // namespace tandra::control
