// A new install over an earlier one's settings: the first older store that holds keys is copied
// whole into an empty current store, under the same paths with the same values, and left as it was.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <map>

#include "shell/settings_carry_over.h"
#include "testing/scratch_settings.h"

namespace tandra::identity {
namespace {

using Store = std::map<QString, QVariant>;

class CarryOver : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        testing_support::keepSettingsIn(folder_.path());
    }
    static void fill(const QString& organization, const Store& keys) {
        QSettings store(QSettings::IniFormat, QSettings::UserScope, organization, "Tandra Studio");
        for (const auto& [key, value] : keys) {
            store.setValue(key, value);
        }
        store.sync();
    }
    static Store read(const QString& organization) {
        const QSettings store(QSettings::IniFormat, QSettings::UserScope, organization, "Tandra Studio");
        Store keys;
        for (const QString& key : store.allKeys()) {
            keys[key] = store.value(key);
        }
        return keys;
    }
    QTemporaryDir folder_;
};

TEST_F(CarryOver, TheFirstOlderStoreWithKeysIsCopiedWholeIntoAnEmptyStore) {
    const Store brackwater{{"appearance/theme", "midnight"}, {"collection/current", "/home/a/Show"},
                           {"general/volume", "7"}};
    const Store orbisk{{"appearance/theme", "dawn"}, {"orbisk/only", "yes"}};
    const struct {
        const char* name;
        Store current;
        Store brackwater;
        Store orbisk;
        QString taken;
        Store after;
    } cases[] = {
        {"both hold keys: the first wins", {}, brackwater, orbisk, "Brackwater Media", brackwater},
        {"no first store", {}, {}, orbisk, "Orbisk", orbisk},
        {"one key of its own stops the copy", {{"eula/accepted_version", "1"}}, brackwater, orbisk, "",
         {{"eula/accepted_version", "1"}}},
        {"no older store", {}, {}, {}, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir scratch;
        ASSERT_TRUE(scratch.isValid());
        testing_support::keepSettingsIn(scratch.path());
        fill("Dunmere", c.current);
        fill("Brackwater Media", c.brackwater);
        fill("Orbisk", c.orbisk);
        QSettings current(QSettings::IniFormat, QSettings::UserScope, "Dunmere", "Tandra Studio");
        EXPECT_EQ(migrateOlderSettings(current, olderOrganizations()), c.taken);
        EXPECT_EQ(read("Dunmere"), c.after) << "as written to the file";
        EXPECT_EQ(read("Brackwater Media"), c.brackwater) << "the older store is left as it was";
        EXPECT_EQ(read("Orbisk"), c.orbisk);
        if (c.after.empty()) {
            EXPECT_FALSE(QFileInfo::exists(current.fileName())) << "the current store was written";
        }
    }
}

TEST_F(CarryOver, NoListCopiesNothing) {
    fill("Orbisk", {{"a", "1"}});
    QSettings current(QSettings::IniFormat, QSettings::UserScope, "Dunmere", "Tandra Studio");
    EXPECT_EQ(migrateOlderSettings(current, {}), "");
    EXPECT_TRUE(read("Dunmere").empty());
}

TEST_F(CarryOver, AStoreInTheTestsFolderIsNeverFilled) {
    fill("Brackwater Media", {{"appearance/theme", "midnight"}});
    const QString organization = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    QCoreApplication::setOrganizationName("Dunmere");
    QCoreApplication::setApplicationName("Tandra Studio");
    qputenv("TANDRA_SETTINGS_DIR", folder_.path().toUtf8());
    carryOverOlderSettings();
    qunsetenv("TANDRA_SETTINGS_DIR");
    EXPECT_TRUE(read("Dunmere").empty());
    carryOverOlderSettings();
    EXPECT_EQ(read("Dunmere"), (Store{{"appearance/theme", "midnight"}})) << "without it the copy is made";
    QCoreApplication::setOrganizationName(organization);
    QCoreApplication::setApplicationName(application);
}

}  // namespace
}  // namespace tandra::identity
