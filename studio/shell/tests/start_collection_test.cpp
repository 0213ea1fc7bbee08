// The collection start-up opens, over real folders: nothing is made before the first-run
// agreement is answered, a file named on the command line is never taken as a collection, and a
// collection that won't open says why and offers the default.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "shell/start_collection.h"
#include "testing/when_modal.h"

namespace tandra::startcollection {
namespace {

QString writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

TEST(StartCollection, AsksFirstAndOpensOnlyWhatIsACollection) {
    QTemporaryDir scratch;
    const QDir top(scratch.path());
    const QString picture = top.filePath("Logo.png");
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    ASSERT_TRUE(image.save(picture));
    // A collection file that is no collection (written again for each case: a failed open may
    // set the file aside).
    const QString broken = top.filePath("broken");

    const struct {
        const char* name;
        QString named;  // the folder or file the command line names
        bool agrees;
        QString noCollectionAnswer;  // "usual", "named" or "" (quit), when asked
        bool openDefault;            // the answer when a collection didn't open
        Outcome outcome;
        QString asked;   // what the no-collection question named
        QString failed;  // the folder that didn't open
        bool defaultMade;
    } cases[] = {
        {"declined", {}, false, {}, false, Outcome::Declined, {}, {}, false},
        {"nothing named", {}, true, {}, false, Outcome::Opened, {}, {}, true},
        {"a picture, then the usual",
         {picture},
         true,
         "usual",
         false,
         Outcome::Opened,
         picture,
         {},
         true},
        {"a picture, then quit", {picture}, true, "", false, Outcome::Quit, picture, {}, false},
        {"a picture, taken as a folder",
         {picture},
         true,
         "named",
         false,
         Outcome::Quit,
         picture,
         {},
         false},
        {"declined with a picture",
         {picture},
         false,
         "usual",
         false,
         Outcome::Declined,
         {},
         {},
         false},
        {"a broken one, then the default",
         {broken},
         true,
         {},
         true,
         Outcome::Opened,
         {},
         broken,
         true},
        {"a broken one, then quit", {broken}, true, {}, false, Outcome::Quit, {}, broken, false},
    };
    for (const auto& c : cases) {
        const QString defaultFolder = top.filePath(QStringLiteral("data-%1/Default").arg(c.name));
        QDir(broken).removeRecursively();
        writeFile(QDir(broken).filePath("collection.json"), "not json at all");
        bool madeBeforeAgreement = false;
        QString asked;
        QString failed;
        QString failure;
        const Questions questions{[&] {
                                      madeBeforeAgreement = QFileInfo::exists(defaultFolder);
                                      return c.agrees;
                                  },
                                  [&](const collectionfolder::Choice& choice) {
                                      asked = choice.named;
                                      return c.noCollectionAnswer == "usual"   ? choice.folder
                                             : c.noCollectionAnswer == "named" ? choice.named
                                                                               : QString();
                                  },
                                  [&](const QString& folder, const QString& error, bool) {
                                      failed = folder;
                                      failure = error;
                                      return c.openDefault;
                                  }};
        CoreClient client;
        const Result result = open(client, {c.named, {}, {}, defaultFolder}, questions);
        EXPECT_EQ(result.outcome, c.outcome) << c.name;
        EXPECT_FALSE(madeBeforeAgreement) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
        EXPECT_EQ(failed, c.failed) << c.name;
        EXPECT_EQ(failure.isEmpty(), c.failed.isEmpty()) << c.name;
        EXPECT_EQ(QFileInfo::exists(defaultFolder), c.defaultMade) << c.name;
        EXPECT_TRUE(QFileInfo(picture).isFile()) << c.name;
        if (c.outcome == Outcome::Opened) {
            EXPECT_EQ(result.folder, defaultFolder) << c.name;
            EXPECT_EQ(QDir::cleanPath(client.folder()), QDir::cleanPath(defaultFolder)) << c.name;
            // What opened is a collection that saves.
            EXPECT_TRUE(client.transact("Scene", QJsonArray{QJsonObject{{"cmd", "create_scene"},
                                                                        {"id", CoreClient::newId()},
                                                                        {"name", "One"}}}))
                << c.name;
            EXPECT_TRUE(client.saveNow(5000)) << c.name;
            EXPECT_TRUE(QFileInfo(QDir(defaultFolder).filePath("collection.json")).isFile())
                << c.name;
        }
    }
}

TEST(StartCollection, ABrokenDefaultEndsWithItsReason) {
    QTemporaryDir scratch;
    const QString defaultFolder = QDir(scratch.path()).filePath("Default");
    writeFile(QDir(defaultFolder).filePath("collection.json"), "not json at all");
    bool toldDefault = false;
    QString failure;
    CoreClient client;
    const Result result =
        open(client, {{}, {}, {}, defaultFolder},
             {[] { return true; }, [](const collectionfolder::Choice&) { return QString(); },
              [&](const QString&, const QString& error, bool isDefault) {
                  toldDefault = isDefault;
                  failure = error;
                  return true;
              }});
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_TRUE(toldDefault);
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_EQ(result.error, failure);
}

// The program's own questions, as the user sees them.
TEST(StartCollection, TheQuestionsSayWhatIsWrongAndOfferWhatCanBeDone) {
    QTemporaryDir scratch;
    const QString picture = writeFile(QDir(scratch.path()).filePath("Logo.png"), "png");
    const QString empty = QDir(scratch.path()).filePath("empty");
    QDir().mkpath(empty);
    const QString usual = QDir(scratch.path()).filePath("Default");
    const Questions asked = dialogs();

    const struct {
        const char* name;
        std::function<void()> ask;
        const char* textStart;
        QStringList buttons;
    } cases[] = {
        {"a file",
         [&] {
             asked.noCollection({usual, picture, true});
         },
         "This is a file, not a collection folder:",
         {"Open my usual collection", "Quit"}},
        {"an empty folder",
         [&] {
             asked.noCollection({usual, empty, true});
         },
         "There's no collection in this folder:",
         {"Start a new collection", "Open my usual collection"}},
        {"a collection that won't open",
         [&] { asked.didNotOpen(empty, "the file isn't JSON", false); },
         "Studio couldn't open the collection in:",
         {"Open the default collection", "Quit"}},
        {"the default that won't open",
         [&] { asked.didNotOpen(usual, "the file isn't JSON", true); },
         "Studio couldn't open the collection in:",
         {"Quit"}},
    };
    for (const auto& c : cases) {
        QString text;
        QString informative;
        QStringList buttons;
        testing_support::whenModal([&](QDialog* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            text = box->text();
            informative = box->informativeText();
            for (QAbstractButton* button : box->buttons()) {
                buttons << button->text();
            }
            box->reject();
        });
        c.ask();
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.textStart)))
            << c.name << ": " << text.toStdString();
        buttons.sort();
        QStringList expected = c.buttons;
        expected.sort();
        EXPECT_EQ(buttons, expected) << c.name;
        if (QString(c.name).contains("won't open")) {
            EXPECT_TRUE(informative.contains("the file isn't JSON")) << c.name;
        }
    }
}

}  // namespace
}  // namespace tandra::startcollection
