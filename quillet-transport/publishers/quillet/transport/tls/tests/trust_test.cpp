#include "quillet/transport/tls/trust.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace quillet::transport::tls {
namespace {

namespace fs = std::filesystem;

TEST(TlsPolicy, NamesAndParsing) {
    EXPECT_STREQ(TlsPolicyName(0), "legacy");
    EXPECT_STREQ(TlsPolicyName(1), "audit");
    EXPECT_STREQ(TlsPolicyName(2), "enforce");
    EXPECT_STREQ(TlsPolicyName(7), "unknown");
    TlsPolicy p = 9;
    EXPECT_TRUE(ParseTlsPolicy("  En force ", &p));
    EXPECT_EQ(p, kEnforce);
    EXPECT_TRUE(ParseTlsPolicy("AUDIT", &p));
    EXPECT_EQ(p, kAudit);
    EXPECT_TRUE(ParseTlsPolicy("0", &p));
    EXPECT_EQ(p, kLegacy);
    p = 9;
    EXPECT_FALSE(ParseTlsPolicy("3", &p));
    EXPECT_FALSE(ParseTlsPolicy("", &p));
    EXPECT_FALSE(ParseTlsPolicy(nullptr, &p));
    EXPECT_FALSE(ParseTlsPolicy("audit", nullptr));
    EXPECT_EQ(p, 9u);
}

TEST(MatchHost, NamesDotsCaseAndWildcards) {
    std::string e;
    EXPECT_TRUE(MatchCertificateHost("Relay.Example.", {"relay.example"}, {}, &e));
    EXPECT_TRUE(MatchCertificateHost("relay.example", {"RELAY.example."}, {}, &e));
    EXPECT_TRUE(MatchCertificateHost("a.b.c", {"*.b.c"}, {}, &e));
    EXPECT_FALSE(MatchCertificateHost("b.c", {"*.b.c"}, {}, &e));
    EXPECT_FALSE(MatchCertificateHost("x.a.b.c", {"*.b.c"}, {}, &e));
    EXPECT_EQ(e, "hostname x.a.b.c is not covered by the certificate (names: *.b.c)");
    EXPECT_FALSE(MatchCertificateHost("a.c", {"*.c"}, {}, &e));
    EXPECT_FALSE(MatchCertificateHost("ab.b.c", {"a*.b.c"}, {}, &e));
    EXPECT_TRUE(MatchCertificateHost("a*.b.c", {"a*.b.c"}, {}, &e));
    EXPECT_FALSE(MatchCertificateHost("relay.example", {}, {}, &e));
    EXPECT_EQ(e, "certificate has no DNS subjectAltName (the subject CN is not used)");
    EXPECT_FALSE(MatchCertificateHost(".", {"x"}, {}, &e));
    EXPECT_EQ(e, "empty hostname");
}

TEST(MatchHost, AddressesOnlyAgainstAddressEntries) {
    std::string e;
    EXPECT_FALSE(MatchCertificateHost("127.0.0.1", {"127.0.0.1"}, {}, &e));
    EXPECT_EQ(e, "IP address 127.0.0.1 is not in the certificate's iPAddress names");
    EXPECT_TRUE(MatchCertificateHost("127.0.0.1", {}, {"bogus", "127.0.0.1"}, &e));
    EXPECT_TRUE(MatchCertificateHost("2001:db8:0:0:0:0:0:1", {}, {"2001:db8::1"}, &e));
}

TEST(ResultLine, EveryPieceInOrder) {
    TlsTrustResult r;
    r.leaf_parsed = true;
    r.hostname_ok = false;
    r.chain_ok = true;
    r.reason = "hostname: \"x\"\nnot covered";
    r.chain_sent = 2;
    r.leaf = "CN=relay";
    r.not_after = "2030-01-02T03:04:05Z";
    r.store = "gnutls:system-trust built=2";
    r.ms = 1.25;
    EXPECT_EQ(FormatTlsResultLine(kAudit, "relay.example", 443, r, "refused"),
              "[quillet-tls] policy=audit host=relay.example:443 result=FAIL action=refused "
              "reason=\"hostname: 'x' not covered\" chain_sent=2 hostname_ok=0 chain_ok=1 "
              "leaf=\"CN=relay\" not_after=2030-01-02T03:04:05Z store=\"gnutls:system-trust "
              "built=2\" ms=1.2");
    TlsTrustResult none;
    none.reason = "server sent no certificate";
    EXPECT_EQ(FormatTlsResultLine(kEnforce, "h", 1, none, nullptr),
              "[quillet-tls] policy=enforce host=h:1 result=FAIL action=- reason=\"server sent no "
              "certificate\" chain_sent=0 hostname_ok=0 chain_ok=0 ms=0.0");
}

class Certificates : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("quillet-tls-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        const std::string d = dir_.string();
        std::ofstream(d + "/san.ext") << "subjectAltName=DNS:relay.test,IP:127.0.0.1\n";
        std::ofstream(d + "/cn.ext") << "basicConstraints=CA:FALSE\n";
        const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        const std::string script =
            "cd " + d + " && " +
            "openssl req -x509 " + ec + " -keyout ca.key -out ca.pem -days 2 -subj /CN=test-ca && " +
            "openssl req -x509 " + ec + " -keyout other.key -out other.pem -days 2 -subj /CN=other && " +
            "openssl req " + ec + " -keyout s.key -out s.csr -subj /CN=relay.test && " +
            "openssl x509 -req -in s.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out san.pem "
            "-days 2 -extfile san.ext && " +
            "openssl x509 -req -in s.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out cn.pem "
            "-days 2 -extfile cn.ext && " +
            "openssl x509 -req -in s.csr -CA other.pem -CAkey other.key -CAcreateserial -out "
            "stranger.pem -days 2 -extfile san.ext && " +
            "for f in san cn stranger; do openssl x509 -in $f.pem -outform DER -out $f.der; done";
        ok_ = std::system((script + " >/dev/null 2>&1").c_str()) == 0;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string der(const char* name) {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string ca() { return (dir_ / "ca.pem").string(); }

    fs::path dir_;
    bool ok_ = false;
};

TEST_F(Certificates, ALeafFromATrustedAuthorityForTheHostPasses) {
    ASSERT_TRUE(ok_) << "openssl could not make the test certificates";
    const TlsTrustResult r = CheckServerCertificate({der("san.der")}, "relay.test", ca());
    EXPECT_TRUE(r.passed()) << r.reason;
    EXPECT_EQ(r.chain_sent, 1u);
    EXPECT_NE(r.leaf.find("relay.test"), std::string::npos);
    EXPECT_EQ(r.not_after.size(), 20u);
    EXPECT_TRUE(CheckServerCertificate({der("san.der")}, "127.0.0.1", ca()).passed());
}

TEST_F(Certificates, AnotherHostOrAnUnknownAuthorityIsRefusedWithItsReason) {
    ASSERT_TRUE(ok_);
    const TlsTrustResult wrong = CheckServerCertificate({der("san.der")}, "other.test", ca());
    EXPECT_FALSE(wrong.hostname_ok);
    EXPECT_TRUE(wrong.chain_ok);
    EXPECT_EQ(wrong.reason,
              "hostname: hostname other.test is not covered by the certificate (names: relay.test)");
    const TlsTrustResult stranger = CheckServerCertificate({der("stranger.der")}, "relay.test", ca());
    EXPECT_TRUE(stranger.hostname_ok);
    EXPECT_FALSE(stranger.chain_ok);
    EXPECT_EQ(stranger.reason.rfind("chain: ", 0), 0u) << stranger.reason;
}

TEST_F(Certificates, TheCommonNameIsNeverUsed) {
    ASSERT_TRUE(ok_);
    const TlsTrustResult r = CheckServerCertificate({der("cn.der")}, "relay.test", ca());
    EXPECT_FALSE(r.hostname_ok);
    EXPECT_EQ(r.reason, "hostname: certificate has no DNS subjectAltName (the subject CN is not used)");
}

TEST(CheckServerCertificate, NoCertificateOrGarbage) {
    const TlsTrustResult none = CheckServerCertificate({}, "h");
    EXPECT_EQ(none.reason, "server sent no certificate");
    EXPECT_FALSE(none.leaf_parsed);
    const TlsTrustResult junk = CheckServerCertificate({"not a certificate"}, "h");
    EXPECT_EQ(junk.reason, "leaf certificate does not parse as X.509");
    EXPECT_EQ(junk.chain_sent, 1u);
}

}  // namespace
}  // namespace quillet::transport::tls
