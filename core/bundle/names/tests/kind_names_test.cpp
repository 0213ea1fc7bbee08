// The kinds' texts and the folder slug of an imported collection.

#include "bundle/names/kind_names.h"

#include <gtest/gtest.h>

#include "json/record_io.h"


namespace tandra::bundle {
namespace {

TEST(KindNames, EachKindHasOneExactText) {
    const std::pair<PackageType, std::string_view> kinds[] = {
        {PackageType::scenes, "tandra.scenes"}, {PackageType::profile, "tandra.profile"},
        {PackageType::theme, "tandra.theme"},   {PackageType::plugin, "tandra.plugin"},
        {PackageType::preset, "tandra.preset"}, {PackageType::backup, "tandra.backup"},
    };
    for (const auto& [kind, text] : kinds) {
        EXPECT_EQ(bundle_kind_text(kind), text);
        EXPECT_EQ(bundle_kind_from_text(text), kind);
        // The manifest's own writer spells the kind the same way.
        EXPECT_EQ(json::to_compact(kind).value(), "\"" + std::string(text) + "\"");
    }
    for (std::string_view near : {"Tandra.theme", " tandra.theme", "tandra.themes", "tandra.theme ",
                                  "", "theme"}) {
        EXPECT_EQ(bundle_kind_from_text(near), std::nullopt) << near;
    }
}

TEST(KindNames, FolderSlugsMergeOnlyReplacedRuns) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"My Stream Setup", "my-stream-setup"},
        {"Late  Night, Show", "late-night-show"},
        {"Hype!", "hype"},
        {"  Padded\t", "padded"},
        {"Élan Vital", "lan-vital"},
        {"!!!", "imported"},
        {"   ", "imported"},
        {"", "imported"},
        {"a - b", "a---b"},
        {"-x-", "-x"},
        {"Room_2", "room_2"},
        {"ĲSSEL", "ssel"},
    };
    for (const auto& [name, slug] : cases) {
        EXPECT_EQ(folder_slug(name), slug) << name;
    }
}

TEST(KindNames, ThemeIdsAreShortLowerCaseWordsJoinedByHyphens) {
    const struct {
        std::string id;
        bool valid;
    } cases[] = {
        {"dark", true},   {"dark-", true},  {"neon-2", true},          {std::string(64, 'a'), true},
        {"-dark", false}, {"Dark", false},  {"dark_1", false},         {std::string(65, 'a'), false},
        {"", false},      {"da rk", false}, {"d\u00e4rk", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_theme_id(c.id), c.valid) << c.id;
    }
}

}  // namespace
}  // namespace tandra::bundle
