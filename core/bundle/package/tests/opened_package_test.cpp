// Opening packages the tests build (good ones, and archives with each fault a package can have),
// the manifest's format checks, and the checked reads of single entries.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <unistd.h>

#include "bundle/package/opened_package.h"
#include "bundle/package/package_kinds.h"
#include "package_fixtures.h"

namespace tandra::bundle {
namespace {

using testing::FixtureEntry;
using testing::package_bytes;
using testing::patched;

std::string opening_text(std::string bytes, std::optional<PackageType> kind = std::nullopt) {
    auto opened = open_package_bytes(std::move(bytes), kind);
    return opened ? "opened" : package_error_text(opened.error());
}

const FixtureEntry preset_json{"preset.json", "{\"name\":\"x\"}"};

TEST(ManifestReading, FormatAndTypeAreCheckedBeforeTheRecord) {
    const std::string head = "\"created\":\"x\",\"app\":\"1\",\"name\":\"n\",\"contents\":[]";
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"[1]", "This file is missing its manifest or the manifest is damaged (no type)."},
        {"{\"type\":\"tandra.preset\",\"format\":1.0," + head + "}",
         "This file is missing its manifest or the manifest is damaged (no format)."},
        {"{\"type\":\"tandra.preset\",\"format\":4294967296," + head + "}",
         "This file is missing its manifest or the manifest is damaged (format out of range)."},
        {"{\"type\":\"tandra.preset\",\"format\":0}",
         "This file is missing its manifest or the manifest is damaged (format 0 isn't a Tandra "
         "file format)."},
        {"{\"type\":\"tandra.preset\",\"format\":3}",
         "This file was made by a newer version of Tandra Studio (a newer Tandra Studio, file "
         "format 3). Update Studio to open it."},
        {"{\"type\":\"tandra.preset\",\"format\":3,\"app\":7}",
         "This file was made by a newer version of Tandra Studio (a newer Tandra Studio, file "
         "format 3). Update Studio to open it."},
        {"{\"type\":\"tandra.preset\",\"format\":3,\"app\":\"2.1.0\"}",
         "This file was made by a newer version of Tandra Studio (Tandra Studio 2.1.0, file "
         "format 3). Update Studio to open it."},
        {"{\"type\":\"tandra.preset \",\"format\":1}",
         "Tandra Studio doesn't know this kind of file (\"tandra.preset \"). It may need a newer "
         "version of Studio."},
    };
    for (const Case& c : cases) {
        auto read = parse_manifest(c.text);
        ASSERT_FALSE(read) << c.text;
        EXPECT_EQ(package_error_text(read.error()), c.error) << c.text;
    }
    auto read = parse_manifest("{\"type\":\"tandra.theme\",\"format\":1,\"name\":\"a\"," + head +
                               ",\"extra\":[1]}");
    ASSERT_TRUE(read) << package_error_text(read.error());
    EXPECT_EQ(read->manifest.type, PackageType::theme);
    EXPECT_EQ(read->manifest.name, "n");
    EXPECT_FALSE(read->upgraded_from);
}

TEST(ManifestReading, VersionTexts) {
    for (std::string_view good : {"1.2.3", "01.2.3-beta+7", "1.2.3+build.4", "0.0.0"}) {
        EXPECT_TRUE(is_valid_version(good)) << good;
    }
    for (std::string_view bad : {"1.2", "1.2.3.4", "1..3", " 1.2.3", "v1.2.3", "", "1.2.x"}) {
        EXPECT_FALSE(is_valid_version(bad)) << bad;
    }
}

TEST(OpeningPackages, AGoodPackageOpensFromMemoryAndFromAFile) {
    const FixtureEntry picture{"media/a.png", std::string(3000, 'p'), ZIP_CM_STORE};
    const std::string bytes = package_bytes("tandra.preset", {preset_json, picture});
    auto opened = open_package_bytes(bytes, PackageType::preset);
    ASSERT_TRUE(opened) << package_error_text(opened.error());
    EXPECT_EQ(opened->path, "(in memory)");
    EXPECT_EQ(opened->size, bytes.size());
    EXPECT_EQ(opened->listed.size(), 2u);
    EXPECT_EQ(opened->manifest.contents.size(), 2u);

    const auto path = std::filesystem::temp_directory_path() /
                      ("tandra-open-" + std::to_string(::getpid()) + ".zip");
    std::ofstream(path, std::ios::binary) << bytes;
    auto from_file = open_package(path, std::nullopt);
    ASSERT_TRUE(from_file) << package_error_text(from_file.error());
    EXPECT_EQ(from_file->path, path.string());
    EXPECT_EQ(from_file->manifest_bytes, opened->manifest_bytes);
    EXPECT_EQ(read_listed_file(*from_file, "media/a.png").value(), picture.bytes);
    std::filesystem::remove(path);

    auto missing = open_package(path, std::nullopt);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().fault, PackageFault::io);
}

