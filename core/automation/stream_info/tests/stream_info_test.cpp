// The stream-info files and store: the files' exact text (member order, members left out when
// they hold nothing), what counts as unreadable (the store then starts from defaults and moves
// the file aside so no later write replaces it), and the store, which keeps every part of the
// file when the record changes, makes a missing folder, keeps a record that can't be written in
// memory, and moves its revision on every change.

#include "automation/stream_info/stream_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tandra {
namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_all(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

stream_automation::StreamInfo chess_night() {
    stream_automation::StreamInfo record;
    record.title = "Chess \"night\"";
    record.category = Category{"Chess", "chess", std::nullopt, true};
    record.tags = {"blitz", "Ünïcode"};
    return record;
}

TEST(StreamInfoFile, DefaultsAreWrittenWithOnlyTheRecordAndThePlatforms) {
    EXPECT_EQ(saved_stream_info_text({}),
              "{\n"
              "  \"record\": {\n"
              "    \"title\": \"\",\n"
              "    \"category\": {\n"
              "      \"name\": \"\"\n"
              "    },\n"
              "    \"tags\": []\n"
              "  },\n"
              "  \"platforms\": {}\n"
              "}");
}

TEST(StreamInfoFile, EveryMemberInItsOrderAndAReadBackThatComparesEqual) {
    SavedStreamInfo saved;
    saved.record = chess_night();
    saved.platforms["twitch"] = StreamInfoSeen{std::nullopt, "743", std::nullopt, std::nullopt};
    saved.platforms["kick"] = StreamInfoSeen{"Old", std::nullopt, "Chess", {{"a"}}};
    saved.platforms["youtube"] = StreamInfoSeen{};
    saved.follow[""] = "kick";
    saved.off = {"youtube", "owncast"};
    const std::string text = saved_stream_info_text(saved);
    EXPECT_EQ(text,
              "{\n"
              "  \"record\": {\n"
              "    \"title\": \"Chess \\\"night\\\"\",\n"
              "    \"category\": {\n"
              "      \"name\": \"Chess\",\n"
              "      \"slug\": \"chess\",\n"
              "      \"game\": true\n"
              "    },\n"
              "    \"tags\": [\n"
              "      \"blitz\",\n"
              "      \"Ünïcode\"\n"
              "    ]\n"
              "  },\n"
              "  \"platforms\": {\n"
              "    \"kick\": {\n"
              "      \"title\": \"Old\",\n"
              "      \"category_name\": \"Chess\",\n"
              "      \"tags\": [\n"
              "        \"a\"\n"
              "      ]\n"
              "    },\n"
              "    \"twitch\": {\n"
              "      \"category_id\": \"743\"\n"
              "    },\n"
              "    \"youtube\": {}\n"
              "  },\n"
              "  \"follow\": {\n"
              "    \"\": \"kick\"\n"
              "  },\n"
              "  \"off\": [\n"
              "    \"youtube\",\n"
              "    \"owncast\"\n"
              "  ]\n"
              "}");
    auto read = read_saved_stream_info(text);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, saved);
}

TEST(StreamInfoFile, WhatReadsAndWhatIsUnreadable) {
    struct Case {
        const char* name;
        const char* text;
        bool reads;
    };
    const Case cases[] = {
        {"empty object", "{}", true},
        {"positional form without members", "[]", true},
        {"positional record", "[[\"T\", {\"name\": \"Go\"}, [\"x\"]]]", true},
        {"null slug reads as absent", R"({"record": {"category": {"name": "Go", "slug": null}}})",
         true},
        {"unknown members are skipped", R"({"extra": [1, 2], "record": {"title": "T"}})", true},
        {"a number", "42", false},
        {"null title", R"({"record": {"title": null}})", false},
        {"a member named twice", R"({"off": [], "off": []})", false},
        {"text after the value", "{} {}", false},
        {"not JSON", "{\"record\":", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_saved_stream_info(c.text).has_value(), c.reads) << c.name;
    }
    auto positional = read_saved_stream_info("[[\"T\", {\"name\": \"Go\"}, [\"x\"]]]");
    ASSERT_TRUE(positional);
    EXPECT_EQ(positional->record.title, "T");
    EXPECT_EQ(positional->record.tags, std::vector<std::string>{"x"});
    auto null_slug =
        read_saved_stream_info(R"({"record": {"category": {"name": "Go", "slug": null}}})");
    ASSERT_TRUE(null_slug);
    EXPECT_EQ(null_slug->record.category, (Category{"Go", std::nullopt, std::nullopt, false}));
}

class StreamInfoFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::path(::testing::TempDir()) /
                 ("stream-info-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path file() const { return folder / stream_info_file_name; }
    fs::path folder;
};

