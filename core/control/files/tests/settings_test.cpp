#include "control/files/settings.h"

#include <algorithm>

#include "control/files/secret_file.h"
#include "files_fixture.h"

namespace tandra::control {
namespace {

using RemoteSettingsFile = FilesTest;

const std::string ones_secret(64, '1');

std::string device_text(const std::string& id, const std::string& extra = {}) {
    return R"({"id":")" + id + R"(","name":"Phone )" + id + R"(","token_sha256":")" +
           std::string(64, 'a') + R"(","paired_ms":5)" + extra + "}";
}

bool has_line(const std::vector<std::string>& notes, const std::string& part) {
    return std::ranges::any_of(notes, [&](const std::string& line) {
        return line.starts_with("remote control: ") && line.find(part) != std::string::npos;
    });
}

std::vector<std::filesystem::path> damaged_copies(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with("remote-control.json.damaged-")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

TEST_F(RemoteSettingsFile, AFreshFileHoldsEveryDefaultInItsOrder) {
    const LoadedSettings loaded = load_remote_control_settings(folder_, random_, clock_);
    EXPECT_TRUE(loaded.notes.empty());
    RemoteControlSettings expected = default_remote_control_settings();
    expected.token = ones_secret;
    EXPECT_EQ(loaded.settings, expected);
    const std::filesystem::path path = folder_ / "remote-control.json";
    EXPECT_EQ(file_text(path), "{\n"
                               "  \"enabled\": true,\n"
                               "  \"port\": 28710,\n"
                               "  \"obs\": {\n"
                               "    \"enabled\": false,\n"
                               "    \"port\": 4455,\n"
                               "    \"allow_network\": false,\n"
                               "    \"auth_required\": true,\n"
                               "    \"password\": \"\"\n"
                               "  },\n"
                               "  \"token\": \"" + ones_secret + "\",\n"
                               "  \"allow_network\": false,\n"
                               "  \"network_port\": 28810,\n"
                               "  \"instance_name\": \"\",\n"
                               "  \"devices\": [],\n"
                               "  \"relay\": false,\n"
                               "  \"relay_url\": \"\",\n"
                               "  \"relay_secret\": \"\",\n"
                               "  \"pair_preset\": \"full\"\n"
                               "}");
    EXPECT_EQ(mode_of(path), 0600u);
    EXPECT_EQ(mode_of(folder_), 0700u);
}

TEST_F(RemoteSettingsFile, ABadFieldTakesItsDefaultAndKeepsEverythingElse) {
    struct Case {
        std::string field;  // the bad member, written into an otherwise good file
        std::string line;   // part of the line it gives
        std::function<void(const RemoteControlSettings&)> check;
    };
    const std::vector<Case> cases{
        {R"("port": 70000)", R"("port" isn't a port (70000): using 28710)",
         [](const RemoteControlSettings& s) { EXPECT_EQ(s.port, 28710); }},
        {R"("enabled": "true")", R"("enabled" isn't true or false)",
         [](const RemoteControlSettings& s) { EXPECT_TRUE(s.enabled); }},
        {R"("obs": {"port": -1, "enabled": true, "password": "pw"})", R"("obs" "port")",
         [](const RemoteControlSettings& s) {
             EXPECT_EQ(s.obs.port, 4455);
             EXPECT_TRUE(s.obs.enabled);
             EXPECT_EQ(s.obs.password, "pw");
         }},
        {R"("obs": 3)", R"("obs" isn't an object)",
         [](const RemoteControlSettings& s) { EXPECT_EQ(s.obs, ObsCompatSettings{}); }},
        {R"("relay_url": null)", R"("relay_url" isn't a text)",
         [](const RemoteControlSettings& s) { EXPECT_EQ(s.relay_url, ""); }},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        put_file(folder_ / "remote-control.json",
                 R"({"token": ")" + std::string(64, 'b') + R"(", "relay_secret": "s3cret", )" +
                     c.field + R"(, "devices": [)" + device_text("0a") + "]}");
        const LoadedSettings loaded = load_remote_control_settings(folder_, random_, clock_);
        EXPECT_TRUE(has_line(loaded.notes, c.line)) << c.field << ": " << ::testing::PrintToString(loaded.notes);
        c.check(loaded.settings);
        EXPECT_EQ(loaded.settings.token, std::string(64, 'b')) << c.field;
        EXPECT_EQ(loaded.settings.relay_secret, "s3cret") << c.field;
        ASSERT_EQ(loaded.settings.devices.size(), 1u) << c.field;
        EXPECT_EQ(loaded.settings.devices[0].name, "Phone 0a");
    }
}

TEST_F(RemoteSettingsFile, ADamagedDeviceIsLeftOutAloneAndTheFileKeptAside) {
    std::filesystem::create_directories(folder_);
    const std::string original =
        R"({"token": ")" + std::string(40, '-') + R"(", "devices": [)" + device_text("01") +
        R"(, {"id": "02", "name": "No token", "paired_ms": 1}, )" +
        device_text("03", R"(,"last_seen_ms":"yesterday","scopes":[1])") + "]}";
    put_file(folder_ / "remote-control.json", original);
    const LoadedSettings loaded = load_remote_control_settings(folder_, random_, clock_);
    ASSERT_EQ(loaded.settings.devices.size(), 2u);
    EXPECT_EQ(loaded.settings.devices[0].id, "01");
    EXPECT_EQ(loaded.settings.devices[1].id, "03");
    EXPECT_EQ(loaded.settings.devices[1].last_seen_ms, std::nullopt);
    EXPECT_TRUE(loaded.settings.devices[1].scopes.empty()) << "damaged scopes grant nothing";
    EXPECT_TRUE(has_line(loaded.notes, "device 2 is damaged (no \"token_sha256\")"));
    EXPECT_TRUE(has_line(loaded.notes, "device 3 \"last_seen_ms\" isn't a time"));
    EXPECT_EQ(loaded.settings.token, std::string(40, '-')) << "a token of 32 bytes or more stays";
    const auto copies = damaged_copies(folder_);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(file_text(copies[0]), original);
    EXPECT_EQ(mode_of(copies[0]), 0600u);
}

TEST_F(RemoteSettingsFile, AFileThatCantBeReadIsMovedAsideNeverOverwritten) {
    for (const std::string& text : {std::string("{\"port\": 1,"), std::string("\"text\""),
                                    std::string("")}) {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        put_file(folder_ / "remote-control.json", text);
        clock_.advance(std::chrono::milliseconds(1));
        const LoadedSettings loaded = load_remote_control_settings(folder_, random_, clock_);
        const std::filesystem::path aside =
            folder_ / ("remote-control.json.damaged-" + std::to_string(clock_.unix_ms()));
        EXPECT_EQ(file_text(aside), text);
        EXPECT_TRUE(has_line(loaded.notes, "the settings can't be read")) << text;
        EXPECT_EQ(loaded.settings.token, ones_secret);
        EXPECT_EQ(read_remote_control_settings(file_text(folder_ / "remote-control.json"))
                      ->settings,
                  loaded.settings);
    }
}

TEST_F(RemoteSettingsFile, RepairsOnLoading) {
    std::filesystem::create_directories(folder_);
    put_file(folder_ / "remote-control.json",
             R"({"port": 0, "network_port": 0, "obs": {"enabled": true, "port": 0},
                 "token": "abc", "relay_url": "   ", "pair_preset": "Full", "extra": [1]})");
    const LoadedSettings loaded = load_remote_control_settings(folder_, random_, clock_);
    const RemoteControlSettings& s = loaded.settings;
    EXPECT_EQ(s.port, 28710);
    EXPECT_EQ(s.network_port, 28810);
    EXPECT_EQ(s.obs.port, 4455);
    EXPECT_TRUE(s.obs.auth_required);
    EXPECT_EQ(s.obs.password, ones_secret);
    EXPECT_EQ(s.token, ones_secret);
    EXPECT_EQ(s.relay_url, default_relay_endpoint());
    EXPECT_EQ(s.pair_preset, "full");
    EXPECT_TRUE(loaded.notes.empty());
    const std::string saved = file_text(folder_ / "remote-control.json");
    EXPECT_EQ(saved.find("extra"), std::string::npos);
    EXPECT_EQ(read_remote_control_settings(saved)->settings, s);
}

