// Preparing a file for the gallery: the local rules in their order, the private copy re-signed
// with the developer's key and checked, what is kept for the submit step (and sent by it), and
// the private folder gone on every way out but a kept one.

#include "connect/prepare/prepare_submission.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "bundle/package/opened_package.h"
#include "check_fixtures.h"
#include "connect/session.h"
#include "connect/submission_upload.h"
#include "connect/upload_notes.h"
#include "gallery/checks/package_checks.h"
#include "json/text_reader.h"
#include "scripted_service.h"
#include "secrets/memory_secret_store.h"

namespace tandra::connect {
namespace {

namespace fs = std::filesystem;
using check_testing::CheckFolder;
using check_testing::FixturePackage;

FixturePackage theme_package() {
    FixturePackage fixture;
    fixture.type = "tandra.theme";
    fixture.name = "Dusk";
    fixture.files = check_testing::theme_files();
    fixture.thumbnail = "preview.png";
    return fixture;
}

json::Value json_of(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : json::Value();
}

const json::Value* member(const json::Value& value, std::string_view name) {
    return value.is_object() ? value.find(name) : nullptr;
}

class Prepare : public testing::Test {
  protected:
    void SetUp() override {
        // Every private folder is made under a temporary folder of this test's own.
        ASSERT_EQ(setenv("TMPDIR", temporary.path().c_str(), 1), 0);
        ASSERT_TRUE(store.set(session_entry, R"({"token":"tok","account":"dev"})"));
    }
    void TearDown() override { unsetenv("TMPDIR"); }

    size_t folders_left() const {
        size_t count = 0;
        for (const auto& entry : fs::directory_iterator(temporary.path())) {
            count += entry.path().filename().string().starts_with(".tmp") ? 1 : 0;
        }
        return count;
    }
    fs::path write(const std::string& name, const FixturePackage& fixture) {
        return files.write(name, check_testing::package_file_bytes(fixture));
    }
    // A theme draft with the studio's theme checks run on exactly that file.
    Draft theme_draft(const fs::path& path, std::string_view design = kGoodDesign) {
        Draft draft;
        draft.path = path;
        draft.category = "themes";
        draft.version = "1.2.0";
        draft.notes = "First & \"best\"";
        draft.design = json_of(design);
        draft.design_sha256 = sha256_file(path).value();
        return draft;
    }

