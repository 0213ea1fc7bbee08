// Going live to Orbisk over Quillet through the C interface, to a test ingest: the renderer
// draws a moving clip, the core's audio engine mixes its sound, and the destination publishes the
// program as a two-rung quality ladder to the Quillet test relay on 127.0.0.1, whose certificate
// the ingest's pin vouches for. The reply and the status show the ingest host alone; a stop ends
// the stream.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>
#include <thread>

#include "clock/renderer/renderer_handle.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "media/test_media/test_media.h"
#include "model/collection/collection_file.h"
#include "model/collection/collection_storage.h"
#include "model/records/layers/item_content.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/values/property_value.h"
#include "model/state/model_state.h"
#include "model/state/tests/model_fixtures.h"
#include "net/http_post/testing/stand_in_http_service.h"
#include "net/service_calls/pending_end_calls.h"
#include "net/service_calls/service_client.h"
#include "quillet/coding/varint.h"
#include "quillet/golive/start_quillet.h"
#include "quillet/transport/ngtcp2/testing/test_relay.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace c_quillet_road_test {
namespace {

using namespace std::chrono_literals;
using ::quillet::transport::ngtcp2::testing::TestRelay;
namespace fs = std::filesystem;

constexpr uint32_t canvas_width = 1280;
constexpr uint32_t canvas_height = 720;

json::Value answer_of(char* text) {
    const std::string taken = ffi_testing::take(text);
    auto value = json::parse_json_value(taken);
    EXPECT_TRUE(value) << taken;
    return value ? *value : json::Value(nullptr);
}

std::string text(const json::Value* value) {
    return value ? json::to_compact_text(*value) : "(missing)";
}

// Polls `done` until it holds; only a hang reaches the bound.
template <typename Done>
bool wait_for(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(20ms);
    }
    return done();
}

std::string varint(uint64_t value) {
    uint8_t out[9];
    const size_t n = ::quillet::coding::EncodeVarInt(value, out, sizeof out);
    return std::string(reinterpret_cast<const char*>(out), n);
}

// A Subscribe control message for the track `name`, under the request (and alias) number.
std::string subscribe(uint64_t request, const std::string& name) {
    const std::string body =
        varint(request) + varint(0) + varint(0) + varint(name.size()) + name + varint(0);
    return varint(3) + std::string(1, static_cast<char>(body.size() >> 8)) +
           std::string(1, static_cast<char>(body.size() & 0xff)) + body;
}

// The relay's certificate for 127.0.0.1 under a test authority, and the leaf's SHA-256 pin.
class RelayCertificate {
  public:
    RelayCertificate() {
        dir_ = fs::temp_directory_path() / ("tandra-quillet-road-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        const std::string d = dir_.string();
        std::ofstream(d + "/leaf.ext") << "subjectAltName=IP:127.0.0.1\n"
                                          "extendedKeyUsage=serverAuth\n";
        const std::string script =
            "cd " + d +
            " && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
            "-keyout ca.key -out ca.pem -days 2 -subj /CN=tandra-test-ca >/dev/null 2>&1 && "
            "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "
            "relay.key -out relay.csr -subj /CN=127.0.0.1 >/dev/null 2>&1 && "
            "openssl x509 -req -in relay.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out "
            "relay.pem -days 2 -extfile leaf.ext >/dev/null 2>&1 && "
            "openssl x509 -in relay.pem -noout -fingerprint -sha256 > pin.txt";
        ok_ = std::system(script.c_str()) == 0;
        std::string line;
        std::getline(std::ifstream(d + "/pin.txt"), line);
        const size_t equals = line.find('=');
        pin_ = equals == std::string::npos ? "" : line.substr(equals + 1);
    }
    ~RelayCertificate() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    bool ok() const { return ok_ && pin_.size() == 95; }
    std::string file(const char* name) const { return (dir_ / name).string(); }
    const std::string& pin() const { return pin_; }

  private:
    fs::path dir_;
    std::string pin_;
    bool ok_ = false;
};

// A core over one scene showing a looping clip with sound, and a renderer drawing it.
class OnAir {
  public:
    OnAir() {
        ::setenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM, 1);
        const auto clip = folder.path() / "clip.mkv";
        write_test_media(clip, {.width = 160, .height = 90, .frames = 250, .steady = true});
        ModelState state = new_collection(canvas_width, canvas_height, 30, "Scene");
        testing::add_looping_media(state, "Clip", clip.string());
        ffi_testing::write_file(folder.path() / collection_file_name,
                                *serialize_collection(state, "saved"));
        core.reset(core_open(folder.path().c_str(), nullptr));
        renderer = core_renderer_new(nullptr);
        if (core && renderer) {
            (void)core_renderer_want(renderer, core.get(), 0, canvas_width, canvas_height);
        }
    }
    ~OnAir() {
        if (renderer != nullptr) {
            core_renderer_free(renderer);
        }
        core.reset();
        ::unsetenv("TANDRA_X264");
    }
    OnAir(const OnAir&) = delete;
    OnAir& operator=(const OnAir&) = delete;

