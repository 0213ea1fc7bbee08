// The gallery's requests as its C entry hands them on: the package check report, and a plug-in
// runtime's terms, acceptance, download from the vendor stand-in on 127.0.0.1 with progress and
// cancel, removal and hardware check, against a plug-in installed from a package file.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "bundle/plugin_package/plugin_install.h"
#include "check_fixtures.h"
#include "gallery/gallery_client.h"
#include "gallery/gallery_fetch.h"
#include "gallery/gallery_index_rules.h"
#include "gallery/service/gallery_service.h"
#include "gallery_stand_in.h"
#include "gallery_test_support.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;
using check_testing::CheckFolder;
using check_testing::FixturePackage;
using gallery_testing::GalleryStandIn;

// A bound only a real hang reaches.
constexpr std::chrono::seconds hang_bound{30};

json::Value ask(const std::string& request_text) {
    auto request = json::parse_json_value(request_text);
    EXPECT_TRUE(request.has_value()) << request_text;
    return gallery_service_answer(request ? *request : json::Value());
}

std::string text(const json::Value& value) {
    return json::to_compact_text(value);
}

std::string member_text(const json::Value& value, std::string_view key) {
    const json::Value* member = value.is_object() ? value.find(key) : nullptr;
    return member == nullptr ? "(absent)" : member->is_string() ? *member->if_string() : text(*member);
}

TEST(GalleryServiceCheck, TheReportComesBackWithOkAndNeedsNoGallery) {
    CheckFolder folder;
    FixturePackage fixture;
    fixture.files = check_testing::plugin_files(check_testing::plugin_json());
    fixture.files.emplace_back("ui/dock.css", "a {\n  color: #ff0000;\n}\n");
    fixture.thumbnail = "preview.png";
    const fs::path path = folder.write("waves.tandra", check_testing::package_file_bytes(fixture));
    const json::Value answer = ask(R"({"op":"check","path":")" + path.string() +
                                   R"(","version":"1.0.0","previous":["1.2.0"]})");
    EXPECT_EQ(member_text(answer, "ok"), "true");
    EXPECT_EQ(member_text(answer, "kind"), "tandra.plugin");
    EXPECT_EQ(member_text(answer, "version"), "1.2.0");
    EXPECT_EQ(member_text(answer, "passed"), "false");
    const json::Array& checks = *answer.find("checks")->if_array();
    std::string ids;
    for (const json::Value& check : checks) {
        ids += member_text(check, "id") + " ";
    }
    EXPECT_EQ(ids, "format kind signature manifest size contents permissions host hardware design version ");
    EXPECT_EQ(text(*checks[9].find("details")),
              R"(["1 color written out instead of read from the theme (use var(--tandra-color-…)):","ui/dock.css:2: #ff0000"])");
    EXPECT_EQ(member_text(checks[10], "status"), "fail");

    EXPECT_EQ(text(ask(R"({"op":"check"})")), R"({"error":"no path given"})");
    EXPECT_EQ(text(ask(R"({"op":"Check","path":"/x"})")), R"({"error":"unknown gallery op \"Check\""})");
}

class RuntimeRequestsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.running());
        ::setenv("TANDRA_TEST_HOOKS", "1", 1);
        ::setenv("TANDRA_TEST_RUNTIME_BASE", server.address("").c_str(), 1);
        ::setenv("TANDRA_PLUGINS_DIR", (folder.path() / "plugins").c_str(), 1);
        const std::string script =
            "import io, sys, tarfile\n"
            "with tarfile.open(sys.argv[1], 'w:gz') as t:\n"
            "    data = b'onnx' * 50\n"
            "    i = tarfile.TarInfo('lib/libonnx.so'); i.size = len(data); t.addfile(i, "
            "io.BytesIO(data))\n";
        folder.write("make.py", script);
        const fs::path archive = folder.path() / "pkg.tar.gz";
        ASSERT_EQ(std::system(("/usr/bin/python3 '" + (folder.path() / "make.py").string() +
                               "' '" + archive.string() + "'")
                                  .c_str()),
                  0);
        archive_bytes = bundle::testing::read_file_bytes(archive);
        server.put("/pkg.tar.gz", archive_bytes);
        install(server.address("/pkg.tar.gz"), gallery_sha256_hex(archive_bytes),
                archive_bytes.size());
    }
    void TearDown() override {
        ::unsetenv("TANDRA_TEST_HOOKS");
        ::unsetenv("TANDRA_TEST_RUNTIME_BASE");
        ::unsetenv("TANDRA_PLUGINS_DIR");
    }
    // Installs the plug-in whose "cpu" runtime has one package at `url`, its licence text in
    // the package's file `license_file` (none: not in the package).
    void install(const std::string& url, const std::string& sha256, uint64_t bytes,
                 const std::string& license = "MIT licence text\n",
                 const std::string& license_file = "licenses/onnx.txt", bool declares = true) {
        const std::string hardware =
            R"(,"hardware":{"summary":"Any computer","backends":[{"id":"cpu","name":"Processor",)"
            R"("platforms":["linux-x64"],"cpu":{"minLogicalCores":1},"runtime":"cpu","timed":true}],)"
            R"("runtimes":{"cpu":{"linux-x64":{"unpackedBytes":200,"packages":[{"name":"onnxruntime",)"
            R"("version":"1.20.1","url":")" + url + R"(","sha256":")" + sha256 +
            R"(","bytes":)" + std::to_string(bytes) +
            R"(,"license":{"name":"MIT","url":"https://opensource.org/license/mit","text":")" + license_file + R"("},)"
            R"("extract":[{"from":"lib/","to":"bin"}]}]}}}})";
        FixturePackage fixture;
        fixture.files = check_testing::plugin_files(check_testing::plugin_json(declares ? hardware : ""));
        fixture.files.emplace_back("licenses/onnx.txt", license);
        const fs::path package =
            folder.write("waves.tandraplugin", check_testing::package_file_bytes(fixture));
        auto installed = bundle::install_plugin(package, folder.path() / "plugins", std::nullopt);
        refusal = installed ? std::string() : bundle::package_error_text(installed.error());
        if (expect_installed) {
            ASSERT_TRUE(installed) << refusal;
        }
    }
    std::string refusal;  // why the last install was refused; empty when it was not
    bool expect_installed = true;
    std::string terms_key() {
        const json::Value terms = ask(R"({"op":"runtime_terms","id":"com.example.waves","runtime":"cpu"})");
        return member_text(*terms.find("terms"), "key");
    }
    fs::path runtime_dir() const {
        return folder.path() / "plugins" / "com.example.waves" / ".data" / "runtime";
    }

    CheckFolder folder;
    GalleryStandIn server;
    std::string archive_bytes;
};

