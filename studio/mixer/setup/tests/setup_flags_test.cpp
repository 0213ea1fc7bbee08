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

}  // namespace
}  // namespace tandra
