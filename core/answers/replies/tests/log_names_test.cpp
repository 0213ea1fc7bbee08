#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "answers/replies/log_names.h"

namespace tandra {
namespace {

TEST(LogNames, PreviewTargetsBroadcastEndsAndLoadSourcesHaveTheirNames) {
    auto name = [](auto append, const auto& value) {
        std::string out;
        append(out, value);
        return out;
    };
    EXPECT_EQ(name(append_preview_target_log_name, PreviewTarget{PreviewTarget::Kind::main}),
              "Main");
    EXPECT_EQ(name(append_preview_target_log_name, PreviewTarget{PreviewTarget::Kind::vertical}),
              "Vertical");
    EXPECT_EQ(name(append_preview_target_log_name, PreviewTarget{PreviewTarget::Kind::studio}),
              "Studio");
    EXPECT_EQ(name(append_preview_target_log_name, PreviewTarget::projector_window(1)),
              "Projector(1)");
    EXPECT_EQ(name(append_preview_target_log_name, PreviewTarget::projector_window(12)),
              "Projector(12)");
    EXPECT_EQ(name(append_broadcast_end_log_name, BroadcastEnd::completed), "Completed");
    EXPECT_EQ(name(append_broadcast_end_log_name, BroadcastEnd::deleted), "Deleted");
    EXPECT_EQ(name(append_broadcast_end_log_name, BroadcastEnd::already_over), "AlreadyOver");
    EXPECT_EQ(name(append_loaded_from_log_name, LoadedFrom{LoadedFromPrimary{}}), "Primary");
    EXPECT_EQ(name(append_loaded_from_log_name, LoadedFrom{LoadedFromBackup{}}), "Backup");
    EXPECT_EQ(name(append_loaded_from_log_name, LoadedFrom{LoadedFromAutosave{"/a\\b\\c\\d"}}),
              R"(Autosave("/a\\b\\c\\d"))");
    EXPECT_EQ(name(append_optional_path_log_name, std::optional<std::filesystem::path>()), "None");
    EXPECT_EQ(name(append_optional_path_log_name,
                   std::optional<std::filesystem::path>("/f/collection.json.corrupt-1")),
              R"(Some("/f/collection.json.corrupt-1"))");
}

TEST(LogNames, AQuotedPathCannotBreakOrForgeALine) {
    struct Case {
        std::string path;
        std::string quoted;
    };
    const Case cases[] = {
        {"/plain/caf\xC3\xA9.json", "\"/plain/caf\xC3\xA9.json\""},
        {R"(C:\a\b)", R"("C:\\a\\b")"},
        {"/say \"hi\"", R"("/say \"hi\"")"},
        {"/a\nfatal: forged", R"("/a\nfatal: forged")"},
        {"/t\tr\r", R"("/t\tr\r")"},
        {std::string("/nul\0x", 6), R"("/nul\0x")"},
        {"/bell\x07" "esc\x1b[2J", R"("/bell\u{7}esc\u{1b}[2J")"},
        {"/del\x7f", R"("/del\u{7f}")"},
        {"/next\xC2\x85line", R"("/next\u{85}line")"},
        {"/sep\xE2\x80\xA8", R"("/sep\u{2028}")"},
        {"/rtl\xE2\x80\xAE" "fdp.exe", R"("/rtl\u{202e}fdp.exe")"},
        {"/bad\xFF\xC3", R"("/bad\xff\xc3")"},
        {"/real\xEF\xBF\xBD", "\"/real\xEF\xBF\xBD\""},
    };
    for (const Case& c : cases) {
        std::string out;
        append_quoted_path(out, c.path);
        EXPECT_EQ(out, c.quoted);
    }
}

TEST(LogNames, PreviewCodesNameMainVerticalStudioAndProjectorsFromOne) {
    struct Case {
        int32_t code;
        std::optional<PreviewTarget> target;
    };
    const Case cases[] = {
        {0, PreviewTarget{PreviewTarget::Kind::main}},
        {1, PreviewTarget{PreviewTarget::Kind::vertical}},
        {2, PreviewTarget{PreviewTarget::Kind::studio}},
        {3, std::nullopt},
        {1000, std::nullopt},
        {1001, PreviewTarget::projector_window(1)},
        {2147483647, PreviewTarget::projector_window(2147482647)},
        {-1, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(preview_target_from_code(c.code), c.target) << c.code;
    }
    EXPECT_NE(PreviewTarget::projector_window(1), PreviewTarget::projector_window(2));
    EXPECT_EQ((PreviewTarget{PreviewTarget::Kind::main, 5}),
              (PreviewTarget{PreviewTarget::Kind::main, 0}));
}

}  // namespace
}  // namespace tandra
