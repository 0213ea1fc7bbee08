// Installing a runtime from the vendor stand-in on 127.0.0.1: refused without accepted terms,
// nothing left behind after a bad download or a cancel, and a good one swapped in whole with its
// licences and receipt.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "gallery/gallery_fetch.h"
#include "gallery/runtimes/runtime_install.h"
#include "gallery_stand_in.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;
using gallery_testing::GalleryStandIn;

constexpr std::chrono::seconds install_hang_bound{30};

std::string install_text_of(const std::expected<Receipt, GalleryError>& result) {
    return result ? std::string("no error") : gallery_error_text(result.error());
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         it != fs::recursive_directory_iterator(); ++it) {
        names.push_back(fs::relative(it->path(), folder).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class RuntimeInstallTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.running());
        ::setenv("TANDRA_TEST_HOOKS", "1", 1);
        ::setenv("TANDRA_TEST_RUNTIME_BASE", server.address("").c_str(), 1);
        std::string pattern =
            (fs::temp_directory_path() / "tandra-runtime-install-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        plugins = pattern;
        const fs::path archive = plugins / "pkg.tar.gz";
        const std::string script =
            "import io, sys, tarfile\n"
            "with tarfile.open(sys.argv[1], 'w:gz') as t:\n"
            "    for name, data in [('lib/libonnx.so', b'elf' * 100), ('lib/sub/x.so', b'x')]:\n"
            "        i = tarfile.TarInfo(name); i.size = len(data); t.addfile(i, "
            "io.BytesIO(data))\n";
        std::ofstream(plugins / "make.py") << script;
        ASSERT_EQ(std::system(("/usr/bin/python3 '" + (plugins / "make.py").string() + "' '" +
                               archive.string() + "'")
                                  .c_str()),
                  0);
        std::ifstream in(archive, std::ios::binary);
        archive_bytes.assign(std::istreambuf_iterator<char>(in), {});
        fs::remove(archive);
        fs::remove(plugins / "make.py");
        server.put("/pkg.tar.gz", archive_bytes);

        bundle::Package p;
        p.name = "onnxruntime";
        p.version = "1.20.1";
        p.url = server.address("/pkg.tar.gz");
        p.sha256 = gallery_sha256_hex(archive_bytes);
        p.bytes = archive_bytes.size();
        p.license = {"MIT", "https://opensource.org/license/mit", "licenses/onnx/LICENSE.txt"};
        p.extract = {{"lib/", "bin"}};
        install.plugin_id = "com.example.voice";
        install.plugin_name = "Voice";
        install.plugin_version = "2.0.0";
        install.runtime = "cpu";
        install.asset.packages = {p};
        install.asset.unpacked_bytes = 1000;
        install.license_texts = {"MIT licence text"};
    }
    void TearDown() override {
        ::unsetenv("TANDRA_TEST_HOOKS");
        ::unsetenv("TANDRA_TEST_RUNTIME_BASE");
        std::error_code ignored;
        fs::remove_all(plugins, ignored);
    }
    void accept() {
        const std::string key = runtime_terms_key(install.asset.packages, install.license_texts);
        ASSERT_TRUE(record_runtime_acceptance(plugins, install.plugin_id, install.runtime, key, key,
                                              install.asset.packages));
    }
    std::expected<Receipt, GalleryError> run() {
        return install_runtime(plugins, install, "TandraStudio/1.0", progress);
    }
    fs::path folder() const { return runtime_folder(plugins, install.plugin_id); }

    GalleryStandIn server;
    fs::path plugins;
    std::string archive_bytes;
    RuntimeInstall install;
    RuntimeProgress progress;
};

TEST_F(RuntimeInstallTest, WithoutAcceptedTermsNothingIsFetchedOrMade) {
    const auto refused = run();
    EXPECT_EQ(install_text_of(refused),
              "The licenses for Voice's cpu runtime haven't been accepted.");
    EXPECT_EQ(gallery_error_kind(refused.error()), "license");
    EXPECT_FALSE(fs::exists(folder()));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(RuntimeInstallTest, GoodInstallIsSwappedInWholeAndRemoved) {
    accept();
    const auto receipt = run();
    ASSERT_TRUE(receipt) << install_text_of(receipt);
    EXPECT_EQ(names_in(folder()),
              (std::vector<std::string>{"accepted.json", "cpu", "cpu/LICENSES",
                                        "cpu/LICENSES/LICENSE.txt", "cpu/VERSION.json", "cpu/bin",
                                        "cpu/bin/libonnx.so", "cpu/bin/sub", "cpu/bin/sub/x.so"}));
    EXPECT_EQ(read_runtime_receipt(plugins, install.plugin_id, "cpu"), *receipt);
    EXPECT_EQ(receipt->files,
              (std::vector<ReceiptFile>{{"bin/libonnx.so", 300}, {"bin/sub/x.so", 1}}));
    EXPECT_EQ(receipt->platform, "linux-x64");
    EXPECT_EQ(*progress.to_json().find("phase")->if_string(), "done");

    std::ofstream(folder() / "cpu" / "stale.txt") << "from before";
    ASSERT_TRUE(run());
    EXPECT_FALSE(fs::exists(folder() / "cpu" / "stale.txt"));
    EXPECT_EQ(names_in(folder()).size(), 9u) << "no set-aside folder remains";

    EXPECT_EQ(remove_runtime(plugins, install.plugin_id, "cpu"), true);
    EXPECT_EQ(names_in(folder()), std::vector<std::string>{"accepted.json"});
}

TEST_F(RuntimeInstallTest, FailuresLeaveThePreviousInstallationAlone) {
    accept();
    ASSERT_TRUE(run());
    const auto before = names_in(folder());

    install.asset.packages[0].sha256 = gallery_sha256_hex("other");
    install.license_texts = {"MIT licence text"};
    accept();  // the key follows the declared checksum
    const auto mismatch = run();
    EXPECT_EQ(gallery_error_kind(mismatch.error()), "integrity") << install_text_of(mismatch);
    EXPECT_EQ(names_in(folder()), before);

    install.asset.packages[0].url = server.address("/slow");
    install.asset.packages[0].bytes = 1000000;
    accept();
    std::thread canceller([&] {
        const auto until = std::chrono::steady_clock::now() + install_hang_bound;
        while (progress.done.load() < 10 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        progress.cancelled = true;
    });
    const auto cancelled = run();
    canceller.join();
    EXPECT_EQ(install_text_of(cancelled), "The download was cancelled.");
    EXPECT_EQ(names_in(folder()), before);

    progress.cancelled = false;
    install.asset.unpacked_bytes = UINT64_MAX / 2;
    accept();
    const auto full = run();
    EXPECT_EQ(gallery_error_kind(full.error()), "disk") << install_text_of(full);
    EXPECT_EQ(names_in(folder()), before);
}

}  // namespace
}  // namespace tandra
