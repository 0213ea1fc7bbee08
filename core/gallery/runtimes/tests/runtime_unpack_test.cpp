// Unpacking runtime packages: archives made by Python's tarfile and zipfile, each refused when an
// entry is a link, a device or a name that leads outside, with nothing written outside staging.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gallery/runtimes/runtime_unpack.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;

std::string text_of(const std::expected<void, GalleryError>& result) {
    return result ? std::string("no error") : gallery_error_text(result.error());
}

// The archive is made by Debian's Python; `script` sees `out` (the archive's path), `tarfile`,
// `zipfile`, `io` and `add(tar, name, bytes)`.
bool make_archive(const fs::path& out, const std::string& script) {
    if (::access("/usr/bin/python3", X_OK) != 0) {
        ADD_FAILURE() << "python3 is missing";
        return false;
    }
    const fs::path file = out.string() + ".py";
    std::ofstream(file) << "import io, sys, tarfile, zipfile\n"
                           "out = sys.argv[1]\n"
                           "def add(tar, name, data):\n"
                           "    info = tarfile.TarInfo(name)\n"
                           "    info.size = len(data)\n"
                           "    tar.addfile(info, io.BytesIO(data))\n"
                        << script << "\n";
    const std::string command = "/usr/bin/python3 '" + file.string() + "' '" + out.string() + "'";
    const int status = std::system(command.c_str());
    if (status != 0) {
        ADD_FAILURE() << "python couldn't make " << out;
        return false;
    }
    return true;
}

// Every path under `folder`, relative, sorted.
std::vector<std::string> tree_of(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         it != fs::recursive_directory_iterator(); ++it) {
        names.push_back(fs::relative(it->path(), folder).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class RuntimeUnpackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tandra-runtime-unpack-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "staging");
        fs::create_directories(root / "outside");
        fs::create_directories(root / "archives");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    bundle::Package package(std::string url, std::vector<bundle::Extract> rules) const {
        bundle::Package p;
        p.name = "onnx";
        p.version = "1.2.3";
        p.url = std::move(url);
        p.extract = std::move(rules);
        return p;
    }

    std::expected<void, GalleryError> unpack(const bundle::Package& p, const fs::path& file) {
        return unpack_package(p, file, root / "staging", unpacking, cancelled);
    }

    fs::path root;
    RuntimeUnpacking unpacking{unpack_budget(0), 0, {}};
    std::atomic<bool> cancelled{false};
};

TEST_F(RuntimeUnpackTest, SelectedRegularFilesLandAtTheirDestinations) {
    const fs::path file = root / "archives" / "pkg.tgz";
    ASSERT_TRUE(make_archive(file,
                             "with tarfile.open(out, 'w:gz') as t:\n"
                             "    add(t, './lib/cuda/x.so', b'xx')\n"
                             "    add(t, 'lib/y.so', b'yyy')\n"
                             "    add(t, 'docs/readme.txt', b'r')\n"
                             "    d = tarfile.TarInfo('lib'); d.type = tarfile.DIRTYPE\n"
                             "    t.addfile(d)\n"));
    const auto p = package("https://files.pythonhosted.org/packages/pkg.TGZ?x=1",
                           {{"lib/", "bin"}, {"**/*.txt", "/doc/"}});
    ASSERT_EQ(text_of(unpack(p, file)), "no error");
    EXPECT_EQ(unpacking.files, (std::vector<UnpackedFile>{
                                   {"bin/cuda/x.so", 2}, {"bin/y.so", 3}, {"doc/readme.txt", 1}}));
    EXPECT_EQ(unpacking.unpacked, 6u);
    EXPECT_EQ(tree_of(root / "staging"),
              (std::vector<std::string>{"bin", "bin/cuda", "bin/cuda/x.so", "bin/y.so", "doc",
                                        "doc/readme.txt"}));
}

