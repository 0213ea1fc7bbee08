// A whole encode published over Quillet: the engine with its real body and the software encoder
// program, the Quillet sink and the Quillet link on the real library, to the library's test relay
// on 127.0.0.1, directly and through a proxy that drops and delays datagrams. The relay subscribes
// to the catalog and then to the tracks it names, and receives every group whole: each video
// group starts with an IDR picture, no frame is missing between the first group and the last,
// and the catalog describes the tracks as they arrived.

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>

extern "C" {
#include <libavcodec/codec_par.h>
}

#include "output/encode_body/encode_thread_body.h"
#include "output/engine/encode_access.h"
#include "output/engine/encode_engine.h"
#include "output/engine/requests/encode_requests.h"
#include "output/h264/avc_config.h"
#include "output/h264/nal_units.h"
#include "output/h264/parameter_sets.h"
#include "output/sink/start/publish_start.h"
#include "output/sink/start/sink_start.h"
#include "quillet/coding/varint.h"
#include "quillet/lib/link_publisher.h"
#include "quillet/transport/ngtcp2/testing/test_relay.h"
#include "quillet/transport/testing/udp_proxy.h"
#include "tests/relay_groups.h"
#include "tests/test_program.h"

namespace tandra::quillet {
namespace relay_publish_test {
namespace {

using namespace std::chrono_literals;
using output::body_test::long_bound;
using ::quillet::transport::ngtcp2::testing::TestRelay;
using relay_test::groups_of;
using relay_test::ReceivedGroup;
namespace fs = std::filesystem;
namespace h264 = output::h264;
constexpr uint32_t fps = output::body_test::test_fps;

constexpr uint64_t catalog_alias = 0;
constexpr uint64_t video_alias = 5;
constexpr uint64_t audio_alias = 6;

std::string varint(uint64_t value) {
    uint8_t out[9];
    const size_t n = ::quillet::coding::EncodeVarInt(value, out, sizeof out);
    return std::string(reinterpret_cast<const char*>(out), n);
}

// A control message: its type, a 16-bit length and the body.
std::string framed(uint64_t type, const std::string& body) {
    return varint(type) + std::string(1, static_cast<char>(body.size() >> 8)) +
           std::string(1, static_cast<char>(body.size() & 0xff)) + body;
}

std::string subscribe(uint64_t request, const std::string& name) {
    return framed(3,
                  varint(request) + varint(0) + varint(0) + varint(name.size()) + name + varint(0));
}

// A test authority and the relay's certificate for 127.0.0.1, made with openssl.
class TestCertificates {
  public:
    TestCertificates() {
        dir_ = fs::temp_directory_path() / ("tandra-quillet-relay-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        const std::string d = dir_.string();
        std::ofstream(d + "/leaf.ext") << "subjectAltName=IP:127.0.0.1\n"
                                          "extendedKeyUsage=serverAuth\n";
        const std::string script =
            "cd " + d +
            " && "
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
            "-keyout ca.key -out ca.pem -days 2 -subj /CN=tandra-test-ca >/dev/null 2>&1 && "
            "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "
            "relay.key -out relay.csr -subj /CN=127.0.0.1 >/dev/null 2>&1 && "
            "openssl x509 -req -in relay.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out "
            "relay.pem -days 2 -extfile leaf.ext >/dev/null 2>&1";
        ok_ = std::system(script.c_str()) == 0;
    }
    ~TestCertificates() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;
    bool ok() const { return ok_; }
    std::string file(const char* name) const { return (dir_ / name).string(); }

  private:
    fs::path dir_;
    bool ok_ = false;
};

// The Opus stream's identification header from the encoder, or a stereo one of 48 kHz.
std::vector<uint8_t> opus_head(const output::SinkOpening& opening) {
    for (size_t i = 0; i < opening.streams.size() && i < opening.taken.size(); ++i) {
        const auto& parameters = opening.streams[i].parameters;
        if (opening.taken[i] && opening.streams[i].kind == output::StreamKind::OpusTrack &&
            parameters && parameters->extradata && parameters->extradata_size >= 19) {
            return {parameters->extradata, parameters->extradata + parameters->extradata_size};
        }
    }
    return {'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 2, 0x38, 0x01, 0x80, 0xbb, 0, 0, 0, 0, 0};
}

// The studio's Quillet publication of the output, over a link to `url`.
output::PublisherFactory link_publishers(std::string url) {
    output::PublisherFactory publishers;
    publishers.quillet = [url](const output::SinkOpening& opening)
        -> std::expected<output::QuilletPlan, output::OutputError> {
        const output::PublishLayout layout = output::publish_layout(opening);
        QuilletLinkSettings settings;
        settings.url = url;
        settings.label = "test relay";
        settings.agent = "tandra-test";
        for (const std::vector<uint8_t>& parameters : layout.video_parameters) {
            settings.video_tracks.push_back({"Main", parameters});
        }
        for (const output::PublishTrack& track : layout.tracks) {
            if (track.kind == output::PublishTrackKind::Audio) {
                AudioTrackSpec mic{"mic", opus_head(opening), {}};
                mic.details.display_name = "Mic";
                settings.audio_tracks.push_back(std::move(mic));
            }
        }
        settings.network_choice = output::stream::NetworkChoice{};  // the system's route
        settings.cards = [] { return output::stream::NetworkCards{}; };
        output::QuilletPlan plan;
        plan.start = [settings] { return std::make_unique<LinkPublisher>(settings); };
        return plan;
    };
    return publishers;
}

// The program's pictures and sound in time order, until `done` says so or `pictures` are in.
template <typename Done>
uint64_t feed(output::EncodeShared& shared, uint64_t pictures, Done done) {
    std::optional<Sender<output::EncodePicture>> picture_sender =
        shared.engine.strict()->picture_sender;
    std::optional<Sender<output::SoundBlock>> sound_sender = *shared.audio->strict();
    if (!picture_sender) {
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    uint64_t block = 0;
    uint64_t sent = 0;
    for (uint64_t i = 0; i < pictures && !done(); ++i) {
        const auto at = start + std::chrono::nanoseconds(1'000'000'000 * i / fps);
        std::this_thread::sleep_until(at);
        while (sound_sender && block * 10'000'000 < 1'000'000'000 * (i + 1) / fps) {
            output::SoundBlock sound{0, block, output::body_test::tone(block),
                                     start + block * 10ms};
            if (!sound_sender->send_timeout(std::move(sound), long_bound)) {
                return sent;
            }
            ++block;
        }
        output::EncodePicture picture{{}, at, output::body_test::pattern(i), i, false};
        if (!picture_sender->send_timeout(std::move(picture), long_bound)) {
            return sent;
        }
        ++sent;
    }
    return sent;
}

size_t finished_groups(const TestRelay::Seen& seen, uint64_t alias) {
    size_t n = 0;
    for (const auto& [number, group] : groups_of(seen.uni, seen.uni_fin, alias)) {
        n += group.fin && group.whole ? 1 : 0;
    }
    return n;
}

// The newest whole catalog the relay received.
std::string newest_catalog(const TestRelay::Seen& seen) {
    std::string catalog;
    for (const auto& [number, group] : groups_of(seen.uni, seen.uni_fin, catalog_alias, false)) {
        if (group.whole && !group.objects.empty()) {
            catalog = group.objects.back().bytes;
        }
    }
    return catalog;
}

// The names the catalog gives its tracks ("track":"NAME"), in order.
std::vector<std::string> catalog_tracks(const std::string& catalog) {
    std::vector<std::string> names;
    const std::string key = "\"track\":\"";
    for (size_t at = catalog.find(key); at != std::string::npos; at = catalog.find(key, at)) {
        at += key.size();
        const size_t end = catalog.find('"', at);
        if (end == std::string::npos) {
            break;
        }
        names.push_back(catalog.substr(at, end - at));
        at = end;
    }
    return names;
}

std::string hex(std::span<const uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const uint8_t b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

std::span<const uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

bool starts_with_idr(const std::string& frame) {
    for (const h264::Unit unit : h264::length_prefixed_units(bytes_of(frame))) {
        if (h264::nal_type(unit) == h264::nal_idr) {
            return true;
        }
        if (h264::nal_type(unit) == 1) {
            return false;
        }
    }
    return false;
}

bool holds_idr(const std::string& frame) {
    for (const h264::Unit unit : h264::length_prefixed_units(bytes_of(frame))) {
        if (h264::nal_type(unit) == h264::nal_idr) {
            return true;
        }
    }
    return false;
}

// The relay's streams, for a failure's message: each one's number, size, first bytes and end.
std::string streams_text(const TestRelay::Seen& seen) {
    std::string text = "the relay's streams:";
    for (const auto& [id, bytes] : seen.uni) {
        const auto fin = seen.uni_fin.find(id);
        text += " " + std::to_string(id) + "(" + std::to_string(bytes.size()) + " bytes " +
                hex(bytes_of(bytes.substr(0, 8))) +
                (fin != seen.uni_fin.end() && fin->second ? " fin)" : ")");
    }
    return text;
}

void publish_to_relay(double drop, int delay_ms) {
    TestCertificates certs;
    ASSERT_TRUE(certs.ok()) << "openssl could not make the test certificates";
    TestRelay relay(certs.file("relay.pem"), certs.file("relay.key"), TestRelay::Script{});
    std::unique_ptr<::quillet::testing::UdpProxy> proxy;
    uint16_t port = relay.port();
    if (drop > 0 || delay_ms > 0) {
        proxy = std::make_unique<::quillet::testing::UdpProxy>(port, drop, delay_ms, 11);
        port = proxy->port();
    }
    ::setenv("TANDRA_TEST_HOOKS", "1", 1);
    ::setenv("QUILLET_TEST_TRUST_FILE", certs.file("ca.pem").c_str(), 1);
    ::setenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM, 1);

    const std::string url = "https://127.0.0.1:" + std::to_string(port) + "/live/test";
    auto handle = output::start_encode(output::body_test::small_software_encode(),
                                       output::studio_encode_parts(link_publishers(url)));
    ASSERT_TRUE(handle) << output::fmt_output_error(handle.error());
    auto id =
        output::add_output(*handle->shared, output::LayeredTarget{{output::TargetLayer{0, 64}}},
                           std::nullopt, 0, 0ns, std::nullopt);
    ASSERT_TRUE(id) << output::fmt_output_error(id.error());

    // The relay subscribes to the catalog once the session is up, and to the tracks once the
    // catalog names them both; then it takes groups until three video groups have ended.
    bool subscribed_catalog = false;
    bool subscribed_tracks = false;
    const uint64_t fed = feed(*handle->shared, fps * 30, [&] {
        const TestRelay::Seen seen = relay.seen();
        if (!seen.session) {
            return false;
        }
        if (!subscribed_catalog) {
            relay.SendControl(subscribe(catalog_alias, "catalog.json"));
            subscribed_catalog = true;
        }
        if (!subscribed_tracks) {
            const std::vector<std::string> names = catalog_tracks(newest_catalog(seen));
            if (names.size() == 2) {
                relay.SendControl(subscribe(video_alias, "video0") + subscribe(audio_alias, "mic"));
                subscribed_tracks = true;
            }
            return false;
        }
        return finished_groups(seen, video_alias) >= 3;
    });
    EXPECT_LT(fed, uint64_t{fps} * 30) << "the relay received too little in thirty seconds";
    EXPECT_EQ(output::stop_encode(*handle), output::StopOutcome::Joined);
    ::unsetenv("TANDRA_X264");
    ::unsetenv("QUILLET_TEST_TRUST_FILE");
    ::unsetenv("TANDRA_TEST_HOOKS");

    const TestRelay::Seen seen = relay.seen();
    ASSERT_TRUE(seen.session) << "the relay's WebTransport session never came up";
    const std::string catalog = newest_catalog(seen);
    SCOPED_TRACE(catalog);
    SCOPED_TRACE(streams_text(seen));
    EXPECT_EQ(catalog_tracks(catalog), (std::vector<std::string>{"video0", "mic"}));

    // Video: every finished group is whole, starts with an IDR picture and holds no other; the
    // groups run on without a gap, their times rising a frame at a time.
    const std::map<uint64_t, ReceivedGroup> video = groups_of(seen.uni, seen.uni_fin, video_alias);
    std::vector<const ReceivedGroup*> finished;
    for (const auto& [number, group] : video) {
        if (group.fin) {
            finished.push_back(&group);
        }
    }
    ASSERT_GE(finished.size(), 3u);
    std::optional<uint64_t> last_time;
    for (size_t g = 0; g < finished.size(); ++g) {
        const ReceivedGroup& group = *finished[g];
        SCOPED_TRACE("video group " + std::to_string(group.group));
        EXPECT_TRUE(group.whole);
        ASSERT_FALSE(group.objects.empty());
        EXPECT_TRUE(starts_with_idr(group.objects.front().bytes));
        for (size_t o = 1; o < group.objects.size(); ++o) {
            EXPECT_FALSE(holds_idr(group.objects[o].bytes)) << "object " << o;
        }
        if (g > 0) {
            EXPECT_EQ(group.group, finished[g - 1]->group + 1) << "a group went missing";
        }
        for (const relay_test::ReceivedObject& object : group.objects) {
            if (last_time) {
                EXPECT_GT(object.time_us, *last_time);
                EXPECT_LT(object.time_us - *last_time, 2 * 1'000'000u / fps)
                    << "a frame went missing";
            }
            last_time = object.time_us;
        }
    }

    // The catalog's video rendition describes the parameter sets the first group carries.
    std::optional<h264::ParameterSets> sets;
    for (const h264::Unit unit :
         h264::length_prefixed_units(bytes_of(finished.front()->objects.front().bytes))) {
        if (h264::nal_type(unit) == h264::nal_sps && !sets) {
            sets.emplace();
            sets->sps.assign(unit.begin(), unit.end());
        } else if (h264::nal_type(unit) == h264::nal_pps && sets) {
            sets->pps.assign(unit.begin(), unit.end());
        }
    }
    ASSERT_TRUE(sets && !sets->pps.empty()) << "the first keyframe carries no parameter sets";
    const auto config = h264::avc_decoder_config(sets->sps, sets->pps);
    ASSERT_TRUE(config);
    const std::string codec = "avc1." + hex(std::span(sets->sps).subspan(1, 3));
    EXPECT_NE(catalog.find("\"track\":\"video0\",\"codec\":\"" + codec + "\""), std::string::npos);
    EXPECT_NE(catalog.find("\"description\":\"" + hex(*config) + "\""), std::string::npos);
    EXPECT_NE(catalog.find("\"track\":\"mic\",\"codec\":\"opus\""), std::string::npos);

    // Sound: the audio groups hold every packet from the first to the last, each whole (the
    // encoder's very first packet may be shorter, by its priming).
    const std::map<uint64_t, ReceivedGroup> audio = groups_of(seen.uni, seen.uni_fin, audio_alias);
    ASSERT_FALSE(audio.empty());
    std::vector<uint64_t> times;
    for (const auto& [number, group] : audio) {
        if (group.fin) {
            EXPECT_TRUE(group.whole) << "audio group " << number;
        }
        for (const relay_test::ReceivedObject& object : group.objects) {
            times.push_back(object.time_us);
        }
    }
    ASSERT_GE(times.size(), 10u);
    for (size_t i = 2; i < times.size(); ++i) {
        EXPECT_EQ(times[i] - times[i - 1], times[2] - times[1]) << "audio packet " << i;
    }
    if (proxy) {
        EXPECT_GT(proxy->dropped(), 0u) << "the proxy dropped nothing: the lossy path went untried";
    }
}

TEST(QuilletRelayPublish, AnEncodeArrivesWholeAtTheRelay) {
    publish_to_relay(0, 0);
}

TEST(QuilletRelayPublish, AnEncodeArrivesWholeThroughALossyDelayingPath) {
    publish_to_relay(0.05, 20);
}

}  // namespace
}  // namespace relay_publish_test
}  // namespace tandra::quillet
