// The Avatars settings file: defaults, normalising on load, saving whole, the pairing checks and
// the look-up by id or name; the tuning's ranges and mouth-energy styles.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "avatar/settings/avatar_settings.h"
#include "base/file_text.h"
#include "json/record_io.h"

namespace tandra::avatar {
namespace {

namespace fs = std::filesystem;

class AvatarSettingsFile : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("tandra-avatars-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    Settings load_text(const std::string& text) {
        std::ofstream(folder / "avatars.json") << text;
        return load_avatar_settings(folder);
    }
    fs::path folder;
};

TEST_F(AvatarSettingsFile, AnEmptyFolderLoadsTheDefaultsAndSavesThemWhole) {
    const Settings none = load_avatar_settings(folder);
    EXPECT_FALSE(none.feature);
    EXPECT_TRUE(none.pairings.empty());
    ASSERT_TRUE(save_avatar_settings(folder / "new", none));
    EXPECT_EQ(read_file_text(folder / "new" / "avatars.json"),
              "{\n  \"feature\": false,\n  \"pairings\": []\n}");
    EXPECT_FALSE(fs::exists(folder / "new" / "avatars.json.tmp"));
}

TEST_F(AvatarSettingsFile, APairingOfOnlyAnIdTakesTheDefaultPairing) {
    const Settings s = load_text(R"({"feature": true, "pairings": [{"id": "p1"}]})");
    ASSERT_EQ(s.pairings.size(), 1u);
    Pairing expected = default_pairing();
    expected.id = "p1";
    EXPECT_EQ(s.pairings[0], expected);
    EXPECT_EQ(s.pairings[0].host, "127.0.0.1");
    EXPECT_EQ(s.pairings[0].port, 39539);
    EXPECT_EQ(s.pairings[0].tuning.gate_db, -57);
    EXPECT_EQ(s.pairings[0].tuning.boost, 1.5f);
    // Written and read back, the same settings.
    ASSERT_TRUE(save_avatar_settings(folder, s));
    EXPECT_EQ(load_avatar_settings(folder), s);
}

TEST_F(AvatarSettingsFile, LoadingNormalisesWhatItReads) {
    std::string twenty = R"({"pairings": [)";
    for (int i = 0; i < 20; ++i) {
        twenty += std::string(i ? "," : "") + R"({"id": "p)" + std::to_string(i) + R"("})";
    }
    EXPECT_EQ(load_text(twenty + "]}").pairings.size(), 16u);

    const std::string hundred(100, 'x');
    std::string eighty_wide;
    for (int i = 0; i < 80; ++i) eighty_wide += "\u00e9";
    const Settings s = load_text(R"({"pairings": [{"id": "same", "name": "   )" + hundred +
                                 R"(", "delay_ms": 5000, "engine": ""},
        {"id": "same", "name": ")" + eighty_wide + R"(", "host": " 10.0.0.2 ", "engine": "Formant"},
        {"id": "   ", "tuning": {"gate_db": -5, "attack_ms": -3, "anticipation_ms": -100}}]})");
    ASSERT_EQ(s.pairings.size(), 3u);
    EXPECT_EQ(s.pairings[0].id, "same");
    EXPECT_EQ(s.pairings[0].name, std::string(80, 'x'));
    EXPECT_EQ(s.pairings[0].delay_ms, 1000u);
    EXPECT_EQ(s.pairings[0].engine, "phonetic");
    EXPECT_NE(s.pairings[1].id, "same");
    EXPECT_EQ(s.pairings[1].id.size(), 36u);
    EXPECT_EQ(s.pairings[1].name, eighty_wide);
    EXPECT_EQ(s.pairings[1].host, "10.0.0.2");
    EXPECT_EQ(s.pairings[1].engine, "Formant");
    EXPECT_EQ(s.pairings[2].id.size(), 36u);
    EXPECT_EQ(s.pairings[2].tuning.gate_db, -10);
    EXPECT_EQ(s.pairings[2].tuning.attack_ms, 0);
    EXPECT_EQ(s.pairings[2].tuning.anticipation_ms, -40);
    EXPECT_EQ(s.pairings[2].tuning.release_ms, 80);  // a tuning object takes the member defaults
}

TEST_F(AvatarSettingsFile, AnUnreadableFileLoadsTheDefaultsAndIsKeptAside) {
    for (const char* bad : {R"({"pairings": [{"custom_names": ["a", "b", "c", "d"]}]})",
                            R"({"pairings": [{"port": 70000}]})",
                            R"({"pairings": [{"names": "vrm9"}]})", "{\"feature\": true} x"}) {
        const Settings s = load_text(bad);
        EXPECT_EQ(s, Settings{}) << bad;
        EXPECT_EQ(read_file_text(folder / "avatars.json.unreadable"), bad);
        EXPECT_FALSE(fs::exists(folder / "avatars.json"));
    }
}