TEST_F(RuntimeUnpackTest, LinksDevicesAndEscapingNamesAreRefusedWithNothingOutside) {
    const std::string outside = (root / "outside").string();
    struct Case {
        std::string name;
        std::string script;
        std::string text;
    };
    const Case cases[] = {
        {"symbolic link",
         "with tarfile.open(out, 'w:gz') as t:\n"
         "    l = tarfile.TarInfo('lib/evil.so'); l.type = tarfile.SYMTYPE\n"
         "    l.linkname = '" +
             outside + "/evil.so'; t.addfile(l)\n",
         "The package isn't safe to unpack: bin/evil.so in onnx is a link or device, not a file"},
        {"hard link",
         "with tarfile.open(out, 'w:gz') as t:\n"
         "    add(t, 'lib/a.so', b'a')\n"
         "    l = tarfile.TarInfo('lib/b.so'); l.type = tarfile.LNKTYPE\n"
         "    l.linkname = 'lib/a.so'; t.addfile(l)\n",
         "The package isn't safe to unpack: bin/b.so in onnx is a link or device, not a file"},
        {"device",
         "with tarfile.open(out, 'w:gz') as t:\n"
         "    d = tarfile.TarInfo('lib/null.so'); d.type = tarfile.CHRTYPE\n"
         "    d.devmajor = 1; d.devminor = 3; t.addfile(d)\n",
         "The package isn't safe to unpack: bin/null.so in onnx is a link or device, not a file"},
        {"parent part, selected by no rule",
         "with tarfile.open(out, 'w:gz') as t:\n"
         "    add(t, '../outside/x.so', b'x')\n",
         "The package isn't safe to unpack: onnx 1.2.3 has an entry \"../outside/x.so\" that "
         "points outside the folder"},
        {"absolute name",
         "with tarfile.open(out, 'w:gz') as t:\n"
         "    add(t, '" +
             outside + "/x.so', b'x')\n",
         "The package isn't safe to unpack: onnx 1.2.3 has an entry \"" + outside +
             "/x.so\" that points outside the folder"},
        {"folder entry going up",
         "with tarfile.open(out, 'w:gz') as t:\n"
         "    d = tarfile.TarInfo('../d'); d.type = tarfile.DIRTYPE; t.addfile(d)\n",
         "The package isn't safe to unpack: onnx 1.2.3 has an entry \"../d/\" that points "
         "outside the folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root / "staging");
        fs::create_directories(root / "staging");
        unpacking = RuntimeUnpacking{unpack_budget(0), 0, {}};
        const fs::path file = root / "archives" / "case.tar.gz";
        ASSERT_TRUE(make_archive(file, c.script));
        const auto result = unpack(package("https://x/pkg.tar.gz", {{"lib/", "bin"}}), file);
        EXPECT_EQ(text_of(result), c.text);
        if (!result) {
            EXPECT_EQ(gallery_error_kind(result.error()), "integrity");
        }
        EXPECT_TRUE(tree_of(root / "outside").empty());
        EXPECT_EQ(tree_of(root / "archives"),
                  (std::vector<std::string>{"case.tar.gz", "case.tar.gz.py"}));
    }
}

TEST_F(RuntimeUnpackTest, FileUnderASkippedLinkStaysInsideStaging) {
    const std::string outside = (root / "outside").string();
    const fs::path file = root / "archives" / "pkg.tar.gz";
    ASSERT_TRUE(make_archive(file,
                             "with tarfile.open(out, 'w:gz') as t:\n"
                             "    l = tarfile.TarInfo('d'); l.type = tarfile.SYMTYPE\n"
                             "    l.linkname = '" +
                                 outside +
                                 "'; t.addfile(l)\n"
                                 "    add(t, 'd/x.so', b'x')\n"));
    ASSERT_EQ(text_of(unpack(package("https://x/pkg.tar.gz", {{"d/", "d"}}), file)), "no error");
    EXPECT_TRUE(tree_of(root / "outside").empty());
    EXPECT_EQ(tree_of(root / "staging"), (std::vector<std::string>{"d", "d/x.so"}));
    EXPECT_FALSE(fs::is_symlink(root / "staging" / "d"));
}

TEST_F(RuntimeUnpackTest, DamagedGzipIsRefusedBeforeAnythingIsWritten) {
    const std::pair<std::string_view, std::string_view> damages[] = {
        {"trailer checksum", "data[-8] ^= 0xff"},
        {"trailer length", "data[-1] ^= 0x01"},
        {"cut short", "data = data[:len(data) // 2]"},
    };
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        const fs::path file = root / "archives" / "pkg.tar.gz";
        ASSERT_TRUE(make_archive(file,
                                 "with tarfile.open(out, 'w:gz') as t:\n"
                                 "    add(t, 'lib/a.so', bytes(range(256)) * 40)\n"
                                 "data = bytearray(open(out, 'rb').read())\n" +
                                     std::string(damage) +
                                     "\nopen(out, 'wb').write(bytes(data))\n"));
        const auto result = unpack(package("https://x/pkg.tar.gz", {{"lib/", "bin"}}), file);
        ASSERT_FALSE(result);
        EXPECT_TRUE(std::holds_alternative<GalleryUnsafePackage>(result.error()))
            << text_of(result);
        EXPECT_TRUE(text_of(result).starts_with("The package isn't safe to unpack: onnx 1.2.3: "))
            << text_of(result);
        EXPECT_TRUE(tree_of(root / "staging").empty());
    }
}

