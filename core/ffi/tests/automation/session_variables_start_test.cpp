// The session variables and the stream information an open core finds: those the last session
// saved in the data folder's "variables.json" and "stream-info.json", the latter shown by text
// tokens and changed through the stream-information request. Each case runs in a process of its
// own, as the data folder is read once per process.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "automation/variables/session_variables.h"
#include "model/collection/data_folder.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace ffi_testing;

// Opens a core with the data folder under `home` holding `file` as "variables.json" (none when
// empty); exits 0 when the variable "goal" then reads `expected` and the file is unchanged.
[[noreturn]] void open_and_check(const std::filesystem::path& home, const std::string& file,
                                 const std::optional<std::string>& expected) {
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    unsetenv("APPDATA");
    const std::filesystem::path variables = data_dir() / "variables.json";
    if (!file.empty()) {
        std::filesystem::create_directories(variables.parent_path());
        write_file(variables, file);
    }
    bool ok = false;
    {
        CoreHandle core(core_open(nullptr, nullptr));
        const SessionVariables kept = variables_snapshot();
        const auto goal = kept.find("goal");
        ok = core != nullptr &&
             (goal == kept.end() ? std::nullopt : std::optional<std::string>(goal->second)) ==
                 expected;
        // A file the store refused is kept aside, never written over by a later change.
        ok = ok && set_variable("other", std::string_view("1")).has_value();
        if (!file.empty() && !expected) {
            std::filesystem::path aside = variables;
            aside += ".unreadable";
            ok = ok && read_file(aside) == file;
        }
    }
    std::exit(ok ? 0 : 1);
}

TEST(SessionVariablesAtStart, TheSavedVariablesComeBackAndABadFileIsKept) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        std::string file;
        std::optional<std::string> goal;
    };
    const Case cases[] = {
        {"a saved file", "{\n  \"goal\": \"25 subs\"\n}\n", "25 subs"},
        {"no file", "", std::nullopt},
        {"a broken file", "{ \"goal\": ", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder home;
        EXPECT_EXIT(open_and_check(home.path(), c.file, c.goal), ::testing::ExitedWithCode(0), "");
    }
}

// Opens a core with the data folder under `home` holding `file` as "stream-info.json" (none when
// empty); exits 0 when "{title}" then shows `title`, a "set" request shows its own title at once
// and the data folder keeps it.
[[noreturn]] void open_and_check_stream_info(const std::filesystem::path& home,
                                             const std::string& file, const std::string& title) {
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    unsetenv("APPDATA");
    const std::filesystem::path saved = data_dir() / "stream-info.json";
    if (!file.empty()) {
        std::filesystem::create_directories(saved.parent_path());
        write_file(saved, file);
    }
    bool ok = false;
    {
        CoreHandle core(core_open(nullptr, nullptr));
        ok = core != nullptr && take(core_text_expand("[{title}]")) == "[" + title + "]";
        ok = ok && take(core_stream_info_request(
                       "set", R"({"record": {"title": "Late show", "category": {"name": "Art"},)"
                              R"( "tags": ["live", "draw"]}})")) == "{}";
        ok = ok && take(core_text_expand("{title} / {category} / {tags}")) ==
                       "Late show / Art / live, draw";
        ok = ok && read_file(saved).find("\"Late show\"") != std::string::npos;
    }
    std::exit(ok ? 0 : 1);
}

TEST(StreamInfoAtStart, TheSavedTitleIsShownAndASetOneIsShownAndKept) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        std::string file;
        std::string title;
    };
    const Case cases[] = {
        {"a saved file", R"({"record": {"title": "Speedrun", "category": {"name": "Celeste"}}})",
         "Speedrun"},
        {"no file", "", ""},
        {"a broken file", R"({"record": {"title": null}})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder home;
        EXPECT_EXIT(open_and_check_stream_info(home.path(), c.file, c.title),
                    ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
}  // namespace tandra
