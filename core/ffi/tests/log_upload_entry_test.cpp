// The session log upload through the C interface: the answers that need no log service.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ffi/tandra_core.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace ffi_testing;
namespace fs = std::filesystem;

TEST(CoreLogUpload, AnswersWhyALogCannotBeSentWithoutReachingTheService) {
    std::string pattern = (fs::temp_directory_path() / "tandra-log-XXXXXX").string();
    const fs::path folder = mkdtemp(pattern.data());
    const std::string blank = (folder / "blank.log").string();
    const std::string log = (folder / "session.log").string();
    std::ofstream(blank) << " \n\t\n";
    std::ofstream(log) << "a line\n";
    const std::string missing = (folder / "missing.log").string();

    EXPECT_TRUE(take(core_log_upload(missing.c_str(), "current", "1.0", "Debian 12 x86_64"))
                    .starts_with(R"({"error":"Couldn't read the log: )"));
    EXPECT_TRUE(take(core_log_upload(nullptr, nullptr, nullptr, nullptr))
                    .starts_with(R"({"error":"Couldn't read the log: )"));
    EXPECT_EQ(take(core_log_upload(blank.c_str(), "", "1.0", "Debian 12 x86_64")),
              R"({"error":"This log is empty"})");
    EXPECT_EQ(take(core_log_upload(log.c_str(), "current\r\nX-Other: 1", "1.0", "Debian")),
              R"({"error":"The log upload's kind, version and system texts can't hold line breaks"})");

    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace
}  // namespace tandra