TEST_F(RuntimeRequestsTest, TermsAreAcceptedByTheirKeyThenTheRuntimeIsFetchedAndRemoved) {
    const std::string plugin = R"("id":"com.example.waves","runtime":"cpu")";
    const json::Value refused = ask("{\"op\":\"runtime_fetch\"," + plugin + "}");
    EXPECT_EQ(text(refused),
              R"({"error":"The licenses for Waves's cpu runtime haven't been accepted.","error_kind":"license"})");
    EXPECT_FALSE(fs::exists(runtime_dir()));

    const json::Value answer = ask("{\"op\":\"runtime_terms\"," + plugin + "}");
    ASSERT_EQ(member_text(answer, "ok"), "true") << text(answer);
    const json::Value& terms = *answer.find("terms");
    const std::string key = member_text(terms, "key");
    EXPECT_EQ(key.size(), 64u);
    EXPECT_EQ(member_text(terms, "accepted"), "false");
    EXPECT_EQ(member_text(terms, "installed"), "null");
    EXPECT_EQ(member_text(terms, "platform"), "linux-x64");
    EXPECT_EQ(member_text(terms, "plugin_version"), "1.2.0");
    EXPECT_EQ(member_text(terms, "bytes"), std::to_string(archive_bytes.size()));
    EXPECT_EQ(member_text(terms, "unpackedBytes"), "200");
    EXPECT_EQ(text(*terms.find("packages")),
              R"([{"bytes":)" + std::to_string(archive_bytes.size()) +
                  R"(,"license_file":"licenses/onnx.txt","license_name":"MIT","license_text":"MIT licence text\n",)"
                  R"("license_url":"https://opensource.org/license/mit","name":"onnxruntime","vendor_host":"",)"
                  R"("version":"1.20.1"}])");

    EXPECT_EQ(text(ask("{\"op\":\"runtime_accept\"," + plugin + ",\"key\":\"" + std::string(64, '0') + "\"}")),
              R"({"error":"The license terms changed since they were shown; read them again.","error_kind":"license"})");
    EXPECT_FALSE(fs::exists(runtime_dir() / "accepted.json"));
    EXPECT_EQ(text(ask("{\"op\":\"runtime_accept\"," + plugin + ",\"key\":\"" + key + "\"}")), R"({"ok":true})");
    EXPECT_EQ(member_text(*ask("{\"op\":\"runtime_terms\"," + plugin + "}").find("terms"), "accepted"), "true");

    EXPECT_EQ(text(ask("{\"op\":\"runtime_fetch\"," + plugin + ",\"version\":\"1.0.0\"}")),
              R"x({"error":"Waves 1.0.0 isn't the installed version (1.2.0)."})x");
    const json::Value fetched = ask("{\"op\":\"runtime_fetch\"," + plugin + ",\"version\":\"1.2.0\"}");
    ASSERT_EQ(member_text(fetched, "ok"), "true") << text(fetched);
    const json::Value& receipt = *fetched.find("receipt");
    EXPECT_EQ(member_text(receipt, "key"), key);
    EXPECT_EQ(text(*receipt.find("files")), R"([{"bytes":200,"path":"bin/libonnx.so"}])");
    EXPECT_TRUE(fs::exists(runtime_dir() / "cpu" / "VERSION.json"));
    EXPECT_EQ(bundle::testing::read_file_bytes(runtime_dir() / "cpu" / "LICENSES" / "onnx.txt"),
              "MIT licence text\n");
    EXPECT_EQ(text(*ask("{\"op\":\"runtime_terms\"," + plugin + "}").find("terms")->find("installed")),
              text(receipt));

    // The installed plug-in's hardware check names the installed runtime.
    const json::Value hardware =
        ask(R"({"op":"hardware_check","id":"com.example.waves","installed":true})");
    EXPECT_EQ(member_text(hardware, "ok"), "true");
    EXPECT_EQ(member_text(hardware, "declared"), "true");
    EXPECT_EQ(member_text(hardware, "verdict"), "may") << text(hardware);
    EXPECT_EQ(member_text(hardware, "why"), "Runs with Processor if it keeps up; the plugin checks when it starts.");
    EXPECT_EQ(member_text(hardware, "backend"), "cpu");
    EXPECT_EQ(text(*hardware.find("runtime")),
              R"({"bytes":)" + std::to_string(archive_bytes.size()) + R"(,"id":"cpu","unpackedBytes":200})");
    EXPECT_EQ(text(*hardware.find("runtime_installed")), text(receipt));

    EXPECT_EQ(text(ask("{\"op\":\"runtime_remove\"," + plugin + "}")), R"({"ok":true,"removed":true})");
    EXPECT_FALSE(fs::exists(runtime_dir() / "cpu"));
    EXPECT_TRUE(fs::exists(runtime_dir() / "accepted.json"));
    EXPECT_EQ(text(ask("{\"op\":\"runtime_remove\"," + plugin + "}")), R"({"ok":true,"removed":false})");
}

TEST_F(RuntimeRequestsTest, ADownloadRunsOncePerRuntimeAndStopsWhenCancelled) {
    install(server.address("/slow.tar.gz"), std::string(64, 'a'), 1000000);
    const std::string plugin = R"("id":"com.example.waves","runtime":"cpu")";
    ASSERT_EQ(text(ask("{\"op\":\"runtime_accept\"," + plugin + ",\"key\":\"" + terms_key() + "\"}")),
              R"({"ok":true})");
    auto fetch = std::async(std::launch::async,
                            [&] { return ask("{\"op\":\"runtime_fetch\"," + plugin + "}"); });
    const auto give_up = std::chrono::steady_clock::now() + hang_bound;
    json::Value progress;
    while (std::chrono::steady_clock::now() < give_up) {
        progress = ask("{\"op\":\"runtime_progress\"," + plugin + "}");
        if (member_text(progress, "done") == "10") {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(text(progress),
              R"({"cancelled":false,"done":10,"ok":true,"package":"onnxruntime 1.20.1","phase":"downloading","running":true,"total":1000000})");
    EXPECT_EQ(text(ask("{\"op\":\"runtime_fetch\"," + plugin + "}")),
              R"({"error":"That runtime is already downloading."})");
    EXPECT_EQ(text(ask("{\"op\":\"runtime_remove\"," + plugin + "}")),
              R"({"error":"That runtime is downloading; cancel it first."})");
    EXPECT_EQ(text(ask("{\"op\":\"runtime_cancel\"," + plugin + "}")), R"({"ok":true,"running":true})");
    ASSERT_EQ(fetch.wait_for(hang_bound), std::future_status::ready);
    EXPECT_EQ(text(fetch.get()), R"({"error":"The download was cancelled.","error_kind":"cancelled"})");
    EXPECT_EQ(text(ask("{\"op\":\"runtime_progress\"," + plugin + "}")), R"({"ok":true,"running":false})");
    EXPECT_EQ(text(ask("{\"op\":\"runtime_cancel\"," + plugin + "}")), R"({"ok":true,"running":false})");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(runtime_dir())) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"accepted.json"});
    EXPECT_EQ(text(ask("{\"op\":\"runtime_remove\"," + plugin + "}")), R"({"ok":true,"removed":false})");
}

