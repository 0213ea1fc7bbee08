#include "control/pairing/pairing_offer.h"

#include <gtest/gtest.h>

#include "base/hex_bytes.h"
#include "control/proto/identities.h"
#include "control/testing/fake_host.h"
#include "json/write.h"
#include "testing/loopback_peer.h"
#include "testing/poll_until.h"
#include "testing/python_stand_in.h"

namespace tandra::control {
namespace {

std::shared_ptr<ControlServer> server_in(const std::filesystem::path& folder, bool network) {
    RemoteControlSettings settings = default_remote_control_settings();
    settings.token = std::string(64, 'e');
    settings.port = tandra::testing::free_loopback_port();
    settings.network_port = tandra::testing::free_loopback_port();
    settings.allow_network = network;
    settings.instance_name = "Desk";
    settings.pair_preset = "control";
    EXPECT_TRUE(save_remote_control_settings(folder, settings));
    return ControlServer::start(std::make_shared<testing::FakeHost>(), folder, "1");
}

const IpAddress home_address = Ipv4Address{192, 168, 1, 20};

TEST(PairingOfferTest, TheOfferNamesTheAddressPortFingerprintAndANewCode) {
    const auto folder = tandra::testing::fresh_test_folder("tandra-pairing-offer");
    auto server = server_in(folder, true);
    const json::Value offer = make_pairing_offer(*server, home_address);
    const json::Value status = server->status();
    ASSERT_EQ(offer.find("error"), nullptr) << json::to_compact_text(offer);
    const std::string code = *offer.find("code")->if_string();
    ASSERT_EQ(code.size(), 9u);
    EXPECT_EQ(code[4], '-');
    EXPECT_EQ(json::to_compact_text(*offer.find("expires_in")), "300");
    EXPECT_EQ(*offer.find("fingerprint"), *status.find("fingerprint"));
    EXPECT_EQ(*offer.find("port"), *status.find("network_port"));
    EXPECT_EQ(json::to_compact_text(*offer.find("host")), R"("192.168.1.20")");
    EXPECT_EQ(json::to_compact_text(*offer.find("preset")), R"("control")");
    EXPECT_EQ(json::to_compact_text(*status.find("pairing")), "true");

    PairingLinkFields fields;
    fields.host = "192.168.1.20";
    fields.port = static_cast<uint16_t>(std::get<uint64_t>(status.find("network_port")->data));
    fields.fp = *status.find("fingerprint")->if_string();
    fields.name = "Desk";
    fields.code = code.substr(0, 4) + code.substr(5);
    fields.nk = hex_to_key32(*status.find("noise_key")->if_string());
    ASSERT_TRUE(fields.nk);
    EXPECT_EQ(*offer.find("payload")->if_string(), pairing_link(fields));
    const json::Value& qr = *offer.find("qr");
    const auto size = std::get<uint64_t>(qr.find("size")->data);
    EXPECT_EQ(qr.find("modules")->if_string()->size(), size * size);
    EXPECT_EQ((size - 17) % 4, 0u);

    server->stop();
    EXPECT_TRUE(poll_until([&] { return server.use_count() == 1; }));
    server.reset();
    std::filesystem::remove_all(folder);
}

TEST(PairingOfferTest, WithoutANetworkOrItsListenerNoWindowOpens) {
    const auto folder = tandra::testing::fresh_test_folder("tandra-pairing-refusal");
    auto server = server_in(folder, false);
    const struct {
        std::optional<IpAddress> home;
        const char* answer;
    } cases[] = {
        {std::nullopt, R"({"error":"This computer isn't on a network right now."})"},
        {home_address, R"({"error":"Turn on \"Allow devices on my network\" first."})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(json::to_compact_text(make_pairing_offer(*server, c.home)), c.answer);
        EXPECT_EQ(json::to_compact_text(*server->status().find("pairing")), "false");
    }
    server->stop();
    server.reset();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tandra::control
