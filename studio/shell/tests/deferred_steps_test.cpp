// What a normal start leaves until its window is up: which steps, at which delays and in which
// order, with neither the start after a crash nor a hook's run offering the permissions and every
// start telling what live recovery found after the window settled; and the note that the
// collection was opened from its backup or an autosave, told once.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QSettings>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "core/core_client.h"
#include "shell/deferred_steps.h"
#include "shell/recovered_collection.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "window/main_window.h"

namespace tandra {
namespace deferred {
void PrintTo(const Planned& planned, std::ostream* out) {
    *out << static_cast<int>(planned.step) << "@" << planned.delayMs;
}
}  // namespace deferred
namespace {

using deferred::Planned;
using deferred::Step;

TEST(DeferredSteps, ANormalStartOffersPermissionsAndNeitherACrashRestartNorAHookRunDoes) {
    struct Case {
        QStringList arguments;
        bool hookRun;
        QList<Planned> expected;
    };
    const QList<Case> cases = {
        {{"tandra-studio"},
         false,
         {{0, Step::RecoveredCollectionNote},
          {700, Step::PermissionsOffer},
          {800, Step::LiveRecoveryFollowUp},
          {6000, Step::ListsWarmUp}}},
        {{"tandra-studio", "--collection", "/c", "show.tandra"},
         false,
         {{0, Step::RecoveredCollectionNote},
          {700, Step::PermissionsOffer},
          {800, Step::LiveRecoveryFollowUp},
          {6000, Step::ListsWarmUp}}},
        {{"tandra-studio", "--recovered-from-crash", "--crashed-at", "1767139200000"},
         false,
         {{0, Step::RecoveredCollectionNote}, {800, Step::LiveRecoveryFollowUp}, {60000, Step::ListsWarmUp}}},
        {{"tandra-studio", "--updates-narrow", "/n"},
         true,
         {{0, Step::RecoveredCollectionNote}, {800, Step::LiveRecoveryFollowUp}, {6000, Step::ListsWarmUp}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(deferred::plan(c.arguments, c.hookRun), c.expected) << c.arguments.join(' ').toStdString();
    }
}

TEST(DeferredSteps, StepsAtOneDelayRunInTheOrderArmedAndNoneOutlivesItsWindow) {
    QStringList ran;
    const deferred::Actions actions{[&] { ran << "note"; }, [&] { ran << "offer"; },
                                    [&] { ran << "recovery"; }, [&] { ran << "warm"; }};
    auto window = std::make_unique<QWidget>();
    deferred::arm(window.get(),
                  {{0, Step::ListsWarmUp},
                   {0, Step::RecoveredCollectionNote},
                   {5, Step::PermissionsOffer},
                   {5, Step::LiveRecoveryFollowUp}},
                  actions);
    ASSERT_TRUE(testing_support::eventually([&] { return ran.size() == 4; }));
    EXPECT_EQ(ran, (QStringList{"warm", "note", "offer", "recovery"}));

    ran.clear();
    auto closed = std::make_unique<QWidget>();
    deferred::arm(closed.get(), deferred::plan({"tandra-studio"}, false), actions);
    closed.reset();
    QWidget marker;
    bool markerRan = false;
    QTimer::singleShot(10, &marker, [&] { markerRan = true; });
    ASSERT_TRUE(testing_support::eventually([&] { return markerRan; }));
    EXPECT_TRUE(ran.isEmpty()) << ran.join(',').toStdString();
}

TEST(RecoveredCollection, TellsWhereItOpenedFromAndWhereTheUnreadableFileIs) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString autosave = folder.filePath("autosave-3.json");
    {
        QFile file(autosave);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{}");
    }
    const QString when = QLocale().toString(QFileInfo(autosave).lastModified(), QLocale::ShortFormat);
    const QString copy = folder.filePath("collection.json.unreadable-1");
    struct Case {
        QJsonObject loadedFrom;
        bool told;
        QString text;
        QString informative;
        QString reveal;
    };
    const QList<Case> cases = {
        {QJsonObject{{"from", "primary"}, {"path", folder.filePath("collection.json")}}, false, {}, {}, {}},
        {QJsonObject{{"from", "backup"}, {"recovered", QJsonObject{{"corrupt_copy", ""}, {"error", "bad JSON"}}}},
         true,
         "Studio couldn't read Show's collection file, so it opened its backup (the save before the last "
         "one). Check your latest changes are there.",
         "The unreadable file is still at " + folder.path() + "/collection.json. What was wrong with it: bad JSON",
         folder.path()},
        {QJsonObject{{"from", "autosave"},
                     {"path", autosave},
                     {"recovered", QJsonObject{{"corrupt_copy", copy}, {"error", "cut short"}}}},
         true,
         "Studio couldn't read Show's collection file, so it opened its newest autosave, from " + when +
             ". Check your latest changes are there.",
         "Nothing was deleted: the unreadable file was kept as " + copy + ". What was wrong with it: cut short",
         folder.path()},
    };
    for (const Case& c : cases) {
        const auto notice = recoveredcollection::noticeFor(c.loadedFrom, folder.path(), "Show");
        ASSERT_EQ(notice.has_value(), c.told) << QJsonDocument(c.loadedFrom).toJson().toStdString();
        if (notice) {
            EXPECT_EQ(notice->text, c.text);
            EXPECT_EQ(notice->informative, c.informative);
            EXPECT_EQ(notice->revealFolder, c.reveal);
        }
    }
}

int openBoxes() {
    int boxes = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMessageBox*>(widget) != nullptr && widget->isVisible()) {
            ++boxes;
        }
    }
    return boxes;
}

TEST(RecoveredCollection, IsToldOnceForAFolderAndItsKeptCopy) {
    QWidget window;
    window.show();
    const QJsonObject state{
        {"loaded_from",
         QJsonObject{{"from", "backup"}, {"recovered", QJsonObject{{"corrupt_copy", "/c/kept"}, {"error", "x"}}}}}};
    recoveredcollection::note(&window, state, "/c/once", "Show");
    recoveredcollection::note(&window, state, "/c/once", "Show");
    EXPECT_EQ(openBoxes(), 1);
    recoveredcollection::note(&window, state, "/c/another", "Other");
    EXPECT_EQ(openBoxes(), 2);
    recoveredcollection::note(&window, QJsonObject{{"loaded_from", QJsonObject{{"from", "primary"}}}}, "/c/fine",
                              "Fine");
    EXPECT_EQ(openBoxes(), 2);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget)) {
            box->close();
        }
    }
    ASSERT_TRUE(testing_support::eventually([] { return openBoxes() == 0; }));
}