TEST_F(RuntimeRequestsTest, TermsComeFromTheInstalledPluginsSignedLicenceFiles) {
    const std::string terms = R"({"op":"runtime_terms","id":"com.example.waves","runtime":"cpu"})";
    const std::string first_key = terms_key();
    ASSERT_EQ(text(ask(R"({"op":"runtime_accept","id":"com.example.waves","runtime":"cpu","key":")" +
                       first_key + "\"}")),
              R"({"ok":true})");

    // Another licence text is other terms: the acceptance of the first key doesn't count.
    install(server.address("/pkg.tar.gz"), gallery_sha256_hex(archive_bytes), 0, "Changed terms\n");
    const json::Value changed = ask(terms);
    EXPECT_NE(member_text(*changed.find("terms"), "key"), first_key);
    EXPECT_EQ(member_text(*changed.find("terms"), "accepted"), "false");
    EXPECT_EQ(member_text(*changed.find("terms"), "bytes"), "0");  // a package without its size

    const struct {
        std::string license_file;
        bool declares;
        std::string answer;
    } cases[] = {
        {"licenses/missing.txt", true, ""},
        {"licenses/onnx.txt", false,
         R"({"error":"Waves doesn't declare any runtimes","error_kind":"runtime"})"},
    };
    for (const auto& c : cases) {
        expect_installed = !c.answer.empty();
        install(server.address("/pkg.tar.gz"), gallery_sha256_hex(archive_bytes),
                archive_bytes.size(), "MIT licence text\n", c.license_file, c.declares);
        const json::Value answer = ask(terms);
        if (c.answer.empty()) {
            // A plug-in whose runtime licence is not in its file is refused when installed.
            EXPECT_NE(refusal.find("its license text \"licenses/missing.txt\" isn't in the file"),
                      std::string::npos)
                << refusal;
        } else {
            EXPECT_EQ(text(answer), c.answer);
        }
    }
}

