// Importing another program's scene file as the window does it, over the real core's conversion:
// the folder the import goes to, the question for a file brought in before, the box that shows
// the core's report and summary, what the OBS profile carries into the settings, and failures
// that show the core's reason and leave nothing behind.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "sources/collection_import.h"
#include "sources/collection_summaries.h"
#include "sources/collections.h"
#include "testing/scratch_settings.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

using testing_support::whenModal;

// An OBS collection with two scenes and a plug-in source we don't have (a placeholder, so the
// summary has something to say), kept where OBS keeps it beside a profile with a replay buffer.
constexpr const char* obsShow = R"({"name":"Show","current_program_scene":"Talk","sources":[
    {"id":"scene","name":"Intro","uuid":"11111111-1111-4111-8111-111111111111"},
    {"id":"scene","name":"Talk","uuid":"33333333-3333-4333-8333-333333333333"},
    {"id":"ffmpeg_source","name":"Music","private_settings":{"volume_locked":true}},
    {"id":"zz_plugin","name":"Odd"}]})";

constexpr const char* meldSession = R"({"session":{"currentScene":"b",
    "scenes":[{"id":"a","name":"Opening","width":1280,"height":720,"childItems":[
                {"id":"t","name":"Title","meta":{"sceneObjectSourceName":"Meld/Text"},
                 "text":"Welcome","x":0,"y":0,"width":400,"height":100}]},
              {"id":"b","name":"Chat","childItems":[]}]}})";

// What a message box showed when its answer came.
struct Shown {
    QString title, text, informative, details;
    bool detailsOpen{false};
    QStringList buttons;
};

Shown readBox(QDialog* dialog) {
    Shown shown;
    auto* box = qobject_cast<QMessageBox*>(dialog);
    if (box == nullptr) {
        ADD_FAILURE() << "not a message box: " << dialog->windowTitle().toStdString();
        return shown;
    }
    shown.title = box->windowTitle();
    shown.text = box->text();
    shown.informative = box->informativeText();
    shown.details = box->detailedText();
    for (QAbstractButton* button : box->buttons()) {
        // The details toggle is named for what it does next.
        if (box->buttonRole(button) == QMessageBox::ActionRole &&
            button->text().startsWith("Hide Details")) {
            shown.detailsOpen = true;
        } else if (box->buttonRole(button) != QMessageBox::ActionRole ||
                   !button->text().startsWith("Show Details")) {
            shown.buttons.append(button->text());
        }
    }
    return shown;
}

void press(QDialog* dialog, const QString& text) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* button : box->buttons()) {
        if (button->text().remove(QLatin1Char('&')) == text) {
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "no button \"" << text.toStdString() << "\"";
    box->reject();
}

// Answers each box of one import in turn: each answer reads the box, then presses a button.
void answerBoxes(std::vector<Shown>& shown, QStringList presses) {
    auto left = std::make_shared<QStringList>(std::move(presses));
    whenModal(
        [&shown, left](QDialog* dialog) {
            shown.push_back(readBox(dialog));
            press(dialog, left->takeFirst());
        },
        [left] { return left->isEmpty(); });
}

QJsonObject coreAnswer(char* answer) {
    return parseObject(takeCoreString(answer));
}

std::string shownJson(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

class CollectionImportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        testing_support::keepSettingsIn(root_.filePath("settings"));
        QSettings().clear();
        collections_ = root_.filePath("collections");
        QDir().mkpath(collections_);
        const QString show = collections_ + "/show";
        QDir().mkpath(show);
        QString error;
        ASSERT_TRUE(client_.open(show, &error)) << error.toStdString();
        window_.collectionsFolder = collections_;
        window_.openFolder = show;
        window_.openCollection = [this](const QString& folder) {
            opened_.append(folder);
            QString why;
            return client_.reopen(folder, &why);
        };
        window_.toast = [this](const QString& text, int msec) {
            toasts_.append(QStringLiteral("%1 (%2 ms)").arg(text).arg(msec));
        };
    }

    QString write(const QString& relative, const QByteArray& text) {
        const QString path = root_.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        return path;
    }

    // OBS's settings folder with one profile, and the collection file in its scenes folder.
    QString writeObsCollection(const QString& fileName) {
        write("obs-studio/user.ini", "[Basic]\nProfileDir=Main\n");
        write("obs-studio/basic/profiles/Main/basic.ini",
              "[Video]\nFPSType=2\nFPSNum=30000\nFPSDen=1001\n[Output]\nMode=Advanced\n"
              "[AdvOut]\nRecRB=true\nRecRBTime=120\nRecRBSize=900\n"
              "[SimpleOutput]\nRecRBPrefix=Clip\n");
        return write("obs-studio/basic/scenes/" + fileName, obsShow);
    }

    QStringList sceneNames() const {
        QStringList names;
        for (const QJsonValue& scene : client_.readers().collection().value("scenes").toArray()) {
            names.append(scene.toObject().value("name").toString());
        }
        names.sort();
        return names;
    }

    QTemporaryDir root_;
    QString collections_;
    CoreClient client_;
    ImportWindow window_;
    QStringList opened_;
    QStringList toasts_;
};

