// The dynamic picture library window's requests through the C interface.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "c_interface_support.h"
#include "ffi/tandra_core.h"
#include "small_collection.h"

namespace tandra {
namespace {

using namespace ffi_testing;

constexpr const char* library_id = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";
constexpr const char* camera_id = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5c";

std::string ask(const CoreHandle& core, const std::string& request) {
    return take(core_dynamic_request(core.get(), request.c_str()));
}

void add_sources(const CoreHandle& core) {
    commit(core, create_source(library_id, "tandra.dynamic", "Seasons") + "," +
                     create_source(camera_id, "tandra.media", "Clip"));
}

TEST(DynamicRequest, RequestsThatNameNoOperationSaySo) {
    CoreHandle core = open_in_memory();
    EXPECT_EQ(take(core_dynamic_request(nullptr, "{}")), R"({"error":"null core"})");
    EXPECT_EQ(take(core_dynamic_request(core.get(), nullptr)),
              R"({"error":"the request isn't JSON"})");
    EXPECT_EQ(ask(core, "{"), R"({"error":"the request isn't JSON"})");
    EXPECT_EQ(ask(core, "[1, 2]"),
              R"({"error":"\"\" isn't something the library can do"})");
    EXPECT_EQ(ask(core, R"({"op": 5})"),
              R"({"error":"\"\" isn't something the library can do"})");
    EXPECT_EQ(ask(core, R"({"op": "rename"})"),
              R"({"error":"\"rename\" isn't something the library can do"})");
}

TEST(DynamicRequest, HolidaysOfAYearAndYearsThatDoNotFit) {
    CoreHandle core = open_in_memory();
    const std::string holidays = ask(core, R"({"op": "holidays", "year": 2021})");
    EXPECT_NE(holidays.find(R"({"date":"2021-04-04","id":"easter")"), std::string::npos);
    EXPECT_NE(holidays.find(R"({"date":"2021-02-16","id":"mardi_gras")"), std::string::npos);
    EXPECT_NE(holidays.find(R"("lunar_new_year_years":[2020,2050],"year":2021})"),
              std::string::npos);
    EXPECT_NE(ask(core, R"({"op": "holidays", "year": 2051})")
                  .find(R"({"date":null,"id":"lunar_new_year")"),
              std::string::npos);
    // 2^32 + 2021 must not read as 2021.
    EXPECT_EQ(ask(core, R"({"op": "holidays", "year": 4294969317})"),
              R"({"error":"year is a whole number from -2147483648 to 2147483647"})");
    EXPECT_EQ(ask(core, R"({"op": "holidays", "year": 2021.0})"),
              ask(core, R"({"op": "holidays"})"));
}

TEST(DynamicRequest, SourceChecksAndAnUnsavedCollection) {
    CoreHandle core = open_in_memory();
    add_sources(core);
    EXPECT_EQ(ask(core, R"({"op": "folder"})"),
              R"({"error":"this collection isn't saved anywhere, so its libraries have no folder"})");
    EXPECT_EQ(ask(core, R"({"op": "preview"})"), R"x({"error":"which Dynamic Source? (source)"})x");
    EXPECT_EQ(ask(core, R"({"op": "preview", "source": "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5d"})"),
              R"({"error":"no such source"})");
    EXPECT_EQ(ask(core, std::string(R"({"op": "preview", "source": ")") + camera_id + "\"}"),
              R"({"error":"that isn't a Dynamic Source"})");
    EXPECT_EQ(ask(core, std::string(R"({"op": "import", "source": ")") + library_id + "\"}"),
              R"x({"error":"which file? (path)"})x");
}

TEST(DynamicRequest, PreviewReadsTheMomentItIsGiven) {
    CoreHandle core = open_in_memory();
    add_sources(core);
    const std::string source = std::string(R"("source": ")") + library_id + "\"";
    EXPECT_EQ(ask(core, R"({"op": "preview", )" + source + R"(, "time": "25:00"})"),
              R"({"error":"time is HH:MM"})");
    EXPECT_EQ(ask(core, R"({"op": "preview", )" + source + R"(, "date": "2024-13-01"})"),
              R"({"error":"date is YYYY-MM-DD, not \"2024-13-01\""})");
    EXPECT_EQ(ask(core, R"({"op": "preview", )" + source +
                            R"(, "date": "2024-10-31", "time": "20:15", "category": ""})"),
              R"({"item":null,"name":null})");
}

// Each number of a date or clock time may carry one "+"; anything else but digits is refused.
TEST(DynamicRequest, PreviewReadsSignedNumbersAndRefusesTheRest) {
    CoreHandle core = open_in_memory();
    add_sources(core);
    const std::string source = std::string(R"("source": ")") + library_id + "\"";
    const std::string moment = R"({"item":null,"name":null})";
    struct Case {
        const char* member;
        const char* text;
        std::string answer;
    };
    const Case cases[] = {
        {"date", "+2024-+3-+9", moment},
        {"date", "2024-02-31", moment},
        {"date", "2024-3", R"({"error":"date is YYYY-MM-DD, not \"2024-3\""})"},
        {"date", "2024-03-04-05", R"({"error":"date is YYYY-MM-DD, not \"2024-03-04-05\""})"},
        {"date", "++2024-03-04", R"({"error":"date is YYYY-MM-DD, not \"++2024-03-04\""})"},
        {"date", "2024- 3-04", R"({"error":"date is YYYY-MM-DD, not \"2024- 3-04\""})"},
        {"date", "-2024-03-04", R"({"error":"date is YYYY-MM-DD, not \"-2024-03-04\""})"},
        {"time", "+7:05", moment},
        {"time", "24:00", R"({"error":"time is HH:MM"})"},
        {"time", "7:60", R"({"error":"time is HH:MM"})"},
        {"time", "12", R"({"error":"time is HH:MM"})"},
        {"time", "+:05", R"({"error":"time is HH:MM"})"},
        {"time", "65543:00", R"({"error":"time is HH:MM"})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ask(core, R"({"op": "preview", )" + source + R"(, ")" + c.member + R"(": ")" +
                                c.text + R"("})"),
                  c.answer)
            << c.member << " " << c.text;
    }
}