TEST_F(StreamInfoFolder, WithoutAFolderABookHoldsDefaultsAndWritesNothing) {
    StreamInfoBook book = load_stream_info_book(std::nullopt);
    EXPECT_EQ(book.record, stream_automation::StreamInfo{});
    book.record = chess_night();
    keep_stream_info(book);
    keep_category_choices(book);
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(StreamInfoFolder, AnUnreadableFileGivesDefaultsAndIsMovedAsideBeforeAnyWrite) {
    const fs::path categories = folder / stream_info_categories_file_name;
    for (const char* text : {"42", R"({"record": {"title": null}})", "{\"record\":"}) {
        write_all(file(), text);
        write_all(categories, R"({"chess": {"name": "Chess", "picks": {"kick": {"id": "1"}}}})");
        set_stream_info_folder(folder);
        EXPECT_EQ(current_stream_info(), stream_automation::StreamInfo{}) << text;
        EXPECT_FALSE(fs::exists(file())) << text;
        EXPECT_EQ(read_all(folder / "stream-info.json.unreadable"), text);
        EXPECT_TRUE(fs::exists(folder / "stream-info-categories.json.unreadable"))
            << "a pick without a name makes the whole file unreadable";
        keep_stream_info_record(chess_night());
        EXPECT_EQ(read_all(folder / "stream-info.json.unreadable"), text) << "never overwritten";
        fs::remove(folder / "stream-info.json.unreadable");
    }
}

TEST(StreamInfoFile, RememberedCategoriesAreWrittenInTheirOrderAndReadBack) {
    RememberedCategories categories;
    categories["justchatting"] = Remembered{"Just Chatting", std::nullopt,
                                            {{"twitch", Pick{"509658", "Just Chatting", "a.png"}}}};
    categories["chess"] = Remembered{"Chess", "chess", {}};
    const std::string text = remembered_categories_text(categories);
    EXPECT_EQ(text,
              "{\n"
              "  \"chess\": {\n"
              "    \"name\": \"Chess\",\n"
              "    \"slug\": \"chess\",\n"
              "    \"picks\": {}\n"
              "  },\n"
              "  \"justchatting\": {\n"
              "    \"name\": \"Just Chatting\",\n"
              "    \"picks\": {\n"
              "      \"twitch\": {\n"
              "        \"id\": \"509658\",\n"
              "        \"name\": \"Just Chatting\",\n"
              "        \"art\": \"a.png\"\n"
              "      }\n"
              "    }\n"
              "  }\n"
              "}");
    auto read = read_remembered_categories(text);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, categories);
    EXPECT_TRUE(read_remembered_categories(R"({"go": {"name": "Go"}})")) << "picks may be left out";
    EXPECT_TRUE(read_remembered_categories(R"({"go": {"name": "Go", "picks": {"kick": ["1", "Go"]}}})"));
    for (const char* unreadable : {R"({"go": {"picks": {}}})", R"({"go": {"name": "Go", "picks": {"kick": ["1"]}}})",
                                   R"([{"name": "Go"}])"}) {
        EXPECT_FALSE(read_remembered_categories(unreadable)) << unreadable;
    }
}

TEST_F(StreamInfoFolder, TheStoreLoadsTheFileAndKeepsANewRecordBesideWhatElseItHolds) {
    write_all(file(), R"({"record": {"title": "On disk", "category": {"name": "Go"}},
                          "platforms": {"kick": {"title": "Kick's"}},
                          "follow": {"Main": "kick"}, "off": ["youtube"]})");
    const uint64_t before = stream_info_revision();
    set_stream_info_folder(folder);
    EXPECT_GT(stream_info_revision(), before);
    EXPECT_EQ(current_stream_info().title, "On disk");
    EXPECT_EQ(current_stream_info().category.name, "Go");

    const uint64_t loaded = stream_info_revision();
    keep_stream_info_record(chess_night());
    EXPECT_GT(stream_info_revision(), loaded);
    EXPECT_EQ(current_stream_info(), chess_night());
    EXPECT_FALSE(fs::exists(folder / "stream-info.json.tmp"));

    auto saved = read_saved_stream_info(read_all(file()));
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(saved->record, chess_night());
    EXPECT_EQ(saved->platforms.at("kick").title, "Kick's");
    EXPECT_EQ(saved->follow.at("Main"), "kick");
    EXPECT_EQ(saved->off, std::vector<std::string>{"youtube"});

    set_stream_info_folder(folder);  // a later start reads what was kept
    EXPECT_EQ(current_stream_info(), chess_night());
}

TEST_F(StreamInfoFolder, AMissingFolderIsMadeAndAFolderThatIsAFileKeepsTheRecordInMemory) {
    const fs::path nested = folder / "data" / "tandra";
    set_stream_info_folder(nested);
    keep_stream_info_record(chess_night());
    EXPECT_TRUE(read_saved_stream_info(read_all(nested / stream_info_file_name)));

    const fs::path not_a_folder = folder / "plain-file";
    write_all(not_a_folder, "x");
    set_stream_info_folder(not_a_folder);
    EXPECT_EQ(current_stream_info(), stream_automation::StreamInfo{});
    stream_automation::StreamInfo record = chess_night();
    record.title = "Kept in memory";
    ::testing::internal::CaptureStderr();
    keep_stream_info_record(record);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(current_stream_info().title, "Kept in memory");
    EXPECT_EQ(said.rfind("tandra-stream-info: couldn't keep the stream info: ", 0), 0u) << said;
    EXPECT_EQ(read_all(not_a_folder), "x");
}

}  // namespace
}  // namespace tandra