    ffi_testing::ScratchFolder folder;
    ffi_testing::CoreHandle core{nullptr};
    TandraRenderer* renderer = nullptr;
};

// Standard error into a file while it lives: the lines the core writes meanwhile.
class ErrorCapture {
  public:
    explicit ErrorCapture(fs::path file) : file_(std::move(file)) {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int to = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(to, 2);
        ::close(to);
    }
    ~ErrorCapture() { restore(); }
    // The lines so far, still capturing.
    std::string so_far() const {
        std::fflush(stderr);
        std::ifstream in(file_);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The lines so far; standard error is the terminal's again.
    std::string restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, 2);
            ::close(saved_);
            saved_ = -1;
        }
        std::ifstream in(file_);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

  private:
    fs::path file_;
    int saved_ = -1;
};

// Every byte the relay took on its unidirectional streams.
std::string all_received(const TestRelay& relay) {
    std::string bytes;
    for (const auto& [id, stream] : relay.seen().uni) {
        bytes += stream;
    }
    return bytes;
}

// The text parts of received bytes, for a failure's message.
std::string printable(const std::string& bytes) {
    std::string out;
    for (const char c : bytes.substr(0, 4000)) {
        out.push_back(c >= 32 && c < 127 ? c : '.');
    }
    return out;
}

const json::Value* orbisk_status(const json::Value& status) {
    if (const json::Value* canvases = status.find("canvases")) {
        for (const json::Value& one : *canvases->if_array()) {
            const json::Value* protocol = one.find("protocol");
            if (protocol && *protocol == json::Value("quillet")) {
                return &one;
            }
        }
    }
    return nullptr;
}