TEST_F(RuntimeUnpackTest, ZipLinksAreRefusedAndItsFilesUnpacked) {
    const fs::path file = root / "archives" / "pkg.whl";
    ASSERT_TRUE(make_archive(file,
                             "with zipfile.ZipFile(out, 'w') as z:\n"
                             "    z.writestr('lib/a.so', b'aa')\n"
                             "    z.writestr('lib/', b'')\n"));
    ASSERT_EQ(text_of(unpack(package("https://x/pkg.whl", {{"lib/", ""}}), file)), "no error");
    EXPECT_EQ(unpacking.files, (std::vector<UnpackedFile>{{"a.so", 2}}));

    const fs::path linked = root / "archives" / "link.nupkg";
    ASSERT_TRUE(make_archive(linked,
                             "with zipfile.ZipFile(out, 'w') as z:\n"
                             "    i = zipfile.ZipInfo('lib/b.so')\n"
                             "    i.create_system = 3\n"
                             "    i.external_attr = 0o120777 << 16\n"
                             "    z.writestr(i, '/etc/passwd')\n"));
    EXPECT_EQ(text_of(unpack(package("https://x/link.nupkg", {{"lib/", ""}}), linked)),
              "The package isn't safe to unpack: b.so in onnx is a link, not a file");
    EXPECT_TRUE(tree_of(root / "outside").empty());
}

TEST_F(RuntimeUnpackTest, DeclarationFaultsAreRuntimeErrors) {
    const fs::path file = root / "archives" / "pkg.tar.gz";
    ASSERT_TRUE(make_archive(file,
                             "with tarfile.open(out, 'w:gz') as t:\n"
                             "    add(t, 'lib/a.so', b'a')\n"));
    const auto not_unpacked = unpack(package("https://x/setup.exe", {}), file);
    EXPECT_EQ(text_of(not_unpacked), "https://x/setup.exe isn't a package Studio unpacks");
    EXPECT_EQ(gallery_error_kind(not_unpacked.error()), "runtime");
    EXPECT_EQ(text_of(unpack(package("https://x/pkg.tar.gz", {{"lib/", ""}, {"*.dll", ""}}), file)),
              "onnx 1.2.3 has no file matching \"*.dll\": the pinned package isn't what the "
              "plugin expects");
}

TEST_F(RuntimeUnpackTest, BudgetTwoFilesAtOnePlaceAndCancellation) {
    const fs::path file = root / "archives" / "pkg.tar.gz";
    ASSERT_TRUE(make_archive(file,
                             "with tarfile.open(out, 'w:gz') as t:\n"
                             "    add(t, 'lib/a.so', b'a' * 1048576)\n"
                             "    add(t, 'lib/b.so', b'b')\n"
                             "    add(t, 'other/A.SO', b'c')\n"));
    const auto p = package("https://x/pkg.tar.gz", {{"lib/", ""}});
    EXPECT_EQ(text_of(unpack(p, file)),
              "The package isn't safe to unpack: it unpacks to more than the 1.0 MB the plugin "
              "declares");

    fs::remove_all(root / "staging");
    fs::create_directories(root / "staging");
    unpacking = RuntimeUnpacking{unpack_budget(10485760), 0, {}};
    EXPECT_EQ(unpacking.budget, 11534336u);
    EXPECT_EQ(text_of(unpack(package("https://x/pkg.tar.gz", {{"lib/", ""}, {"other/", ""}}),
                             root / "archives" / "pkg.tar.gz")),
              "The package isn't safe to unpack: two files in onnx land at A.SO");

    fs::remove_all(root / "staging");
    fs::create_directories(root / "staging");
    unpacking = RuntimeUnpacking{unpack_budget(10485760), 0, {}};
    cancelled = true;
    EXPECT_EQ(text_of(unpack(p, file)), "The download was cancelled.");
}

TEST(RuntimeEntryNames, EscapingNamesAndBudgets) {
    const std::pair<std::string_view, bool> names[] = {
        {"../x.dll", true}, {"/x.dll", true},   {"C:x.dll", true},
        {"a\\x.dll", true}, {"a/../x", true},   {"..", true},
        {"", false},        {"a/..b/x", false}, {"x.dll", false},
    };
    for (const auto& [name, escaping] : names) {
        EXPECT_EQ(is_escaping_entry_name(name), escaping) << name;
    }
    EXPECT_EQ(unpack_budget(0), 1048576u);
    EXPECT_EQ(unpack_budget(UINT64_MAX), UINT64_MAX);
}

}  // namespace
}  // namespace tandra
