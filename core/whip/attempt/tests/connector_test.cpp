#include "whip/attempt/network_connector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandra::whip {
namespace {

const char* const fingerprint_line =
    "a=fingerprint:sha-256 "
    "6B:8B:F0:65:5F:78:E2:51:3B:AC:6F:F3:3F:46:1B:35:DC:B8:5F:64:1A:24:C2:43:F0:A1:58:D0:A1:2C:19:"
    "08\n";

std::string common(const std::string& mid) {
    return "a=mid:" + mid +
           "\na=rtcp-mux\n"
           "a=candidate:1 1 UDP 2130706431 127.0.0.1 40000 typ host\n"
           "a=ice-ufrag:AbCd\n"
           "a=ice-pwd:0123456789abcdefghijkl\n" +
           fingerprint_line + "a=setup:active\n";
}

std::string video_section(const std::string& mid, bool accepted) {
    if (!accepted) {
        return "m=video 0 UDP/TLS/RTP/SAVPF 96\nc=IN IP4 127.0.0.1\na=inactive\na=mid:" + mid +
               "\na=rtpmap:96 H264/90000\n";
    }
    return "m=video 40000 UDP/TLS/RTP/SAVPF 96 97\n"
           "c=IN IP4 127.0.0.1\n"
           "a=recvonly\n"
           "a=rtcp-fb:96 nack\n"
           "a=rtcp-fb:96 nack pli\n"
           "a=rtcp-fb:96 transport-cc\n"
           "a=extmap:3 "
           "http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc-extensions-01\n"
           "a=rtpmap:96 H264/90000\n"
           "a=fmtp:96 level-asymmetry-allowed=1;packetization-mode=1;profile-level-id=4d001f\n"
           "a=rtpmap:97 rtx/90000\n"
           "a=fmtp:97 apt=96\n" +
           common(mid);
}

std::string audio_section(const std::string& mid) {
    return "m=audio 40000 UDP/TLS/RTP/SAVPF 111\n"
           "c=IN IP4 127.0.0.1\n"
           "a=recvonly\n"
           "a=rtpmap:111 opus/48000/2\n"
           "a=fmtp:111 minptime=10;useinbandfec=1\n" +
           common(mid);
}

std::string answer_text(size_t layers, bool audio, bool first_accepted = true) {
    std::string bundle = "a=group:BUNDLE";
    std::string sections;
    for (size_t i = 0; i < layers; ++i) {
        if (i > 0 || first_accepted) {
            bundle += " " + std::to_string(i);
        }
        sections += video_section(std::to_string(i), i > 0 || first_accepted);
    }
    if (audio) {
        bundle += " " + std::to_string(layers);
        sections += audio_section(std::to_string(layers));
    }
    return "v=0\no=- 1 1 IN IP4 0.0.0.0\ns=-\nt=0 0\n" + bundle + "\n" + sections;
}

class NullMedia final : public MediaSession {
  public:
    Result<SessionOutput> poll_output() override { return SessionOutput{NextTimeout{}}; }
    Result<void> handle_timeout(Instant) override { return {}; }
    bool reads_as_packet(std::span<const uint8_t>) const override { return true; }
    Result<void> handle_receive(const SocketAddress&, const SocketAddress&,
                                std::span<const uint8_t>, Instant) override {
        return {};
    }
    bool is_dead() const override { return false; }
    bool has_writer(const MediaTarget&) const override { return true; }
    Result<void> write(const MediaFrame&, Instant) override { return {}; }
    void reset_estimate(uint64_t) override {}
};

struct StackRecord {
    std::vector<size_t> described;
    std::optional<StackSettings> settings;
    std::optional<SocketAddress> local;
};

class FakeStarter final : public SessionStarter {
  public:
    explicit FakeStarter(std::shared_ptr<StackRecord> record) : record_(std::move(record)) {}
    Result<LocalDescription> describe(size_t video, bool) override {
        record_->described.push_back(video);
        LocalDescription local;
        local.ice_ufrag = "evtj";
        local.ice_pwd = "VOkJxbRl1RmTxUk/WvJxBt";
        local.fingerprint = {"sha-256", std::vector<uint8_t>(32, 7)};
        local.cname = "tandra";
        for (uint32_t i = 0; i < video; ++i) {
            local.video.push_back({1000 + i * 10, 1001 + i * 10});
        }
        local.audio_ssrc = 2000;
        return local;
    }
    Result<std::unique_ptr<MediaSession>> start(const webrtc::OfferSettings&,
                                                const webrtc::AcceptedAnswer&,
                                                const SocketAddress& local,
                                                const StackSettings& settings, Instant) override {
        record_->settings = settings;
        record_->local = local;
        return std::make_unique<NullMedia>();
    }