    static constexpr std::string_view kGoodDesign =
        R"({"ok":true,"pairs":36,"failures":[],"warnings":[]})";
    CheckFolder temporary;
    CheckFolder files;
    MemorySecretStore store;
    ConnectClient client{"https://connect.example.com", store, UploadLedger::in_memory()};
};

TEST_F(Prepare, APassingThemeIsReSignedWithTheDevelopersKeyAndKeptUntilDiscarded) {
    const fs::path file = write("Dusk.TandraTheme", theme_package());
    Draft draft = theme_draft(file);
    draft.listed_id = "";  // counts as none
    const auto answer = prepare_submission(client, std::move(draft));
    ASSERT_TRUE(answer) << answer.error().message;

    const std::string id = member(*answer, "prepared")->if_string() ? *member(*answer, "prepared")->if_string() : "";
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
    EXPECT_EQ(*member(*answer, "passed"), json::Value(true));
    const json::Value& key = *member(*answer, "key");
    const std::string public_key = *member(key, "public_key")->if_string();
    EXPECT_EQ(public_key, load_developer_key(client, "dev")->public_key);
    EXPECT_EQ(member(key, "fingerprint")->if_string()->rfind("SHA-256 ", 0), 0u);
    const json::Array& checks = *member(*member(*answer, "report"), "checks")->if_array();
    EXPECT_EQ(checks.back(),
              json_of(R"({"id":"scanner","title":"Malware scan during review","status":"warn",)"
                      R"("details":["The review machine scans this file before it can be listed."]})"));

    ASSERT_EQ(client.prepared().count(id), 1u);
    const PreparedSubmission& kept = client.prepared().at(id);
    EXPECT_EQ(kept.signed_file.filename(), "submission.tandratheme");
    EXPECT_EQ(kept.account, "dev");
    EXPECT_EQ(kept.public_key, public_key);
    EXPECT_EQ(kept.category, "themes");
    EXPECT_EQ(kept.notes, "First & \"best\"");
    EXPECT_FALSE(kept.listed_id);
    EXPECT_EQ(kept.sha256, sha256_file(kept.signed_file).value());
    EXPECT_EQ(*member(*answer, "sha256"), json::Value(kept.sha256));
    EXPECT_NE(kept.sha256, sha256_file(file).value()) << "the copy was signed anew";
    // The signed copy is the developer's own, and the chosen file is left as it was.
    auto opened = bundle::open_package(kept.signed_file, bundle::PackageType::theme);
    ASSERT_TRUE(opened) << bundle::package_error_text(opened.error());
    EXPECT_EQ(opened->signature.key, public_key);
    EXPECT_EQ(sha256_file(file).value(), *theme_draft(file).design_sha256);
    EXPECT_EQ(folders_left(), 1u);

    discard_prepared(client, id);
    EXPECT_EQ(folders_left(), 0u);
}

TEST_F(Prepare, WhatIsKeptIsWhatTheSubmitStepSends) {
    const auto answer = prepare_submission(client, theme_draft(write("dusk.tandratheme", theme_package())));
    ASSERT_TRUE(answer) << answer.error().message;
    const std::string id = *member(*answer, "prepared")->if_string();
    const std::string public_key = *member(*member(*answer, "key"), "public_key")->if_string();
    connect_testing::ScriptedService service({
        {"200 OK", R"({"id": "dev", "keys": [{"public_key": ")" + public_key + R"("}]})"},
        {"201 Created", R"({"id": "s1", "status": "checking"})"},
    });
    ConnectClient remote(service.address(), store, UploadLedger::in_memory());
    remote.prepared() = std::move(client.prepared());
    const auto sent = submit_prepared(remote, id);
    ASSERT_TRUE(sent) << sent.error().message;
    EXPECT_EQ(service.lines(), (std::vector<std::string>{"GET /dev/me", "POST /gallery/submissions"}));
    const std::string body = service.requests().at(1).body;
    std::ifstream in(remote.prepared().at(id).signed_file, std::ios::binary);
    const std::string signed_bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(body.find(signed_bytes), std::string::npos);
    EXPECT_NE(body.find("name=\"category\"\r\n\r\nthemes\r\n"), std::string::npos);
    EXPECT_NE(body.find("name=\"version\"\r\n\r\n1.2.0\r\n"), std::string::npos);
}

TEST_F(Prepare, AReportThatFailsIsTheAnswerAndNothingIsKept) {
    const auto answer = prepare_submission(
        client, theme_draft(write("dusk.tandratheme", theme_package()),
                            R"({"ok":false,"pairs":36,"failures":["text on accent: 2.1"],"warnings":[]})"));
    ASSERT_TRUE(answer) << answer.error().message;
    EXPECT_EQ(*member(*answer, "passed"), json::Value(false));
    EXPECT_TRUE(client.prepared().empty());
    EXPECT_EQ(folders_left(), 0u);
}

TEST_F(Prepare, EachRuleRefusesWithItsCodeAndSentenceAndLeavesNoFolder) {
    const fs::path theme = write("dusk.tandratheme", theme_package());
    FixturePackage plugin;
    plugin.files = check_testing::plugin_files(check_testing::plugin_json());
    const fs::path theme_named_preset = write("dusk.tandrapreset", theme_package());
    const fs::path not_a_package = files.write("noise.tandrapreset", std::string(4000, 'x'));
    struct Case {
        std::string name;
        Draft draft;
        std::string code;
        std::string message;
    };
    const auto with = [&](fs::path path, std::string category) {
        Draft draft = theme_draft(theme);
        draft.path = std::move(path);
        draft.category = std::move(category);
        return draft;
    };
    Draft long_notes = theme_draft(theme);
    long_notes.notes = std::string(16'001, 'n');
    Draft other_digest = theme_draft(theme);
    other_digest.design_sha256 = std::string(64, '0');
    Draft fraction = theme_draft(theme, R"({"ok":true,"pairs":1.5,"failures":[],"warnings":[]})");
    Draft ok_wrong = theme_draft(theme, R"({"ok":true,"pairs":3,"failures":["x"],"warnings":[]})");
    Draft no_design = theme_draft(theme);
    no_design.design.reset();
    const std::string choose = "Choose a .tandratheme, .tandrapreset, or .tandraplugin file.";
    const std::string unreadable =
        "Studio couldn't read or prepare this file. Check that it is available and that there "
        "is room on your computer.";
    const std::string run_checks = "Run Studio's theme checks on this exact file before submitting it.";
    std::vector<Case> cases;
    cases.push_back({"no extension", with(files.path() / "dusk", "themes"), "file", choose});
    cases.push_back({"a leading dot only", with(files.path() / ".tandratheme", "themes"), "file", choose});
    cases.push_back({"another kind", with(files.path() / "dusk.zip", "themes"), "file", choose});
    cases.push_back({"a category of another kind", with(theme, "presets"), "category",
                     "Choose a gallery category that matches this file."});
    cases.push_back({"a missing file", with(files.path() / "gone.tandratheme", "themes"), "file", unreadable});
    cases.push_back({"a folder", with(files.path(), "themes"), "file", choose});
    cases.push_back({"notes over 16,000 bytes", std::move(long_notes), "notes",
                     "Shorten your release notes to 16,000 bytes or fewer."});
    cases.push_back({"checks of another file", std::move(other_digest), "checks", run_checks});
    cases.push_back({"a fractional pair count", std::move(fraction), "checks", run_checks});
    cases.push_back({"ok despite failures", std::move(ok_wrong), "checks", run_checks});
    cases.push_back({"no theme checks", std::move(no_design), "checks", run_checks});
    cases.push_back({"a theme inside a preset's name", with(theme_named_preset, "presets"), "file",
                     "The file's extension doesn't match the kind of Tandra file inside."});
    Draft noise = with(not_a_package, "presets");
    cases.push_back({"not a package", std::move(noise), "checks", ""});
    for (Case& c : cases) {
        const auto answer = prepare_submission(client, std::move(c.draft));
        ASSERT_FALSE(answer) << c.name;
        EXPECT_EQ(answer.error().code, c.code) << c.name;
        if (!c.message.empty()) {
            EXPECT_EQ(answer.error().message, c.message) << c.name;
        } else {
            EXPECT_EQ(answer.error().message.rfind("This isn't a Tandra file, or it's damaged (", 0), 0u)
                << c.name << ": " << answer.error().message;
        }
        EXPECT_EQ(folders_left(), 0u) << c.name;
    }
    EXPECT_TRUE(client.prepared().empty());
}

TEST_F(Prepare, WithoutASessionNothingIsLookedAt) {
    ASSERT_TRUE(store.remove(session_entry));
    const auto answer = prepare_submission(client, theme_draft(write("dusk.tandratheme", theme_package())));
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().code, "signed_out");
    EXPECT_EQ(folders_left(), 0u);
}

}  // namespace
}  // namespace tandra::connect
