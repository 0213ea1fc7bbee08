// The theme requests as the front end sends them: the editor's export with its based-on record,
// installing twice, rolling back, and reading a bundle's bytes without installing it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "bundle/requests/bundle_requests.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::bundle {
namespace {

namespace fs = std::filesystem;

json::Value answer_of(std::string_view request) {
    return json::parse_json_value(bundle_request_text(nullptr, request)).value();
}

class ThemeRequests : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("tandra-theme-requests-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        std::ofstream(root_ / "theme.json")
            << R"({"format":"tandra-theme/1","id":"dusk","name":"Dusk","tokens":{}})";
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string export_request(std::string_view based_on) const {
        return R"({"op":"export_theme","theme":")" + (root_ / "theme.json").string() + R"(","path":")" +
               (root_ / "dusk.tandratheme").string() + R"(","based_on":)" + std::string(based_on) + "}";
    }
    std::string themes_member() const { return R"("themes_dir":")" + (root_ / "themes").string() + "\""; }

    fs::path root_;
};

TEST_F(ThemeRequests, ABasedOnRecordIsReadOnlyFromAnObjectAndMustBeWhole) {
    for (const char* based_on : {"null", R"("x")", R"({"id":"dawn","name":"Dawn","author":null})"}) {
        const json::Value answer = answer_of(export_request(based_on));
        ASSERT_NE(answer.find("ok"), nullptr) << based_on << json::to_compact_text(answer);
        EXPECT_EQ(*answer.find("bytes"), json::Value(fs::file_size(root_ / "dusk.tandratheme")));
    }
    for (const char* based_on : {R"({"id":"a"})", R"({"id":"a","name":5})"}) {
        EXPECT_EQ(answer_of(export_request(based_on)),
                  json::parse_json_value(R"({"error":"based_on is {id, name, author?}"})").value())
            << based_on;
    }
    EXPECT_EQ(answer_of(R"({"op":"export_theme","path":"/tmp/x"})"),
              json::parse_json_value(R"({"error":"no theme given"})").value());
}

TEST_F(ThemeRequests, InstallingTwiceNamesWhereTheFirstWasKeptAndRollbackPutsItBack) {
    ASSERT_NE(answer_of(export_request("null")).find("ok"), nullptr);
    const std::string install = R"({"op":"install_theme","path":")" + (root_ / "dusk.tandratheme").string() +
                                "\"," + themes_member() + "}";
    const json::Value first = answer_of(install);
    ASSERT_NE(first.find("ok"), nullptr) << json::to_compact_text(first);
    EXPECT_EQ(*first.find("id"), json::Value("dusk"));
    EXPECT_TRUE(first.find("previous")->is_null());
    const json::Value second = answer_of(install);
    EXPECT_EQ(*second.find("previous"), json::Value((root_ / "themes" / ".previous" / "dusk").string()));

    const auto rollback = [&](std::string_view id) {
        return bundle_request_text(nullptr, R"({"op":"rollback_theme",)" + themes_member() + std::string(id) + "}");
    };
    EXPECT_EQ(rollback(R"(,"id":"Dusk")"), R"({"ok":false})");
    EXPECT_EQ(rollback(""), R"({"ok":false})");
    EXPECT_EQ(rollback(R"(,"id":"dusk")"), R"({"ok":true})");
    EXPECT_EQ(rollback(R"(,"id":"dusk")"), R"({"ok":false})");
    EXPECT_TRUE(fs::exists(root_ / "themes" / "dusk" / "theme.json"));
}

TEST_F(ThemeRequests, ABundleReadFromItsBytesHasNoIconMemberWithoutAnIcon) {
    ASSERT_NE(answer_of(export_request("null")).find("ok"), nullptr);
    std::ifstream in(root_ / "dusk.tandratheme", std::ios::binary);
    const json::Value read = json::parse_json_value(theme_bundle_text(
                                 std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())))
                                 .value();
    ASSERT_NE(read.find("ok"), nullptr) << json::to_compact_text(read);
    EXPECT_EQ(*read.find("name"), json::Value("Dusk"));
    EXPECT_EQ(read.find("icon_png"), nullptr);
    const json::Value empty = json::parse_json_value(theme_bundle_text("")).value();
    ASSERT_NE(empty.find("error"), nullptr);
    EXPECT_EQ(empty.find("ok"), nullptr);
}

}  // namespace
}  // namespace tandra::bundle
