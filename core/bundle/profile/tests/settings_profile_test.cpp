// Settings profiles: which keys name secrets, what cleaning takes out of kept values, the schema
// checks of a profile read back, and the change list a profile shows before it is applied.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "bundle/package/package_error.h"
#include "bundle/profile/settings_profile.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::bundle {
namespace {

json::Value json_of(std::string_view text) {
    return json::parse_json_value(text).value();
}

TEST(SettingsProfiles, SecretKeysAreToldByTheirLastSegment) {
    for (const char* key : {"stream/key", "Stream Key", "obs.password", "remote/access-token", "twitch/oauth_token",
                            "TOKEN", "accounts/credentials"}) {
        EXPECT_TRUE(is_secret_setting_key(key)) << key;
    }
    for (const char* key : {"tokens", "password_hint", "audio/monitor_device", "stream/", "credentials_hint"}) {
        EXPECT_FALSE(is_secret_setting_key(key)) << key;
    }
}

TEST(SettingsProfiles, CleaningKeepsThePortableGroupsWithoutTheirSecrets) {
    const std::map<std::string, json::Value> settings{
        {"account/name", json::Value("me")},
        {"audio/device", json::Value("usb")},
        {"audio/password", json::Value("x")},
        {"video/fps", json::Value(60)},
        {"destinations/whip",
         json::Value(R"( [{"name":"Home","url":"https://user:pw@live.example/whip?room=1&token=abc#top","token":"t"}])")},
    };
    const CleanedSettings cleaned = clean_profile_settings(settings, profile_prefixes);
    EXPECT_EQ(cleaned.settings.size(), 2u);
    EXPECT_EQ(cleaned.settings.at("audio/device"), json::Value("usb"));
    EXPECT_EQ(cleaned.settings.at("destinations/whip"),
              json::Value(R"([{"name":"Home","url":"https://live.example/whip?room=1#top"}])"));
    EXPECT_EQ(cleaned.scrubbed, (std::vector<std::string>{"destinations/whip[0].token",
                                                          "destinations/whip[0].url (part of an address)"}));
    EXPECT_EQ(clean_profile_settings(settings, {}).settings.count("video/fps"), 1u);
    EXPECT_EQ(layout_without_geometry(json_of(R"({"geometry":"g","docks":{"geometry":1}})")),
              json_of(R"({"docks":{"geometry":1}})"));
}

TEST(SettingsProfiles, AProfileIsReadOnlyWithItsSchemaAndAFormatThisStudioKnows) {
    auto other = read_profile_json(json_of(R"({"schema":"tandra.preset"})"));
    ASSERT_FALSE(other);
    EXPECT_EQ(package_error_text(other.error()), "This isn't a Tandra settings profile.");
    auto newer = read_profile_json(json_of(R"({"schema":"tandra.profile","schema_version":2})"));
    ASSERT_FALSE(newer);
    EXPECT_EQ(newer.error().fault, PackageFault::too_new);
    EXPECT_EQ(newer.error().format, 2u);
    auto read = read_profile_json(json_of(
        R"({"schema":"tandra.profile","schema_version":1.5,"layout":{"geometry":"g","a":1},"settings":{"x/token":"t","a/b":1}})"));
    ASSERT_TRUE(read) << package_error_text(read.error());
    EXPECT_EQ(read->settings.size(), 1u);
    EXPECT_EQ(read->layout, json_of(R"({"a":1})"));
}

TEST(SettingsProfiles, TheChangesAreToldOneLineEachInTheirOrder) {
    Profile current;
    current.canvases = {json_of(R"({"role":"main","resolution":[1920,1080]})"),
                        json_of(R"({"role":"vertical","resolution":[1080,1920],"shown":true})")};
    current.settings = {{"audio/rate", json::Value(48000)},
                        {"destinations/platforms", json::Value(R"([{"name":"Twitch"},{"name":"Kick"}])")}};
    current.layout = json_of(R"({"geometry":"here","docks":1})");
    Profile incoming;
    incoming.canvases = {json_of(R"({"resolution":[1280,720]})"), json_of(R"({"role":"vertical","resolution":[1080,1920]})")};
    incoming.settings = {{"audio/rate", json::Value(44100)},
                         {"audio/device", json::Value("")},
                         {"destinations/platforms", json::parse_json_value(R"([{"name":"Twitch"},{"name":"YouTube"}])").value()}};
    incoming.layout = json_of(R"({"docks":1})");
    EXPECT_EQ(profile_changes(current, incoming),
              (std::vector<std::string>{
                  "Main canvas: 1920 \u00d7 1080 \u2192 1280 \u00d7 720",
                  "Vertical canvas: turned off",
                  "audio/device: not set \u2192 default",
                  "audio/rate: 48000 \u2192 44100",
                  "Platforms: adds YouTube",
                  "Platforms: removes Kick",
                  "Stream keys aren't in the file: sign in or paste each key again after importing.",
              }));
    EXPECT_TRUE(profile_changes(incoming, incoming).empty());
}

TEST(SettingsProfiles, SettingsLinesLoseThoseWhoseKeyNamesASecret) {
    EXPECT_EQ(settings_lines_without_secrets("audio/gain=3\nstream/key=abc\nnote\n"
                                             "Twitch.Stream-Key=x=y\nchat/api_token=t\ncanvas/fps=60"),
              "audio/gain=3\nnote\ncanvas/fps=60\n");
    EXPECT_EQ(settings_lines_without_secrets(""), "");
}

TEST(SettingsProfiles, NamesNotInTheOtherListKeepTheirOrderAndCase) {
    EXPECT_EQ(names_not_in({"b", "A", "c", "a"}, {"a", "d"}), (std::vector<std::string>{"b", "A", "c"}));
    EXPECT_EQ(names_not_in({}, {"a"}), std::vector<std::string>{});
}

}  // namespace
}  // namespace tandra::bundle
