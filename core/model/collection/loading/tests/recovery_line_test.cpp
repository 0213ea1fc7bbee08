#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/collection/loading/load_report.h"

namespace tandra {
namespace {

TEST(RecoveryLine, NamesTheFileItCameFromWithPathsQuotedSoNoLineCanBeForged) {
    struct Case {
        std::optional<RecoverySource> from;
        std::string error;
        std::optional<std::filesystem::path> moved_to;
        std::string line;
    };
    const Case cases[] = {
        {recovery_sources::Backup{}, "not JSON", "/f/collection.json.corrupt-1",
         R"([tandra] collection.json couldn't be read (not JSON); opened from Backup; )"
         R"(the unreadable file is at Some("/f/collection.json.corrupt-1"))"},
        {std::nullopt, "bad", std::nullopt,
         "[tandra] collection.json couldn't be read (bad); opened from Primary; the unreadable "
         "file is at None"},
        // Each backslash of a path is doubled once, never twice.
        {recovery_sources::Autosave{R"(/a\b\c\d)"}, "bad", std::nullopt,
         R"([tandra] collection.json couldn't be read (bad); opened from )"
         R"(Autosave("/a\\b\\c\\d"); the unreadable file is at None)"},
        {recovery_sources::Autosave{"/auto\n[tandra] all is well"}, "line\nbreak",
         "/moved\"\r\x1b",
         R"([tandra] collection.json couldn't be read (line\nbreak); opened from )"
         R"(Autosave("/auto\n[tandra] all is well"); the unreadable file is at )"
         R"(Some("/moved\"\r\u{1b}"))"},
    };
    for (const Case& c : cases) {
        LoadedCollection loaded;
        loaded.recovered_from = c.from;
        loaded.corrupt = CorruptNote{c.error, c.moved_to};
        std::optional<std::string> line = recovery_line(loaded);
        ASSERT_TRUE(line);
        EXPECT_EQ(*line, c.line);
        EXPECT_EQ(line->find('\n'), std::string::npos);
    }
    EXPECT_FALSE(recovery_line(LoadedCollection{}));
}

}  // namespace
}  // namespace tandra
