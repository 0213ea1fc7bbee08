// A runtime package downloaded from the vendor stand-in on 127.0.0.1 (allowed only while the
// test hooks are on): checked by size and SHA-256, counted, cancelled while its body is slow.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "gallery/gallery_fetch.h"
#include "gallery/runtimes/runtime_download.h"
#include "gallery_stand_in.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;
using gallery_testing::GalleryStandIn;

// A bound only a real hang reaches.
constexpr std::chrono::seconds hang_bound{30};

std::string download_text_of(const std::expected<void, GalleryError>& result) {
    return result ? std::string("no error") : gallery_error_text(result.error());
}

class RuntimeDownloadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("TANDRA_TEST_HOOKS", "1", 1);
        ::setenv("TANDRA_TEST_RUNTIME_BASE", server.address("").c_str(), 1);
        std::string pattern =
            (fs::temp_directory_path() / "tandra-runtime-download-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        ::unsetenv("TANDRA_TEST_HOOKS");
        ::unsetenv("TANDRA_TEST_RUNTIME_BASE");
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    bundle::Package package(std::string path, std::string_view bytes_for_digest,
                            uint64_t declared) const {
        bundle::Package p;
        p.name = "onnxruntime";
        p.version = "1.20.1";
        p.url = server.address(path);
        p.sha256 = gallery_sha256_hex(bytes_for_digest);
        p.bytes = declared;
        return p;
    }
    std::expected<void, GalleryError> download(const bundle::Package& p) {
        return download_runtime_package(p, folder / ".cpu.0.part", "TandraStudio/1.0", progress);
    }

    GalleryStandIn server;
    fs::path folder;
    RuntimeProgress progress;
};

TEST_F(RuntimeDownloadTest, OnlyAllowedAddressesAreAsked) {
    ASSERT_TRUE(server.running());
    const std::pair<std::string, bool> cases[] = {
        {"https://files.pythonhosted.org/packages/a/b.whl", true},
        {"https://FILES.PYTHONHOSTED.ORG/packages/a/b.whl", true},
        {"https://files.pythonhosted.org/Packages/a/b.whl", false},
        {"https://files.pythonhosted.org/packages/../b.whl", false},
        {"https://files.pythonhosted.org:8443/packages/b.whl", false},
        {"http://files.pythonhosted.org/packages/b.whl", false},
        {server.address("/pkg.tgz"), true},
        {server.address("/../pkg.tgz"), false},
        {"http://127.0.0.2:1/pkg.tgz", false},
    };
    for (const auto& [url, allowed] : cases) {
        EXPECT_EQ(is_allowed_runtime_address(url), allowed) << url;
    }
    ::unsetenv("TANDRA_TEST_HOOKS");
    EXPECT_FALSE(is_allowed_runtime_address(server.address("/pkg.tgz")));
    EXPECT_EQ(download_text_of(download(package("/pkg.tgz", "", 0))),
              "Refusing an address that isn't https: " + server.address("/pkg.tgz"));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(RuntimeDownloadTest, SizeAndDigestAreCheckedAndCounted) {
    ASSERT_TRUE(server.running());
    const std::string bytes(999, 'p');
    server.put("/pkg.tgz", bytes);
    struct Case {
        std::string name;
        bundle::Package package;
        std::string text;
    };
    bundle::Package upper = package("/pkg.tgz", bytes, 999);
    for (char& c : upper.sha256) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const Case cases[] = {
        {"good", package("/pkg.tgz", bytes, 999), "no error"},
        {"digest in capitals", upper, "no error"},
        {"undeclared size", package("/pkg.tgz", bytes, 0), "no error"},
        {"head says less than declared", package("/pkg.tgz", bytes, 1000),
         "The download is the wrong size, so it was deleted (expected 1000 bytes, got 999)"},
        {"body goes on past the declared size", package("/unsized/5000", "", 1000),
         "The download is the wrong size, so it was deleted (expected 1000 bytes, got 1001)"},
        {"body ends early", package("/unsized/999", "", 1000),
         "The download is the wrong size, so it was deleted (expected 1000 bytes, got 999)"},
        {"other bytes", package("/pkg.tgz", "other", 999),
         "The download doesn't match the gallery's checksum, so it was deleted (expected " +
             gallery_sha256_hex("other") + ", got " + gallery_sha256_hex(bytes) + ")"},
        {"missing", package("/gone.tgz", "", 0),
         "Couldn't reach the Tandra gallery: http status: 404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        progress.done = 0;
        EXPECT_EQ(download_text_of(download(c.package)), c.text);
        if (c.text == "no error") {
            std::ifstream in(folder / ".cpu.0.part", std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
            EXPECT_EQ(progress.done.load(), 999u);
        }
    }
    progress.total = 0;
    ASSERT_TRUE(download(package("/pkg.tgz", bytes, 0)));
    EXPECT_EQ(progress.total.load(), 999u) << "an undeclared size is counted from its head";
    const json::Value watched = progress.to_json();
    EXPECT_EQ(*watched.find("phase")->if_string(), "downloading");
    EXPECT_EQ(*watched.find("package")->if_string(), "onnxruntime 1.20.1");
}

TEST_F(RuntimeDownloadTest, SlowBodyStopsWhenCancelled) {
    ASSERT_TRUE(server.running());
    std::thread canceller([&] {
        const auto until = std::chrono::steady_clock::now() + hang_bound;
        while (progress.done.load() < 10 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        progress.cancelled = true;
    });
    const auto result = download(package("/slow", "", 1000000));
    canceller.join();
    EXPECT_EQ(download_text_of(result), "The download was cancelled.");
    EXPECT_EQ(gallery_error_kind(result.error()), "cancelled");
    EXPECT_EQ(progress.done.load(), 10u);
}

}  // namespace
}  // namespace tandra
