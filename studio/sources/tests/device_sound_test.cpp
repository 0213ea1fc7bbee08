// The camera's "Audio" chooser: its entries, the entry a setting names and the status line.

#include <gtest/gtest.h>

#include "sources/device_sound.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

TEST(DeviceSound, TheChoicesAreAutomaticNoneThenEveryInput) {
    const QList<SoundChoice> choices =
        deviceSoundChoices({{"mic-a", "Mic #1", {}}, {"mic-b", "Mic #2", {}}});
    ASSERT_EQ(choices.size(), 4);
    EXPECT_EQ(choices[0].value, QStringLiteral("auto"));
    EXPECT_EQ(choices[0].label, QStringLiteral("Automatic: this device's own audio"));
    EXPECT_EQ(choices[1].label, QStringLiteral("None"));
    EXPECT_EQ(choices[3], (SoundChoice{"mic-b", "Mic #2", "mic-b"}));
}

TEST(DeviceSound, TheSettingNamesItsEntry) {
    const QList<AudioDevice> inputs{{"mic-a", "Mic", {}}};
    EXPECT_EQ(deviceSoundIndex(inputs, "auto", {}), 0);
    EXPECT_EQ(deviceSoundIndex(inputs, "none", {}), 1);
    EXPECT_EQ(deviceSoundIndex(inputs, "", {}), 1);
    EXPECT_EQ(deviceSoundIndex(inputs, "mic-a", {}), 2);
    EXPECT_EQ(deviceSoundIndex(inputs, "unplugged", {}), -1);
}

TEST(DeviceSound, TheStatusSaysWhatThePairingFound) {
    const struct {
        const char* device;
        const char* found;
        bool noOwn;
        bool carries;
        const char* carrier;
        const char* status;
    } cases[] = {
        {"auto", "", false, false, "", "Looking for this device's own sound\u2026"},
        {"auto", "", false, true, "", ""},
        {"auto", "Cam Mic", false, false, "", "Using Cam Mic"},
        {"auto", "", true, false, "", "No sound from this device found. Choose one."},
        {"none", "", false, false, "", ""},
        {"none", "", false, false, "Cam Audio", "Sound comes from \"Cam Audio\""},
        {"", "", false, false, "",
         "Studio is checking whether another source already carries this device's sound"},
        {"mic-a", "", false, false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(deviceSoundStatus(c.device, QString::fromUtf8(c.found), c.noOwn, c.carries,
                                    QString::fromUtf8(c.carrier)),
                  QString::fromUtf8(c.status));
    }
    EXPECT_TRUE(isDefaultDevice(""));
    EXPECT_TRUE(isDefaultDevice("default"));
    EXPECT_FALSE(isDefaultDevice("Default"));
    EXPECT_FALSE(isDefaultDevice(" default"));
}

}  // namespace
}  // namespace tandra
