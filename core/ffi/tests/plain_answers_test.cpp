// Answers that need no device, through the C interface.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "c_interface_support.h"
#include "ffi/plugin/plugin_operation.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "plugin/requests/plugin_requests.h"
#include "secrets/process_secret_store.h"

namespace tandra {
namespace {

using ffi_testing::take;

TEST(TransitionPacks, AllPacksSortedByLowerCasedName) {
    const std::string packs = take(core_transition_packs());
    EXPECT_EQ(packs.rfind(R"([{"author":)", 0), 0u) << packs.substr(0, 200);
    const size_t advanced = packs.find(R"("name":"Advanced mosaic")");
    const size_t angular = packs.find(R"("name":"Angular")");
    ASSERT_NE(advanced, std::string::npos);
    ASSERT_NE(angular, std::string::npos);
    EXPECT_LT(advanced, angular);
    EXPECT_NE(packs.find(R"("id":"angular","layers":true)"), std::string::npos);
    EXPECT_NE(packs.find(R"("id":"cube","layers":false)"), std::string::npos);
    EXPECT_NE(packs.find(R"("word":"pack:angular")"), std::string::npos);
    size_t entries = 0;
    for (size_t at = packs.find("\"word\":"); at != std::string::npos;
         at = packs.find("\"word\":", at + 1)) {
        ++entries;
    }
    EXPECT_EQ(entries, 123u);
}

TEST(ShaderInfoEntry, AnswersForAFilterAndNullForAnythingElse) {
    const std::string answer = take(core_shader_info(
        R"({"id":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b","name":"Round","type_id":"tandra.shader",)"
        R"("enabled":true,"props":{"values":{"shader":{"t":"text","v":"pulse"}}}})"));
    EXPECT_EQ(answer.rfind(R"({"about":"The picture grows and shrinks)", 0), 0u) << answer;
    EXPECT_NE(answer.find(R"("error":null,"name":"Pulse","params":[)"), std::string::npos)
        << answer;
    EXPECT_EQ(take(core_shader_info("{}")), "(null)");
    EXPECT_EQ(take(core_shader_info("\xff")), "(null)");
    EXPECT_EQ(take(core_shader_info(nullptr)), "(null)");
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

using ffi_testing::take;

TEST(ConnectRequest, BothNamesAreTheSameFunction) {
    EXPECT_EQ(&core_connect_request, &core_connect);
    for (auto* entry : {&core_connect, &core_connect_request}) {
        EXPECT_EQ(take(entry(nullptr)), R"({"error":"bad arguments"})");
        EXPECT_EQ(take(entry(R"({"op":)")), R"({"error":"the request isn't JSON"})");
    }
}

// The publishing actions through the C entry, over the memory store: nobody is signed in, so
// the account and gallery calls answer that before anything is sent.
TEST(ConnectRequest, TheAccountAndGalleryActionsAnswerThroughTheEntry) {
    const std::string signed_out =
        R"({"error":"Sign in to Tandra Connect to continue.","error_kind":"signed_out","report":null})";
    EXPECT_EQ(take(core_connect(R"({"op":"status"})")), R"({"signed_in":false})");
    for (const char* request : {R"({"op":"me"})", R"({"op":"listings"})",
                                R"({"op":"withdraw","id":"s1"})", R"({"op":"submit","prepared":"p"})"}) {
        EXPECT_EQ(take(core_connect(request)), signed_out) << request;
    }
    EXPECT_EQ(take(core_connect(R"({"op":"discard","prepared":"p"})")), R"({"ok":true})");
    EXPECT_EQ(take(core_connect(R"({"op":"profile","website":"http://x"})")),
              R"({"error":"Use an HTTPS address for your website, or leave it empty.",)"
              R"("error_kind":"profile","report":null})");
}

TEST(GalleryRequest, ChecksTheTextAndHandsTheValueOn) {
    EXPECT_EQ(take(core_gallery_request(nullptr)), R"({"error":"bad arguments"})");
    EXPECT_EQ(take(core_gallery_request("\xff")), R"({"error":"bad arguments"})");
    EXPECT_EQ(take(core_gallery_request(R"({"op":)")), R"({"error":"the request isn't JSON"})");
    EXPECT_EQ(take(core_gallery_request(R"({"op":"index"})")),
              R"({"error":"unknown gallery op \"index\""})");
    EXPECT_EQ(take(core_gallery_request("[]")), R"({"error":"unknown gallery op \"\""})");
    // The package check and the runtime requests answer through the same entry, before any
    // "configure".
    EXPECT_EQ(take(core_gallery_request(R"({"op":"check"})")), R"({"error":"no path given"})");
    EXPECT_EQ(take(core_gallery_request(R"({"op":"runtime_progress","id":"com.example.waves","runtime":"cpu"})")),
              R"({"ok":true,"running":false})");
    EXPECT_EQ(take(core_gallery_request(R"({"op":"runtime_fetch","id":"com.example.waves"})")),
              R"({"error":"no id or runtime given"})");
}

TEST(GalleryRequest, GalleryFailuresCarryTheirKind) {
    EXPECT_EQ(take(core_gallery_request(R"({"op":"cached"})")),
              R"({"error":"the gallery isn't set up"})");
    EXPECT_EQ(take(core_gallery_request(
                  R"({"op":"configure","cache_dir":"/nonexistent/tandra-gallery","base":"http://127.0.0.1:1/"})")),
              R"({"index_url":"http://127.0.0.1:1/gallery/index.json","ok":true})");
    EXPECT_EQ(take(core_gallery_request(R"({"op":"refresh"})")),
              R"({"error":"Couldn't reach the Tandra gallery: connection failed","error_kind":"network","index":null})");
    EXPECT_EQ(take(core_gallery_request(R"({"op":"download","id":"com.example.dusk"})")),
              R"({"error":"The gallery hasn't loaded yet."})");
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

TEST(ProjectorSourceSupported, LiveAndPluginSourcesOnly) {
    EXPECT_EQ(core_projector_source_supported("tandra.camera"), 1);
    EXPECT_EQ(core_projector_source_supported("plugin.vendor/name"), 1);
    EXPECT_EQ(core_projector_source_supported("plugin.vendor/"), 0);
    EXPECT_EQ(core_projector_source_supported("tandra.image"), 0);
    EXPECT_EQ(core_projector_source_supported("tandra.camera\xff"), 0);
    EXPECT_EQ(core_projector_source_supported(nullptr), 0);
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

using ffi_testing::take;

TEST(PluginRequest, ChecksTheTextAndAnswersPlainlyWhileNoHostRuns) {
    struct Case {
        const char* request;
        const char* answer;
    };
    const Case cases[] = {
        {nullptr, R"({"error":"bad arguments"})"},
        {"\xff", R"({"error":"bad arguments"})"},
        {R"({"op":"list"} {"op":"perf"})", R"({"error":"the request isn't JSON"})"},
        {R"({"op":)", R"({"error":"the request isn't JSON"})"},
        {R"({"op":"list"})", R"({"broken":[],"plugins":[]})"},
        {R"({"op":"perf"})", R"({"plugins":[]})"},
        {R"({"op":"windows"})", "[]"},
        {R"({"op":"commits"})", "[]"},
        {R"({"op":"preview","instance":3,"window":"main","key":"k","width":4,"height":4})",
         R"({"error":"no plugin host is running"})"},
        {R"({"op":"press","source":"s","key":"go"})", R"({"error":"no plugin host is running"})"},
        {"[]", R"({"error":"the request has no \"op\""})"},
        {R"({"op":7})", R"({"error":"the request has no \"op\""})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(take(core_plugin_request(c.request)), c.answer)
            << (c.request ? c.request : "(null)");
    }
}

TEST(PluginRequest, AnInstalledHandlerAnswersUntilItIsTakenAway) {
    set_plugin_operation_handler([](const json::Value& request) {
        json::Object answer;
        answer.emplace("seen", request);
        return json::Value(std::move(answer));
    });
    EXPECT_EQ(take(core_plugin_request(R"({"op":"perf"})")), R"({"seen":{"op":"perf"}})");
    set_plugin_operation_handler({});
    EXPECT_EQ(take(core_plugin_request(R"({"op":"perf"})")), R"({"plugins":[]})");
}

// With a core open the process's plug-in manager answers; its secrets are kept in the plug-in
// secret store, in memory here. Once the last core has closed, the answers are plain again.
const bool plugin_secrets_in_memory = (setenv("TANDRA_ACCOUNT_STORE", "memory", 1), true);

TEST(PluginRequestWithACore, TheManagerAnswersWhileACoreIsOpenAndThePlainAnswersComeBackAfter) {
    ASSERT_TRUE(plugin_secrets_in_memory);
    {
        ffi_testing::CoreHandle core = ffi_testing::open_in_memory();
        EXPECT_EQ(take(core_plugin_request(R"({"op":"windows"})")), R"({"windows":[]})");
        EXPECT_EQ(take(core_plugin_request(R"({"op":"commits"})")), R"({"commits":[]})");
        EXPECT_EQ(take(core_plugin_request(R"({"op":"perf"})")), R"({"plugins":[]})");
        EXPECT_EQ(take(core_plugin_request(R"({"op":"LIST"})")),
                  R"({"error":"unknown request \"LIST\""})");
        EXPECT_EQ(take(core_plugin_request(R"({"op":"press","source":"s","key":"go"})")),
                  R"({"error":"that layer's plugin isn't running"})");
        const std::string set = take(core_plugin_request(
            R"({"op":"secret_set","type_id":"plugin.acme.cards/card","value":"s3cret"})"));
        auto answer = json::parse_json_value(set);
        ASSERT_TRUE(answer && answer->find("handle")) << set;
        const std::string handle = *answer->find("handle")->if_string();
        EXPECT_EQ(handle.size(), 36u) << set;
        EXPECT_EQ(plugin::requests::read_plugin_secret(plugin_secret_store(), "acme.cards", handle),
                  "s3cret");
        EXPECT_EQ(take(core_plugin_request(
                      (R"({"op":"secret_saved","type_id":"plugin.acme.cards/card","handle":")" +
                       handle + R"("})")
                          .c_str())),
                  R"({"saved":true})");
    }
    EXPECT_EQ(take(core_plugin_request(R"({"op":"windows"})")), "[]");
}

}  // namespace
}  // namespace tandra
