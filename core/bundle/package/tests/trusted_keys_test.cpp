// The built-in trusted key comes from the build setting, and opening trusts it and nothing else
// unless told otherwise.

#include "bundle/package/trusted_keys.h"

#include <gtest/gtest.h>

#include "base/unicode.h"
#include "bundle/package/opened_package.h"
#include "package_fixtures.h"

namespace tandra::bundle {
namespace {

TEST(TrustedKeys, TheBuildSettingIsTheOneKeyTrustedByDefault) {
    const std::span<const Ed25519PublicKey> keys = built_in_trusted_keys();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(hex_lower(keys[0]), to_lower(TANDRA_PACKAGE_TRUSTED_KEY_SETTING));
    EXPECT_EQ(built_in_trusted_key_text(), TANDRA_PACKAGE_TRUSTED_KEY_SETTING);

    std::array<uint8_t, 32> seed{};
    seed.fill(21);
    const SigningKey maker = signing_key_from_seed(seed).value();
    const testing::FixtureEntry preset{"preset.json", "{}"};
    const std::string manifest = testing::manifest_text("tandra.preset", {preset});
    const std::string signature = sign_manifest(manifest, maker);
    const std::string bytes = testing::zip_bytes(
        {{"manifest.json", manifest},
         preset,
         {"signature.ed25519", signature},
         {"countersignature.ed25519", countersign_manifest(manifest, signature, maker)}});
    // By default a key of the tests is no publisher's and its countersignature lists nothing.
    EXPECT_EQ(open_package_bytes(bytes, std::nullopt).value().signature.signing, Signing::self_signed);
    const std::array<Ed25519PublicKey, 1> own{maker.public_key};
    EXPECT_EQ(open_package_bytes(bytes, std::nullopt, own).value().signature.signing, Signing::listed);
}

}  // namespace
}  // namespace tandra::bundle
