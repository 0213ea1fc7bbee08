// A settings profile exported through the package entry and read back by it: secrets left out and
// counted, the window geometry dropped from the layout written, and a current layout that differs
// only in its geometry no change.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "bundle/requests/bundle_requests.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::bundle {
namespace {

namespace fs = std::filesystem;

TEST(ProfileRequests, AnExportedProfileReadsBackWithWhatItWouldChange) {
    const fs::path root = fs::temp_directory_path() / ("tandra-profile-requests-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const std::string path = (root / "night.tandraprofile").string();
    const auto ask = [](const std::string& request) {
        return json::parse_json_value(bundle_request_text(nullptr, request)).value();
    };
    const json::Value exported = ask(
        R"({"op":"export_profile","path":")" + path +
        R"(","settings":{"audio/rate":48000,"audio/token":"t","destinations/whip":"[{\"name\":\"A\",\"key\":\"k\"}]","video/fps":30},)"
        R"("layout":{"geometry":"here","docks":2}})");
    ASSERT_NE(exported.find("ok"), nullptr) << json::to_compact_text(exported);
    EXPECT_EQ(*exported.find("scrubbed"), json::Value(1));

    const json::Value read = ask(R"({"op":"read_profile","path":")" + path +
                                 R"(","settings":{"audio/rate":44100},"layout":{"geometry":"elsewhere","docks":2}})");
    ASSERT_NE(read.find("ok"), nullptr) << json::to_compact_text(read);
    EXPECT_EQ(json::to_compact_text(*read.find("profile")),
              R"({"canvases":[],"layout":{"docks":2},"schema":"tandra.profile","schema_version":1,)"
              R"("settings":{"audio/rate":48000,"destinations/whip":"[{\"name\":\"A\"}]"}})");
    EXPECT_EQ(*read.find("changes"),
              json::parse_json_value(R"x(["audio/rate: 44100 \u2192 48000","WHIP servers: adds A",)x"
                                     R"x("Stream keys aren't in the file: sign in or paste each key again after importing."])x")
                  .value());
    fs::remove_all(root);
}

}  // namespace
}  // namespace tandra::bundle
