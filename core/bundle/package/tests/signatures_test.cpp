// Signature files made from fixed seeds, and what opening a package makes of them.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bundle/package/opened_package.h"
#include "bundle/package/signatures.h"
#include "package_fixtures.h"

namespace tandra::bundle {
namespace {

using testing::FixtureEntry;

SigningKey key_of_seed(uint8_t fill) {
    std::array<uint8_t, 32> seed{};
    seed.fill(fill);
    return signing_key_from_seed(seed).value();
}

const FixtureEntry signed_preset{"preset.json", "{\"name\":\"x\"}"};

struct Signed {
    std::string manifest = testing::manifest_text("tandra.preset", {signed_preset});
    std::optional<std::string> signature;
    std::optional<std::string> countersignature;

    std::string bytes() const {
        std::vector<FixtureEntry> entries{{"manifest.json", manifest}, signed_preset};
        if (signature) {
            entries.emplace_back("signature.ed25519", *signature);
        }
        if (countersignature) {
            entries.emplace_back("countersignature.ed25519", *countersignature);
        }
        return testing::zip_bytes(entries);
    }
};

std::string opening_text(const Signed& package, std::span<const Ed25519PublicKey> trusted = {}) {
    auto opened = open_package_bytes(package.bytes(), std::nullopt, trusted);
    return opened ? "opened" : package_error_text(opened.error());
}

const std::string bad_signature =
    "This file's signature doesn't match its contents, so it may have been tampered with.";

TEST(Signatures, SigningIsDeterministicAndWritesTheTwoMemberFile) {
    const SigningKey developer = key_of_seed(7);
    const std::string file = sign_manifest("manifest bytes", developer);
    EXPECT_EQ(file, sign_manifest("manifest bytes", developer));
    ASSERT_EQ(file.size(), 2 + 10 + 64 + 3 + 16 + 128 + 2 + 1);
    EXPECT_TRUE(file.starts_with("{\n  \"key\": \"" + hex_lower(developer.public_key) +
                                 "\",\n  \"signature\": \""));
    EXPECT_TRUE(file.ends_with("\"\n}"));
    EXPECT_NE(file, sign_manifest("manifest bytes ", developer));
}

TEST(Signatures, OpeningTellsWhoSignedOrRefusesWhatDoesNotVerify) {
    const SigningKey developer = key_of_seed(1);
    const SigningKey gallery = key_of_seed(2);
    const std::array<Ed25519PublicKey, 1> gallery_trusted{gallery.public_key};
    const std::array<Ed25519PublicKey, 1> developer_trusted{developer.public_key};
    const std::string developer_text = hex_lower(developer.public_key);

    Signed plain;
    auto unsigned_package = open_package_bytes(plain.bytes(), std::nullopt);
    ASSERT_TRUE(unsigned_package);
    EXPECT_EQ(unsigned_package->signature.signing, Signing::unsigned_package);

    Signed signed_package = plain;
    signed_package.signature = sign_manifest(plain.manifest, developer);
    auto self = open_package_bytes(signed_package.bytes(), std::nullopt, gallery_trusted);
    ASSERT_TRUE(self);
    EXPECT_EQ(self->signature, (SignatureState{Signing::self_signed, developer_text, ""}));
    auto own = open_package_bytes(signed_package.bytes(), std::nullopt, developer_trusted);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->signature.signing, Signing::publisher);

    Signed listed = signed_package;
    listed.countersignature = countersign_manifest(plain.manifest, *listed.signature, gallery);
    auto counted = open_package_bytes(listed.bytes(), std::nullopt, gallery_trusted);
    ASSERT_TRUE(counted);
    EXPECT_EQ(counted->signature,
              (SignatureState{Signing::listed, hex_lower(gallery.public_key), developer_text}));
    auto not_counted = open_package_bytes(listed.bytes(), std::nullopt, developer_trusted);
    ASSERT_TRUE(not_counted);
    EXPECT_EQ(not_counted->signature.signing, Signing::publisher);

    std::string upper = *signed_package.signature;
    for (size_t at = upper.find(developer_text); auto& c : std::span(upper).subspan(at, 64)) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    upper = testing::patched(upper, "\"key\": \"", "\"key\":\"  ");

