// Whether the set-up is offered: one seen flag per account under its encoded name, nothing stored
// for a blank one, and no offer unless Orbisk sends with Quillet.

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "mixer/setup/setup_flags.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"

namespace tandra {
namespace {

class SetupFlags : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        testing_support::keepSettingsIn(folder.path());
        QSettings().clear();
    }
    QTemporaryDir folder;
};

TEST_F(SetupFlags, AnAccountIsTrimmedLowerCasedAndEncoded) {
    EXPECT_EQ(setupSeenKey("  Alice "), setupSeenKey("alice"));
    EXPECT_EQ(setupSeenKey("alice"), "account/quillet_setup_seen/alice");
    EXPECT_EQ(setupSeenKey("a b/c"), "account/quillet_setup_seen/a%20b%2Fc");
    EXPECT_EQ(setupSeenKey("é~x.y_z-1"), "account/quillet_setup_seen/%C3%A9~x.y_z-1");
}

TEST_F(SetupFlags, SeenOnceForEveryWayOfWritingTheName) {
    QSettings settings;
    EXPECT_TRUE(shouldOfferSetup(settings, "Alice", "quillet"));
    markSetupSeen(settings, " Alice ");
    EXPECT_TRUE(setupSeen(settings, "alice"));
    EXPECT_FALSE(shouldOfferSetup(settings, "ALICE", "quillet"));
    EXPECT_TRUE(shouldOfferSetup(settings, "a b/c", "quillet"));
    markSetupSeen(settings, "a b/c");
    EXPECT_FALSE(shouldOfferSetup(settings, "a b/c", "quillet"));
}

TEST_F(SetupFlags, ABlankAccountIsNeverStoredNorOffered) {
    QSettings settings;
    markSetupSeen(settings, "   ");
    EXPECT_TRUE(settings.allKeys().isEmpty());
    EXPECT_FALSE(shouldOfferSetup(settings, "  ", "quillet"));
}

TEST_F(SetupFlags, OnlyQuilletIsOffered) {
    const QSettings settings;
    EXPECT_FALSE(shouldOfferSetup(settings, "bob", "whip"));
    EXPECT_TRUE(shouldOfferSetup(settings, "bob", "quillet"));
}

TEST_F(SetupFlags, TheCoreSaysQuilletCanBeUsed) {
    const QuilletAvailability quillet = quilletAvailability();
    EXPECT_TRUE(quillet.available);
    EXPECT_TRUE(quillet.reason.isEmpty());
}

TEST_F(SetupFlags, AFreshInstallSwitchesToQuilletQuietly) {
    QSettings settings;
    const QuilletMigration migration = migrateToQuillet(settings, true);
    EXPECT_TRUE(migration.switched);
    EXPECT_TRUE(migration.previous.isEmpty());
    EXPECT_FALSE(migration.announceSwitch);
    EXPECT_FALSE(migration.announceUnavailable);
    EXPECT_EQ(settings.value(orbiskProtocolKey()).toString(), "quillet");
    EXPECT_TRUE(settings.value(quilletMigratedKey()).toBool());
}

TEST_F(SetupFlags, AServiceUserOnWhipIsSwitchedOnceAndTold) {
    QSettings settings;
    settings.setValue(orbiskProtocolKey(), "whip");
    settings.setValue("account/signed_in_before", true);
    const QuilletMigration first = migrateToQuillet(settings, true);
    EXPECT_TRUE(first.switched);
    EXPECT_EQ(first.previous, "whip");
    EXPECT_TRUE(first.announceSwitch);
    EXPECT_EQ(settings.value(orbiskProtocolKey()).toString(), "quillet");
    settings.setValue(orbiskProtocolKey(), "whip");
    const QuilletMigration second = migrateToQuillet(settings, true);
    EXPECT_FALSE(second.switched);
    EXPECT_FALSE(second.announceSwitch);
    EXPECT_TRUE(second.previous.isEmpty());
    EXPECT_EQ(settings.value(orbiskProtocolKey()).toString(), "whip");
}

TEST_F(SetupFlags, AlreadyOnQuilletOnlyTheMigrationIsStored) {
    QSettings settings;
    settings.setValue(orbiskProtocolKey(), "quillet");
    const QuilletMigration migration = migrateToQuillet(settings, true);
    EXPECT_FALSE(migration.switched);
    EXPECT_FALSE(migration.announceSwitch);
    EXPECT_TRUE(settings.value(quilletMigratedKey()).toBool());
}

TEST_F(SetupFlags, WithoutQuilletAServiceUserIsToldOnceAndTheSwitchWaits) {
    QSettings settings;
    settings.setValue("account/signed_in_before", true);
    EXPECT_TRUE(migrateToQuillet(settings, false).announceUnavailable);
    EXPECT_TRUE(settings.value(quilletUnavailableNotedKey()).toBool());
    const QuilletMigration again = migrateToQuillet(settings, false);
    EXPECT_FALSE(again.announceUnavailable);
    EXPECT_FALSE(again.switched);
    EXPECT_FALSE(settings.contains(quilletMigratedKey()));
    // The first start with Quillet runs the switch.
    EXPECT_TRUE(migrateToQuillet(settings, true).switched);
}

TEST_F(SetupFlags, WithoutQuilletAFreshInstallStoresNothing) {
    QSettings settings;
    const QuilletMigration migration = migrateToQuillet(settings, false);
    EXPECT_FALSE(migration.announceUnavailable);
    EXPECT_FALSE(migration.switched);
    EXPECT_TRUE(settings.allKeys().isEmpty());
}

}  // namespace
}  // namespace tandra
