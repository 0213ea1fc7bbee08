// The media folder a settings store names (a profile package may have written anything there) is
// used only when it is an existing folder of this user's; otherwise recordings go to the default
// and opening a collection says why, once. Choosing a folder checks it the same way.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include "core/core_client.h"

namespace tandra {
namespace {

class MediaFolder : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.isValid());
        testing_support::keepSettingsIn(settings.path());
        QSettings().clear();
        root = QDir(scratch.path());
        ASSERT_TRUE(root.mkpath("mine"));
        QFile file(root.filePath("a-file"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    void TearDown() override { QSettings().clear(); }

    // A folder that exists and belongs to another user: made and given away when the tests run
    // as root, else the system's own.
    QString someoneElses() {
        if (::geteuid() != 0) {
            return QStringLiteral("/usr");
        }
        const QString folder = root.filePath("theirs");
        EXPECT_TRUE(root.mkpath("theirs"));
        EXPECT_EQ(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        return folder;
    }

    QTemporaryDir settings;
    QTemporaryDir scratch;
    QDir root;
};

TEST_F(MediaFolder, OnlyAnExistingFolderOfTheUsersIsUsed) {
    const QString theirs = someoneElses();
    ASSERT_TRUE(QFile::link(theirs, root.filePath("link-to-theirs")));
    ASSERT_TRUE(QFile::link(root.filePath("mine"), root.filePath("link-to-mine")));
    const QString fallback = CoreClient::defaultMediaFolder();
    const struct {
        const char* name;
        QString stored;
        QString used;
    } cases[] = {
        {"nothing stored", QString(), fallback},
        {"a folder of mine", root.filePath("mine"), root.filePath("mine")},
        {"a folder of mine, written loosely", root.path() + "/./mine/", root.filePath("mine")},
        {"a link of mine to my folder", root.filePath("link-to-mine"), root.filePath("link-to-mine")},
        {"a folder that isn't there", root.filePath("gone"), fallback},
        {"a relative path", QStringLiteral("Videos"), fallback},
        {"a file", root.filePath("a-file"), fallback},
        {"another user's folder", theirs, fallback},
        {"a link of mine to another user's folder", root.filePath("link-to-theirs"), fallback},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored.isEmpty()) {
            QSettings().remove("output/media_folder");
        } else {
            QSettings().setValue("output/media_folder", c.stored);
        }
        EXPECT_EQ(CoreClient::mediaFolder(), c.used);
        const QString notice = CoreClient::refusedMediaFolderNotice();
        if (c.used == fallback && !c.stored.isEmpty()) {
            EXPECT_EQ(notice, QStringLiteral("%1 isn't a folder of yours on this computer, so "
                                             "recordings, replays and screenshots go to %2.")
                                  .arg(c.stored, fallback));
        } else {
            EXPECT_TRUE(notice.isEmpty()) << notice.toStdString();
        }
        // Nothing is rewritten behind the user's back: a drive not mounted today may be back.
        EXPECT_EQ(QSettings().value("output/media_folder").toString(), c.stored);
    }
}

TEST_F(MediaFolder, OpeningACollectionTellsOnceThatTheStoredFolderIsNotUsed) {
    QSettings().setValue("output/media_folder", root.filePath("not-there"));
    for (int opening = 0; opening < 2; ++opening) {
        CoreClient client;
        QSignalSpy notices(&client, &CoreClient::notice);
        QString error;
        ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
        // The notice waits for the event loop, where the window that shows it is listening.
        EXPECT_TRUE(notices.isEmpty());
        QTest::qWait(0);
        QCoreApplication::processEvents();
        if (opening == 0) {
            ASSERT_EQ(notices.size(), 1);
            EXPECT_TRUE(notices.first().first().toString().startsWith(root.filePath("not-there")));
        } else {
            EXPECT_TRUE(notices.isEmpty()) << "told once is enough";
        }
    }
}

TEST_F(MediaFolder, AChosenFolderIsCheckedBeforeItIsStored) {
    const QString theirs = someoneElses();
    CoreClient client;
    QSignalSpy changes(&client, &CoreClient::mediaFolderChanged);
    const struct {
        const char* name;
        QString chosen;
        QString error;
        QString stored;  // the setting afterwards; empty: none
        bool announced;
    } cases[] = {
        {"a relative path", QStringLiteral("Videos"), "Choose a folder on this computer.", QString(),
         false},
        {"another user's folder", theirs,
         QStringLiteral("%1 belongs to someone else. Choose a folder of yours.").arg(theirs), QString(),
         false},
        {"inside a file", root.filePath("a-file/inside"),
         QStringLiteral("Couldn't make %1. Choose a folder you can save files in.")
             .arg(root.filePath("a-file/inside")),
         QString(), false},
        {"a new folder of mine", root.filePath("new/shows"), QString(), root.filePath("new/shows"), true},
        {"the same again", root.filePath("new/shows"), QString(), root.filePath("new/shows"), false},
        {"the default", CoreClient::defaultMediaFolder(), QString(), QString(), true},
        {"nothing", QString(), QString(), QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        changes.clear();
        EXPECT_EQ(client.setMediaFolder(c.chosen), c.error);
        EXPECT_EQ(QSettings().value("output/media_folder").toString(), c.stored);
        EXPECT_EQ(QSettings().contains("output/media_folder"), !c.stored.isEmpty());
        ASSERT_EQ(changes.size(), c.announced ? 1 : 0);
        if (c.announced) {
            EXPECT_EQ(changes.first().first().toString(), CoreClient::mediaFolder());
        }
    }
    EXPECT_TRUE(QDir(root.filePath("new/shows")).exists());
}

}  // namespace
}  // namespace tandra