    struct Case {
        std::string what;
        Signed package;
        std::string text;
    };
    Signed changed_manifest = signed_package;
    changed_manifest.manifest += " ";
    Signed orphan = plain;
    orphan.countersignature = listed.countersignature;
    Signed reindented = listed;
    reindented.countersignature = countersign_manifest(
        plain.manifest, testing::patched(*listed.signature, "\n  ", "\n    "), gallery);
    Signed line_feed_after = signed_package;
    *line_feed_after.signature += "\n";
    Signed text_after = signed_package;
    *text_after.signature += "x";
    Signed upper_case = signed_package;
    upper_case.signature = upper;
    Signed too_long = signed_package;
    too_long.signature = *signed_package.signature + std::string(4097 - signed_package.signature->size(), ' ');
    Signed longest = signed_package;
    longest.signature = *signed_package.signature + std::string(4096 - signed_package.signature->size(), ' ');
    const Case cases[] = {
        {"a changed manifest", changed_manifest, bad_signature},
        {"a countersignature alone", orphan, bad_signature},
        {"a countersignature over another spelling", reindented, bad_signature},
        {"a line feed after the file", line_feed_after, "opened"},
        {"text after the file", text_after, bad_signature},
        {"an upper-case key with spaces", upper_case, "opened"},
        {"4097 bytes", too_long, bad_signature},
        {"4096 bytes", longest, "opened"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(opening_text(c.package, gallery_trusted), c.text) << c.what;
    }
    auto lowered = open_package_bytes(upper_case.bytes(), std::nullopt);
    ASSERT_TRUE(lowered);
    EXPECT_EQ(lowered->signature.key, developer_text);
}

// Python's zipfile and the cryptography module read the package and check the signature file and
// the countersignature this code writes, on their own.
TEST(Signatures, AnIndependentReaderVerifiesWhatWeSign) {
    const SigningKey developer = key_of_seed(3);
    const SigningKey gallery = key_of_seed(4);
    Signed package;
    package.signature = sign_manifest(package.manifest, developer);
    package.countersignature = countersign_manifest(package.manifest, *package.signature, gallery);
    const auto path = std::filesystem::temp_directory_path() /
                      ("tandra-signed-" + std::to_string(::getpid()) + ".zip");
    std::ofstream(path, std::ios::binary) << package.bytes();
    const std::string script = R"(
import hashlib, json, sys, zipfile
from cryptography.hazmat.primitives.asymmetric.ed25519 import Ed25519PublicKey
z = zipfile.ZipFile(sys.argv[1])
manifest = z.read('manifest.json')
for entry in json.loads(manifest)['contents']:
    data = z.read(entry['path'])
    assert len(data) == entry['bytes'] and hashlib.sha256(data).hexdigest() == entry['sha256']
signature_file = z.read('signature.ed25519')
s = json.loads(signature_file)
assert list(s) == ['key', 'signature'] and not signature_file.endswith(b'\n')
Ed25519PublicKey.from_public_bytes(bytes.fromhex(s['key'])).verify(bytes.fromhex(s['signature']), manifest)
c = json.loads(z.read('countersignature.ed25519'))
message = b'tandra-studio gallery countersignature v1\n' + manifest + b'\n' + signature_file
Ed25519PublicKey.from_public_bytes(bytes.fromhex(c['key'])).verify(bytes.fromhex(c['signature']), message)
print('verified')
)";
    const auto script_path = path.string() + ".py";
    std::ofstream(script_path) << script;
    FILE* pipe = ::popen(("python3 " + script_path + " " + path.string() + " 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[256];
    while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) {
        out.append(buffer, got);
    }
    EXPECT_EQ(::pclose(pipe), 0) << out;
    EXPECT_EQ(out, "verified\n");
    std::filesystem::remove(path);
    std::filesystem::remove(script_path);
}

TEST(Signatures, ASignatureWhoseScalarIsPushedPastTheGroupOrderIsRefused) {
    // S + L is a second spelling of the same signature, which a strict check refuses.
    const SigningKey developer = key_of_seed(9);
    const std::string file = sign_manifest("manifest bytes", developer);
    ASSERT_TRUE(verify_signature("manifest bytes", file, {}));
    const size_t at = file.find("\"signature\": \"") + 14;
    std::string hex = file.substr(at, 128);
    static constexpr uint8_t order[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                                          0xa2, 0xde, 0xf9, 0xde, 0x14, 0, 0, 0, 0, 0, 0,
                                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10};
    unsigned carry = 0;
    for (size_t i = 0; i < 32; ++i) {
        const unsigned byte = std::stoul(hex.substr(64 + 2 * i, 2), nullptr, 16);
        const unsigned sum = byte + order[i] + carry;
        carry = sum >> 8;
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", sum & 0xff);
        hex.replace(64 + 2 * i, 2, digits);
    }
    ASSERT_EQ(carry, 0u);  // S + L still fits 32 bytes, as it does for every S below L
    std::string malleated = file;
    malleated.replace(at, 128, hex);
    EXPECT_FALSE(verify_signature("manifest bytes", malleated, {}));
}

}  // namespace
}  // namespace tandra::bundle
