// The envelope check, with envelopes signed in the test by keys OpenSSL makes.

#include "gallery/signed_envelope.h"

#include <gtest/gtest.h>

#include <vector>

#include "gallery_test_support.h"
#include "json/write.h"

namespace tandra {
namespace {

using gallery_testing::envelope_text;
using gallery_testing::EnvelopeParts;
using gallery_testing::signed_parts;
using gallery_testing::TestSigner;

constexpr std::string_view test_domain = "tandra-studio test document v1\n";
constexpr std::string_view test_manifest = R"({"hello": "world", "n": 1})";

class SignedEnvelopeTest : public ::testing::Test {
  protected:
    std::expected<std::string, EnvelopeFailure> verify(const EnvelopeParts& parts) const {
        return verify_release_envelope(envelope_text(parts), trusted, test_domain);
    }

    TestSigner signer;
    TestSigner stranger;
    std::vector<Ed25519PublicKey> trusted{signer.public_key()};
};

TEST_F(SignedEnvelopeTest, GivesTheManifestOfAGoodEnvelope) {
    const auto manifest = verify(signed_parts(signer, test_manifest, test_domain));
    ASSERT_TRUE(manifest.has_value());
    EXPECT_EQ(*manifest, test_manifest);
}

TEST_F(SignedEnvelopeTest, KeyIsReadInEitherCaseWithWhiteSpaceAround) {
    EnvelopeParts parts = signed_parts(signer, test_manifest, test_domain);
    for (char& c : parts.key) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    parts.key = " \n" + parts.key + "\n ";
    parts.signature = "\t" + parts.signature + " ";
    EXPECT_TRUE(verify(parts).has_value());
}

TEST_F(SignedEnvelopeTest, MemberOrderAndLayoutOfTheEnvelopeAreFree) {
    const EnvelopeParts parts = signed_parts(signer, test_manifest, test_domain);
    std::string text = R"({"manifest":)";
    json::append_string(text, parts.manifest);
    text += R"(,"extra":[1,2],"signature":")" + parts.signature + R"(","key":")" + parts.key +
            R"(","format":"tandra-signed-manifest/1"}   )"
            "\n";
    EXPECT_TRUE(verify_release_envelope(text, trusted, test_domain).has_value());
}

TEST_F(SignedEnvelopeTest, UntrustedKeyIsNamedEvenWhenItsSignatureIsGarbage) {
    EnvelopeParts parts = signed_parts(stranger, test_manifest, test_domain);
    parts.signature = std::string(128, '0');
    const auto manifest = verify(parts);
    ASSERT_FALSE(manifest.has_value());
    EXPECT_EQ(manifest.error(), EnvelopeFailure(EnvelopeUntrustedKey{stranger.public_key_hex()}));
}

TEST_F(SignedEnvelopeTest, UntrustedKeyIsReportedInLowerCase) {
    EnvelopeParts parts = signed_parts(stranger, test_manifest, test_domain);
    for (char& c : parts.key) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const auto manifest = verify(parts);
    ASSERT_FALSE(manifest.has_value());
    EXPECT_EQ(manifest.error(), EnvelopeFailure(EnvelopeUntrustedKey{stranger.public_key_hex()}));
}

// Every way a trusted signer's envelope can stop verifying.
struct BrokenSignatureCase {
    const char* name;
    void (*damage)(EnvelopeParts&, const TestSigner&);
};

const BrokenSignatureCase broken_signature_cases[] = {
    {"one changed byte of the manifest",
     [](EnvelopeParts& p, const TestSigner&) { p.manifest[3] = 'H'; }},
    {"a key of 63 digits", [](EnvelopeParts& p, const TestSigner&) { p.key.pop_back(); }},
    {"a key of 65 digits", [](EnvelopeParts& p, const TestSigner&) { p.key += "0"; }},
    {"a key with a digit that is not hexadecimal",
     [](EnvelopeParts& p, const TestSigner&) { p.key[10] = 'g'; }},
    {"a signature of 127 digits",
     [](EnvelopeParts& p, const TestSigner&) { p.signature.pop_back(); }},
    {"a signature with a digit that is not hexadecimal",
     [](EnvelopeParts& p, const TestSigner&) { p.signature[100] = 'x'; }},
    {"a signature over the manifest alone",
     [](EnvelopeParts& p, const TestSigner& s) { p.signature = s.signature_hex(p.manifest); }},
    {"a signature over another domain text",
     [](EnvelopeParts& p, const TestSigner& s) {
         p.signature = s.signature_hex("tandra-studio release manifest v1\n" + p.manifest);
     }},
    {"a signature whose scalar is pushed past the group order",
     [](EnvelopeParts& p, const TestSigner&) {
         // S + L verifies in the lax form of Ed25519; the strict form refuses it.
         static constexpr unsigned char order[32] = {
             0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
             0xa2, 0xde, 0xf9, 0xde, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10};
         unsigned carry = 0;
         for (size_t i = 0; i < 32; ++i) {
             const size_t at = 64 + 2 * i;
             const unsigned byte = std::stoul(p.signature.substr(at, 2), nullptr, 16);
             const unsigned sum = byte + order[i] + carry;
             carry = sum >> 8;
             static constexpr char digits[] = "0123456789abcdef";
             p.signature[at] = digits[(sum >> 4) & 0x0f];
             p.signature[at + 1] = digits[sum & 0x0f];
         }
     }},
};