TEST(OpeningPackages, EveryFaultOfTheContainerIsRefusedBeforeAnyFileIsUsed) {
    const std::string preset = "tandra.preset";
    const FixtureEntry other{"dux.txt", "second"};
    const FixtureEntry first{"dup.txt", "first"};
    const std::string two_names = package_bytes(preset, {preset_json, first, other});
    struct Case {
        std::string what;
        std::string bytes;
        std::string error;
    };
    const Case cases[] = {
        {"not a zip", "just text",
         "This isn't a Tandra file, or it's damaged (Not a zip archive)."},
        {"a link", package_bytes(preset, {preset_json}, {{"link", "/etc", ZIP_CM_STORE, 0120777}}),
         "This file isn't safe to open: \"link\" is a link to somewhere else"},
        {"method 12", package_bytes(preset, {preset_json}, {{"b.txt", "bz", ZIP_CM_BZIP2}}),
         "This file isn't safe to open: \"b.txt\" is packed in a way Studio doesn't read"},
        {"encrypted", package_bytes(preset, {preset_json}, {{"e.txt", "x", ZIP_CM_STORE, {}, true}}),
         "This file isn't safe to open: \"e.txt\" is encrypted"},
        {"a name twice", patched(two_names, "dux.txt", "dup.txt"),
         "This file isn't safe to open: \"dup.txt\" is in the file twice"},
        {"one name in two Unicode spellings",
         package_bytes(preset, {preset_json}, {{"caf\xc3\xa9.txt", "a"}, {"cafe\xcc\x81.txt", "b"}}),
         "This file isn't safe to open: \"cafe\xcc\x81.txt\" is in the file twice"},
        {"dot dot", package_bytes(preset, {preset_json}, {{"../evil.txt", "x"}}),
         "This file isn't safe to open: \"../evil.txt\" points outside the file (\"..\")"},
        {"dot dot in a folder", package_bytes(preset, {preset_json}, {{"a/../", ""}}),
         "This file isn't safe to open: \"a/..\" points outside the file (\"..\")"},
        {"unlisted", package_bytes(preset, {preset_json}, {{"extra.txt", "x"}}),
         "This file isn't safe to open: \"extra.txt\" is in the file but not in its manifest"},
        {"no manifest", testing::zip_bytes({preset_json}),
         "This file is missing its manifest or the manifest is damaged (there's no manifest.json)."},
        {"no main file", package_bytes(preset, {{"a.txt", "x"}}),
         "This file is missing its manifest or the manifest is damaged (a preset needs its "
         "preset.json)."},
        {"wrong size listed",
         testing::zip_bytes({{"manifest.json",
                              patched(testing::manifest_text(preset, {preset_json, {"s.txt", "abc"}}),
                                      "\"bytes\":3", "\"bytes\":4")},
                             preset_json, {"s.txt", "abc"}}),
         "This file has been changed or damaged since it was made: s.txt is 3 bytes, the manifest "
         "says 4"},
        {"listed under another case",
         testing::zip_bytes({{"manifest.json", testing::manifest_text(preset, {preset_json, {"preview.png", "p"}})},
                             preset_json, {"Preview.png", "p"}}),
         "This file is missing its manifest or the manifest is damaged (it lists preview.png but "
         "that file isn't there)."},
        {"listing itself",
         testing::zip_bytes({{"manifest.json", testing::manifest_text(preset, {preset_json, {"manifest.json", "m"}})},
                             preset_json}),
         "This file is missing its manifest or the manifest is damaged (manifest.json can't list "
         "itself)."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(opening_text(c.bytes), c.error) << c.what;
    }
}

// The archive with the name's stand-in `marker` (same length) replaced by `name`, and with the
// UTF-8 flag (general purpose bit 11) set on its headers when `flagged`.
std::string with_stored_name(std::string bytes, std::string_view marker, std::string_view name,
                             bool flagged) {
    for (const auto& [signature, name_at, flags_at] :
         {std::tuple{std::string_view("PK\x03\x04", 4), 30, 6},
          std::tuple{std::string_view("PK\x01\x02", 4), 46, 8}}) {
        for (size_t at = bytes.find(signature); at != std::string::npos;
             at = bytes.find(signature, at + 1)) {
            if (flagged && bytes.compare(at + name_at, marker.size(), marker) == 0) {
                bytes[at + flags_at + 1] = static_cast<char>(bytes[at + flags_at + 1] | 0x08);
            }
        }
    }
    return patched(std::move(bytes), marker, name);
}

TEST(OpeningPackages, StoredNamesTheZipReaderWouldRefuseOrCutGetTheNameRulesTexts) {
    const std::string bytes =
        package_bytes("tandra.preset", {preset_json}, {{"padQQpng", "x", ZIP_CM_STORE}});
    struct Case {
        std::string what;
        std::string name;
        bool flagged;
        std::string error;
    };
    const Case cases[] = {
        {"a control character, flagged as UTF-8", std::string("a\x01" "bc.png", 8), true,
         "This file isn't safe to open: \"a\\u{1}bc.png\" has control characters in its name"},
        {"DEL, flagged as UTF-8", std::string("a\x7f" "bc.png", 8), true,
         "This file isn't safe to open: \"a\\u{7f}bc.png\" has control characters in its name"},
        {"a tab, flagged as UTF-8", std::string("a\tbc.png", 8), true,
         "This file isn't safe to open: \"a\\tbc.png\" has control characters in its name"},
        {"invalid UTF-8, flagged as UTF-8", std::string("ab\xff\xfe.png", 8), true,
         "This file isn't safe to open: an entry's name isn't valid text"},
        {"invalid UTF-8, not flagged", std::string("ab\xff\xfe.png", 8), false,
         "This file isn't safe to open: an entry's name isn't valid text"},
        {"a NUL after a space", std::string("pad. \0pn", 8), false,
         "This file isn't safe to open: \"pad. \\0pn\" has control characters in its name"},
        {"a NUL, flagged as UTF-8", std::string("pad\0.png", 8), true,
         "This file isn't safe to open: \"pad\\0.png\" has control characters in its name"},
    };
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tandra-stored-names-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        const std::string archive = with_stored_name(bytes, "padQQpng", c.name, c.flagged);
        EXPECT_EQ(opening_text(archive), c.error) << c.what;
        std::ofstream(file, std::ios::binary) << archive;
        auto opened = open_package(file, std::nullopt);
        ASSERT_FALSE(opened) << c.what;
        EXPECT_EQ(package_error_text(opened.error()), c.error) << c.what;
    }
    std::filesystem::remove(file);
    // The same archive with a plain name still opens.
    EXPECT_EQ(opening_text(with_stored_name(bytes, "padQQpng", "padQQpng", true)),
              "This file isn't safe to open: \"padQQpng\" is in the file but not in its manifest");
}