TEST(QuilletRoad, AnOrbiskDestinationPublishesItsLadderToTheTestIngest) {
    RelayCertificate certificate;
    ASSERT_TRUE(certificate.ok()) << "openssl could not make the relay's certificate";
    TestRelay relay(certificate.file("relay.pem"), certificate.file("relay.key"),
                    TestRelay::Script{});
    const std::string path = "/live/road-secret-path";
    const std::string address = "https://127.0.0.1:" + std::to_string(relay.port()) + path;
    ::setenv("TANDRA_TEST_HOOKS", "1", 1);
    ::setenv("TANDRA_TEST_QUILLET_INGEST", (address + " " + certificate.pin()).c_str(), 1);
    http_testing::StandInService end_address("200 OK", "{}");
    ::setenv("TANDRA_TEST_ORBISK_END_URL", end_address.address("/end").c_str(), 1);
    ErrorCapture lines(certificate.file("stderr.txt"));
    {
        OnAir air;
        ASSERT_NE(air.core, nullptr);
        ASSERT_NE(air.renderer, nullptr);

        const std::string request =
            R"([{"kind":"orbisk","protocol":"quillet","dest":{"id":"orbisk"},"name":"Orbisk",)"
            R"("layers":2,"encoder":"x264"}])";
        const json::Value answer =
            answer_of(core_live_start(air.core.get(), air.renderer, request.c_str()));
        const std::string answer_text = json::to_compact_text(answer);
        EXPECT_EQ(answer.find("error"), nullptr) << answer_text;
        const json::Value* results = answer.find("results");
        ASSERT_NE(results, nullptr) << answer_text;
        ASSERT_EQ(results->if_array()->size(), 1u);
        const json::Value& result = results->if_array()->front();
        EXPECT_EQ(text(result.find("ok")), "true") << answer_text;
        EXPECT_EQ(text(result.find("destination")), R"("Orbisk")");
        EXPECT_EQ(text(result.find("protocol")), R"("quillet")");
        EXPECT_EQ(text(result.find("ingest")), R"("127.0.0.1")");
        EXPECT_EQ(text(result.find("canvas")), R"("main")");
        EXPECT_EQ(text(result.find("rungs")), R"(["720p","480p"])");
        EXPECT_EQ(text(result.find("rung_kbps")), "[2500,1000]");
        EXPECT_EQ(text(result.find("kbps")), "2500");
        EXPECT_EQ(text(result.find("bitrate")), R"("automatic")");
        EXPECT_EQ(text(result.find("width")), "1280");
        EXPECT_EQ(text(result.find("height")), "720");
        EXPECT_NE(result.find("audio_tracks"), nullptr);
        EXPECT_EQ(answer_text.find(path), std::string::npos) << "the reply never shows the path";
        EXPECT_EQ(answer_text.find(certificate.pin()), std::string::npos);
        ASSERT_TRUE(relay.seen().session) << "the relay's WebTransport session never came up";

        // The relay asks for the catalog, which holds both renditions under the rung names;
        // then for the top rung, whose groups arrive.
        relay.SendControl(subscribe(0, "catalog.json"));
        EXPECT_TRUE(wait_for([&] {
            const std::string bytes = all_received(relay);
            return bytes.find(R"("track":"video0")") != std::string::npos &&
                   bytes.find(R"("track":"video1")") != std::string::npos &&
                   bytes.find("720p") != std::string::npos && bytes.find("480p") != std::string::npos;
        })) << "the catalog never held both rungs: " << printable(all_received(relay));
        const size_t before = all_received(relay).size();
        relay.SendControl(subscribe(5, "video0"));
        EXPECT_TRUE(wait_for([&] { return all_received(relay).size() > before + 20000; }))
            << "the top rung's pictures never arrived";

        json::Value status;
        const bool live = wait_for([&] {
            status = answer_of(core_live_status(air.core.get()));
            const json::Value* orbisk = orbisk_status(status);
            return orbisk && text(orbisk->find("state")) == R"("live")";
        });
        const std::string status_text = json::to_compact_text(status);
        EXPECT_TRUE(live) << status_text;
        const json::Value* orbisk = orbisk_status(status);
        ASSERT_NE(orbisk, nullptr) << status_text;
        EXPECT_EQ(text(orbisk->find("destination")), R"("Orbisk")");
        // The status lists the stems the stream sends, as the start answered them.
        EXPECT_NE(text(orbisk->find("audio_tracks")), "[]") << status_text;
        EXPECT_EQ(text(orbisk->find("audio_tracks")), text(result.find("audio_tracks")))
            << status_text;
        EXPECT_EQ(status_text.find(path), std::string::npos) << "the status never shows the path";

        // A second Orbisk stream is refused while one runs.
        const std::string second =
            R"([{"kind":"orbisk","protocol":"quillet","dest":{"id":"orbisk-2"},"name":"Orbisk"}])";
        const json::Value again =
            answer_of(core_live_start_more(air.core.get(), air.renderer, second.c_str()));
        EXPECT_NE(json::to_compact_text(again).find("Orbisk takes one stream at a time"),
                  std::string::npos)
            << json::to_compact_text(again);

        const json::Value stopped = answer_of(core_live_stop(air.core.get()));
        ASSERT_NE(stopped.find("canvases"), nullptr) << json::to_compact_text(stopped);
        EXPECT_TRUE(air.renderer->state->more.strict()->empty()) << "the encode ended";
        EXPECT_EQ(ffi_testing::take(core_live_status(air.core.get())), "null");
        // The stop told the test end address that the Quillet stream ended.
        const bool answered = wait_for([&] {
            return lines.so_far().find("[tandra-live] test: the end call was answered") !=
                   std::string::npos;
        });
        EXPECT_TRUE(answered) << "the end call was never answered";
        if (answered) {
            const std::string& end_call = end_address.request();
            EXPECT_EQ(end_call.rfind("POST /end ", 0), 0u) << end_call;
            EXPECT_NE(end_call.find("\"quillet\""), std::string::npos) << end_call;
        }
    }
    ::unsetenv("TANDRA_TEST_ORBISK_END_URL");
    const std::string written = lines.restore();
    EXPECT_NE(written.find("[tandra-live] Quillet bitrate automatic: 720p 1280x720 2500 kb/s, "
                           "480p 852x480 1000 kb/s"),
              std::string::npos);
    EXPECT_EQ(written.find(path), std::string::npos) << "no line names the ingest path";
    EXPECT_EQ(written.find(certificate.pin()), std::string::npos) << "no line names the pin";
    ::unsetenv("TANDRA_TEST_QUILLET_INGEST");
    ::unsetenv("TANDRA_TEST_HOOKS");
}