TEST_F(AvatarSettingsFile, ACalibrationTravelsWithItsPairing) {
    const std::string cmn = "[" + [] {
        std::string values;
        for (int i = 0; i < 40; ++i) {
            values += (i ? "," : "") + std::to_string(-3 - i);
        }
        return values;
    }() + "]";
    const std::string as_object = R"({"feature":true,"pairings":[{"id":"p1","calibration":)"
                                  R"({"seconds":4,"noise_db":-70,"peak_db":-12,"speech_db":-30,"cmn":)" +
                                  cmn + R"(,"later":1}}]})";
    const Settings read = load_text(as_object);
    ASSERT_EQ(read.pairings.size(), 1u);
    ASSERT_TRUE(read.pairings[0].calibration);
    const Calibration& c = *read.pairings[0].calibration;
    EXPECT_EQ(c.cmn.size(), 40u);
    EXPECT_EQ(c.cmn[39], -42);
    EXPECT_EQ(c.peak_db, -12);
    EXPECT_EQ(c.seconds, 4);
    // Written back in field order, and read again the same.
    const std::string text = avatar_settings_text(read);
    EXPECT_LT(text.find("\"cmn\""), text.find("\"speech_db\""));
    EXPECT_LT(text.find("\"noise_db\""), text.find("\"seconds\""));
    EXPECT_EQ(load_text(text), read);
    // The five values as an array read the same.
    const Settings from_array = load_text(R"({"pairings":[{"id":"p1","calibration":[)" + cmn +
                                          R"(,-30,-12,-70,4]}]})");
    ASSERT_FALSE(from_array.pairings.empty());
    EXPECT_EQ(from_array.pairings[0].calibration, read.pairings[0].calibration);
    // One lacking "seconds" makes the whole file unreadable: defaults, the file kept aside.
    const std::string lacking = R"({"feature":true,"pairings":[{"id":"p1","calibration":)"
                                R"({"noise_db":-70,"peak_db":-12,"speech_db":-30,"cmn":[]}}]})";
    const Settings refused = load_text(lacking);
    EXPECT_FALSE(refused.feature);
    EXPECT_TRUE(refused.pairings.empty());
    EXPECT_TRUE(fs::exists(folder / "avatars.json.unreadable"));
}

TEST(AvatarPairing, ChecksInOrder) {
    Pairing ok = default_pairing();
    ok.source = "mic";
    struct Case {
        std::function<void(Pairing&)> change;
        std::optional<std::string> problem;
    };
    const Case cases[] = {
        {[](Pairing&) {}, std::nullopt},
        {[](Pairing& p) { p.source.clear(); p.port = 0; }, "Choose whose voice moves the mouth."},
        {[](Pairing& p) { p.host = "my pc"; },
         "The avatar app's address isn't a computer name or an IP address."},
        {[](Pairing& p) { p.host = std::string(254, 'a'); },
         "The avatar app's address isn't a computer name or an IP address."},
        {[](Pairing& p) { p.host = "  192.168.1.4 "; }, std::nullopt},
        {[](Pairing& p) { p.port = 0; }, "The port has to be between 1 and 65535."},
        {[](Pairing& p) {
             p.names = VisemeSet::custom;
             p.custom_names = {"A", "", "U", "E", "O"};
         },
         "The ih name has to be 1 to 64 plain characters."},
        {[](Pairing& p) {
             p.names = VisemeSet::custom;
             p.custom_names = {"A\t", "I", "U", "E", "O"};
         },
         "The aa name has to be 1 to 64 plain characters."},
        {[](Pairing& p) {
             p.names = VisemeSet::custom;
             p.custom_names = {std::string(64, 'a'), "I", "U", "E", "\u00c9"};
         },
         "The oh name has to be 1 to 64 plain characters."},
        {[](Pairing& p) { p.custom_names = {"", "", "", "", ""}; }, std::nullopt},
        {[](Pairing& p) { p.engine = "Formant"; },
         "This version of Studio doesn't have the Formant engine."},
    };
    for (const Case& c : cases) {
        Pairing p = ok;
        c.change(p);
        EXPECT_EQ(check_pairing(p), c.problem);
    }
}

TEST(AvatarPairing, FoundByIdThenNameThenNameInAnyCase) {
    std::vector<Pairing> list(3);
    list[0].id = "a";
    list[0].name = "Stage Left";
    list[1].id = "b";
    list[1].name = "stage left";
    list[2].id = "Stage Left";
    EXPECT_EQ(find_pairing(list, "  Stage Left "), 2u);
    EXPECT_EQ(find_pairing(list, "stage left"), 1u);
    EXPECT_EQ(find_pairing(list, "STAGE LEFT"), 0u);
    EXPECT_EQ(find_pairing(list, "nobody"), std::nullopt);
}

TEST(AvatarTuning, RangesAndEnergies) {
    Tuning t;
    t.gate_db = std::numeric_limits<float>::quiet_NaN();
    t.gain_db = std::numeric_limits<float>::infinity();
    t.boost = 9;
    const Tuning c = clamp_tuning(t);
    EXPECT_EQ(c.gate_db, -50);
    EXPECT_EQ(c.gain_db, 0);
    EXPECT_EQ(c.boost, 4);
    Tuning lively = new_pairing_tuning();
    lively.energy = MouthEnergy::lively;
    const Tuning l = effective_tuning(lively);
    EXPECT_NEAR(l.release_ms, 48, 1e-4);
    EXPECT_NEAR(l.boost, 1.725f, 1e-5);
    EXPECT_NEAR(l.blend_ms, 28, 1e-4);
    EXPECT_NEAR(l.openness, 1.3f, 1e-5);
    Tuning calm = new_pairing_tuning();
    calm.energy = MouthEnergy::calm;
    const Tuning k = effective_tuning(calm);
    EXPECT_NEAR(k.release_ms, 84, 1e-4);
    EXPECT_NEAR(k.boost, 1.275f, 1e-5);
    EXPECT_NEAR(k.blend_ms, 60, 1e-4);
    EXPECT_NEAR(k.openness, 0.75f, 1e-5);
    calm.boost = 0.25f;
    calm.release_ms = 400;
    EXPECT_EQ(effective_tuning(calm).boost, 0.25f);
    EXPECT_EQ(effective_tuning(calm).release_ms, 500);
    // The core's reader refuses a number beyond the 32-bit range (it could not be written back).
    EXPECT_FALSE(json::read_text<Tuning>(R"({"gain_db": 1e39})"));
}

}  // namespace
}  // namespace tandra::avatar