TEST(DynamicRequest, DuplicateNeedsANameAndAnswersTheNewId) {
    CoreHandle core = open_in_memory();
    add_sources(core);
    const std::string source = std::string(R"("source": ")") + library_id + "\"";
    EXPECT_EQ(ask(core, R"({"op": "duplicate", )" + source + R"(, "name": "   "})"),
              R"x({"error":"a name for the copy (name)"})x");
    const std::string answer =
        ask(core, R"({"op": "duplicate", )" + source + R"(, "name": "Seasons 2"})");
    EXPECT_NE(answer.find(R"("id":")"), std::string::npos) << answer;
    EXPECT_NE(answer.find(R"("result":"committed")"), std::string::npos) << answer;
}

TEST(DynamicRequest, ASavedCollectionGivesLibrariesAFolderAndCopiesFilesIn) {
    ScratchFolder folder;
    CoreHandle core(core_open(folder.path().c_str(), nullptr));
    ASSERT_NE(core, nullptr);
    add_sources(core);
    const std::string source = std::string(R"("source": ")") + library_id + "\"";
    const std::filesystem::path library = folder.path() / "libraries" / library_id;
    EXPECT_EQ(ask(core, R"({"op": "folder", )" + source + "}"),
              R"({"path":")" + library.string() + R"("})");
    EXPECT_TRUE(std::filesystem::is_directory(library));
    const std::filesystem::path picked = folder.path() / "picked.png";
    std::ofstream(picked) << "png";
    EXPECT_EQ(ask(core, R"({"op": "import", )" + source + R"(, "path": ")" + picked.string() + "\"}"),
              R"({"path":")" + (library / "picked.png").string() + R"("})");
    EXPECT_EQ(ask(core, R"({"op": "import", )" + source + R"(, "path": "/nonexistent/x.png"})")
                  .rfind(R"({"error":"couldn't copy /nonexistent/x.png: )", 0),
              0u);
}

// A named pipe would hold the import until a writer came and a link to /dev/zero would copy
// without end: both are refused at once, and nothing of them stays in the library's folder.
TEST(DynamicRequest, AnImportOfAPipeOrADeviceIsRefusedAndLeavesNothing) {
    ScratchFolder folder;
    CoreHandle core(core_open(folder.path().c_str(), nullptr));
    ASSERT_NE(core, nullptr);
    add_sources(core);
    const std::string source = std::string(R"("source": ")") + library_id + "\"";
    const std::filesystem::path library = folder.path() / "libraries" / library_id;
    const std::filesystem::path pipe = folder.path() / "pipe.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::filesystem::path zeros = folder.path() / "zeros.png";
    std::filesystem::create_symlink("/dev/zero", zeros);
    const std::filesystem::path folder_named = folder.path() / "folder.png";
    std::filesystem::create_directory(folder_named);
    for (const std::filesystem::path& picked : {pipe, zeros, folder_named}) {
        const std::string answer =
            ask(core, R"({"op": "import", )" + source + R"(, "path": ")" + picked.string() + "\"}");
        EXPECT_EQ(answer, R"({"error":"couldn't copy )" + picked.string() + ": couldn't read " +
                              picked.string() + R"(: it isn't a regular file"})");
    }
    EXPECT_TRUE(!std::filesystem::exists(library) || std::filesystem::is_empty(library));
}

}  // namespace
}  // namespace tandra