// The signed-in streaming service, scripted per path; every call is noted.
class ScriptedOrbisk final : public orbisk::ServiceClient {
  public:
    std::map<std::string, orbisk::ServiceAnswer> answers;
    orbisk::ServiceResult<orbisk::ServiceAnswer> call_service_api(
        std::string_view method, std::string_view path, std::optional<json::Value> body) override {
        std::lock_guard guard(mutex_);
        calls_.push_back(std::string(method) + " " + std::string(path) +
                         (body ? " " + json::to_compact_text(*body) : ""));
        auto found = answers.find(std::string(path));
        return found != answers.end() ? found->second
                                      : orbisk::ServiceAnswer{404, json::Value(nullptr)};
    }
    orbisk::ServiceResult<std::string> account_user_id() override { return std::string("u1"); }
    std::vector<std::string> calls() {
        std::lock_guard guard(mutex_);
        return calls_;
    }

  private:
    std::mutex mutex_;
    std::vector<std::string> calls_;
};

json::Value body_of(std::string_view text) {
    auto value = json::parse_json_value(text);
    return value ? *value : json::Value(nullptr);
}

bool called(ScriptedOrbisk& service, const std::string& call) {
    for (const std::string& one : service.calls()) {
        if (one == call) {
            return true;
        }
    }
    return false;
}

TEST(QuilletRoad, ASignedInAccountIsAdmittedTitledAndPublishesWhereTheServiceSays) {
    RelayCertificate certificate;
    ASSERT_TRUE(certificate.ok()) << "openssl could not make the relay's certificate";
    TestRelay relay(certificate.file("relay.pem"), certificate.file("relay.key"),
                    TestRelay::Script{});
    ::setenv("TANDRA_TEST_HOOKS", "1", 1);  // the relay's authority is trusted, no test ingest
    ::unsetenv("TANDRA_TEST_QUILLET_INGEST");
    ::setenv("QUILLET_TEST_TRUST_FILE", certificate.file("ca.pem").c_str(), 1);
    auto service = std::make_shared<ScriptedOrbisk>();
    service->answers["/streams/admission-quillet"] = {
        200, body_of(R"({"publishUrl":"https://127.0.0.1:)" + std::to_string(relay.port()) +
                     R"(/","broadcastPath":"live/secret-broadcast"})")};
    service->answers["/users/me/stream-info"] = {200, body_of("{}")};
    service->answers["/auth/profile"] = {200, body_of(R"({"cutterPlus":false})")};
    service->answers["/streams/stop-quillet"] = {200, body_of("{}")};
    quillet::quillet_service_source() = [service] { return service; };
    {
        OnAir air;
        ASSERT_NE(air.core, nullptr);
        ASSERT_NE(air.renderer, nullptr);
        const std::string request =
            R"([{"kind":"orbisk","protocol":"quillet","dest":{"id":"orbisk"},"encoder":"x264",)"
            R"("title":"Road test","category":"just-chatting","bitrate_kbps":3000,"layers":1}])";
        const json::Value answer =
            answer_of(core_live_start(air.core.get(), air.renderer, request.c_str()));
        const std::string answer_text = json::to_compact_text(answer);
        ASSERT_NE(answer.find("results"), nullptr) << answer_text;
        const json::Value& result = answer.find("results")->if_array()->front();
        EXPECT_EQ(text(result.find("ok")), "true") << answer_text;
        EXPECT_EQ(text(result.find("ingest")), R"("127.0.0.1")");
        EXPECT_EQ(text(result.find("bitrate")), R"("custom")");
        EXPECT_EQ(text(result.find("rung_kbps")), "[3000]");
        EXPECT_EQ(answer_text.find("secret-broadcast"), std::string::npos);
        EXPECT_TRUE(relay.seen().session) << "the relay's WebTransport session never came up";
        EXPECT_TRUE(called(*service, "POST /streams/admission-quillet {}"));
        EXPECT_TRUE(called(*service,
                           R"(PUT /users/me/stream-info {"categorySlug":"just-chatting","title":"Road test"})"));
        EXPECT_TRUE(called(*service, "GET /auth/profile"));
        EXPECT_FALSE(called(*service, "POST /streams/stop-quillet {}"));
        (void)answer_of(core_live_stop(air.core.get()));
    }
    ::unsetenv("QUILLET_TEST_TRUST_FILE");
    ::unsetenv("TANDRA_TEST_HOOKS");
    quillet::quillet_service_source() = {};
}

