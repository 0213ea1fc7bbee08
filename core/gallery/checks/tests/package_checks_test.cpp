// The report on a package file before it goes to the gallery: its checks in their fixed order,
// the early ends, the signer, the manifest's name, description and preview, the size, design and
// version rules, and what the report learns of the file on the way.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check_fixtures.h"
#include "gallery/checks/package_checks.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra {
namespace {

using check_testing::CheckFolder;
using check_testing::FixtureEntry;
using check_testing::FixturePackage;
using check_testing::Signer;

std::vector<std::string> ids_of(const PackageReport& report) {
    std::vector<std::string> ids;
    for (const CheckResult& check : report.checks) {
        ids.push_back(check.id);
    }
    return ids;
}

const CheckResult* find_check(const PackageReport& report, std::string_view id) {
    for (const CheckResult& check : report.checks) {
        if (check.id == id) {
            return &check;
        }
    }
    return nullptr;
}

std::vector<std::string> details_of(const PackageReport& report, std::string_view id) {
    if (const CheckResult* check = find_check(report, id)) {
        return check->details;
    }
    std::vector<std::string> instead{"no " + std::string(id) + " check"};
    for (const CheckResult& check : report.checks) {
        instead.push_back(check.id + ": " + (check.details.empty() ? "" : check.details[0]));
    }
    return instead;
}

class PackageReportTest : public ::testing::Test {
  protected:
    PackageReport check(const FixturePackage& fixture, PackageCheckRequest request = {}) {
        request.path = folder.write("waves.tandra", check_testing::package_file_bytes(fixture));
        return check_package(request, makers);
    }
    static FixturePackage plugin(const std::string& extra = "") {
        FixturePackage fixture;
        fixture.files = check_testing::plugin_files(check_testing::plugin_json(extra));
        fixture.thumbnail = "preview.png";
        return fixture;
    }
    static FixturePackage theme() { return check_testing::theme_package(); }