TEST_F(CollectionImportTest, AnOBSCollectionComesInBesideTheOpenOneWithTheCoresReport) {
    const QString file = writeObsCollection("My Show (Final).json");
    // What the core answers for this file, asked on its own.
    const QJsonObject core = coreAnswer(core_import_obs(QFile::encodeName(file).constData(),
                                                        QFile::encodeName(root_.filePath("probe"))
                                                            .constData()));
    ASSERT_TRUE(core.value("ok").toBool()) << shownJson(core);
    const QJsonObject replay = core.value("replay").toObject();
    ASSERT_FALSE(replay.isEmpty()) << shownJson(core);
    ASSERT_FALSE(core.value("summary").toString().isEmpty()) << shownJson(core);

    std::vector<Shown> shown;
    answerBoxes(shown, {"Open it"});
    const QString folder = importCollection(window_, ImportSource::Obs, file);
    const QString expectedFolder = collections_ + "/my-show-final-";
    EXPECT_EQ(folder, expectedFolder);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Import from OBS");
    EXPECT_EQ(shown[0].text, "\"Show\" was imported. Your OBS files weren't changed.");
    EXPECT_EQ(shown[0].informative, core.value("summary").toString() + " Details below.");
    EXPECT_EQ(shown[0].details,
              core.value("report").toString() + "\n" + replay.value("note").toString());
    EXPECT_TRUE(shown[0].detailsOpen);
    EXPECT_EQ(shown[0].buttons, (QStringList{"Open it", "Later"}));

    // "Open it" opened the folder the core wrote, as the collection it made.
    EXPECT_EQ(opened_, QStringList{expectedFolder});
    EXPECT_EQ(QDir::cleanPath(client_.folder()), expectedFolder);
    EXPECT_EQ(sceneNames(), (QStringList{"Intro", "Talk"}));
    EXPECT_TRUE(toasts_.isEmpty());

    QSettings settings;
    EXPECT_EQ(settings.value("replay/seconds").toInt(), replay.value("seconds").toInt());
    EXPECT_EQ(settings.value("replay/max_mb").toInt(), 900);
    EXPECT_EQ(settings.value("replay/name_pattern").toString(),
              replay.value("name_pattern").toString());
    EXPECT_TRUE(settings.value("mixer/lockVolumes").toBool());

    // The folder keeps its plain name; the collection is called as OBS called it.
    EXPECT_EQ(collectionName(folder), "Show");
    const QJsonObject record = readCollectionInfo(folder).value("imported_from").toObject();
    EXPECT_EQ(record.value("path").toString(), QFileInfo(file).absoluteFilePath());
    EXPECT_EQ(record.value("sha256").toString(), sha256OfFile(file));
    EXPECT_FALSE(record.value("imported_at").toString().isEmpty());
}

TEST_F(CollectionImportTest, AMeldSessionKeptForLaterSaysWhereItWent) {
    const QString file = write("exports/Friday show.json", meldSession);
    const QJsonObject core = coreAnswer(core_import_meld(
        QFile::encodeName(file).constData(), QFile::encodeName(root_.filePath("probe")).constData()));
    ASSERT_TRUE(core.value("ok").toBool()) << shownJson(core);

    std::vector<Shown> shown;
    answerBoxes(shown, {"Later"});
    const QString folder = importCollection(window_, ImportSource::Meld, file);
    EXPECT_EQ(folder, collections_ + "/friday-show");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Import from Meld");
    EXPECT_EQ(shown[0].text, "\"Friday show\" was imported. Your Meld files weren't changed.");
    EXPECT_EQ(shown[0].details, core.value("report").toString());
    if (core.value("summary").toString().isEmpty()) {
        EXPECT_TRUE(shown[0].informative.isEmpty());
        EXPECT_FALSE(shown[0].detailsOpen);
    } else {
        EXPECT_EQ(shown[0].informative, core.value("summary").toString() + " Details below.");
    }
    EXPECT_TRUE(opened_.isEmpty());
    EXPECT_EQ(toasts_, QStringList{"Imported to " + QDir::toNativeSeparators(folder) +
                                   " (4000 ms)"});
    // The session's folder is the core's: it opens with the session's scenes.
    CoreClient other;
    QString error;
    ASSERT_TRUE(other.open(folder, &error)) << error.toStdString();
    QStringList names;
    for (const QJsonValue& scene : other.readers().collection().value("scenes").toArray()) {
        names.append(scene.toObject().value("name").toString());
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{"Chat", "Opening"}));
    // A Meld import carries no OBS profile settings.
    EXPECT_FALSE(QSettings().contains("replay/seconds"));
    EXPECT_FALSE(QSettings().contains("mixer/lockVolumes"));
}