  private:
    std::shared_ptr<StackRecord> record_;
};

class ConnectorTest : public ::testing::Test {
  public:
    ConnectorTest() : stack(std::make_shared<StackRecord>()) {
        config.endpoint = "http://127.0.0.1:8080/whip/live";
        config.client_text = "tandra-test";
        config.token = "secret";
        config.width = 1920;
        config.height = 1080;
        config.frame_rate = 30;
        config.base_kbps = 4000;
        config.extra_layers = {{1500}, {600}};
        config.card_setting = output::stream::NetworkChoice{};  // the system's route
    }

    AttemptOutcome attempt(std::expected<WhipAnswer, SignalError> reply,
                           std::optional<std::string> estimation = std::nullopt) {
        NetworkConnectorParts parts;
        parts.stack = [this] { return std::make_unique<FakeStarter>(stack); };
        parts.exchange = [this, reply](std::string_view endpoint,
                                       const std::optional<std::string>& token,
                                       std::string_view offer, std::string_view client,
                                       const std::optional<output::stream::ResolvedCard>& card) {
            posted.push_back({std::string(endpoint), token.value_or(""), std::string(offer),
                              std::string(client), card.has_value()});
            return reply;
        };
        parts.deletion = [](std::string_view, const std::optional<std::string>&, std::string_view) {
        };
        parts.lister = [] { return output::stream::NetworkCards{}; };
        parts.estimation_setting = estimation;
        parts.dump_sdp = dump;
        parts.log = [this](std::string_view line) { lines.emplace_back(line); };
        auto connector = network_connector(std::move(parts));
        return connector->attempt(config, status, cards);
    }

    static std::expected<WhipAnswer, SignalError> answered(std::string text) {
        WhipAnswer answer;
        answer.answer = std::move(text);
        answer.resource = "http://127.0.0.1:8080/whip/resource/1";
        answer.resource_takes_token = true;
        return answer;
    }

    struct Posted {
        std::string endpoint;
        std::string token;
        std::string offer;
        std::string client;
        bool card = false;
    };

    WhipConfig config;
    WhipStatusCell status;
    output::stream::CardResolutionState cards;
    std::shared_ptr<StackRecord> stack;
    std::vector<Posted> posted;
    std::vector<std::string> lines;
    bool dump = false;
};

TEST_F(ConnectorTest, AnAcceptedAnswerGivesASessionReadyForTheLoop) {
    AttemptOutcome outcome = attempt(answered(answer_text(3, true)));
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<WhipSession>>(outcome));
    const WhipSession& session = *std::get<std::unique_ptr<WhipSession>>(outcome);
    ASSERT_EQ(session.sections.size(), 3u);
    for (const WhipSection& section : session.sections) {
        EXPECT_TRUE(section.h264_accepted);
        EXPECT_EQ(section.payload_type, 96);
        EXPECT_TRUE(section.active);
        EXPECT_TRUE(section.waiting_for_keyframe);
    }
    EXPECT_EQ(session.layer_rates, (std::vector<uint32_t>{4000, 1500, 600}));
    EXPECT_TRUE(session.transport_wide);
    EXPECT_TRUE(session.audio_writer_usable);
    EXPECT_EQ(session.audio_payload_type, 111);
    EXPECT_EQ(session.resource_location, "http://127.0.0.1:8080/whip/resource/1");
    EXPECT_TRUE(session.media);
    ASSERT_TRUE(session.socket);
    EXPECT_EQ(session.socket->local_address().address_text(), "127.0.0.1");
    EXPECT_NE(session.socket->local_address().port, 0);
    EXPECT_FALSE(session.card_lost);
    EXPECT_FALSE(session.estimate_reset_kbps);

    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].endpoint, config.endpoint);
    EXPECT_EQ(posted[0].token, "secret");
    EXPECT_EQ(posted[0].client, "tandra-test");
    EXPECT_FALSE(posted[0].card);
    EXPECT_EQ(stack->described, (std::vector<size_t>{3}));
    // 1920x1080 at 30 frames a second is level 4.0.
    EXPECT_NE(posted[0].offer.find("profile-level-id=4d0028"), std::string::npos);
    EXPECT_NE(posted[0].offer.find("a=candidate:"), std::string::npos);
    EXPECT_FALSE(stack->settings->estimation);
}

