// Reads arbitrary bytes as each of the updater's downloaded documents: the manifest inside its
// envelope, a channel history, a release record and a version text. Nothing may crash; a
// version that reads comes back identical from its own canonical text, and a refusal always
// carries its sentence.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "update/release_checks.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tandra;
    using namespace tandra::update;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<Ed25519PublicKey> keys = {Ed25519PublicKey{}};
    if (auto manifest = read_release_manifest(bytes, keys, "stable"); !manifest) {
        require(!describe_update_error(manifest.error()).empty());
    }
    if (auto manifest = parse_manifest(bytes)) {
        for (const Artifact& artifact : manifest->release.artifacts) {
            require(!artifact_file_name(artifact.url).empty());
        }
    }
    if (auto history = read_channel_history(bytes)) {
        const std::vector<std::string> withdrawn;
        const NotesVersions chosen =
            versions_for_notes(*history, history->channel, "0.1.0", "99.0.0", withdrawn, 15);
        require(chosen.versions.size() <= 14);
    }
    if (auto record = read_release_record(bytes, "1.0.0")) {
        require(record->version == "1.0.0");
    }
    if (auto version = parse_version_text(bytes)) {
        auto again = parse_version_text(semver_text(*version));
        require(again && semver_identical(*again, *version));
    }
    return 0;
}
