// Single entries read whole or streamed: the bound of a whole read by the name's ending and the
// kind, empty entries, and entries whose bytes run past or stop short of what the package says.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "bundle/package/opened_package.h"
#include "package_fixtures.h"

namespace tandra::bundle {
namespace {

using testing::FixtureEntry;

uint64_t streamed_count(OpenedPackage& package, std::string_view name, uint64_t* pieces = nullptr) {
    uint64_t count = 0;
    auto streamed = stream_entry(package, name, [&](std::span<const char> piece) {
        count += piece.size();
        if (pieces != nullptr) {
            ++*pieces;
        }
        return 0;
    });
    return streamed ? count : UINT64_MAX;
}

TEST(EntryReading, AWholeReadIsBoundByTheNamesEndingAndTheKind) {
    struct Case {
        std::string type;
        FixtureEntry main;
        FixtureEntry entry;
        bool reads_whole;
    };
    const Case cases[] = {
        {"tandra.theme", {"theme.json", "{}"}, {"colors.json", std::string(4'194'304, ' ')}, true},
        {"tandra.plugin", {"plugin.json", "{}"}, {"lib.so", std::string(67'108'864, 'l')}, true},
        {"tandra.plugin", {"plugin.json", "{}"}, {"lib.so", std::string(67'108'865, 'l')}, false},
        {"tandra.plugin", {"plugin.json", "{}"}, {"DATA.JSON", std::string(5'000'000, ' ')}, true},
    };
    for (const Case& c : cases) {
        auto opened = open_package_bytes(testing::package_bytes(c.type, {c.main, c.entry}), std::nullopt);
        ASSERT_TRUE(opened) << c.entry.name << ": " << package_error_text(opened.error());
        auto whole = read_listed_file(*opened, c.entry.name);
        if (c.reads_whole) {
            ASSERT_TRUE(whole) << c.entry.name << ": " << package_error_text(whole.error());
            EXPECT_EQ(whole->size(), c.entry.bytes.size());
        } else {
            ASSERT_FALSE(whole);
            EXPECT_EQ(package_error_text(whole.error()),
                      "This file is too large to open: " + c.entry.name);
        }
        // Streaming has no bound of its own and still checks every byte.
        EXPECT_EQ(streamed_count(*opened, c.entry.name), c.entry.bytes.size()) << c.entry.name;
    }
}

TEST(EntryReading, EmptyEntriesAndNamesOfAnotherCase) {
    auto opened = open_package_bytes(
        testing::package_bytes("tandra.preset", {{"preset.json", "{}"}, {"empty.txt", ""}}),
        std::nullopt);
    ASSERT_TRUE(opened);
    EXPECT_EQ(read_listed_file(*opened, "empty.txt").value(), "");
    uint64_t pieces = 0;
    EXPECT_EQ(streamed_count(*opened, "empty.txt", &pieces), 0u);
    EXPECT_EQ(pieces, 0u);
    EXPECT_EQ(package_error_text(read_listed_file(*opened, "Preset.json").error()),
              "Preset.json isn't in this file");
}

TEST(EntryReading, LeadingBytesAreReadWithoutTheRest) {
    const std::string video = "\x1a\x45\xdf\xa3" + std::string(3'000'000, 'w');
    auto opened = open_package_bytes(
        testing::package_bytes("tandra.scenes", {{"collection.json", "{}"}, {"media/a.webm", video},
                                                 {"media/short.txt", "tiny"}}),
        std::nullopt);
    ASSERT_TRUE(opened);
    EXPECT_EQ(read_leading_bytes(*opened, "media/a.webm", 16).value(), video.substr(0, 16));
    EXPECT_EQ(read_leading_bytes(*opened, "media/short.txt", 16).value(), "tiny");
    EXPECT_EQ(stream_entry(*opened, "media/a.webm", [](std::span<const char>) { return 0; }).value(),
              video.size());
    EXPECT_EQ(package_error_text(read_leading_bytes(*opened, "media/b.webm", 16).error()),
              "media/b.webm isn't in this file");
}

// The archive of `files` with the unpacked size of entry `name` written as `size` in both its
// local header and the central directory, so the archive agrees with itself but not with the
// entry's bytes.
std::string with_unpacked_size(const std::vector<FixtureEntry>& files, const std::string& name,
                               uint32_t size) {
    std::string bytes = testing::zip_bytes(files);
    const auto put = [&](size_t at) {
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<char>((size >> (8 * i)) & 0xff);
        }
    };
    for (const auto& [signature, name_at, size_at] :
         {std::tuple{std::string_view("PK\x03\x04", 4), 30, 22},
          std::tuple{std::string_view("PK\x01\x02", 4), 46, 24}}) {
        for (size_t at = bytes.find(signature); at != std::string::npos;
             at = bytes.find(signature, at + 1)) {
            if (bytes.compare(at + name_at, name.size(), name) == 0) {
                put(at + size_at);
            }
        }
    }
    return bytes;
}

TEST(EntryReading, BytesPastOrShortOfTheDeclaredSizeAreRefused) {
    const std::string content(3'000'000, 'c');
    struct Case {
        std::string what;
        uint32_t declared;
        std::string text;
    };
    const Case cases[] = {
        {"one byte more", 2'999'999, "This file has been changed or damaged since it was made: data.bin"},
        {"one byte less", 3'000'001, "This file has been changed or damaged since it was made: data.bin"},
    };
    for (const Case& c : cases) {
        // The manifest agrees with the archive's declared size and lists the fingerprint of
        // that many bytes, so only the unpacking can tell.
        const FixtureEntry listed{"data.bin", std::string(c.declared, 'c')};
        const FixtureEntry preset{"preset.json", "{}"};
        const std::vector<FixtureEntry> files{
            {"manifest.json", testing::manifest_text("tandra.preset", {preset, listed})},
            preset,
            {"data.bin", content}};
        auto opened = open_package_bytes(with_unpacked_size(files, "data.bin", c.declared), std::nullopt);
        ASSERT_TRUE(opened) << c.what << ": " << package_error_text(opened.error());
        uint64_t delivered = 0;
        auto streamed = stream_entry(*opened, "data.bin", [&](std::span<const char> piece) {
            delivered += piece.size();
            return 0;
        });
        ASSERT_FALSE(streamed) << c.what;
        EXPECT_EQ(package_error_text(streamed.error()), c.text) << c.what;
        EXPECT_LE(delivered, c.declared) << c.what;
        auto whole = read_listed_file(*opened, "data.bin");
        ASSERT_FALSE(whole) << c.what;
        EXPECT_EQ(package_error_text(whole.error()), c.text) << c.what;
    }
}

TEST(EntryReading, DamagedDataFailsItsChecksum) {
    // Stored, so one byte of the archive is one byte of the entry; the sizes stay right.
    const FixtureEntry data{"data.bin", "0123456789abcdefghij", ZIP_CM_STORE};
    std::string bytes = testing::package_bytes("tandra.preset", {{"preset.json", "{}"}, data});
    bytes = testing::patched(bytes, "0123456789abcdefghij", "0123456789abcdefghiX");
    auto opened = open_package_bytes(bytes, std::nullopt);
    ASSERT_TRUE(opened) << package_error_text(opened.error());
    for (const auto& failure :
         {read_listed_file(*opened, "data.bin").error(), check_all_listed(*opened).error()}) {
        EXPECT_EQ(failure.fault, PackageFault::io);
        EXPECT_EQ(package_error_text(failure), "Invalid checksum");
    }
    EXPECT_EQ(read_listed_file(*opened, "preset.json").value(), "{}");
}

}  // namespace
}  // namespace tandra::bundle
