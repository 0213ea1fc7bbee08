// Where the studio looks for the browser helper program.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "helper_fixture.h"
#include "web/helper_link/web_helper_link.h"

namespace tandra::web::testing {
namespace {

TEST(FindWebHelper, TheChosenProgramIsTakenWhenItCanRunAndNothingElseStandsInForIt) {
    ScratchFolder folder;
    const auto program = folder.path() / "my-helper";
    std::ofstream(program) << "#!/bin/sh\n";
    const auto not_runnable = folder.path() / "plain-file";
    std::ofstream(not_runnable) << "text";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    struct Case {
        std::string chosen;
        std::optional<std::string> found;
    };
    const std::vector<Case> cases = {
        {program.string(), program.string()},
        // A chosen program that isn't there, or can't run, is not replaced by another one.
        {(folder.path() / "missing").string(), std::nullopt},
        {not_runnable.string(), std::nullopt},
        {folder.path().string(), std::nullopt},
    };
    for (const auto& c : cases) {
        ::setenv("TANDRA_WEB_HELPER", c.chosen.c_str(), 1);
        EXPECT_EQ(find_web_helper(), c.found) << c.chosen;
    }
    ::unsetenv("TANDRA_WEB_HELPER");
    // Unset: beside this test program there is none, so PATH decides.
    const std::string path = ::getenv("PATH") != nullptr ? ::getenv("PATH") : "";
    ::setenv("PATH", (std::string("/nowhere:") + folder.path().string()).c_str(), 1);
    std::filesystem::copy_file(program, folder.path() / "tandra-web-helper");
    std::filesystem::permissions(folder.path() / "tandra-web-helper", std::filesystem::perms::owner_all);
    EXPECT_EQ(find_web_helper(), (folder.path() / "tandra-web-helper").string());
    ::setenv("PATH", path.c_str(), 1);
}

}  // namespace
}  // namespace tandra::web::testing
