#include "bundle/package/trusted_keys.h"

#include <array>

#include "base/hex_bytes.h"
#include "base/fatal.h"

#ifndef TANDRA_PACKAGE_TRUSTED_KEY
#error "TANDRA_PACKAGE_TRUSTED_KEY is set by the build (core/bundle/package/CMakeLists.txt)"
#endif

namespace tandra::bundle {

std::string_view built_in_trusted_key_text() { return TANDRA_PACKAGE_TRUSTED_KEY; }

std::span<const Ed25519PublicKey> built_in_trusted_keys() {
    static const std::array<Ed25519PublicKey, 1> keys = [] {
        std::array<Ed25519PublicKey, 1> out{};
        auto bytes = hex_to_bytes(built_in_trusted_key_text());
        if (!bytes || bytes->size() != out[0].size()) {
            fatal("the built-in trusted key is not 64 hexadecimal digits");
        }
        std::copy(bytes->begin(), bytes->end(), out[0].begin());
        return out;
    }();
    return keys;
}

}  // namespace tandra::bundle