TEST_F(RemoteSettingsFile, EverythingWrittenReadsBackTheSame) {
    RemoteControlSettings s = default_remote_control_settings();
    s.instance_name = "Caf\u00e9\tStudio";
    s.token = ones_secret;
    Device full{"0123456789abcdef", "Tablet \"A\"", std::string(64, 'c'), -1, 7,
                std::string(64, 'd'), {}, "relay"};
    Device plain{"fedcba9876543210", "Phone", std::string(64, 'e'), 9, std::nullopt,
                 std::nullopt, {"control"}, std::nullopt};
    s.devices = {full, plain};
    const std::string text = remote_control_settings_json(s);
    EXPECT_NE(text.find("\"instance_name\": \"Caf\u00e9\\tStudio\""), std::string::npos);
    EXPECT_NE(text.find("\"scopes\": []"), std::string::npos);
    EXPECT_NE(text.find("\"last_seen_ms\": null"), std::string::npos);
    EXPECT_EQ(text.find("\"noise_key\"", text.find("fedcba")), std::string::npos);
    const auto read = read_remote_control_settings(text);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->notes.empty());
    EXPECT_EQ(read->settings, s);

    // A device without scopes holds all four; the positional forms read in table order.
    const auto positional = read_remote_control_settings(
        R"([false, 1, [true], "t", false, 2, "n", [[ "i", "n", "h", 3 ]]])");
    ASSERT_TRUE(positional);
    EXPECT_FALSE(positional->settings.enabled);
    EXPECT_TRUE(positional->settings.obs.enabled);
    ASSERT_EQ(positional->settings.devices.size(), 1u);
    EXPECT_EQ(positional->settings.devices[0].scopes,
              (std::vector<std::string>{"control", "chat", "broadcast", "manage"}));
}

TEST(RelayAddress, TheSecretTravelsOnlyEncryptedOrOnThisComputer) {
    for (const char* good : {"relay.example", "wss://relay.example/x", "ws://127.0.0.1:9000",
                             "ws://localhost/", "ws://[::1]:80/remote"}) {
        EXPECT_TRUE(check_relay_url(good)) << good;
    }
    for (const char* bad : {"ws://relay.example", "ws://127.0.0.1.evil.example",
                            "ws://localhost@relay.example", "http://relay.example",
                            "ws://[::2]"}) {
        EXPECT_FALSE(check_relay_url(bad)) << bad;
    }
}

}  // namespace
}  // namespace tandra::control