TEST(OpeningPackages, ALocalHeaderThatDisagreesWithTheDirectoryIsRefused) {
    const std::string bytes =
        package_bytes("tandra.preset", {preset_json, {"dux.txt", "x", ZIP_CM_STORE}});
    ASSERT_EQ(opening_text(bytes), "opened");
    auto opened = open_package_bytes(patched(bytes, "dux.txt", "duy.txt", 1), std::nullopt);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().fault, PackageFault::not_a_bundle);
}

TEST(OpeningPackages, KindsAndTheirLimits) {
    const std::string backup = package_bytes("tandra.backup", {{"backup.json", "{}"}});
    EXPECT_EQ(opening_text(backup, PackageType::preset),
              "This is a backup file, not a preset file.");
    EXPECT_EQ(opening_text(backup), "opened");

    std::vector<FixtureEntry> files{{"theme.json", "{}", ZIP_CM_STORE}};
    for (int i = 0; files.size() < 511; ++i) {
        files.push_back({"f" + std::to_string(i), "", ZIP_CM_STORE});
    }
    EXPECT_EQ(opening_text(package_bytes("tandra.theme", files)), "opened");
    files.push_back({"one-more", "", ZIP_CM_STORE});
    EXPECT_EQ(opening_text(package_bytes("tandra.theme", files)),
              "This file is too large to open: 513 files inside; a theme may hold 512");

    const std::string big_theme(4'194'305, ' ');
    EXPECT_EQ(opening_text(package_bytes("tandra.theme", {{"theme.json", big_theme}})),
              "This file is too large to open: theme.json");
}

