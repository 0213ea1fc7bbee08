#pragma once
// The studio's Noise key pair kept in "remote-noise-key.json" of the remote-control folder.

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "base/clock.h"
#include "control/proto/noise.h"

namespace tandra::control {

struct KeptNoiseKey {
    NoiseKeypair pair;
    std::vector<std::string> notes;  // also written to standard error
};

// The key pair of the file; when the file is missing a new pair is made and saved. A file that
// doesn't hold a key pair is moved aside ("remote-noise-key.json.damaged-<unix ms>") before the
// new pair takes its place. A save that fails gives "can't save the remote key: " and the reason.
std::expected<KeptNoiseKey, std::string> keep_noise_key(const std::filesystem::path& folder,
                                                        const Clock& clock);

}  // namespace tandra::control