// A collection in `folder` saved twice, so its backup holds the first save, and then its own
// file spoiled: opening it reads the backup.
void leaveSpoiledCollection(const QString& folder) {
    QDir().mkpath(folder);
    {
        CoreClient maker;
        QString error;
        ASSERT_TRUE(maker.open(folder, &error)) << error.toStdString();
        for (const char* name : {"One", "Two"}) {
            ASSERT_TRUE(maker.transact(
                name, QJsonArray{QJsonObject{{"cmd", "create_scene"}, {"id", CoreClient::newId()}, {"name", name}}}));
            ASSERT_TRUE(maker.saveNow(5000));
        }
    }
    ASSERT_TRUE(QFileInfo::exists(QDir(folder).filePath("collection.json.bak")));
    QFile spoiled(QDir(folder).filePath("collection.json"));
    ASSERT_TRUE(spoiled.open(QIODevice::WriteOnly | QIODevice::Truncate));
    spoiled.write("{ cut short");
}

QStringList recoveredNotes() {
    QStringList texts;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget);
            box != nullptr && box->isVisible() && box->windowTitle() == "Scene collection recovered") {
            texts << box->text();
        }
    }
    return texts;
}

TEST(RecoveredCollection, IsToldWhenTheWindowOpensACollectionFromItsBackupLater) {
    QTemporaryDir settings;
    testing_support::keepSettingsIn(settings.path());
    QTemporaryDir top;
    const QString first = QDir(top.path()).filePath("first");
    QDir().mkpath(first);
    const QString spoiled = QDir(top.path()).filePath("spoiled");
    ASSERT_NO_FATAL_FAILURE(leaveSpoiledCollection(spoiled));
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(first, &error)) << error.toStdString();
    MainWindow window(client, "first", QString());
    window.show();
    deferred::noteRecoveredCollectionOnReopen(&window, client);

    ASSERT_TRUE(window.openCollection(spoiled));
    ASSERT_TRUE(testing_support::eventually([] { return !recoveredNotes().isEmpty(); }));
    const QStringList notes = recoveredNotes();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.front().contains("collection file, so it opened its backup"))
        << notes.front().toStdString();
    // Back to the first and to the spoiled one again: the same folder is not told twice.
    ASSERT_TRUE(window.openCollection(first));
    ASSERT_TRUE(window.openCollection(spoiled));
    QCoreApplication::processEvents();
    EXPECT_EQ(recoveredNotes().size(), 1);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget)) {
            box->close();
        }
    }
    QSettings().clear();
}

}  // namespace
}  // namespace tandra
