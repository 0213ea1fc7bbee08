// The update entries as the front end calls them: refusals of a bad setup, the status answer with
// its members in byte order, a check against the downloads' stand-in whose manifest this build's
// key did not sign, and the commands' answers. The service is process-wide, so the tests run in
// order in a program of their own.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "update_test_support.h"

namespace tandra {
namespace {

using namespace update_testing;

std::string take(char* answer) {
    std::string text = answer != nullptr ? answer : "(null)";
    core_free_string(answer);
    return text;
}

json::Value parsed(const std::string& text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value) << text;
    return value ? std::move(*value) : json::Value();
}

std::string text_of(const json::Value& object, std::string_view key) {
    const json::Value* found = object.find(key);
    return found != nullptr && found->is_string() ? *found->if_string() : "(none)";
}

class UpdateEntries : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ::setenv("TANDRA_UPDATE_PACKAGE", "tarball", 1);
        ::unsetenv("TANDRA_UPDATE_CHANNEL");
        ::unsetenv("TANDRA_UPDATE_BASE");
    }
    std::string setup_request(std::string_view more = "") const {
        std::string request = R"({"version":"v1.0.0","cache_dir":")" +
                              (scratch.path() / "cache").string() + "\"";
        request += more;
        return request + "}";
    }
    ScratchFolder scratch;
};

TEST_F(UpdateEntries, BeforeAGoodSetupEveryCommandSaysUpdatesArentSetUp) {
    constexpr const char* not_set_up = R"({"error":"updates aren't set up yet"})";
    EXPECT_EQ(take(core_update_command("status", "")), not_set_up);
    EXPECT_EQ(take(core_update_request("no such command", nullptr)), not_set_up);

    const std::pair<std::string, std::string> refused[] = {
        {R"({"version":"1.4","cache_dir":"/tmp/x"})",
         R"x({"error":"\"version\" must be Studio's version (semver)"})x"},
        {R"(["1.0.0"])", R"x({"error":"\"version\" must be Studio's version (semver)"})x"},
        {R"({"version":"1.0.0","channel":"Beta","cache_dir":"/tmp/x"})",
         R"({"error":"not a channel: Beta"})"},
        {R"({"version":"1.0.0","cache_dir":""})", R"({"error":"\"cache_dir\" is needed"})"},
    };
    for (const auto& [request, answer] : refused) {
        EXPECT_EQ(take(core_update_setup(request.c_str())), answer) << request;
    }
    EXPECT_TRUE(take(core_update_setup("{")).starts_with(R"({"error":"bad request: )"));
    for (const char* base : {"http://downloads.example/", "http://me@127.0.0.1:8080/", "ftp://x"}) {
        ::setenv("TANDRA_UPDATE_BASE", base, 1);
        EXPECT_EQ(take(core_update_configure(setup_request().c_str())),
                  std::string(R"x({"error":"TANDRA_UPDATE_BASE must be https (or http on this )x"
                              R"x(computer): )x") +
                      base + "\"}");
    }
    ::unsetenv("TANDRA_UPDATE_BASE");
    EXPECT_EQ(take(core_update_command("status", "")), not_set_up) << "a failed setup fills nothing";
}

TEST_F(UpdateEntries, ASetUpServiceChecksTheSignedManifestAndAnswersEachCommand) {
    UpdateStandIn stand_in;
    const TestSigner stranger(5);
    stand_in.put("/channels/stable.json",
                 signed_envelope(stranger, manifest_text("stable", 3, "1.3.0", {})));
    ::setenv("TANDRA_UPDATE_BASE", stand_in.address("").c_str(), 1);
    ::setenv("TANDRA_UPDATE_CHANNEL", "Beta", 1);  // not a channel name: ignored

    const std::string status = take(core_update_setup(setup_request(R"(,"sequence":2)").c_str()));
    EXPECT_EQ(status,
              R"({"base":")" + stand_in.address("") +
                  R"(","busy":null,"channel":"stable","current_version":"v1.0.0","date":null,)"
                  R"("downloaded_bytes":0,"earlier":[],"earlier_more":0,"error":null,)"
                  R"("error_kind":null,"install_pending":false,"last_checked_ms":null,)"
                  R"("latest":null,"notes":null,"package":"tarball","progress":null,)"
                  R"("ready_path":null,"replaces_withdrawn":false,"sequence":2,"size":null,)"
                  R"("state":"idle","updates_itself":false,"version":null,"waiting_for":null})");

    const json::Value checked = parsed(take(core_update_command("check_wait", " 30000 ")));
    EXPECT_EQ(text_of(checked, "state"), "error");
    EXPECT_EQ(text_of(checked, "error_kind"), "signature");
    EXPECT_EQ(text_of(checked, "error"),
              "The update information is signed by a key this Studio doesn't trust (" +
                  stranger.public_key_hex() + "), so it was ignored");
    EXPECT_EQ(stand_in.requests_for("/channels/stable.json").size(), 1u);

    const json::Value refused = parsed(take(core_update_command("install", "")));
    EXPECT_EQ(text_of(refused, "error"), "There's no update to install: check for updates first");
    EXPECT_EQ(text_of(refused, "error_kind"), "install");
    ASSERT_NE(refused.find("refused"), nullptr);
    EXPECT_EQ(json::to_compact_text(*refused.find("refused")), "true");
    EXPECT_EQ(take(core_update_command("apply", "")),
              R"({"error":"No update is downloaded yet","error_kind":"install"})");
    EXPECT_EQ(take(core_update_command(nullptr, "")), R"({"error":"unknown update request "})");

    // A second setup with a higher sequence reconfigures the same service and keeps its state.
    const json::Value again = parsed(take(core_update_setup(setup_request(R"(,"sequence":7)").c_str())));
    EXPECT_EQ(text_of(again, "state"), "error");
    const json::Value* sequence = again.find("sequence");
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(json::to_compact_text(*sequence), "7");
}

}  // namespace
}  // namespace tandra