TEST_F(SignedEnvelopeTest, BrokenSignaturesAreRefused) {
    for (const BrokenSignatureCase& c : broken_signature_cases) {
        SCOPED_TRACE(c.name);
        EnvelopeParts parts = signed_parts(signer, test_manifest, test_domain);
        c.damage(parts, signer);
        const auto manifest = verify(parts);
        ASSERT_FALSE(manifest.has_value());
        EXPECT_EQ(manifest.error(), EnvelopeFailure(EnvelopeBadSignature{}));
    }
}

TEST_F(SignedEnvelopeTest, KeysOfSmallOrderAreRefusedEvenWhenTrusted) {
    // The neutral point (y = 1) and a point of order 8; with such a key a forged signature can
    // verify for any message in the lax form.
    const std::string weak_keys[] = {
        "0100000000000000000000000000000000000000000000000000000000000000",
        "26e8958fc2b227b045c3f489f2ef98f0d5dfac05d3c63339b13802886d53fc05",
        // The point of order 2 (y = p - 1), and the neutral point spelt as y = p + 1.
        "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
        "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
    };
    for (const std::string& hex : weak_keys) {
        SCOPED_TRACE(hex);
        Ed25519PublicKey key{};
        for (size_t i = 0; i < 32; ++i) {
            key[i] = static_cast<uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
        }
        const std::vector<Ed25519PublicKey> weak_trusted{key};
        EnvelopeParts parts;
        parts.key = hex;
        // R = the neutral point, S = 0: the lax check accepts it with a key of small order.
        parts.signature = "01" + std::string(126, '0');
        parts.manifest = std::string(test_manifest);
        const auto manifest =
            verify_release_envelope(envelope_text(parts), weak_trusted, test_domain);
        ASSERT_FALSE(manifest.has_value());
        EXPECT_EQ(manifest.error(), EnvelopeFailure(EnvelopeBadSignature{}));
    }
}

TEST_F(SignedEnvelopeTest, FormatMustMatchByteForByte) {
    for (const std::string format :
         {"Tandra-signed-manifest/1", "tandra-signed-manifest/1 ", "tandra-signed-manifest/2"}) {
        SCOPED_TRACE(format);
        EnvelopeParts parts = signed_parts(signer, test_manifest, test_domain);
        parts.format = format;
        const auto manifest = verify(parts);
        ASSERT_FALSE(manifest.has_value());
        EXPECT_EQ(
            manifest.error(),
            EnvelopeFailure(EnvelopeUnusable{"unknown manifest format \"" + format +
                                             "\" (this Studio reads tandra-signed-manifest/1)"}));
    }
}

TEST_F(SignedEnvelopeTest, TextThatIsNoEnvelopeIsUnusableWithTheReadersMessage) {
    const struct {
        std::string text;
        std::string reader_message;
    } cases[] = {
        {"not json", "expected ident"},
        {R"({"format": "tandra-signed-manifest/1", "key": "", "signature": ""})",
         "missing field `manifest`"},
        {R"({"format": 1, "key": "", "signature": "", "manifest": ""})", "invalid type"},
        {R"({"format": "", "key": "", "signature": "", "manifest": ""} x)", "trailing characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto manifest = verify_release_envelope(c.text, trusted, test_domain);
        ASSERT_FALSE(manifest.has_value());
        const auto* unusable = std::get_if<EnvelopeUnusable>(&manifest.error());
        ASSERT_NE(unusable, nullptr);
        EXPECT_TRUE(unusable->text.starts_with("not a signed manifest: " + c.reader_message))
            << unusable->text;
    }
}

}  // namespace
}  // namespace tandra