TEST(OpeningPackages, TooManyEntriesAreRefusedBeforeTheManifestIsRead) {
    std::vector<FixtureEntry> entries;
    entries.reserve(400'001);
    for (int i = 0; i < 400'001; ++i) {
        entries.emplace_back(std::to_string(i), "", ZIP_CM_STORE);
    }
    EXPECT_EQ(opening_text(testing::zip_bytes(entries)),
              "This file is too large to open: 400001 files inside");
}

TEST(ReadingEntries, SizeAndFingerprintAreCheckedWhileUnpacking) {
    const FixtureEntry data{"data.bin", std::string(2'500'000, 'd')};
    const std::string bytes = package_bytes("tandra.preset", {preset_json, data});
    auto opened = open_package_bytes(bytes, std::nullopt);
    ASSERT_TRUE(opened) << package_error_text(opened.error());

    EXPECT_EQ(read_listed_file(*opened, "data.bin").value(), data.bytes);
    size_t pieces = 0;
    std::string streamed;
    ASSERT_TRUE(stream_entry(*opened, "data.bin", [&](std::span<const char> piece) {
        EXPECT_LE(piece.size(), entry_piece);
        ++pieces;
        streamed.append(piece.data(), piece.size());
        return 0;
    }));
    EXPECT_EQ(streamed, data.bytes);
    EXPECT_GE(pieces, 3u);
    auto refused = stream_entry(*opened, "data.bin", [](std::span<const char>) { return ENOSPC; });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().fault, PackageFault::io);
    EXPECT_EQ(package_error_text(read_listed_file(*opened, "nope.txt").error()), "nope.txt isn't in this file");
    EXPECT_EQ(read_json_entry(*opened, "preset.json").value().find("name")->if_string()[0], "x");

    // One changed digit of the listed fingerprint: the package opens, the read fails.
    const std::string digest = testing::sha256_hex(data.bytes);
    std::string other_digest = digest;
    other_digest[10] = other_digest[10] == '0' ? '1' : '0';
    auto changed = open_package_bytes(
        testing::zip_bytes({{"manifest.json", patched(testing::manifest_text("tandra.preset", {preset_json, data}), digest, other_digest)},
                            preset_json, data}),
        std::nullopt);
    ASSERT_TRUE(changed);
    EXPECT_EQ(package_error_text(read_listed_file(*changed, "data.bin").error()),
              "This file has been changed or damaged since it was made: data.bin");
    EXPECT_EQ(read_listed_file(*changed, "preset.json").value(), preset_json.bytes);

    std::string upper = digest;
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    auto upper_case = open_package_bytes(
        testing::zip_bytes({{"manifest.json", patched(testing::manifest_text("tandra.preset", {preset_json, data}), digest, upper)},
                            preset_json, data}),
        std::nullopt);
    ASSERT_TRUE(upper_case);
    EXPECT_TRUE(read_listed_file(*upper_case, "data.bin"));
}

TEST(ReadingEntries, ReadIsBoundedWhereStreamingIsNot) {
    const FixtureEntry video{"media/v.mp4", std::string(70'000'000, 'v')};
    auto opened = open_package_bytes(package_bytes("tandra.scenes", {{"collection.json", "{}"}, video}),
                                     std::nullopt);
    ASSERT_TRUE(opened) << package_error_text(opened.error());
    EXPECT_EQ(package_error_text(read_listed_file(*opened, "media/v.mp4").error()),
              "This file is too large to open: media/v.mp4");
    uint64_t count = 0;
    EXPECT_TRUE(stream_entry(*opened, "media/v.mp4", [&](std::span<const char> piece) {
        count += piece.size();
        return 0;
    }));
    EXPECT_EQ(count, video.bytes.size());
}

TEST(ReadingEntries, UnpackingNeverOverwritesAndLeavesNoPartBehind) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("tandra-unpack-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const FixtureEntry data{"a.txt", "contents"};
    auto opened = open_package_bytes(package_bytes("tandra.preset", {preset_json, data}), std::nullopt);
    ASSERT_TRUE(opened);

    ASSERT_TRUE(unpack_entry(*opened, "a.txt", folder / "a.txt"));
    EXPECT_EQ(testing::read_file_bytes(folder / "a.txt"), "contents");
    std::ofstream(folder / "kept.txt") << "mine";
    auto refused = unpack_entry(*opened, "a.txt", folder / "kept.txt");
    ASSERT_FALSE(refused);
    EXPECT_EQ(package_error_text(refused.error()),
              (folder / "kept.txt").string() + " already exists; nothing was overwritten.");
    EXPECT_EQ(testing::read_file_bytes(folder / "kept.txt"), "mine");

    // A failed read (the fingerprint disagrees) leaves neither the file nor its temporary file.
    const std::string digest = testing::sha256_hex(data.bytes);
    auto changed = open_package_bytes(
        testing::zip_bytes({{"manifest.json", patched(testing::manifest_text("tandra.preset", {preset_json, data}), digest, std::string(64, '0'))},
                            preset_json, data}),
        std::nullopt);
    ASSERT_TRUE(changed);
    EXPECT_FALSE(unpack_entry(*changed, "a.txt", folder / "b.txt"));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"a.txt", "kept.txt"}));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tandra::bundle
