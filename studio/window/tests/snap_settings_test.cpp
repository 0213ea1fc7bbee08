// The snapping switches the settings menu reads and writes.

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "testing/scratch_settings.h"
#include "window/snap_settings.h"

namespace tandra {
namespace {

TEST(SnapSettings, OnWithSixPixelsUntilChangedAndKeptWithinRange) {
    QTemporaryDir folder;
    testing_support::keepSettingsIn(folder.path());
    EXPECT_TRUE(snap::enabled());
    EXPECT_EQ(snap::distance(), 6);
    QSettings().setValue("canvas/snapDistance", "near");
    EXPECT_EQ(snap::distance(), 6);
    snap::setEnabled(false);
    EXPECT_FALSE(snap::enabled());
    snap::setDistance(45);
    EXPECT_EQ(snap::distance(), 30);
    EXPECT_EQ(QSettings().value("canvas/snapDistance").toInt(), 30);
    snap::setDistance(0);
    EXPECT_EQ(snap::distance(), 1);
    EXPECT_EQ(snap::distanceChoices(), QList<int>({2, 4, 6, 8, 10, 12, 16, 20, 30}));
}

}  // namespace
}  // namespace tandra
