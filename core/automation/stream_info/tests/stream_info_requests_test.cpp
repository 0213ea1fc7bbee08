// The stream-information requests answered from the studio's store: "set" keeps a readable
// record whatever the platforms answer, and keeps nothing for one it can't read; each listed
// platform says the studio doesn't set stream info on it (no platform client answers "ok");
// "record" reads back what was kept; "off" keeps a list of texts and empties it for anything
// else; other names are unknown requests.

#include "automation/stream_info/stream_info_requests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "automation/stream_info/stream_info.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;

class StreamInfoRequests : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::path(::testing::TempDir()) /
                 ("stream-info-requests-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        set_stream_info_folder(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string file_text() const {
        std::ifstream in(folder / stream_info_file_name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path folder;
};

TEST_F(StreamInfoRequests, SetKeepsTheRecordAndEachListedPlatformAnswersThatItIsNotSet) {
    const std::string answer = stream_info_request(
        "set", R"({"record": {"title": "Finals", "category": {"name": "Chess", "source": "twitch",
                   "id": "743"}, "tags": ["a"]}, "platforms": ["twitch", 7, "kick", "twitch"]})");
    EXPECT_EQ(answer, R"({"kick":{"error":"Studio doesn't set stream info on kick"},)"
                      R"("twitch":{"error":"Studio doesn't set stream info on twitch"}})");
    EXPECT_EQ(current_stream_info().title, "Finals");
    EXPECT_EQ(current_stream_info().category.name, "Chess");
    EXPECT_NE(file_text().find("\"Finals\""), std::string::npos);
    EXPECT_EQ(stream_info_request("record", "0"),
              R"({"changes":[],"record":{"category":{"name":"Chess"},"tags":["a"],)"
              R"("title":"Finals"},"seq":0})");

    EXPECT_EQ(stream_info_request("set", R"({"record": {"title": "Alone"}})"), "{}")
        << "no platforms: nothing to answer for";
    EXPECT_EQ(current_stream_info().title, "Alone");
}

TEST_F(StreamInfoRequests, ARecordThatCantBeReadIsNotKept) {
    ASSERT_EQ(stream_info_request("set", R"({"record": {"title": "Kept"}})"), "{}");
    const std::string kept_file = file_text();
    for (const char* request :
         {R"({"record": 5, "platforms": ["kick"]})", "not JSON", "[]", R"({"platforms": ["kick"]})",
          R"({"record": {"title": null}})", ""}) {
        EXPECT_EQ(stream_info_request("set", request), R"({"error":"nothing to save"})") << request;
    }
    EXPECT_EQ(current_stream_info().title, "Kept");
    EXPECT_EQ(file_text(), kept_file);
}

TEST_F(StreamInfoRequests, OffKeepsAListOfTextsAndEmptiesItForAnythingElse) {
    EXPECT_EQ(stream_info_request("off", R"(["youtube", "kick"])"), R"({"ok":true})");
    EXPECT_EQ(stream_info_off_list(), (std::vector<std::string>{"youtube", "kick"}));
    EXPECT_NE(file_text().find("\"off\""), std::string::npos);
    for (const char* request : {R"(["youtube", 3])", R"({"off": []})", "not JSON"}) {
        ASSERT_EQ(stream_info_request("off", R"(["kick"])"), R"({"ok":true})");
        EXPECT_EQ(stream_info_request("off", request), R"({"ok":true})") << request;
        EXPECT_TRUE(stream_info_off_list().empty()) << request;
    }
    EXPECT_EQ(file_text().find("\"off\""), std::string::npos) << "an empty list is left out";
}

TEST_F(StreamInfoRequests, OtherNamesAreUnknownRequests) {
    EXPECT_EQ(stream_info_request("viewers", ""), R"({"error":"unknown request viewers"})");
    EXPECT_EQ(stream_info_request("", "{}"), R"({"error":"unknown request "})");
}

}  // namespace
}  // namespace tandra
