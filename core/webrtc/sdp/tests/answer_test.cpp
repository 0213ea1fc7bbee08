#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "webrtc/sdp/answer.h"
#include "webrtc/sdp/session_description.h"
#include "webrtc/sdp/tests/offer_fixture.h"

namespace tandra::webrtc {
namespace answer_test {
namespace {

const char* const fingerprint_line =
    "a=fingerprint:sha-256 "
    "6B:8B:F0:65:5F:78:E2:51:3B:AC:6F:F3:3F:46:1B:35:DC:B8:5F:64:1A:24:C2:43:F0:A1:58:D0:A1:2C:19:"
    "08";

std::string video_section(const std::string& mid) {
    return "m=video 40000 UDP/TLS/RTP/SAVPF 96 97\n"
           "c=IN IP4 192.0.2.50\n"
           "a=recvonly\n"
           "a=extmap:1 urn:ietf:params:rtp-hdrext:sdes:mid\n"
           "a=extmap:2 http://www.webrtc.org/experiments/rtp-hdrext/abs-send-time\n"
           "a=mid:" +
           mid +
           "\n"
           "a=rtcp:9 IN IP4 0.0.0.0\n"
           "a=rtcp-mux\n"
           "a=rtcp-fb:96 nack\n"
           "a=rtcp-fb:96 nack pli\n"
           "a=rtcp-fb:96 goog-remb\n"
           "a=rtpmap:96 H264/90000\n"
           "a=fmtp:96 level-asymmetry-allowed=1;packetization-mode=1;profile-level-id=4d001f\n"
           "a=rtpmap:97 rtx/90000\n"
           "a=fmtp:97 apt=96\n"
           "a=candidate:1 1 UDP 2130706431 192.0.2.50 40000 typ host\n"
           "a=candidate:2 1 TCP 1518280447 192.0.2.50 9 typ host tcptype passive\n"
           "a=end-of-candidates\n"
           "a=ice-ufrag:AbCd\n"
           "a=ice-pwd:0123456789abcdefghijkl\n" +
           std::string(fingerprint_line) + "\n" + "a=setup:active\n";
}

std::string audio_section(const std::string& mid) {
    return "m=audio 40000 UDP/TLS/RTP/SAVPF 111\n"
           "c=IN IP4 192.0.2.50\n"
           "a=recvonly\n"
           "a=extmap:1 urn:ietf:params:rtp-hdrext:sdes:mid\n"
           "a=mid:" +
           mid +
           "\n"
           "a=rtcp-mux\n"
           "a=rtpmap:111 opus/48000/2\n"
           "a=fmtp:111 minptime=10;useinbandfec=1\n"
           "a=candidate:1 1 UDP 2130706431 192.0.2.50 40000 typ host\n"
           "a=ice-ufrag:AbCd\n"
           "a=ice-pwd:0123456789abcdefghijkl\n" +
           std::string(fingerprint_line) + "\n" + "a=setup:active\n";
}

// An answer such as a receiving WebRTC peer gives to the test offer.
std::string good_answer(size_t layers, bool audio) {
    std::string bundle = "a=group:BUNDLE";
    std::string sections;
    for (size_t i = 0; i < layers; ++i) {
        bundle += " " + std::to_string(i);
        sections += video_section(std::to_string(i));
    }
    if (audio) {
        bundle += " " + std::to_string(layers);
        sections += audio_section(std::to_string(layers));
    }
    return "v=0\n"
           "o=- 3868003040 3868003040 IN IP4 0.0.0.0\n"
           "s=-\n"
           "t=0 0\n" +
           bundle + "\n" + "a=msid-semantic:WMS *\n" + sections;
}

// Replaces the first occurrence (count < 0: every occurrence) of a text.
std::string edit(std::string text, const std::string& from, const std::string& to, int count = 1) {
    size_t at = 0;
    while (count != 0 && (at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
        --count;
    }
    return text;
}

Result<AcceptedAnswer> read(const std::string& text, const OfferSettings& offer) {
    auto description = parse_sdp(text);
    if (!description) {
        return std::unexpected(Error{"parse: " + description.error().message});
    }
    return accept_answer(*description, offer);
}

TEST(Answer, AReceivingPeersAnswerIsAccepted) {
    const OfferSettings offer = sdp_fixture::test_offer(1, true);
    const auto answer = read(good_answer(1, true), offer);
    ASSERT_TRUE(answer.has_value()) << answer.error().message;
    EXPECT_EQ(answer->ice_ufrag, "AbCd");
    EXPECT_EQ(answer->ice_pwd, "0123456789abcdefghijkl");
    EXPECT_FALSE(answer->ice_lite);
    EXPECT_EQ(answer->role, DtlsRole::server);
    ASSERT_EQ(answer->fingerprints.size(), 1u);
    EXPECT_EQ(answer->fingerprints[0].algorithm, "sha-256");
    EXPECT_EQ(answer->fingerprints[0].digest.size(), 32u);
    EXPECT_EQ(answer->fingerprints[0].digest[0], 0x6B);
    EXPECT_EQ(answer->fingerprints[0].digest[31], 0x08);
    ASSERT_EQ(answer->candidates.size(), 1u);  // the TCP candidate is set aside
    EXPECT_EQ(answer->candidates[0].address, SocketAddress::ipv4({192, 0, 2, 50}, 40000));
    EXPECT_EQ(answer->candidates[0].priority, 2130706431u);
    EXPECT_EQ(answer->candidates[0].type, "host");
    EXPECT_FALSE(answer->transport_wide_cc);
    ASSERT_EQ(answer->sections.size(), 2u);
    const AnsweredSection& video = answer->sections[0];
    EXPECT_EQ(video.kind, MediaKind::video);
    EXPECT_EQ(video.mid, "0");
    EXPECT_TRUE(video.accepted);
    EXPECT_EQ(video.payload_types, (std::vector<uint8_t>{96, 97}));
    EXPECT_EQ(video.codec_payload_type, 96);
    EXPECT_EQ(video.rtx_payload_type, 97);
    EXPECT_EQ(video.feedback, (std::vector<std::string>{"nack", "nack pli", "goog-remb"}));
    EXPECT_TRUE(video.has_feedback("nack pli"));
    EXPECT_FALSE(video.has_feedback("transport-cc"));
    EXPECT_EQ(video.extensions.size(), 2u);
    const AnsweredSection& audio = answer->sections[1];
    EXPECT_EQ(audio.kind, MediaKind::audio);
    EXPECT_TRUE(audio.accepted);
    EXPECT_EQ(audio.codec_payload_type, 111);
    EXPECT_EQ(audio.rtx_payload_type, std::nullopt);
}

TEST(Answer, GoodVariantsAreAccepted) {
    struct Case {
        std::string name;
        size_t layers;
        bool audio;
        std::string text;
    };
    const std::string three = good_answer(3, false);
    const std::vector<Case> cases = {
        {"CRLF line ends", 1, true, edit(good_answer(1, true), "\n", "\r\n", -1)},
        {"codec names in other case", 1, false,
         edit(edit(good_answer(1, false), "H264/90000", "h264/90000"), "rtx/", "RTX/")},
        {"a level of the answer's own", 1, false, edit(good_answer(1, false), "4d001f", "4D0033")},
        {"a retransmission format left out", 1, false,
         edit(edit(edit(good_answer(1, false), " 96 97\n", " 96\n"), "a=rtpmap:97 rtx/90000\n", ""),
              "a=fmtp:97 apt=96\n", "")},
        {"transport-wide feedback", 1, false,
         edit(good_answer(1, false), "a=mid:0\n",
              "a=mid:0\na=extmap:3 "
              "http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc-extensions-01\n")},
        {"the transport in the session part", 1, false,
         edit(edit(edit(edit(edit(good_answer(1, false), "a=ice-ufrag:AbCd\n", ""),
                             "a=ice-pwd:0123456789abcdefghijkl\n", ""),
                        std::string(fingerprint_line) + "\n", ""),
                   "a=setup:active\n", ""),
              "a=msid-semantic:WMS *\n",
              "a=ice-lite\na=ice-ufrag:AbCd\na=ice-pwd:0123456789abcdefghijkl\n" +
                  std::string(fingerprint_line) + "\na=setup:passive\n")},
        {"a rejected extra layer", 3, false,
         edit(edit(three,
                   "m=video 40000 UDP/TLS/RTP/SAVPF 96 97\nc=IN IP4 192.0.2.50\na=recvonly\n"
                   "a=extmap:1 urn:ietf:params:rtp-hdrext:sdes:mid\n"
                   "a=extmap:2 http://www.webrtc.org/experiments/rtp-hdrext/abs-send-time\n"
                   "a=mid:2\n",
                   "m=video 0 UDP/TLS/RTP/SAVPF 96 97\nc=IN IP4 192.0.2.50\na=recvonly\n"
                   "a=extmap:1 urn:ietf:params:rtp-hdrext:sdes:mid\n"
                   "a=extmap:2 http://www.webrtc.org/experiments/rtp-hdrext/abs-send-time\n"
                   "a=mid:2\n"),
              "BUNDLE 0 1 2", "BUNDLE 0 1")},
        {"an inactive extra layer", 3, false,
         three.substr(0, three.find("a=mid:1\n")) +
             edit(three.substr(three.find("a=mid:1\n")), "a=recvonly\n", "a=inactive\n")},
        {"an IPv6 candidate and a host name", 1, false,
         edit(good_answer(1, false), "a=end-of-candidates\n",
              "a=candidate:3 1 udp 2130706175 2001:db8::50 40002 typ host generation 0\n"
              "a=candidate:4 1 udp 2130706175 peer.local 40003 typ host\n"
              "a=end-of-candidates\n")},
        {"unknown attributes", 1, false,
         edit(good_answer(1, false), "a=rtcp-mux\n",
              "a=rtcp-mux\na=x-google-flag:conference\na=ice-options:trickle\n")},
    };
    for (const Case& c : cases) {
        const auto answer = read(c.text, sdp_fixture::test_offer(c.layers, c.audio));
        ASSERT_TRUE(answer.has_value()) << c.name << ": " << answer.error().message;
        if (c.name == "a retransmission format left out") {
            EXPECT_EQ(answer->sections[0].rtx_payload_type, std::nullopt);
        } else if (c.name == "transport-wide feedback") {
            EXPECT_TRUE(answer->transport_wide_cc);
        } else if (c.name == "the transport in the session part") {
            EXPECT_TRUE(answer->ice_lite);
            EXPECT_EQ(answer->role, DtlsRole::client);
            EXPECT_EQ(answer->ice_ufrag, "AbCd");
        } else if (c.name == "a rejected extra layer" || c.name == "an inactive extra layer") {
            ASSERT_EQ(answer->sections.size(), 3u) << c.name;
            EXPECT_TRUE(answer->sections[1].accepted) << c.name;
            EXPECT_FALSE(answer->sections[2].accepted) << c.name;
        } else if (c.name == "an IPv6 candidate and a host name") {
            ASSERT_EQ(answer->candidates.size(), 2u);
            EXPECT_EQ(answer->candidates[1].address.family, SocketAddress::Family::ipv6);
            EXPECT_EQ(answer->candidates[1].address.port, 40002);
        }
    }
}

TEST(Answer, FaultsAreRefusedWithTheirText) {
    struct Case {
        std::string name;
        std::string text;
        std::string error;
    };
    const std::string answer = good_answer(1, true);
    const std::string audio_at = "m=audio";
    const std::string video_only = answer.substr(0, answer.find(audio_at));
    const std::vector<Case> cases = {
        {"a section missing", edit(video_only, "BUNDLE 0 1", "BUNDLE 0"),
         "the offer has 2 media sections, the answer 1"},
        {"kinds swapped", edit(answer, "m=video", "m=audio"),
         "section 0 (video0): the answer has audio where the offer has video"},
        {"another transport", edit(answer, "40000 UDP/TLS/RTP/SAVPF 111", "40000 RTP/AVP 111"),
         "section 1 (audio): the answer's transport is RTP/AVP, not UDP/TLS/RTP/SAVPF"},
        {"another mid", edit(answer, "a=mid:0", "a=mid:7"),
         "section 0 (video0): the answer's mid is \"7\", the offer's \"0\""},
        {"no mid", edit(answer, "a=mid:1\n", ""),
         "section 1 (audio): the answer must give the section one mid"},
        {"sending back", edit(answer, "a=recvonly", "a=sendrecv"),
         "section 0 (video0): the answer's direction is sendrecv; a send-only offer is answered "
         "recvonly"},
        {"no direction", edit(answer, "a=recvonly\n", ""),
         "section 0 (video0): the answer's direction is sendrecv; a send-only offer is answered "
         "recvonly"},
        {"two directions", edit(answer, "a=recvonly\n", "a=recvonly\na=inactive\n"),
         "section 0 (video0): the answer gives the section more than one direction"},
        {"no rtcp-mux", edit(answer, "a=rtcp-mux\n", "", 2),
         "section 0 (video0): the answer doesn't multiplex RTCP with RTP (no rtcp-mux)"},
        {"a format not offered", edit(answer, "SAVPF 96 97", "SAVPF 96 98"),
         "section 0 (video0): the answer has format 98, which the offer doesn't"},
        {"a format twice", edit(answer, "SAVPF 96 97", "SAVPF 96 96"),
         "section 0 (video0): the answer lists format 96 twice"},
        {"another codec on H.264's format",
         edit(answer, "a=rtpmap:96 H264/90000", "a=rtpmap:96 VP8/90000"),
         "section 0 (video0): the answer's format 96 is VP8/90000, the offer's H264/90000"},
        {"Opus at another rate", edit(answer, "opus/48000/2", "opus/16000/1"),
         "section 1 (audio): the answer's format 111 is opus/16000/1, the offer's opus/48000/2"},
        {"a format without rtpmap", edit(answer, "a=rtpmap:111 opus/48000/2\n", ""),
         "section 1 (audio): the answer doesn't map format 111 (no rtpmap)"},
        {"no H.264, retransmission alone",
         edit(edit(edit(answer, "SAVPF 96 97", "SAVPF 97"), "a=rtpmap:96 H264/90000\n", ""),
              "a=fmtp:96 level-asymmetry-allowed=1;packetization-mode=1;profile-level-id=4d001f\n",
              ""),
         "section 0 (video0): the answer accepts retransmission without H.264"},
        {"the Baseline profile", edit(answer, "profile-level-id=4d001f", "profile-level-id=42e01f"),
         "section 0 (video0): the answer's H.264 profile-level-id is 42e01f, not the Main profile "
         "the offer has (4d0028)"},
        {"no profile", edit(answer, ";profile-level-id=4d001f", ""),
         "section 0 (video0): the answer's H.264 profile-level-id is absent (Baseline), not the "
         "Main profile the offer has (4d0028)"},
        {"a bad profile", edit(answer, "profile-level-id=4d001f", "profile-level-id=4d00"),
         "section 0 (video0): the answer's H.264 profile-level-id \"4d00\" isn't 6 hex digits"},
        {"single NAL units only", edit(answer, "packetization-mode=1", "packetization-mode=0"),
         "section 0 (video0): the answer's H.264 packetization-mode is 0, the offer's 1"},
        {"retransmission of another format", edit(answer, "apt=96", "apt=100"),
         "section 0 (video0): the answer's retransmission format 97 doesn't name H.264's format "
         "96 (apt)"},
        {"no fingerprint", edit(answer, std::string(fingerprint_line) + "\n", "", 1),
         "section 0 (video0): the answer has no DTLS fingerprint"},
        {"a short fingerprint", edit(answer, ":19:08\n", ":19\n", 1),
         "section 0 (video0): the sha-256 fingerprint must have 32 bytes written \"XX:XX:...\""},
        {"an unknown hash", edit(answer, "fingerprint:sha-256", "fingerprint:md5", 1),
         "section 0 (video0): the fingerprint's hash function \"md5\" isn't one of sha-1, sha-224, "
         "sha-256, sha-384 or sha-512"},
        {"fingerprints that differ", edit(answer, ":19:08\n", ":19:09\n", 1),
         "section 1 (audio): the answer's DTLS fingerprints differ between bundled sections"},
        {"no ufrag", edit(answer, "a=ice-ufrag:AbCd\n", "", 1),
         "section 0 (video0): the answer needs one ICE ufrag of 4 to 256 ICE characters"},
        {"a short password", edit(answer, "a=ice-pwd:0123456789abcdefghijkl", "a=ice-pwd:short", 1),
         "section 0 (video0): the answer needs one ICE password of 22 to 256 ICE characters"},
        {"credentials that differ", edit(answer, "a=ice-ufrag:AbCd\n", "a=ice-ufrag:WxYz\n", 1),
         "section 1 (audio): the answer's ICE credentials differ between bundled sections"},
        {"no DTLS role", edit(answer, "a=setup:active\n", "", 1),
         "section 0 (video0): the answer's DTLS role (setup) must be active or passive, not "
         "absent"},
        {"actpass", edit(answer, "a=setup:active\n", "a=setup:actpass\n", 1),
         "section 0 (video0): the answer's DTLS role (setup) must be active or passive, not "
         "actpass"},
        {"roles that differ", edit(answer, "a=setup:active\n", "a=setup:passive\n", 1),
         "section 1 (audio): the answer's DTLS roles differ between bundled sections"},
        {"no bundle", edit(answer, "a=group:BUNDLE 0 1\n", ""),
         "the answer doesn't bundle its sections (no group:BUNDLE)"},
        {"a section left out of the bundle", edit(answer, "BUNDLE 0 1", "BUNDLE 0"),
         "the answer doesn't bundle section 1 with the others"},
        {"a bundle of unknown mids", edit(answer, "BUNDLE 0 1", "BUNDLE 0 1 x"),
         "the answer's bundle group names \"x\", which isn't a section of the offer"},
        {"an extension not offered",
         edit(answer, "a=extmap:1 urn:ietf:params:rtp-hdrext:sdes:mid\n",
              "a=extmap:1 urn:ietf:params:rtp-hdrext:sdes:mid\n"
              "a=extmap:5 urn:ietf:params:rtp-hdrext:ssrc-audio-level\n",
              1),
         "section 0 (video0): the answer has the header extension "
         "urn:ietf:params:rtp-hdrext:ssrc-audio-level, which the offer doesn't"},
        {"an extension under another id", edit(answer, "a=extmap:1 urn", "a=extmap:4 urn", 1),
         "section 0 (video0): the answer gives the header extension "
         "urn:ietf:params:rtp-hdrext:sdes:mid id 4, the offer 1"},
        {"an extension id out of range", edit(answer, "a=extmap:1 urn", "a=extmap:15 urn", 1),
         "section 0 (video0): the extmap \"15 urn:ietf:params:rtp-hdrext:sdes:mid\" isn't "
         "\"<1-14> <uri>\""},
        {"feedback for a format not listed",
         edit(answer, "a=rtcp-fb:96 nack\n", "a=rtcp-fb:100 nack\n"),
         "section 0 (video0): the answer has feedback for format 100, which it doesn't list"},
        {"a bad candidate",
         edit(answer, "a=candidate:1 1 UDP 2130706431 192.0.2.50 40000 typ host",
              "a=candidate:1 1 UDP 2130706431 192.0.2.50 port typ host", 1),
         "section 0 (video0): the candidate \"1 1 UDP 2130706431 192.0.2.50 port typ host\" has a "
         "bad port"},
        {"no UDP candidate",
         edit(answer, "a=candidate:1 1 UDP 2130706431 192.0.2.50 40000 typ host\n", "", 2),
         "the answer has no UDP candidate at an IP address"},
        {"every section rejected",
         edit(edit(answer, "m=video 40000", "m=video 0"), "m=audio 40000", "m=audio 0"),
         "the answer rejects every section"},
        {"a bad ssrc line", edit(answer, "a=rtcp-mux\n", "a=rtcp-mux\na=ssrc:x cname:y\n", 1),
         "section 0 (video0): the ssrc line \"x cname:y\" isn't \"<ssrc> <attribute>\""},
    };
    const OfferSettings offer = sdp_fixture::test_offer(1, true);
    for (const Case& c : cases) {
        const auto result = read(c.text, offer);
        ASSERT_FALSE(result.has_value()) << c.name;
        EXPECT_EQ(result.error().message, c.error) << c.name;
    }
}

TEST(Answer, ARejectedBaseLayerIsReportedNotRefused) {
    // A server with no H.264 rejects the section: the section is reported, not refused here.
    const std::string answer = edit(good_answer(1, true), "m=video 40000 UDP/TLS/RTP/SAVPF 96 97",
                                    "m=video 0 UDP/TLS/RTP/SAVPF 96 97");
    const auto accepted = read(answer, sdp_fixture::test_offer(1, true));
    ASSERT_TRUE(accepted.has_value()) << accepted.error().message;
    EXPECT_FALSE(accepted->sections[0].accepted);
    EXPECT_TRUE(accepted->sections[1].accepted);
    // Rejected with a placeholder format of its own.
    const auto placeholder =
        read(edit(answer, "m=video 0 UDP/TLS/RTP/SAVPF 96 97", "m=video 0 UDP/TLS/RTP/SAVPF 0"),
             sdp_fixture::test_offer(1, true));
    ASSERT_TRUE(placeholder.has_value()) << placeholder.error().message;
    EXPECT_FALSE(placeholder->sections[0].accepted);
    EXPECT_TRUE(placeholder->sections[0].payload_types.empty());
}

}  // namespace
}  // namespace answer_test
}  // namespace tandra::webrtc
