// Packages written by the writer, opened again by the reader and by Python's zipfile; and the
// writes that must fail leaving nothing behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "bundle/package/opened_package.h"
#include "bundle/package/package_writer.h"
#include "package_fixtures.h"

namespace tandra::bundle {
namespace {

PackageInfo named(std::string name) {
    PackageInfo info;
    info.name = std::move(name);
    return info;
}

class PackageWriting : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("tandra-writer-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::vector<std::string> left_in_folder() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path folder_;
};

TEST_F(PackageWriting, AMediaFileUsedTwiceIsStoredOnceAndThePackageReadsBack) {
    std::filesystem::create_directories(folder_ / "media");
    std::ofstream(folder_ / "media" / "intro.mp4", std::ios::binary) << std::string(5000, 'v');
    std::ofstream(folder_ / "media" / "copy.mp4", std::ios::binary) << std::string(5000, 'v');
    std::filesystem::create_symlink(folder_ / "media" / "intro.mp4", folder_ / "media" / "link.mp4");
    const auto destination = folder_ / "out.tpreset";

    auto writer = PackageWriter::create(destination, PackageType::preset, "1.0.0");
    ASSERT_TRUE(writer) << package_error_text(writer.error());
    auto first = writer->add_media(folder_ / "media" / "intro.mp4");
    auto again = writer->add_media(folder_ / "media" / "intro.mp4");
    auto same_content = writer->add_media(folder_ / "media" / "copy.mp4");
    auto missing = writer->add_media(folder_ / "media" / "gone.mp4");
    auto link = writer->add_media(folder_ / "media" / "link.mp4");
    ASSERT_TRUE(first && again && same_content && missing && link);
    const std::string media = std::get<std::string>(*first);
    EXPECT_TRUE(media.starts_with("media/") && media.ends_with("/intro.mp4")) << media;
    EXPECT_EQ(std::get<std::string>(*again), media);
    EXPECT_EQ(std::get<std::string>(*same_content), media);
    EXPECT_EQ(std::get<LeftOutReason>(*missing), LeftOutReason::missing);
    EXPECT_EQ(std::get<LeftOutReason>(*link), LeftOutReason::missing);
    ASSERT_TRUE(writer->add_bytes("preset.json", "{\"media\":\"" + media + "\"}\n"));
    ASSERT_TRUE(writer->add_bytes("preview.png", "png"));
    auto written = writer->finish(PackageInfo{.name = "Mine", .description = "  ", .based_on = {},
                                              .left_out = {}, .folders = {}});
    ASSERT_TRUE(written) << package_error_text(written.error());
    EXPECT_EQ(written->size, std::filesystem::file_size(destination));
    EXPECT_EQ(written->manifest.contents.size(), 3u);
    EXPECT_EQ(written->manifest.thumbnail, "preview.png");
    EXPECT_FALSE(written->manifest.description);
    EXPECT_EQ(left_in_folder(), (std::vector<std::string>{"media", "out.tpreset"}));

    auto opened = open_package(destination, PackageType::preset);
    ASSERT_TRUE(opened) << package_error_text(opened.error());
    EXPECT_EQ(read_listed_file(*opened, media).value(), std::string(5000, 'v'));
    EXPECT_EQ(opened->signature.signing, Signing::unsigned_package);

    const std::string script = R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
infos = z.infolist()
assert [i.filename for i in infos][-1] == 'manifest.json'
for i in infos:
    assert i.date_time == (1980, 1, 1, 0, 0, 0), i.date_time
    assert i.external_attr >> 16 == 0o100644, oct(i.external_attr >> 16)
    assert i.compress_type == (8 if i.filename.endswith('.json') else 0), i.filename
print(len(infos))
)";
    const auto script_path = folder_ / "check.py";
    std::ofstream(script_path) << script;
    FILE* pipe = ::popen(("python3 " + script_path.string() + " " + destination.string() + " 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[256];
    while (size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) {
        out.append(buffer, got);
    }
    EXPECT_EQ(::pclose(pipe), 0) << out;
    EXPECT_EQ(out, "4\n");
}

TEST_F(PackageWriting, ASavedKeyCountsWhenEightBytesRemainAfterTrimming) {
    auto writer = PackageWriter::create(folder_ / "out.tpreset", PackageType::preset, "1.0.0");
    ASSERT_TRUE(writer);
    const std::vector<std::string> keys = {"  seven77  ", "\u3000eight888\t", "", "   "};
    add_saved_keys(keys, *writer);
    EXPECT_TRUE(writer->add_bytes("short.txt", "the word seven77 is no key"));
    EXPECT_TRUE(writer->add_bytes("spaces.txt", "     "));
    auto refused = writer->add_bytes("long.txt", "but eight888 is one");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().fault, PackageFault::secret_in_export);
    EXPECT_EQ(refused.error().detail, "found in long.txt");
}

TEST_F(PackageWriting, RefusedEntriesAndAnUnfinishedWriterLeaveNothingBehind) {
    const auto destination = folder_ / "out.tpreset";
    {
        auto writer = PackageWriter::create(destination, PackageType::preset, "1.0.0");
        ASSERT_TRUE(writer);
        writer->forbid_texts({"hunter2"});
        ASSERT_TRUE(writer->add_bytes("a.txt", "a"));
        struct Case {
            std::string name;
            std::string bytes;
            std::string text;
        };
        const Case cases[] = {
            {"manifest.json", "{}", "manifest.json is written by the bundle itself"},
            {"signature.ed25519", "{}", "signature.ed25519 is written by the bundle itself"},
            {"a.txt", "b", "a.txt is in the bundle twice"},
            {"../x", "b", "This file isn't safe to open: \"../x\" points outside the file (\"..\")"},
            {"key.txt", "my key is hunter2",
             "Nothing was written: the export would have included one of your saved keys or "
             "passwords (found in key.txt)."},
        };
        for (const Case& c : cases) {
            auto added = writer->add_bytes(c.name, c.bytes);
            ASSERT_FALSE(added) << c.name;
            EXPECT_EQ(package_error_text(added.error()), c.text);
        }
        auto finished = writer->finish({});
        ASSERT_FALSE(finished);
        EXPECT_EQ(package_error_text(finished.error()), "a preset needs its preset.json");
        EXPECT_EQ(left_in_folder().size(), 1u);  // the temporary file while the writer lives
    }
    EXPECT_TRUE(left_in_folder().empty());

    std::ofstream(destination) << "old";
    {
        auto writer = PackageWriter::create(destination, PackageType::theme, "1.0.0");
        ASSERT_TRUE(writer);
        ASSERT_TRUE(writer->add_bytes("theme.json", "{}"));
        auto big = writer->add_bytes("big.png", std::string(20 * 1024 * 1024, 'b'));
        ASSERT_FALSE(big);
        EXPECT_EQ(package_error_text(big.error()),
                  "This file is too large to open: more than a theme may hold");
    }
    EXPECT_EQ(left_in_folder(), (std::vector<std::string>{"out.tpreset"}));
    EXPECT_EQ(testing::read_file_bytes(destination), "old");
}

TEST_F(PackageWriting, ADiscardedWriterDeletesOnlyItsTemporaryFile) {
    const auto destination = folder_ / "out.tpreset";
    // Created and dropped with nothing added.
    { ASSERT_TRUE(PackageWriter::create(destination, PackageType::preset, "1.0.0")); }
    EXPECT_TRUE(left_in_folder().empty());

    // The move onto the destination fails: a folder holding a file is in the way.
    std::filesystem::create_directories(destination / "inside");
    {
        auto writer = PackageWriter::create(destination, PackageType::preset, "1.0.0");
        ASSERT_TRUE(writer);
        ASSERT_TRUE(writer->add_bytes("preset.json", "{}"));
        auto finished = writer->finish(named("Mine"));
        ASSERT_FALSE(finished);
        EXPECT_EQ(finished.error().fault, PackageFault::io);
    }
    EXPECT_EQ(left_in_folder(), (std::vector<std::string>{"out.tpreset"}));
    EXPECT_TRUE(std::filesystem::is_directory(destination / "inside"));
    std::filesystem::remove_all(destination);

    // A finished writer, dropped, keeps the new package.
    {
        auto writer = PackageWriter::create(destination, PackageType::preset, "1.0.0");
        ASSERT_TRUE(writer);
        ASSERT_TRUE(writer->add_bytes("preset.json", "{}"));
        ASSERT_TRUE(writer->finish(named("Mine")));
    }
    EXPECT_EQ(left_in_folder(), (std::vector<std::string>{"out.tpreset"}));
    EXPECT_TRUE(open_package(destination, PackageType::preset));
}

TEST_F(PackageWriting, MediaEntriesCarryTheSourcesSafeNames) {
    const auto destination = folder_ / "out.tpreset";
    auto writer = PackageWriter::create(destination, PackageType::preset, "1.0.0");
    ASSERT_TRUE(writer);
    const std::pair<std::string, std::string> cases[] = {
        {"CON.txt", "/_CON.txt"},
        {"what?.png", "/what_.png"},
        {std::string(130, 'a') + ".png", "/" + std::string(100, 'a') + ".png"},
    };
    char content = 'a';
    for (const auto& [name, ending] : cases) {
        std::ofstream(folder_ / name) << content++;
        auto packed = writer->add_media(folder_ / name);
        ASSERT_TRUE(packed) << package_error_text(packed.error());
        const std::string entry = std::get<std::string>(*packed);
        EXPECT_TRUE(entry.starts_with("media/") && entry.ends_with(ending)) << entry;
        EXPECT_EQ(entry.size(), 6 + 16 + ending.size()) << entry;
    }
}

TEST_F(PackageWriting, AMediaNameTakenInAnyLetterCaseGrowsItsDigestPart) {
    auto writer = PackageWriter::create(folder_ / "out.tpreset", PackageType::preset, "1.0.0");
    ASSERT_TRUE(writer);
    const std::string content = "intro";
    const std::string digest = testing::sha256_hex(content);
    ASSERT_TRUE(writer->add_bytes("media/" + digest.substr(0, 16) + "/INTRO.MP4", "a"));
    ASSERT_TRUE(writer->add_bytes("media/" + digest.substr(0, 24) + "/intro.mp4", "b"));
    std::ofstream(folder_ / "intro.mp4") << content;
    auto packed = writer->add_media(folder_ / "intro.mp4");
    ASSERT_TRUE(packed) << package_error_text(packed.error());
    EXPECT_EQ(std::get<std::string>(*packed), "media/" + digest.substr(0, 32) + "/intro.mp4");
}

TEST(CreatedText, IsUtcWithTheFractionTrimmed) {
    const std::string text = created_text();
    ASSERT_GE(text.size(), 20u);
    EXPECT_EQ(text[4], '-');
    EXPECT_EQ(text[10], 'T');
    EXPECT_EQ(text.back(), 'Z');
    if (text.size() > 20) {
        EXPECT_EQ(text[19], '.');
        EXPECT_NE(text[text.size() - 2], '0');
    }
}

}  // namespace
}  // namespace tandra::bundle