TEST_F(RuntimeRequestsTest, AGalleryItemsHardwareIsCheckedFromItsListedVersion) {
    // The cached index lists the item with three versions: a readable declaration, one that
    // doesn't read, and none.
    json::Value document = gallery_testing::good_index_document();
    json::Object& item = *(*document.if_object())["items"].if_array()->front().if_object();
    json::Array& versions = *item["versions"].if_array();
    versions.push_back(versions.back());
    (*versions[2].if_object())["version"] = "1.9.0";
    (*versions[2].if_object())["bundle"].if_object()->insert_or_assign("sha256", std::string(64, '9'));
    (*versions[0].if_object())["hardware"] = *json::parse_json_value(
        R"({"summary":"Any computer","backends":[{"id":"cpu","name":"Processor","platforms":["linux-x64"],"runtime":"cpu"}],)"
        R"("runtimes":{"cpu":{"linux-x64":{"packages":[],"unpackedBytes":5}}}})");
    (*versions[1].if_object())["hardware"] = *json::parse_json_value(R"({"backends":"many"})");
    const gallery_testing::TestSigner signer;
    const gallery_testing::ScratchFolder cache;
    std::ofstream(cache.path() / "index.json", std::ios::binary)
        << gallery_testing::envelope_text(gallery_testing::signed_parts(
               signer, json::to_compact_text(document), gallery_index_domain));

    const std::string check = R"({"op":"hardware_check","id":"com.example.dusk")";
    EXPECT_EQ(text(ask(check + "}")), R"({"error":"The gallery hasn't loaded yet."})");
    set_gallery_client(std::make_shared<const GalleryClient>(GalleryClient::with_keys(
        "https://gallery.example.com", cache.path(), "TandraStudio/1.0", {signer.public_key()})));
    const struct {
        std::string request;
        std::string answer;
    } cases[] = {
        {check + "}",
         R"({"backend":"cpu","backend_name":"Processor","card":null,"declared":true,"ok":true,)"
         R"("runtime":{"bytes":0,"id":"cpu","unpackedBytes":5},"runtime_installed":null,)"
         R"("summary":"Any computer","verdict":"best","when_none":"warn","why":"Runs with Processor."})"},
        {check + R"(,"version":"7.0.0"})", ""},  // not listed: the first version's
        {check + R"(,"version":"1.10.0"})",
         R"({"declared":true,"ok":true,"unreadable":"invalid type: string \"many\", expected a sequence"})"},
        {check + R"(,"version":"1.9.0"})", R"({"declared":false,"ok":true})"},
        {R"({"op":"hardware_check","id":"com.example.other"})", R"({"error":"That isn't in the gallery."})"},
    };
    std::string first;
    for (const auto& c : cases) {
        const std::string answer = text(ask(c.request));
        if (first.empty()) {
            first = answer;
        }
        EXPECT_EQ(answer, c.answer.empty() ? first : c.answer) << c.request;
    }
    set_gallery_client(nullptr);
}

TEST_F(RuntimeRequestsTest, RequestsWithoutTheirMembersOrForAnUnknownPluginAreRefused) {
    const struct {
        std::string request;
        std::string answer;
    } cases[] = {
        {R"({"op":"runtime_fetch","id":"","runtime":"cpu"})", R"({"error":"no id or runtime given"})"},
        {R"({"op":"runtime_terms","id":"com.example.waves"})", R"({"error":"no id or runtime given"})"},
        {R"({"op":"runtime_progress","runtime":"cpu"})", R"({"error":"no id or runtime given"})"},
        {R"({"op":"runtime_cancel","id":"com.example.waves","runtime":7})", R"({"error":"no id or runtime given"})"},
        {R"({"op":"runtime_remove","id":"com.example.waves"})", R"({"error":"no id or runtime given"})"},
        {R"({"op":"runtime_accept","id":"com.example.waves","runtime":"cpu"})",
         R"({"error":"no id, runtime or key given"})"},
        {R"({"op":"hardware_check"})", R"({"error":"no id given"})"},
        {R"({"op":"hardware_check","id":"com.example.waves","installed":"yes"})",
         R"({"error":"The gallery hasn't loaded yet."})"},
        {R"({"op":"runtime_progress","id":"com.example.waves","runtime":"cpu"})", R"({"ok":true,"running":false})"},
        {R"({"op":"runtime_terms","id":"com.example.waves","runtime":"gpu"})",
         R"x({"error":"Waves has no gpu runtime for this computer (linux-x64)","error_kind":"runtime"})x"},
        {R"({"op":"runtime_terms","id":"com.example.waves","runtime":"CPU"})",
         R"({"error":"\"CPU\" isn't a runtime id","error_kind":"runtime"})"},
        {R"({"op":"runtime_remove","id":"com..waves","runtime":"cpu"})",
         R"({"error":"\"com..waves\" isn't a plugin id","error_kind":"runtime"})"},
        {R"({"op":"Runtime_terms","id":"com.example.waves","runtime":"cpu"})",
         R"({"error":"unknown gallery op \"Runtime_terms\""})"},
        {R"({"op":"runtime_term","id":"com.example.waves","runtime":"cpu"})",
         R"({"error":"unknown gallery op \"runtime_term\""})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text(ask(c.request)), c.answer) << c.request;
    }
    const json::Value missing = ask(R"({"op":"runtime_terms","id":"com.example.other","runtime":"cpu"})");
    EXPECT_NE(member_text(missing, "error"), "(absent)") << text(missing);
    EXPECT_EQ(member_text(missing, "error_kind"), "(absent)");
}

}  // namespace
}  // namespace tandra