    CheckFolder folder;
    const std::vector<Ed25519PublicKey> makers{check_testing::makers_key().public_key};
};

TEST_F(PackageReportTest, APluginRunsEveryCheckInOrderAndTheReportSaysWhatItLearned) {
    PackageCheckRequest request;
    request.version = "0.9.0";  // the plug-in's own version is judged instead
    request.previous = {"1.0.0", "v1.1.0"};
    request.developer_key = check_testing::key_text(check_testing::developer_key());
    for (char& c : *request.developer_key) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const FixturePackage fixture = plugin();
    const PackageReport report = check(fixture, request);
    EXPECT_EQ(ids_of(report),
              (std::vector<std::string>{"format", "kind", "signature", "manifest", "size",
                                        "contents", "permissions", "host", "hardware", "design",
                                        "version"}));
    for (const CheckResult& c : report.checks) {
        EXPECT_NE(c.status, CheckStatus::fail) << c.id << ": " << (c.details.empty() ? "" : c.details[0]);
    }
    EXPECT_TRUE(report.passed);
    const std::string bytes = check_testing::package_file_bytes(fixture);
    EXPECT_EQ(report.file, "waves.tandra");
    EXPECT_EQ(report.bytes, bytes.size());
    EXPECT_EQ(report.sha256, bundle::testing::sha256_hex(bytes));
    EXPECT_EQ(report.kind, "tandra.plugin");
    EXPECT_EQ(report.name, "Waves");
    EXPECT_EQ(report.id, "com.example.waves");
    EXPECT_EQ(report.version, "1.2.0");
    ASSERT_EQ(report.permissions.size(), 1u);
    EXPECT_EQ(report.permissions[0].words, "see your scenes and layers");
    EXPECT_EQ(details_of(report, "format"),
              std::vector<std::string>{"3 files, every fingerprint matches"});
    EXPECT_EQ(details_of(report, "signature"),
              std::vector<std::string>{"signed by your registered key " +
                                       check_testing::key_text(check_testing::developer_key())});
    EXPECT_EQ(details_of(report, "host"),
              std::vector<std::string>{"runs out of process on linux-x64 (Waves)"});
    EXPECT_EQ(details_of(report, "version"),
              std::vector<std::string>{"newer than 1.0.0, v1.1.0"});

    // The report's JSON form, as the gallery's "check" answers it.
    const json::Value written = package_report_json(report);
    EXPECT_EQ(written.find("checks")->if_array()->size(), 11u);
    EXPECT_EQ(json::to_compact_text(*written.find("permissions")),
              R"([{"id":"scenes:read","sensitive":false,"words":"see your scenes and layers"}])");
    EXPECT_EQ(*written.find("passed")->if_bool(), true);
}

TEST_F(PackageReportTest, AFileThatIsNoIntactPackageOrAPersonalKindEndsTheListEarly) {
    PackageCheckRequest request;
    request.version = "1.0.0";
    request.path = folder.write("notes.txt", "just some text");
    const PackageReport text = check_package(request, makers);
    EXPECT_EQ(ids_of(text), std::vector<std::string>{"format"});
    EXPECT_EQ(text.checks[0].status, CheckStatus::fail);
    EXPECT_TRUE(text.checks[0].details[0].starts_with("This isn't a Tandra file, or it's damaged ("))
        << text.checks[0].details[0];
    EXPECT_EQ(text.kind, std::nullopt);
    EXPECT_EQ(text.version, "1.0.0");
    EXPECT_EQ(text.bytes, 14u);
    EXPECT_FALSE(text.passed);

    FixturePackage backup;
    backup.type = "tandra.backup";
    backup.files = {{"backup.json", "{}"}};
    const PackageReport personal = check(backup);
    ASSERT_EQ(ids_of(personal), (std::vector<std::string>{"format", "kind"}))
        << personal.checks[0].details[0];
    EXPECT_EQ(personal.checks[0].status, CheckStatus::pass);
    EXPECT_EQ(personal.checks[1].details, std::vector<std::string>{
                                              "A backup is personal: the gallery lists themes, "
                                              "presets and plugins."});
    EXPECT_EQ(personal.kind, "tandra.backup");
    EXPECT_FALSE(personal.passed);

    // A listed file whose bytes differ from its fingerprint: the format check names it.
    FixturePackage changed = plugin();
    changed.files[1].method = ZIP_CM_STORE;
    std::string bytes = check_testing::package_file_bytes(changed);
    request.path = folder.write("changed.tandra",
                                bundle::testing::patched(bytes, std::string(60, '\2'),
                                                         std::string(60, '\3')));
    const PackageReport damaged = check_package(request, makers);
    ASSERT_EQ(ids_of(damaged), std::vector<std::string>{"format"});
    EXPECT_FALSE(damaged.passed);
}

TEST_F(PackageReportTest, TheSignerDecidesTheSignatureCheck) {
    const std::string developer = check_testing::key_text(check_testing::developer_key());
    const struct {
        Signer signer;
        std::optional<std::string> registered;
        CheckStatus status;
        std::string detail;
    } cases[] = {
        {Signer::none, std::nullopt, CheckStatus::fail,
         "Not signed. Sign it with your developer key (tandra-bundle sign --key your-key.pem "
         "file)."},
        {Signer::makers, std::nullopt, CheckStatus::pass, "signed by Brackwater Media (first-party)"},
        {Signer::developer, std::nullopt, CheckStatus::warn,
         "signed by " + developer + "; no developer key to compare it with"},
        {Signer::developer, developer, CheckStatus::pass, "signed by your registered key " + developer},
        {Signer::developer, developer + " ", CheckStatus::fail,
         "Signed by " + developer + ", which isn't the key registered to your developer account."},
        {Signer::developer, check_testing::key_text(check_testing::makers_key()), CheckStatus::fail,
         "Signed by " + developer + ", which isn't the key registered to your developer account."},
        {Signer::countersigned, developer, CheckStatus::warn,
         "already countersigned by Brackwater Media: it was reviewed before; this is a "
         "resubmission of a listed file"},
    };
    for (const auto& c : cases) {
        FixturePackage fixture = plugin();
        fixture.signer = c.signer;
        PackageCheckRequest request;
        request.developer_key = c.registered;
        const PackageReport report = check(fixture, request);
        const CheckResult* signature = find_check(report, "signature");
        ASSERT_NE(signature, nullptr) << c.detail;
        EXPECT_EQ(signature->status, c.status) << c.detail;
        EXPECT_EQ(signature->details, std::vector<std::string>{c.detail});
    }
}

TEST_F(PackageReportTest, TheManifestCheckJudgesNameDescriptionAndPreview) {
    const std::string caps = "The name is in ALL CAPS; Tandra names are in title or sentence case.";
    const std::string length = "The name should be 1 to 60 characters.";
    const std::string bare = "No description: the gallery page will be bare.";
    const std::string long_description = "The description is over 4000 characters.";
    struct Case {
        std::string name;
        std::optional<std::string> description;
        std::optional<std::string> gallery_description;
        std::string preview;  // empty: no thumbnail
        CheckStatus status;
        std::vector<std::string> details;
    };
    const std::string png = check_testing::png_of(1280, 800);
    const std::vector<Case> cases = {
        {std::string(60, 'a'), "Calm.", {}, png, CheckStatus::pass, {}},
        {std::string(61, 'a'), "Calm.", {}, png, CheckStatus::fail, {length}},
        {"   ", "Calm.", {}, png, CheckStatus::fail, {length}},
        {"WAVE 2", "Calm.", {}, png, CheckStatus::fail, {caps}},
        {"TV Set", "Calm.", {}, png, CheckStatus::pass, {}},
        {"ÉÇÀÜ", "Calm.", {}, png, CheckStatus::fail, {caps}},
        {"WAVEs OF THE SEA", "Calm.", {}, png, CheckStatus::pass, {}},
        {"東京タワー", "Calm.", {}, png, CheckStatus::pass, {}},
        {std::string(61, 'A'), "Calm.", {}, png, CheckStatus::fail, {length, caps}},
        {"Waves", std::nullopt, {}, png, CheckStatus::warn, {bare}},
        {"Waves", "  " + std::string(4000, 'd') + "  ", {}, png, CheckStatus::pass, {}},
        {"Waves", std::string(4001, 'd'), {}, png, CheckStatus::fail, {long_description}},
        {"Waves", std::nullopt, "For the gallery.", png, CheckStatus::pass, {}},
        {"Waves", std::string(4001, 'd'), std::string(4001, 'g'), png, CheckStatus::fail,
         {"The gallery description is over 4000 characters.", long_description}},
        {"Waves", "Calm.", {}, "", CheckStatus::warn,
         {"No preview.png: the card will show the icon only."}},
        {"Waves", "Calm.", {}, check_testing::png_of(1280, 799), CheckStatus::warn,
         {"preview.png is 1280 \u00d7 799; 1280 \u00d7 800 looks best in the gallery."}},
        {"Waves", "Calm.", {}, check_testing::png_of(3840, 2160), CheckStatus::pass, {}},
        {"Waves", "Calm.", {}, png.substr(0, 23), CheckStatus::fail, {"preview.png isn't a PNG."}},
        {"WAVES", std::nullopt, {}, png.substr(0, 23), CheckStatus::fail,
         {caps, "preview.png isn't a PNG.", bare}},
    };
    for (const Case& c : cases) {
        FixturePackage fixture = plugin();
        fixture.name = c.name;
        fixture.description = c.description;
        fixture.files.pop_back();
        if (!c.preview.empty()) {
            fixture.files.emplace_back("preview.png", c.preview);
        } else {
            fixture.thumbnail.reset();
        }
        PackageCheckRequest request;
        request.gallery_description = c.gallery_description;
        const PackageReport report = check(fixture, request);
        const CheckResult* manifest = find_check(report, "manifest");
        ASSERT_NE(manifest, nullptr) << c.name;
        EXPECT_EQ(manifest->status, c.status) << c.name;
        EXPECT_EQ(manifest->details, c.details) << c.name;
    }

    FixturePackage bare_theme = theme();
    bare_theme.thumbnail.reset();
    EXPECT_EQ(details_of(check(bare_theme), "manifest"),
              std::vector<std::string>{
                  "A theme needs its preview.png (Theme Studio makes it when you export)."});
}

TEST(PackageChecks, SizesAreJudgedAgainstTheKindsLimit) {
    const struct {
        uint64_t bytes;
        bundle::PackageType kind;
        CheckStatus status;
        std::string detail;
    } cases[] = {
        {5'242'880, bundle::PackageType::theme, CheckStatus::pass, "5.0 MB"},
        {5'242'881, bundle::PackageType::theme, CheckStatus::warn,
         "5.0 MB: allowed, but large for a theme."},
        {20'971'520, bundle::PackageType::theme, CheckStatus::warn,
         "20 MB: allowed, but large for a theme."},
        {20'971'521, bundle::PackageType::theme, CheckStatus::fail,
         "20 MB is over the gallery's 20 MB for a theme."},
        {131'072'001, bundle::PackageType::plugin, CheckStatus::warn,
         "125 MB: allowed, but large for a plugin."},
        {600'000'000, bundle::PackageType::preset, CheckStatus::fail,
         "572 MB is over the gallery's 500 MB for a preset."},
        {0, bundle::PackageType::preset, CheckStatus::pass, "0 bytes"},
    };
    for (const auto& c : cases) {
        const CheckResult size = package_size_check(c.bytes, c.kind);
        EXPECT_EQ(size.status, c.status) << c.bytes;
        EXPECT_EQ(size.details, std::vector<std::string>{c.detail}) << c.bytes;
    }
}

TEST(PackageChecks, TheVersionMustReadAndGoUp) {
    const std::vector<std::string> listed = {"1.2.0", "v1.3.0", "not a version"};
    const struct {
        std::optional<std::string> version;
        std::vector<std::string> previous;
        CheckStatus status;
        std::string detail;
    } cases[] = {
        {"1.3.0", listed, CheckStatus::fail,
         "1.3.0 isn't newer than v1.3.0 already listed; versions only go up."},
        {"1.4.0", listed, CheckStatus::pass, "newer than 1.2.0, v1.3.0, not a version"},
        {"1.3.0-beta.1", {"1.3.0"}, CheckStatus::fail,
         "1.3.0-beta.1 isn't newer than 1.3.0 already listed; versions only go up."},
        {"1.0.0", {"1.2.0", "1.1.0"}, CheckStatus::fail,
         "1.0.0 isn't newer than 1.2.0, 1.1.0 already listed; versions only go up."},
        {"1.3.0+build.7", {"1.3.0"}, CheckStatus::fail,
         "1.3.0+build.7 isn't newer than 1.3.0 already listed; versions only go up."},
        {"1.0.0", {}, CheckStatus::pass, "the first version"},
        {std::nullopt, {}, CheckStatus::fail,
         "No version given: a version is three numbers, like 1.0.0."},
        {"  ", {}, CheckStatus::fail, "No version given: a version is three numbers, like 1.0.0."},
        {"1.0", {}, CheckStatus::fail, "\"1.0\" needs three numbers: try 1.0.0."},
    };
    for (const auto& c : cases) {
        const CheckResult version = package_version_check(c.version, c.previous);
        EXPECT_EQ(version.status, c.status) << c.detail;
        EXPECT_EQ(version.details, std::vector<std::string>{c.detail});
    }
}

TEST(PackageChecks, TheDesignOfAThemeComesFromTheStudiosVerdict) {
    const auto parsed = [](const char* text) { return json::parse_json_value(text).value(); };
    const struct {
        std::optional<json::Value> design;
        CheckStatus status;
        std::vector<std::string> details;
    } cases[] = {
        {std::nullopt, CheckStatus::pending,
         {"Studio's contrast and status-color checks haven't run (tandra-studio "
          "--check-theme-bundle)."}},
        {parsed(R"({"failures":["a","b"],"warnings":["w"],"pairs":3})"), CheckStatus::fail,
         {"a", "b", "w"}},
        {parsed(R"({"failures":["a"],"error":"the theme didn't load"})"), CheckStatus::fail,
         {"the theme didn't load"}},
        {parsed(R"({"failures":[1,null],"warnings":["w",2]})"), CheckStatus::warn, {"w"}},
        {parsed(R"({"failures":"a","pairs":12})"), CheckStatus::pass,
         {"every text and mark passes its contrast check (12 pairs), status colors stay apart "
          "from the accent"}},
        {parsed(R"([1,2])"), CheckStatus::pass,
         {"every text and mark passes its contrast check (0 pairs), status colors stay apart "
          "from the accent"}},
    };
    for (const auto& c : cases) {
        const CheckResult design = package_design_check(bundle::PackageType::theme, c.design, {});
        EXPECT_EQ(design.status, c.status);
        EXPECT_EQ(design.details, c.details);
    }
    EXPECT_EQ(package_design_check(bundle::PackageType::preset, std::nullopt, {}).details,
              std::vector<std::string>{"a preset uses Studio's own sources and styles"});
}

TEST_F(PackageReportTest, APluginsStylesheetsAreScannedForWrittenOutColours) {
    // Forty-one colours over two stylesheets: all are counted, forty are listed.
    std::string many;
    for (int i = 0; i < 40; ++i) {
        many += "a { color: #" + std::string(1, static_cast<char>('a' + i % 6)) + "0" +
                std::to_string(i % 10) + "; }\n";
    }
    FixturePackage fixture = plugin();
    fixture.files.emplace_back("ui/a.css", many);
    fixture.files.emplace_back("ui/Dock.CSS", "b { background: red; }\n");
    fixture.files.emplace_back("UI/skipped.css", "c { color: blue; }\n");
    fixture.files.emplace_back("web/too.css", "c { color: blue; }\n");
    const PackageReport report = check(fixture);
    const CheckResult* design = find_check(report, "design");
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->status, CheckStatus::fail);
    ASSERT_EQ(design->details.size(), 41u);
    EXPECT_EQ(design->details[0],
              "41 colors written out instead of read from the theme (use "
              "var(--tandra-color-\u2026)):");
    EXPECT_EQ(design->details[1], "ui/a.css:1: #a00");
    EXPECT_TRUE(design->details[40].starts_with("ui/a.css:40: ")) << design->details[40];

    FixturePackage themed = plugin();
    themed.files.emplace_back("ui/a.css", "a { color: var(--tandra-color-text); }\n");
    EXPECT_EQ(details_of(check(themed), "design"),
              std::vector<std::string>{"1 stylesheet: every color comes from the theme"});
    EXPECT_EQ(details_of(check(plugin()), "design"),
              std::vector<std::string>{"no web dock styles to check"});
}

TEST_F(PackageReportTest, APluginWhosePluginJsonIsNoJsonGetsNoHostOrHardwareCheck) {
    FixturePackage fixture = plugin();
    fixture.files[0].bytes = "{not json";
    PackageCheckRequest request;
    request.version = "1.0.0";
    const PackageReport report = check(fixture, request);
    EXPECT_EQ(ids_of(report),
              (std::vector<std::string>{"format", "kind", "signature", "manifest", "size",
                                        "contents", "permissions", "design", "version"}));
    EXPECT_EQ(details_of(report, "permissions"),
              std::vector<std::string>{"There's no plugin.json."});
    EXPECT_EQ(report.id, std::nullopt);
    EXPECT_EQ(report.version, "1.0.0");
    EXPECT_FALSE(report.passed);
}

TEST_F(PackageReportTest, AThemeWithoutADesignVerdictCanStillPass) {
    PackageCheckRequest request;
    request.version = "1.0.0";
    const PackageReport report = check(theme(), request);
    ASSERT_NE(find_check(report, "design"), nullptr);
    EXPECT_EQ(find_check(report, "design")->status, CheckStatus::pending);
    EXPECT_EQ(details_of(report, "permissions"),
              std::vector<std::string>{"A theme holds no code and asks for no permissions."});
    EXPECT_EQ(find_check(report, "host"), nullptr);
    EXPECT_TRUE(report.passed);
}

TEST(PackageChecks, TheRequestIsReadFromTheGallerysMembers) {
    const auto request = json::parse_json_value(
        R"({"op":"check","path":"/tmp/a.tandra","version":"1.0.0","previous":["0.9.0",3,"0.8.0"],)"
        R"("developer_key":"","design":[1],"gallery_description":"For all."})");
    const auto read = read_package_check_request(*request);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->path, "/tmp/a.tandra");
    EXPECT_EQ(read->version, "1.0.0");
    EXPECT_EQ(read->previous, (std::vector<std::string>{"0.9.0", "0.8.0"}));
    EXPECT_EQ(read->developer_key, std::nullopt);
    EXPECT_EQ(read->design, std::nullopt);
    EXPECT_EQ(read->gallery_description, "For all.");
    EXPECT_EQ(read_package_check_request(*json::parse_json_value(R"({"path":""})")).error(),
              "no path given");
}

TEST(PackageChecks, AFilesDigestIsReadInChunksToTheEnd) {
    CheckFolder folder;
    const std::string bytes(3 * 1'048'576 + 17, 'x');
    EXPECT_EQ(sha256_file(folder.write("big.bin", bytes)).value(),
              bundle::testing::sha256_hex(bytes));
    EXPECT_EQ(sha256_file(folder.write("empty.bin", "")).value(),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_FALSE(sha256_file(folder.path() / "missing.bin"));
}

}  // namespace
}  // namespace tandra