TEST_F(CollectionImportTest, TheSameUnchangedFileAsksBeforeAFreshCopy) {
    const QString file = writeObsCollection("Show.json");
    std::vector<Shown> shown;
    answerBoxes(shown, {"Later"});
    const QString first = importCollection(window_, ImportSource::Obs, file);
    ASSERT_EQ(first, collections_ + "/show-2") << "the open collection holds \"show\"";

    struct Case {
        const char* answer;
        QString folder;   // what the import made, empty: nothing
        QString opened;   // what the window opened, empty: nothing
    };
    const Case cases[] = {
        {"Cancel", {}, {}},
        {"Open \"Show\"", {}, first},
        {"Import a fresh copy", collections_ + "/show-3", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        opened_.clear();
        shown.clear();
        answerBoxes(shown, c.folder.isEmpty() ? QStringList{c.answer}
                                              : QStringList{c.answer, "Later"});
        EXPECT_EQ(importCollection(window_, ImportSource::Obs, file), c.folder);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0].text, "This collection is already in Studio as \"Show\".");
        EXPECT_EQ(shown[0].informative,
                  "Nothing has changed in it since then. Open that one, or import a fresh copy "
                  "beside it?");
        EXPECT_EQ(opened_, c.opened.isEmpty() ? QStringList{} : QStringList{c.opened});
        window_.openFolder = client_.folder();
    }
    EXPECT_FALSE(QFileInfo::exists(collections_ + "/show-4"));

    // The earlier import is the open collection now: its open button does nothing.
    ASSERT_EQ(QDir::cleanPath(client_.folder()), first);
    opened_.clear();
    shown.clear();
    answerBoxes(shown, {"Open \"Show\""});
    EXPECT_EQ(importCollection(window_, ImportSource::Obs, file), QString());
    EXPECT_TRUE(opened_.isEmpty());

    // Once the file changed, it comes in again without asking.
    write("obs-studio/basic/scenes/Show.json", QByteArray(obsShow).replace("Intro", "Opening"));
    shown.clear();
    answerBoxes(shown, {"Later"});
    EXPECT_EQ(importCollection(window_, ImportSource::Obs, file), collections_ + "/show-4");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "\"Show\" was imported. Your OBS files weren't changed.");
}

TEST_F(CollectionImportTest, AFileTheCoreRefusesShowsItsReasonAndLeavesNothing) {
    struct Case {
        ImportSource source;
        const char* text;
        const char* said;
    };
    const Case cases[] = {
        {ImportSource::Obs, "not json", "Couldn't import that collection:\n"},
        {ImportSource::Obs, "", "Couldn't import that collection:\n"},
        {ImportSource::Meld, "not json", "Couldn't import that session:\n"},
        {ImportSource::Meld, "{\"session\":7}", "Couldn't import that session:\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QString file = write("bad/Broken.json", c.text);
        const QByteArray from = QFile::encodeName(file);
        const QByteArray probe = QFile::encodeName(root_.filePath("probe"));
        const QJsonObject core =
            coreAnswer(c.source == ImportSource::Obs
                           ? core_import_obs(from.constData(), probe.constData())
                           : core_import_meld(from.constData(), probe.constData()));
        ASSERT_FALSE(core.value("ok").toBool(true)) << shownJson(core);
        const QString reason = core.value("error").toString();
        ASSERT_FALSE(reason.isEmpty());

        std::vector<Shown> shown;
        answerBoxes(shown, {"OK"});
        EXPECT_EQ(importCollection(window_, c.source, file), QString());
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, importTitle(c.source));
        EXPECT_EQ(shown[0].text, c.said + reason);
        EXPECT_FALSE(QFileInfo::exists(collections_ + "/broken"));
    }
    EXPECT_TRUE(opened_.isEmpty());
    EXPECT_TRUE(toasts_.isEmpty());
    EXPECT_TRUE(QSettings().allKeys().isEmpty()) << QSettings().allKeys().join(", ").toStdString();
}

TEST_F(CollectionImportTest, TheResultBoxOpensItsDetailsOnlyWhenSomethingNeedsAttention) {
    struct Case {
        QString summary;
        QString informative;
        bool detailsOpen;
    };
    const Case cases[] = {
        {"", "", false},
        {"2 layers need a window picked.", "2 layers need a window picked. Details below.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary.toStdString());
        std::vector<Shown> shown;
        answerBoxes(shown, {"Later"});
        showImportResult(window_, collections_ + "/x", "Import from OBS", "Done.", "All of it.",
                         c.summary);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].informative, c.informative);
        EXPECT_EQ(shown[0].details, "All of it.");
        EXPECT_EQ(shown[0].detailsOpen, c.detailsOpen);
    }
}

}  // namespace
}  // namespace tandra
