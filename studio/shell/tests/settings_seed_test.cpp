// The first value of "Headphones play only what's on air": on for a new install, off for one that
// existed before, and never a second time once the key is there, whatever it holds.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "shell/settings_seed.h"
#include "testing/scratch_settings.h"

namespace tandra::identity {
namespace {

TEST(HeadphonesSeed, OnlyAnAbsentKeyIsSeededAndWithTheOppositeOfAnEarlierInstall) {
    const struct {
        QVariant before;  // invalid: the key is absent
        bool earlierInstall;
        QVariant after;
    } cases[] = {
        {{}, false, true},
        {{}, true, false},
        {true, true, true},
        {false, false, false},
        {QString("loud"), false, QString("loud")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.toString().toStdString() + (c.earlierInstall ? " earlier" : " new"));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        testing_support::keepSettingsIn(folder.path());
        {
            QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Dunmere", "Seed");
            if (c.before.isValid()) {
                settings.setValue("audio/headphones_on_air", c.before);
            }
            seedHeadphonesOnAirDefault(settings, c.earlierInstall);
            EXPECT_EQ(settings.allKeys(), QStringList{"audio/headphones_on_air"});
        }
        const QSettings reread(QSettings::IniFormat, QSettings::UserScope, "Dunmere", "Seed");
        EXPECT_EQ(reread.value("audio/headphones_on_air").toString(), c.after.toString())
            << "as the settings object wrote it out";
    }
}

}  // namespace
}  // namespace tandra::identity
