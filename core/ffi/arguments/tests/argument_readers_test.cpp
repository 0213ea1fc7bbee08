#include "ffi/arguments/argument_readers.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "json/text_reader.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;

json::Value parsed(std::string_view text) {
    return json::parse_json_value(text).value();
}

const char* source_id = "6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b";

TEST(ArgumentReaders, OptionalTextsAreTheCallersBytesOrAbsent) {
    const char text[] = "Caf\xc3\xa9";
    const std::optional<std::string_view> read = optional_c_text(text);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->data(), text);  // a view, not a copy
    EXPECT_EQ(*read, "Caf\xc3\xa9");
    EXPECT_EQ(optional_c_text(""), std::optional<std::string_view>(""));
    EXPECT_EQ(optional_c_text(nullptr), std::nullopt);
    EXPECT_EQ(optional_c_text("\xff\xfe"), std::nullopt);
}

TEST(ArgumentReaders, AnExistingPathIsCopiedAndAnyOtherIsAbsent) {
    std::string pattern = (fs::temp_directory_path() / "tandra-args-XXXXXX").string();
    const fs::path folder = mkdtemp(pattern.data());
    std::ofstream(folder / "file.txt") << "x";
    EXPECT_EQ(optional_existing_path(folder.string()), folder.string());
    EXPECT_EQ(optional_existing_path((folder / "file.txt").string()),
              (folder / "file.txt").string());
    EXPECT_EQ(optional_existing_path((folder / "missing").string()), std::nullopt);
    EXPECT_EQ(optional_existing_path(""), std::nullopt);
    // A NUL inside would name the folder itself to the system.
    EXPECT_EQ(optional_existing_path(folder.string() + std::string("\0/missing", 9)), std::nullopt);
    // A link to nothing names nothing the system can tell.
    fs::create_symlink(folder / "nowhere", folder / "dangling");
    EXPECT_EQ(optional_existing_path((folder / "dangling").string()), std::nullopt);
    fs::remove_all(folder);
}

TEST(ArgumentReaders, IdsComeFromTextsOnly) {
    const Uuid id = *parse_uuid_opt(source_id);
    EXPECT_EQ(uuid_from_json(json::Value(source_id)), id);
    EXPECT_EQ(uuid_from_json(json::Value("6F1C2A3B4D5E4F608A7B9C0D1E2F3A4B")), id);
    EXPECT_EQ(uuid_from_json(json::Value("not an id")), std::nullopt);
    EXPECT_EQ(uuid_from_json(json::Value(42)), std::nullopt);
    EXPECT_EQ(uuid_from_json(json::Value()), std::nullopt);
    const json::Value object = parsed(std::string(R"({"source":")") + source_id +
                                      R"(","number":42,"list":[")" + source_id + R"("]})");
    EXPECT_EQ(uuid_member(object, "source"), id);
    EXPECT_EQ(uuid_member(object, "number"), std::nullopt);
    EXPECT_EQ(uuid_member(object, "list"), std::nullopt);
    EXPECT_EQ(uuid_member(object, "absent"), std::nullopt);
    EXPECT_EQ(uuid_member(parsed(std::string(R"([")") + source_id + R"("])"), "source"),
              std::nullopt);
}

TEST(ArgumentReaders, PicksSayWhyTheyDoNotRead) {
    EXPECT_EQ(read_picks_arg(nullptr), std::unexpected(std::string("bad arguments")));
    EXPECT_EQ(read_picks_arg("[\xff]"), std::unexpected(std::string("bad arguments")));
    EXPECT_EQ(
        read_picks_arg("["),
        std::unexpected(std::string("bad picks: EOF while parsing a list at line 1 column 1")));
    const auto refused = read_picks_arg(R"([{"viewers":"slider"}])");
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().starts_with("bad picks: missing field `source`"))
        << refused.error();
    const std::string one = std::string(R"([{"source":")") + source_id +
                            R"(","viewers":"slider","in_vod":true,"stem":false}])";
    const auto picks = read_picks_arg(one.c_str());
    ASSERT_TRUE(picks.has_value()) << picks.error();
    EXPECT_EQ(picks->size(), 1u);
    EXPECT_EQ(read_picks_arg("[]").value().size(), 0u);
}

}  // namespace
}  // namespace tandra
