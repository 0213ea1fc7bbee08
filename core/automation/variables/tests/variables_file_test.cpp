// "variables.json": every change rewrites it whole, in name order, through a flushed ".tmp" file
// that never stays behind, and a later load reads the same variables back. A file the store
// can't take is refused with its path and the reason, and is never overwritten by later changes.
// Also the listeners, which hear each real change once, and the random tokens.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "automation/variables/session_variables.h"
#include "automation/variables/variables_file.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_all(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class VariablesFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::path(::testing::TempDir()) /
                 ("variables-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
    }
    void TearDown() override {
        for (const auto& [name, value] : variables_snapshot())
            (void)set_variable(name, std::nullopt);
        // Back to a store kept in memory only, as the other tests of this program expect: a
        // refused file leaves it so.
        const fs::path refused = folder / "refused";
        fs::create_directories(refused);
        write_all(refused / variables_file_name, "[]");
        (void)load_variables(refused);
        fs::remove_all(folder);
    }
    fs::path folder;
};

TEST_F(VariablesFolder, ChangesAreWrittenWholeInNameOrderAndReadBackByTheNextLoad) {
    const uint64_t before = variables_revision();
    ASSERT_TRUE(load_variables(folder));  // no file yet: no variables, and no file made
    EXPECT_EQ(variables_revision(), before + 1);
    EXPECT_TRUE(variables_snapshot().empty());
    EXPECT_FALSE(fs::exists(folder));

    ASSERT_TRUE(set_variable("team b", "2"));
    ASSERT_TRUE(set_variable("Team A", "say \"hi\"\n"));
    ASSERT_TRUE(set_variable("zebra", "\xC3\xA9t\xC3\xA9"));
    ASSERT_TRUE(set_variable("zebra", std::nullopt));
    const fs::path file = folder / "variables.json";
    EXPECT_EQ(read_all(file), "{\n  \"Team A\": \"say \\\"hi\\\"\\n\",\n  \"team b\": \"2\"\n}");
    EXPECT_FALSE(fs::exists(folder / "variables.json.tmp"));

    ASSERT_TRUE(set_variable("team b", "changed in memory"));
    ASSERT_TRUE(load_variables(folder));
    EXPECT_EQ(variables_snapshot(),
              (SessionVariables{{"Team A", "say \"hi\"\n"}, {"team b", "changed in memory"}}));
}

TEST_F(VariablesFolder, AFileTheStoreCantTakeIsRefusedAndNeverOverwritten) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    std::string many = "{";
    for (int i = 0; i < 501; ++i)
        many += (i ? ",\"v" : "\"v") + std::to_string(i) + "\":\"x\"";
    many += "}";
    const Case cases[] = {
        {"cut short", "{\"score\": \"1\"", "EOF while parsing"},
        {"a list", "[\"score\"]", "it is not a JSON object"},
        {"a number value", "{\"score\": 3}", "the value of \"score\" is not a text"},
        {"a refused name", "{\"a/b\": \"1\"}", "\"a/b\" is not a variable name"},
        {"a long value", "{\"long\": \"" + std::string(4097, 'x') + "\"}",
         "the value of \"long\" is over 4096 characters"},
        {"501 variables", many, "it holds more than 500 variables"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(folder);
        const fs::path file = folder / "variables.json";
        write_all(file, c.text);
        const auto loaded = load_variables(folder);
        ASSERT_FALSE(loaded);
        EXPECT_NE(loaded.error().find("\"" + file.string() +
                                      "\" can't be read as the session "
                                      "variables: "),
                  std::string::npos)
            << loaded.error();
        EXPECT_NE(loaded.error().find(c.reason), std::string::npos) << loaded.error();
        EXPECT_TRUE(variables_snapshot().empty());
        // The user's file is kept aside, whole; changes are saved to a new file.
        const fs::path aside = folder / "variables.json.unreadable";
        EXPECT_EQ(read_all(aside), c.text);
        ASSERT_TRUE(set_variable("score", "7"));
        EXPECT_EQ(variables_snapshot().at("score"), "7");
        EXPECT_EQ(read_all(file), "{\n  \"score\": \"7\"\n}");
        EXPECT_EQ(read_all(aside), c.text);
        EXPECT_FALSE(fs::exists(folder / "variables.json.tmp"));
        ASSERT_TRUE(set_variable("score", std::nullopt));
        fs::remove(aside);
    }
}

TEST_F(VariablesFolder, AWriteThatFailsLeavesTheOldFileWhole) {
    fs::create_directories(folder / "variables.json.tmp");  // the temporary file can't be made
    const fs::path file = folder / "variables.json";
    write_all(file, "{\n  \"score\": \"1\"\n}");
    const auto written = write_variables_file(folder, {{"score", "2"}});
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().find("variables.json.tmp"), std::string::npos) << written.error();
    EXPECT_EQ(read_all(file), "{\n  \"score\": \"1\"\n}");

    // The store keeps the change in memory when its save fails.
    ASSERT_TRUE(load_variables(folder));
    ASSERT_TRUE(set_variable("score", "2"));
    EXPECT_EQ(variables_snapshot().at("score"), "2");
    EXPECT_EQ(read_all(file), "{\n  \"score\": \"1\"\n}");
}

TEST_F(VariablesFolder, ListenersHearEachRealChangeOnceInTheOrderTheyWereAdded) {
    ASSERT_TRUE(load_variables(folder));
    struct Heard {
        int listener;
        std::string name;
        std::optional<std::string> value;
        bool saved;  // the file already held the change
        bool operator==(const Heard&) const = default;
    };
    auto heard = std::make_shared<std::vector<Heard>>();
    const fs::path file = folder / "variables.json";
    for (int listener : {1, 2}) {
        add_variable_listener([heard, listener, file](std::string_view name,
                                                      const std::optional<std::string>& value) {
            const std::string text = read_all(file);
            const bool saved =
                value ? text.find("\"" + *value + "\"") != std::string::npos
                      : text.find("\"" + std::string(name) + "\"") == std::string::npos;
            heard->push_back({listener, std::string(name), value, saved});
        });
    }
    ASSERT_TRUE(set_variable("score", "1"));
    ASSERT_TRUE(set_variable("score", "1"));             // the same value: no change
    ASSERT_TRUE(set_variable("missing", std::nullopt));  // nothing to remove
    ASSERT_FALSE(set_variable("a/b", "1"));              // refused
    ASSERT_TRUE(set_variable("score", std::nullopt));
    const std::vector<Heard> expected = {
        {1, "score", "1", true},
        {2, "score", "1", true},
        {1, "score", std::nullopt, true},
        {2, "score", std::nullopt, true},
    };
    EXPECT_EQ(*heard, expected);
    heard->clear();
}

TEST(RandomToken, EveryTokenIsEightLettersOrDigitsAndNewEvenWithinOneNanosecond) {
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string token = random_token();
        ASSERT_EQ(token.size(), 8u);
        EXPECT_EQ(token.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"),
                  std::string::npos)
            << token;
        EXPECT_TRUE(seen.insert(token).second) << token;
    }
}

}  // namespace
}  // namespace tandra