TEST_F(ConnectorTest, TheServersRefusalsAreHandedBackAsTheyCame) {
    AttemptOutcome offer = attempt(
        std::unexpected(SignalError{SignalErrorKind::not_accepted, 422, "one quality only", ""}));
    ASSERT_TRUE(std::holds_alternative<OfferRefused>(offer));
    EXPECT_EQ(std::get<OfferRefused>(offer).status, 422u);
    EXPECT_EQ(std::get<OfferRefused>(offer).body, "one quality only");

    AttemptOutcome fatal =
        attempt(std::unexpected(SignalError{SignalErrorKind::refused, 403, "", ""}));
    ASSERT_TRUE(std::holds_alternative<PublicationRefused>(fatal));
    EXPECT_EQ(std::get<PublicationRefused>(fatal).status, 403u);

    AttemptOutcome failed = attempt(std::unexpected(
        SignalError{SignalErrorKind::failed, 0, "", "couldn't reach the server: refused"}));
    ASSERT_TRUE(std::holds_alternative<AttemptFailed>(failed));
    EXPECT_EQ(std::get<AttemptFailed>(failed).text, "couldn't reach the server: refused");
}

TEST_F(ConnectorTest, AnAnswerWithoutH264ForTheBaseLayerFailsTheAttempt) {
    config.extra_layers.clear();
    AttemptOutcome outcome = attempt(answered(answer_text(1, true, false)));
    ASSERT_TRUE(std::holds_alternative<AttemptFailed>(outcome));
    EXPECT_EQ(std::get<AttemptFailed>(outcome).text, "the server didn't accept H.264");
}

TEST_F(ConnectorTest, AnAnswerThatIsNotSdpFailsTheAttempt) {
    AttemptOutcome outcome = attempt(answered("v=0\nthis is not sdp\n"));
    ASSERT_TRUE(std::holds_alternative<AttemptFailed>(outcome));
    EXPECT_TRUE(
        std::get<AttemptFailed>(outcome).text.starts_with("the server's answer didn't parse: "))
        << std::get<AttemptFailed>(outcome).text;
}

TEST_F(ConnectorTest, AnAnswerThatDoesNotFitTheOfferFailsTheAttempt) {
    AttemptOutcome outcome = attempt(answered(answer_text(1, true)));  // three offered
    ASSERT_TRUE(std::holds_alternative<AttemptFailed>(outcome));
    EXPECT_TRUE(
        std::get<AttemptFailed>(outcome).text.starts_with("the server's answer was refused: "))
        << std::get<AttemptFailed>(outcome).text;
}

TEST_F(ConnectorTest, EstimationIsConfiguredOnlyForExactlyOne) {
    attempt(answered(answer_text(3, true)), "1");
    ASSERT_TRUE(stack->settings);
    EXPECT_TRUE(stack->settings->estimation);
    EXPECT_EQ(stack->settings->initial_estimate_kbps, 6100u);
    EXPECT_EQ(stack->settings->desired_kbps, 7785u);  // 6228 + 1557
    stack->settings.reset();
    attempt(answered(answer_text(3, true)), "true");
    EXPECT_FALSE(stack->settings->estimation);
}

TEST_F(ConnectorTest, WithoutTransportWideFeedbackTheEstimateIsResetOnce) {
    std::string text = answer_text(3, true);
    for (const std::string line :
         {"a=rtcp-fb:96 transport-cc\n",
          "a=extmap:3 "
          "http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc-extensions-01\n"}) {
        for (size_t at; (at = text.find(line)) != std::string::npos;) {
            text.erase(at, line.size());
        }
    }
    AttemptOutcome outcome = attempt(answered(text), "1");
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<WhipSession>>(outcome));
    const WhipSession& session = *std::get<std::unique_ptr<WhipSession>>(outcome);
    EXPECT_FALSE(session.transport_wide);
    EXPECT_EQ(session.estimate_reset_kbps, 24400u);
}

TEST_F(ConnectorTest, TheOfferAndAnswerAreWrittenOutWhenAsked) {
    dump = true;
    attempt(answered(answer_text(3, true)));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("--- WHIP offer ---\nv=0"));
    EXPECT_NE(lines[0].find("\n--- WHIP answer ---\nv=0"), std::string::npos);
}

TEST_F(ConnectorTest, AnEndpointWithoutAnAddressFailsFirst) {
    config.endpoint = "whip.example/live";
    AttemptOutcome outcome = attempt(answered(answer_text(3, true)));
    ASSERT_TRUE(std::holds_alternative<AttemptFailed>(outcome));
    EXPECT_EQ(std::get<AttemptFailed>(outcome).text, "couldn't find the server's address");
    EXPECT_TRUE(posted.empty());
}

}  // namespace
}  // namespace tandra::whip
