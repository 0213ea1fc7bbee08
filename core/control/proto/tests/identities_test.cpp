#include "control/proto/identities.h"

#include <gtest/gtest.h>

#include "base/hex_bytes.h"

namespace tandra::control {
namespace {

TEST(RemoteIdentities, PairingKeyOfTheCodeAsTypedOrShown) {
    const std::string shown = "e784b2660fe5ba8ceb21bd798a62b4f15665ce4bf17d156ee570ec71a29a3006";
    EXPECT_EQ(hex_lower(pairing_psk("ABCD2345")), shown);
    EXPECT_EQ(hex_lower(pairing_psk("abcd-2345")), shown);
    EXPECT_EQ(hex_lower(pairing_psk(" ab cd-23\u00e945 ")), shown);
    EXPECT_EQ(normalise_pairing_code("ab-c d\u00e9!9"), "ABCD9");
    // Nothing of the code left: the digest of the label alone.
    const std::string label_only =
        "8b4d342fcb150f56e8a243dafa5b3a2ae8b851a759de7a9d8803bc36c27e3677";
    EXPECT_EQ(hex_lower(pairing_psk("")), label_only);
    EXPECT_EQ(hex_lower(pairing_psk("- \u00e9 -")), label_only);
}

TEST(RemoteIdentities, StudioAndRelayIds) {
    EXPECT_EQ(studio_id_for_key(Key32{}), "45eb0e47f571af52");
    EXPECT_EQ(relay_id_for_secret(Key32{}), "2544df3ba0cd2b211a9a4a283eac1cbb");
}

TEST(RemoteIdentities, PairingLinkInItsOrderWithOptionalParts) {
    PairingLinkFields fields;
    fields.host = "192.168.1.20";
    fields.port = 4456;
    fields.code = "ABCD2345";
    fields.fp = "00ff";
    fields.name = "Caf\u00e9 Studio";
    const std::string base =
        "tandra-remote://pair?v=1&host=192.168.1.20&port=4456&code=ABCD2345&fp=00ff"
        "&name=Caf%C3%A9%20Studio";
    EXPECT_EQ(pairing_link(fields), base);

    fields.relay = "wss://relay.example/a~b.c";
    EXPECT_EQ(pairing_link(fields), base) << "a relay without a rid is left out";

    fields.rid = "2544df3ba0cd2b211a9a4a283eac1cbb";
    fields.nk = Key32{};
    fields.nk->back() = 1;
    EXPECT_EQ(pairing_link(fields),
              base + "&nk=" + std::string(62, '0') + "01" +
                  "&relay=wss%3A%2F%2Frelay.example%2Fa~b.c&rid=2544df3ba0cd2b211a9a4a283eac1cbb");

    fields.host = "fe80::1";
    EXPECT_TRUE(pairing_link(fields).starts_with("tandra-remote://pair?v=1&host=fe80%3A%3A1&"));
}

}  // namespace
}  // namespace tandra::control
