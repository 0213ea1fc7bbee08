#include "control/server/admission.h"

#include <gtest/gtest.h>

namespace tandra::control {
namespace {

constexpr const char* local_token =
    "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
constexpr const char* phone_token = "phone-secret";

RemoteControlSettings settings_with_phone() {
    RemoteControlSettings settings;
    settings.token = local_token;
    Device tablet;
    tablet.id = "dev-tablet";
    tablet.name = "Tablet";
    tablet.token_sha256 = sha256_hex("tablet-secret");
    Device phone;
    phone.id = "dev-phone";
    phone.name = "Phone";
    phone.token_sha256 = sha256_hex(phone_token);
    settings.devices = {tablet, phone};
    return settings;
}

net::WsUpgradeRequest request(std::string target,
                              std::vector<std::pair<std::string, std::string>> headers = {}) {
    return net::WsUpgradeRequest{std::move(target), std::move(headers)};
}

struct Expected {
    std::optional<Admission> admission;  // or the refusal below
    unsigned status = 0;
    std::string body;
};

Expected admitted(std::string name, AuthKind kind, std::string device = {},
                  bool encrypted = false) {
    return Expected{Admission{std::move(name), {kind, std::move(device)}, encrypted}, 0, {}};
}
Expected refused(unsigned status, std::string body) {
    return Expected{std::nullopt, status, body};
}

void check(const net::WsUpgradeRequest& r, bool network, const Expected& expected,
           const std::string& what) {
    const auto got = admit_control_request(r, settings_with_phone(), network);
    if (expected.admission) {
        ASSERT_TRUE(got) << what << ": " << got.error().status << " " << got.error().body;
        EXPECT_EQ(got->admission, *expected.admission) << what;
    } else {
        ASSERT_FALSE(got) << what << ": admitted as " << got->admission.name;
        EXPECT_EQ(got.error().status, expected.status) << what;
        EXPECT_EQ(got.error().body, expected.body) << what;
    }
}

const std::string token_query = std::string("?token=") + local_token;

TEST(AdmissionTest, TheLoopbackPortAdmitsTheLocalTokenAlone) {
    const std::string bearer = std::string("Bearer  ") + local_token + "  ";
    const struct {
        const char* what;
        net::WsUpgradeRequest request;
        Expected expected;
    } cases[] = {
        {"token, no name", request("/" + token_query), admitted("local", AuthKind::local)},
        {"empty path", request(token_query), admitted("local", AuthKind::local)},
        {"no token", request("/"), refused(401, "a token is required: read it from control.json")},
        {"a token one byte short", request(token_query.substr(0, token_query.size() - 1)),
         refused(401, "a token is required: read it from control.json")},
        {"a device's token", request(std::string("/?token=") + phone_token),
         refused(401, "a token is required: read it from control.json")},
        {"bearer with spaces", request("/", {{"Authorization", bearer}}),
         admitted("local", AuthKind::local)},
        {"lower-case bearer falls back to the query",
         request("/?token=wrong", {{"Authorization", std::string("bearer ") + local_token}}),
         refused(401, "a token is required: read it from control.json")},
        {"/pair needs the token too", request("/pair"),
         refused(401, "a token is required: read it from control.json")},
        {"/remote needs the token too", request("/remote" + token_query),
         admitted("local", AuthKind::local)},
        {"another path", request("/x" + token_query), refused(404, "not here: connect to /")},
        {"paths are compared exactly", request("/Pair" + token_query),
         refused(404, "not here: connect to /")},
        {"client from the query, form-decoded",
         request("/" + token_query + "&client=Stream+Deck%21"),
         admitted("Stream Deck!", AuthKind::local)},
        {"header name wins over the query",
         request("/" + token_query + "&client=q", {{"X-Tandra-Client", "Desk"}}),
         admitted("Desk", AuthKind::local)},
    };
    for (const auto& c : cases) {
        check(c.request, false, c.expected, c.what);
    }
}

TEST(AdmissionTest, TheNetworkPortTellsDevicesPairingAndEncryptedSessions) {
    const struct {
        const char* what;
        net::WsUpgradeRequest request;
        Expected expected;
    } cases[] = {
        {"a paired device's token", request(std::string("/?token=") + phone_token + "&client=x"),
         admitted("Phone", AuthKind::device, "dev-phone")},
        {"by bearer", request("/", {{"Authorization", std::string("Bearer ") + phone_token}}),
         admitted("Phone", AuthKind::device, "dev-phone")},
        {"unknown token", request("/?token=nope"),
         refused(401, "this device isn't paired (or was removed): pair it again")},
        {"unknown token on /pair", request("/pair?token=nope"),
         refused(401, "this device isn't paired (or was removed): pair it again")},
        {"the local token is no device token", request(token_query),
         refused(401, "this device isn't paired (or was removed): pair it again")},
        {"/pair without a token", request("/pair"), admitted("pairing", AuthKind::pairing)},
        {"/ without a token", request("/"), refused(401, "a device token is required: pair first")},
        {"/remote without anything", request("/remote?token=nope"),
         admitted("remote", AuthKind::pairing, {}, true)},
        {"another path", request("/x"), refused(404, "not here: connect to /")},
    };
    for (const auto& c : cases) {
        check(c.request, true, c.expected, c.what);
    }
}

TEST(AdmissionTest, TheSubprotocolIsOursOrNoneOrARefusal) {
    using Headers = std::vector<std::pair<std::string, std::string>>;
    const struct {
        Headers headers;
        std::optional<std::string> answered;  // nullopt and refused false: no header
        bool refused = false;
    } cases[] = {
        {{}, std::nullopt},
        {{{"Sec-WebSocket-Protocol", "chat, tandra.v1"}}, "tandra.v1"},
        {{{"Sec-WebSocket-Protocol", "chat"}, {"sec-websocket-protocol", " tandra.v1 "}},
         "tandra.v1"},
        {{{"Sec-WebSocket-Protocol", "chat"}}, std::nullopt, true},
        {{{"Sec-WebSocket-Protocol", "Tandra.v1"}}, std::nullopt, true},
        // A value that is not visible ASCII is skipped, leaving no offer at all.
        {{{"Sec-WebSocket-Protocol", "tandra.v1\x01"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        Headers headers = c.headers;
        const auto got = admit_control_request(request("/" + token_query, headers),
                                               settings_with_phone(), false);
        const std::string what = c.headers.empty() ? "none" : c.headers[0].second;
        if (c.refused) {
            ASSERT_FALSE(got) << what;
            EXPECT_EQ(got.error().status, 400u);
            EXPECT_EQ(got.error().body, "this server speaks the tandra.v1 subprotocol");
        } else {
            ASSERT_TRUE(got) << what;
            EXPECT_EQ(got->subprotocol, c.answered) << what;
        }
    }
}

TEST(AdmissionTest, AClientNameLosesControlCharactersThenIsCutTo60Characters) {
    std::string long_name(100, 'n');
    long_name.insert(10, "\x01\x7f\xc2\x85");  // C0, DEL, C1 (U+0085)
    std::string accented;
    for (int i = 0; i < 70; ++i) {
        accented += "\xc3\xa9";  // é
    }
    const struct {
        std::string raw;
        std::string named;
    } cases[] = {
        {long_name, std::string(60, 'n')},
        {accented, accented.substr(0, 120)},
    };
    for (const auto& c : cases) {
        std::string query;
        for (const unsigned char byte : c.raw) {
            static const char* digits = "0123456789ABCDEF";
            query += '%';
            query += digits[byte >> 4];
            query += digits[byte & 15];
        }
        const auto got = admit_control_request(request("/" + token_query + "&client=" + query),
                                               settings_with_phone(), false);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->admission.name, c.named);
    }
}

TEST(AdmissionTest, TheQueryGivesItsNamedPairsWithOnlyTheValuesDecoded) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    const struct {
        std::string_view query;
        Pairs pairs;
    } cases[] = {
        {"a=1&&b&c=", {{"a", "1"}, {"c", ""}}},
        {"token=a%2Bb&client=My+Phone", {{"token", "a+b"}, {"client", "My Phone"}}},
        {"my%20key=1&a+b=c", {{"my%20key", "1"}, {"a+b", "c"}}},
        {"x=a=b&=v", {{"x", "a=b"}, {"", "v"}}},
        {"p=%zz&q=50%&r=%4", {{"p", "%zz"}, {"q", "50%"}, {"r", "%4"}}},
        {"euro=%e2%82%ac&bad=%ff", {{"euro", "\u20ac"}, {"bad", "\ufffd"}}},
        {"m=%g\u00e9", {{"m", "%g\u00e9"}}},
        {"", {}},
        {"&&&", {}},
        {"flag", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(query_pairs(c.query), c.pairs) << c.query;
    }
    // A token given without "=" is no token at all.
    check(request("/?token&token=" + std::string(local_token)), false,
          admitted("local", AuthKind::local), "a bare name before the token");
}

}  // namespace
}  // namespace tandra::control
