#include <gtest/gtest.h>

#include <string>

#include "webrtc/sdp/offer.h"
#include "webrtc/sdp/session_description.h"
#include "webrtc/sdp/tests/offer_fixture.h"

namespace tandra::webrtc {
namespace offer_test {
namespace {

// Lines are written with CRLF; the expected texts below are kept with LF for reading.
std::string with_crlf(std::string text) {
    std::string result;
    for (const char c : text) {
        if (c == '\n') {
            result += '\r';
        }
        result += c;
    }
    return result;
}

const char* const one_layer_with_audio = R"sdp(v=0
o=- 4611731400430051336 2 IN IP4 127.0.0.1
s=-
t=0 0
a=group:BUNDLE 0 1
a=msid-semantic: WMS tandra
m=video 50000 UDP/TLS/RTP/SAVPF 96 97
c=IN IP4 192.0.2.7
a=rtcp:50000 IN IP4 192.0.2.7
a=ice-ufrag:evtj
a=ice-pwd:VOkJxbRl1RmTxUk/WvJxBt
a=fingerprint:sha-256 01:08:0F:16:1D:24:2B:32:39:40:47:4E:55:5C:63:6A:71:78:7F:86:8D:94:9B:A2:A9:B0:B7:BE:C5:CC:D3:DA
a=setup:actpass
a=mid:0
a=extmap:1 urn:ietf:params:rtp-hdrext:sdes:mid
a=extmap:2 http://www.webrtc.org/experiments/rtp-hdrext/abs-send-time
a=extmap:3 http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc-extensions-01
a=sendonly
a=msid:tandra video0
a=rtcp-mux
a=rtcp-rsize
a=rtpmap:96 H264/90000
a=rtcp-fb:96 transport-cc
a=rtcp-fb:96 ccm fir
a=rtcp-fb:96 nack
a=rtcp-fb:96 nack pli
a=rtcp-fb:96 goog-remb
a=fmtp:96 packetization-mode=1;level-asymmetry-allowed=1;profile-level-id=4d0028
a=rtpmap:97 rtx/90000
a=fmtp:97 apt=96
a=ssrc-group:FID 1000 1001
a=ssrc:1000 cname:tandra-publisher
a=ssrc:1000 msid:tandra video0
a=ssrc:1001 cname:tandra-publisher
a=ssrc:1001 msid:tandra video0
a=candidate:3250923450 1 udp 2130706431 192.0.2.7 50000 typ host
a=end-of-candidates
m=audio 50000 UDP/TLS/RTP/SAVPF 111
c=IN IP4 192.0.2.7
a=rtcp:50000 IN IP4 192.0.2.7
a=ice-ufrag:evtj
a=ice-pwd:VOkJxbRl1RmTxUk/WvJxBt
a=fingerprint:sha-256 01:08:0F:16:1D:24:2B:32:39:40:47:4E:55:5C:63:6A:71:78:7F:86:8D:94:9B:A2:A9:B0:B7:BE:C5:CC:D3:DA
a=setup:actpass
a=mid:1
a=extmap:1 urn:ietf:params:rtp-hdrext:sdes:mid
a=extmap:2 http://www.webrtc.org/experiments/rtp-hdrext/abs-send-time
a=extmap:3 http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc-extensions-01
a=sendonly
a=msid:tandra audio
a=rtcp-mux
a=rtpmap:111 opus/48000/2
a=rtcp-fb:111 transport-cc
a=fmtp:111 minptime=10;stereo=1;sprop-stereo=1;useinbandfec=1
a=ssrc:2000 cname:tandra-publisher
a=ssrc:2000 msid:tandra audio
a=candidate:3250923450 1 udp 2130706431 192.0.2.7 50000 typ host
a=end-of-candidates
)sdp";

const char* const three_layers = R"sdp(v=0
o=- 4611731400430051336 2 IN IP4 127.0.0.1
s=-
t=0 0
a=group:BUNDLE 0 1 2
a=msid-semantic: WMS tandra
m=video 50000 UDP/TLS/RTP/SAVPF 96 97
c=IN IP4 192.0.2.7
a=rtcp:50000 IN IP4 192.0.2.7
a=ice-ufrag:evtj
a=ice-pwd:VOkJxbRl1RmTxUk/WvJxBt
a=fingerprint:sha-256 01:08:0F:16:1D:24:2B:32:39:40:47:4E:55:5C:63:6A:71:78:7F:86:8D:94:9B:A2:A9:B0:B7:BE:C5:CC:D3:DA
a=setup:actpass
a=mid:0
a=extmap:1 urn:ietf:params:rtp-hdrext:sdes:mid
a=extmap:2 http://www.webrtc.org/experiments/rtp-hdrext/abs-send-time
a=extmap:3 http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc-extensions-01
a=sendonly
a=msid:tandra video0
a=rtcp-mux
a=rtcp-rsize
a=rtpmap:96 H264/90000
a=rtcp-fb:96 transport-cc
a=rtcp-fb:96 ccm fir
a=rtcp-fb:96 nack
a=rtcp-fb:96 nack pli
a=rtcp-fb:96 goog-remb
a=fmtp:96 packetization-mode=1;level-asymmetry-allowed=1;profile-level-id=4d0028
a=rtpmap:97 rtx/90000
a=fmtp:97 apt=96
a=ssrc-group:FID 1000 1001
a=ssrc:1000 cname:tandra-publisher
a=ssrc:1000 msid:tandra video0
a=ssrc:1001 cname:tandra-publisher
a=ssrc:1001 msid:tandra video0
a=candidate:3250923450 1 udp 2130706431 192.0.2.7 50000 typ host
a=end-of-candidates
m=video 50000 UDP/TLS/RTP/SAVPF 96 97
c=IN IP4 192.0.2.7
a=rtcp:50000 IN IP4 192.0.2.7
a=ice-ufrag:evtj
a=ice-pwd:VOkJxbRl1RmTxUk/WvJxBt
a=fingerprint:sha-256 01:08:0F:16:1D:24:2B:32:39:40:47:4E:55:5C:63:6A:71:78:7F:86:8D:94:9B:A2:A9:B0:B7:BE:C5:CC:D3:DA
a=setup:actpass
a=mid:1
a=extmap:1 urn:ietf:params:rtp-hdrext:sdes:mid
a=extmap:2 http://www.webrtc.org/experiments/rtp-hdrext/abs-send-time
a=extmap:3 http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc-extensions-01
a=sendonly
a=msid:tandra video1
a=rtcp-mux
a=rtcp-rsize
a=rtpmap:96 H264/90000
a=rtcp-fb:96 transport-cc
a=rtcp-fb:96 ccm fir
a=rtcp-fb:96 nack
a=rtcp-fb:96 nack pli
a=rtcp-fb:96 goog-remb
a=fmtp:96 packetization-mode=1;level-asymmetry-allowed=1;profile-level-id=4d0028
a=rtpmap:97 rtx/90000
a=fmtp:97 apt=96
a=ssrc-group:FID 1010 1011
a=ssrc:1010 cname:tandra-publisher
a=ssrc:1010 msid:tandra video1
a=ssrc:1011 cname:tandra-publisher
a=ssrc:1011 msid:tandra video1
a=candidate:3250923450 1 udp 2130706431 192.0.2.7 50000 typ host
a=end-of-candidates
m=video 50000 UDP/TLS/RTP/SAVPF 96 97
c=IN IP4 192.0.2.7
a=rtcp:50000 IN IP4 192.0.2.7
a=ice-ufrag:evtj
a=ice-pwd:VOkJxbRl1RmTxUk/WvJxBt
a=fingerprint:sha-256 01:08:0F:16:1D:24:2B:32:39:40:47:4E:55:5C:63:6A:71:78:7F:86:8D:94:9B:A2:A9:B0:B7:BE:C5:CC:D3:DA
a=setup:actpass
a=mid:2
a=extmap:1 urn:ietf:params:rtp-hdrext:sdes:mid
a=extmap:2 http://www.webrtc.org/experiments/rtp-hdrext/abs-send-time
a=extmap:3 http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc-extensions-01
a=sendonly
a=msid:tandra video2
a=rtcp-mux
a=rtcp-rsize
a=rtpmap:96 H264/90000
a=rtcp-fb:96 transport-cc
a=rtcp-fb:96 ccm fir
a=rtcp-fb:96 nack
a=rtcp-fb:96 nack pli
a=rtcp-fb:96 goog-remb
a=fmtp:96 packetization-mode=1;level-asymmetry-allowed=1;profile-level-id=4d0028
a=rtpmap:97 rtx/90000
a=fmtp:97 apt=96
a=ssrc-group:FID 1020 1021
a=ssrc:1020 cname:tandra-publisher
a=ssrc:1020 msid:tandra video2
a=ssrc:1021 cname:tandra-publisher
a=ssrc:1021 msid:tandra video2
a=candidate:3250923450 1 udp 2130706431 192.0.2.7 50000 typ host
a=end-of-candidates
)sdp";

TEST(Offer, OneLayerWithAudio) {
    const OfferSettings offer = sdp_fixture::test_offer(1, true);
    EXPECT_EQ(write_offer(offer), with_crlf(one_layer_with_audio));
}

TEST(Offer, ThreeLayers) {
    const OfferSettings offer = sdp_fixture::test_offer(3, false);
    EXPECT_EQ(write_offer(offer), with_crlf(three_layers));
}

TEST(Offer, VideoSectionsTakeTheLayerIndexInOrder) {
    OfferSettings offer;
    EXPECT_EQ(add_video_sections(offer, {{1, 2}, {3, 4}, {5, 6}}),
              (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_EQ(add_audio_section(offer, 7), "3");
    ASSERT_EQ(offer.sections.size(), 4u);
    EXPECT_EQ(offer.sections[0].track_id, "video0");
    EXPECT_EQ(offer.sections[2].track_id, "video2");
    EXPECT_EQ(offer.sections[2].ssrc, 5u);
    EXPECT_EQ(offer.sections[2].rtx_ssrc, 6u);
    EXPECT_EQ(offer.sections[3].track_id, "audio");
    EXPECT_EQ(offer.sections[3].kind, MediaKind::audio);
}

TEST(Offer, ProfileLevelIdIsMainWithTheLevelByte) {
    EXPECT_EQ(h264_profile_level_id(31), "4d001f");
    EXPECT_EQ(h264_profile_level_id(40), "4d0028");
    EXPECT_EQ(h264_profile_level_id(52), "4d0034");
}

TEST(Offer, WithoutACandidateTheDiscardAddressIsNamed) {
    OfferSettings offer = sdp_fixture::test_offer(1, false);
    offer.candidates.clear();
    const std::string text = write_offer(offer);
    EXPECT_NE(text.find("m=video 9 UDP/TLS/RTP/SAVPF 96 97\r\nc=IN IP4 0.0.0.0\r\n"
                        "a=rtcp:9 IN IP4 0.0.0.0\r\n"),
              std::string::npos);
    EXPECT_EQ(text.find("candidate"), std::string::npos);
}

TEST(Offer, ItsOwnReaderReadsIt) {
    const auto description = parse_sdp(write_offer(sdp_fixture::test_offer(3, true)));
    ASSERT_TRUE(description.has_value()) << description.error().message;
    ASSERT_EQ(description->media.size(), 4u);
    EXPECT_EQ(description->media[3].media, "audio");
    EXPECT_EQ(description->media[1].values("msid"),
              (std::vector<std::string_view>{"tandra video1"}));
}

}  // namespace
}  // namespace offer_test
}  // namespace tandra::webrtc