TEST(QuilletRoad, AStartThatFailsOnceAdmittedTellsTheServiceTheStreamHasEnded) {
    auto service = std::make_shared<ScriptedOrbisk>();
    service->answers["/streams/admission-quillet"] = {
        200, body_of(R"({"publishUrl":"https://127.0.0.1:9","broadcastPath":"live/b"})")};
    service->answers["/users/me/stream-info"] = {400, body_of(R"({"message":"Unknown category."})")};
    service->answers["/streams/stop-quillet"] = {200, body_of("{}")};
    quillet::quillet_service_source() = [service] { return service; };
    {
        OnAir air;
        ASSERT_NE(air.core, nullptr);
        ASSERT_NE(air.renderer, nullptr);
        const json::Value answer = answer_of(core_live_start(
            air.core.get(), air.renderer,
            R"([{"kind":"orbisk","protocol":"quillet","title":"T","category":"nope"}])"));
        EXPECT_EQ(text(answer.find("error")),
                  R"("couldn't set the title and category: Unknown category.")")
            << json::to_compact_text(answer);
        EXPECT_TRUE(wait_for([&] { return called(*service, "POST /streams/stop-quillet {}"); }))
            << "the end notice was never sent";
        EXPECT_TRUE(pending_end_calls().wait_until_none(std::chrono::steady_clock::now() + 30s));
        EXPECT_TRUE(air.renderer->state->more.strict()->empty()) << "no encode was started";

        // A refused admission sends no end notice.
        service->answers["/streams/admission-quillet"] = {403, body_of("{}")};
        const size_t calls_before = service->calls().size();
        const json::Value refused = answer_of(core_live_start(
            air.core.get(), air.renderer, R"([{"kind":"orbisk","protocol":"quillet"}])"));
        EXPECT_EQ(text(refused.find("error")),
                  R"("Orbisk isn't letting this account go live right now.")");
        EXPECT_EQ(service->calls().size(), calls_before + 1) << "only the admission was asked";
    }
    quillet::quillet_service_source() = {};
}

TEST(QuilletRoad, WithoutATestIngestOrASignedInAccountOrbiskIsRefused) {
    ::unsetenv("TANDRA_TEST_QUILLET_INGEST");
    ::setenv("TANDRA_TEST_HOOKS", "true", 1);
    OnAir air;
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);
    const json::Value answer = answer_of(core_live_start(
        air.core.get(), air.renderer, R"([{"kind":"orbisk","protocol":"quillet"}])"));
    EXPECT_EQ(text(answer.find("error")), R"("Sign in to Orbisk first.")")
        << json::to_compact_text(answer);
    EXPECT_TRUE(air.renderer->state->more.strict()->empty()) << "no encode was started";
    ::unsetenv("TANDRA_TEST_HOOKS");
}

}  // namespace
}  // namespace c_quillet_road_test
}  // namespace tandra
