#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "ffi/replies/c_arguments.h"
#include "tests/reply_test_support.h"

namespace tandra {
namespace {

using testing::parsed;

TEST(CArguments, OptionalTextsAreViewsOfTheCallersBytes) {
    const char text[] = "caf\xc3\xa9";
    const std::optional<std::string_view> view = optional_c_text(text);
    ASSERT_TRUE(view);
    EXPECT_EQ(*view, "caf\xc3\xa9");
    EXPECT_EQ(view->data(), text);  // not a copy
    EXPECT_EQ(optional_c_text(""), std::optional<std::string_view>(""));
    EXPECT_EQ(optional_c_text(nullptr), std::nullopt);
    EXPECT_EQ(optional_c_text("a\xff"), std::nullopt);
}

TEST(CArguments, PathsThatDoNotExistAreAbsent) {
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / "c_arguments_folder";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "file.txt").string();
    std::ofstream(file) << "x";
    const std::string dangling = (folder / "dangling").string();
    std::filesystem::remove(dangling);
    std::filesystem::create_symlink(folder / "nowhere", dangling);

    EXPECT_EQ(optional_existing_path(folder.string()), folder.string());
    EXPECT_EQ(optional_existing_path(file), file);
    EXPECT_EQ(optional_existing_path(""), std::nullopt);
    EXPECT_EQ(optional_existing_path((folder / "missing").string()), std::nullopt);
    EXPECT_EQ(optional_existing_path(dangling), std::nullopt);
}

TEST(CArguments, IdsAreReadOnlyFromUuidTexts) {
    const std::string id = "0c2a9f3e-5b7d-4e21-9a3f-6d8b1c4e7f20";
    const Uuid expected = *parse_uuid_opt(id);
    const struct {
        const char* json;
        bool found;
    } values[] = {
        {R"("0c2a9f3e-5b7d-4e21-9a3f-6d8b1c4e7f20")", true},
        {R"("0C2A9F3E-5B7D-4E21-9A3F-6D8B1C4E7F20")", true},
        {R"("0c2a9f3e-5b7d-4e21-9a3f-6d8b1c4e7f2")", false},
        {R"("")", false},
        {"42", false},
        {"null", false},
        {R"(["0c2a9f3e-5b7d-4e21-9a3f-6d8b1c4e7f20"])", false},
    };
    for (const auto& v : values) {
        const std::optional<Uuid> read = uuid_from_json(parsed(v.json));
        EXPECT_EQ(read.has_value(), v.found) << v.json;
        if (read) {
            EXPECT_EQ(*read, expected) << v.json;
        }
    }
    const json::Value object = parsed(R"({"scene":")" + id + R"(","n":42})");
    EXPECT_EQ(uuid_member(object, "scene"), expected);
    EXPECT_EQ(uuid_member(object, "n"), std::nullopt);
    EXPECT_EQ(uuid_member(object, "missing"), std::nullopt);
    EXPECT_EQ(uuid_member(parsed(R"([")" + id + R"("])"), "scene"), std::nullopt);
}

}  // namespace
}  // namespace tandra
