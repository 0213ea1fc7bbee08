// The server's small operations: the home-network address, the pairing QR matrix and the pairing
// code typed on a device.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/controller/pairing.h"

namespace tandra::control {
namespace {

struct QrCase {
    std::string text;
    uint32_t width;
};

TEST(PairingQrMatrix, DrawsTheSmallestSymbolThatHoldsTheText) {
    const std::vector<QrCase> cases = {
        {"", 21},                                    // no data at all is still version 1
        {std::string(34, '7'), 21},                  // 34 digits fill version 1 numerically
        {std::string(35, '7'), 25},                  // one more needs version 2
        {"HELLO WORLD ABCDEFGHIJ", 25},              // 22 alphanumerics: past version 1's 20
        // Split into an alphanumeric and a numeric segment the same length fits version 1.
        {"HELLO WORLD 0123456789", 21},
        {std::string(2331, 'x'), 177},               // the most version 40 holds as bytes
        {std::string("a\0b", 3), 21},                // a NUL stays part of the bytes
        {std::string(62, 'x'), 33},                  // version 4 holds 62 bytes
        {std::string(63, 'x'), 37},
    };
    for (const QrCase& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const auto matrix = pairing_qr_matrix(c.text);
        ASSERT_TRUE(matrix) << matrix.error();
        EXPECT_EQ(matrix->width, c.width);
        ASSERT_EQ(matrix->modules.size(), size_t{c.width} * c.width);
        EXPECT_EQ(matrix->modules.find_first_not_of("01"), std::string::npos);
        // The finder pattern's outer ring in the top-left and top-right corners, with the light
        // separator beside it: the matrix is drawn row by row without a quiet zone.
        EXPECT_EQ(matrix->modules.substr(0, 8), "11111110");
        EXPECT_EQ(matrix->modules.substr(c.width - 8, 8), "01111111");
        EXPECT_EQ(matrix->modules.substr(c.width, 7), "1000001");
    }
}

TEST(PairingQrMatrix, RefusesTextBeyondTheLargestSymbol) {
    for (const std::string& text : {std::string(3000, 'a'), std::string(2332, 'x')}) {
        const auto matrix = pairing_qr_matrix(text);
        ASSERT_FALSE(matrix);
        EXPECT_EQ(matrix.error(), "data too long");
    }
}

struct CodeCase {
    std::string typed;
    bool matches;
};

TEST(PairingCode, MatchesTheShownCodeWhateverTheCaseDashesAndSpaces) {
    const std::string stored = "K7QM2XPA";
    const std::vector<CodeCase> cases = {
        {"K7QM2XPA", true},
        {"k7qm2xpa", true},
        {"K7QM-2XPA", true},
        {" k7 qm 2x pa ", true},
        {"-K-7-Q-M-2-X-P-A-", true},
        {"K7QM2XP", false},     // a character missing
        {"K7QM2XPAA", false},   // a character too many
        {"K7QM2XPB", false},    // the last character differs
        {"J7QM2XPA", false},    // the first character differs
        {"K7QM2XP\xC3\x81", false},  // an accented letter is dropped, leaving it short
        {"", false},
        {"--  --", false},
    };
    for (const CodeCase& c : cases) {
        EXPECT_EQ(pairing_code_matches(stored, c.typed), c.matches) << '"' << c.typed << '"';
    }
}

TEST(PairingCode, TheStoredCodeIsTakenAsItIs) {
    // Only the typed text is normalised: a stored code in lower case never matches.
    EXPECT_FALSE(pairing_code_matches("k7qm2xpa", "k7qm2xpa"));
    EXPECT_TRUE(pairing_code_matches("", ""));
}

TEST(HomeNetworkAddress, LeavesOutUnspecifiedAndLoopbackAddresses) {
    struct Case {
        IpAddress local;
        bool kept;
    };
    const Ipv6Address any6{};
    Ipv6Address loop6{};
    loop6[15] = 1;
    Ipv6Address two6{};
    two6[15] = 2;
    Ipv6Address link6{};
    link6[0] = 0xfe;
    link6[1] = 0x80;
    link6[15] = 1;
    const std::vector<Case> cases = {
        {Ipv4Address{0, 0, 0, 0}, false},     {Ipv4Address{127, 0, 0, 1}, false},
        {Ipv4Address{127, 9, 8, 7}, false},   {Ipv4Address{192, 168, 1, 20}, true},
        {Ipv4Address{10, 0, 0, 127}, true},   {Ipv4Address{128, 0, 0, 1}, true},
        {any6, false},                        {loop6, false},
        {two6, true},                         {link6, true},
    };
    for (const Case& c : cases) {
        const auto address = home_address_of(c.local);
        EXPECT_EQ(address.has_value(), c.kept) << ip_address_text(c.local);
        if (address) {
            EXPECT_EQ(*address, c.local);
        }
    }
}

TEST(HomeNetworkAddress, AnswersNothingWhenTheRouteIsTheLoopback) {
    // A route towards the loopback leaves from the loopback, which is no home-network address.
    EXPECT_EQ(home_network_address(UdpTarget{{127, 0, 0, 1}, 9}), std::nullopt);
    EXPECT_EQ(home_network_address(UdpTarget{{127, 44, 0, 3}, 9}), std::nullopt);
}

TEST(HomeNetworkAddress, AnswersNothingWhenTheSocketCannotConnect) {
    // Port 0 cannot be connected to.
    EXPECT_EQ(home_network_address(UdpTarget{{127, 0, 0, 1}, 0}), std::nullopt);
}

TEST(HomeNetworkAddress, WritesAddressesAsUsersReadThem) {
    Ipv6Address link6{};
    link6[0] = 0xfe;
    link6[1] = 0x80;
    link6[15] = 1;
    EXPECT_EQ(ip_address_text(Ipv4Address{192, 168, 1, 20}), "192.168.1.20");
    EXPECT_EQ(ip_address_text(link6), "fe80::1");
}

}  // namespace
}  // namespace tandra::control
