// The upload notes' file: what a missing, damaged or odd file reads as, the exact document
// written, and saves from several processes at once that never share a temporary.

#include "connect/upload_ledger.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::connect {
namespace {

namespace fs = std::filesystem;

class LedgerFile : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/tandra-ledger-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string read(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void write(const fs::path& path, std::string_view text) const {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder)) {
            out.push_back(entry.path().filename().string());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path folder;
};

TEST_F(LedgerFile, NothingIsCreatedUntilAWriteAndTheFirstWriteMakesTheFolders) {
    const fs::path file = folder / "data" / "deeper" / "connect-state.json";
    const UploadLedger ledger(file);
    const auto absent = ledger.get("connect-upload-a-1");
    ASSERT_TRUE(absent) << absent.error().message;
    EXPECT_FALSE(absent->has_value());
    ASSERT_TRUE(ledger.remove("connect-upload-a-1"));
    EXPECT_FALSE(fs::exists(folder / "data"));

    ASSERT_TRUE(ledger.set("b", json::Value(true)));
    json::Object note;
    note.emplace("status", "checking");
    note.emplace("sha256", "ab\n\x01/\xC3\xA9\x7F");
    ASSERT_TRUE(ledger.set("a", json::Value(std::move(note))));
    EXPECT_EQ(read(file),
              "{\n  \"entries\": {\n    \"a\": {\n      \"sha256\": \"ab\\n\\u0001/\xC3\xA9\x7F\",\n"
              "      \"status\": \"checking\"\n    },\n    \"b\": true\n  },\n  \"version\": 1\n}");
    EXPECT_EQ(ledger_document_text({}), "{\n  \"entries\": {},\n  \"version\": 1\n}");

    // What was stored comes back equal; a removed key is gone and the rest stays.
    const auto back = ledger.get("a");
    ASSERT_TRUE(back && back->has_value());
    EXPECT_EQ(json::to_compact_text(**back),
              "{\"sha256\":\"ab\\n\\u0001/\xC3\xA9\x7F\",\"status\":\"checking\"}");
    ASSERT_TRUE(ledger.remove("a"));
    EXPECT_EQ(read(file), "{\n  \"entries\": {\n    \"b\": true\n  },\n  \"version\": 1\n}");
    EXPECT_EQ(names(), (std::vector<std::string>{"data"})) << "no temporary is left";
}

TEST_F(LedgerFile, ADamagedFileIsMovedAsideAndReadsAsEmpty) {
    const fs::path file = folder / "connect-state.json";
    for (const std::string& damaged :
         {std::string("[]"), std::string("null"), std::string("{} x"),
          std::string("\xEF\xBB\xBF{\"entries\": {}}"), std::string("{\"entries\": ")}) {
        SCOPED_TRACE(damaged);
        write(file, damaged);
        testing::internal::CaptureStderr();
        const auto read_back = UploadLedger(file).get("k");
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(read_back) << read_back.error().message;
        EXPECT_FALSE(read_back->has_value());
        EXPECT_EQ(said, "tandra: connect: " + file.string() + " couldn't be read; kept as " +
                            (folder / "connect-state.json.unreadable").string() + "\n");
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(read(folder / "connect-state.json.unreadable"), damaged);
    }
    EXPECT_EQ(unreadable_ledger_path("/x/ledger"), fs::path("/x/ledger.json.unreadable"));
}

TEST_F(LedgerFile, AnObjectWithoutEntriesReadsAsEmptyStaysAndIsReplacedByTheNextWrite) {
    const fs::path file = folder / "connect-state.json";
    for (const std::string& odd :
         {std::string(R"({"version": 7})"), std::string(R"({"entries": [1], "version": 1})")}) {
        SCOPED_TRACE(odd);
        write(file, odd);
        testing::internal::CaptureStderr();
        const UploadLedger ledger(file);
        EXPECT_FALSE(ledger.get("k")->has_value());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(read(file), odd);
        ASSERT_TRUE(ledger.set("k", json::Value(1)));
        EXPECT_EQ(read(file), "{\n  \"entries\": {\n    \"k\": 1\n  },\n  \"version\": 1\n}");
    }
    // Another version is read and written back as 1.
    write(file, R"({"entries": {"x": [1, 2.5]}, "version": 3})");
    const UploadLedger ledger(file);
    EXPECT_EQ(json::to_compact_text(**ledger.get("x")), "[1,2.5]");
    ASSERT_TRUE(ledger.set("y", json::Value(nullptr)));
    EXPECT_EQ(read(file),
              "{\n  \"entries\": {\n    \"x\": [\n      1,\n      2.5\n    ],\n    \"y\": null\n  "
              "},\n  \"version\": 1\n}");
}

TEST_F(LedgerFile, AFolderInTheFilesPlaceIsAnErrorAndIsLeftAlone) {
    const fs::path file = folder / "connect-state.json";
    fs::create_directories(file / "inside");
    const UploadLedger ledger(file);
    const auto read_back = ledger.get("k");
    ASSERT_FALSE(read_back);
    EXPECT_EQ(read_back.error().message, "Is a directory");
    EXPECT_FALSE(ledger.set("k", json::Value(1)));
    EXPECT_TRUE(fs::is_directory(file / "inside"));
    EXPECT_EQ(names(), (std::vector<std::string>{"connect-state.json"}));
}

TEST_F(LedgerFile, ALedgerWithoutAFolderPartIsKeptInTheCurrentFolder) {
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    const bool saved = UploadLedger("notes.json").set("k", json::Value(1)).has_value();
    fs::current_path(before);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(fs::exists(folder / "notes.json"));
}

// Processes saving at once each draw their own temporary: every save succeeds, the file is
// always one whole document, and no temporary stays behind.
TEST_F(LedgerFile, SavesFromSeveralProcessesAtOnceNeverShareATemporary) {
    const fs::path file = folder / "connect-state.json";
    constexpr int processes = 6;
    constexpr int saves = 40;
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const UploadLedger ledger(file);
            int failures = 0;
            for (int i = 0; i < saves; ++i) {
                const std::string key = "p" + std::to_string(p) + "-" + std::to_string(i);
                failures += ledger.set(key, json::Value(i)).has_value() ? 0 : 1;
                // A reader between the writes sees a whole document.
                failures += ledger.load().has_value() ? 0 : 1;
            }
            _exit(failures == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_FALSE(fs::exists(folder / "connect-state.json.unreadable")) << "never half written";
    EXPECT_EQ(names(), (std::vector<std::string>{"connect-state.json"}));
    const auto entries = UploadLedger(file).load();
    ASSERT_TRUE(entries);
    EXPECT_FALSE(entries->empty());
}

TEST(LedgerInMemory, KeepsItsEntriesWithoutAFile) {
    const UploadLedger ledger = UploadLedger::in_memory();
    ASSERT_TRUE(ledger.set("k", json::Value("v")));
    const UploadLedger shared = ledger;  // one set of entries
    EXPECT_EQ(*(*shared.get("k"))->if_string(), "v");
    ASSERT_TRUE(shared.remove("k"));
    EXPECT_FALSE(ledger.get("k")->has_value());
    EXPECT_TRUE(ledger.file().empty());
}

}  // namespace
}  // namespace tandra::connect
