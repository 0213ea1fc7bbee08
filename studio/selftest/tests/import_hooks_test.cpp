// The import checks: the program imports another program's file through its own window and reads
// the box that follows, under a real X server; and the box readers on boxes that lack what the
// import's box has.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include "selftest/hooks/imports/import_hooks.h"
#include "selftest/tests/studio_run.h"
#include "sources/collection_import.h"
#include "testing/when_modal.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

bool write(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// An OBS collection with a PipeWire screen capture, whose display has to be picked.
const QByteArray kObsCollection = R"({"name":"Stream","current_scene":"Main",
  "scene_order":[{"name":"Main"}],
  "sources":[
    {"id":"pipewire-screen-capture-source","name":"Screen","uuid":"71111111-2222-4333-8444-555555555555",
     "settings":{}},
    {"id":"scene","name":"Main","uuid":"81111111-2222-4333-8444-555555555555","settings":{"items":[
      {"source_uuid":"71111111-2222-4333-8444-555555555555","name":"Screen","id":1}]}}]})";

// A Meld session export: a camera whose device must be picked and whose background effect
// doesn't come over, beside a group.
const QByteArray kMeldSession = R"({"scenes":[{"id":"s1","name":"Scene 1","width":1920,"height":1080,
  "childItems":[
    {"id":"cam","name":"Camera","meta":{"sceneObjectSourceName":"Video device"},
     "backgroundEffectEnabled":true},
    {"id":"g","name":"Group","meta":{"sceneObjectSourceName":"Group"},"childItems":[
      {"id":"r","name":"Box","meta":{"sceneObjectSourceName":"Rectangle"},"width":20,"height":20}]}]}]})";

TEST(ImportHooks, AnObsImportShowsWhatNeedsAttentionAndTheReport) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString file = studio.scratch("Stream.json");
    ASSERT_TRUE(write(file, kObsCollection));
    {
        SCOPED_TRACE("the box as the import shows it, read for the texts it says by default");
        const StudioEnded ended = studio.run({"--import-report-check", file});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains("import-report: ok")) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    }
    {
        SCOPED_TRACE("a text the box doesn't say: every failure named, then 8");
        // Another file: the same one unchanged would be asked about as imported before.
        const QString other = studio.scratch("Stream again.json");
        ASSERT_TRUE(write(other, kObsCollection + "\n"));
        const StudioEnded ended = studio.run({"--import-report-check", other, "--import-report-expect",
                                              "not said|not reported"});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains("import-report: FAIL nothing said up front: 1 capture needs you to "
                                          "pick its display or window in the Inspector. Details below."))
            << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains("; the report isn't open below: ")) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 8) << ended.output.toStdString();
    }
    {
        SCOPED_TRACE("it makes a collection, so never beside the user's own");
        const StudioEnded own = studio.run({"--import-report-check", file}, false);
        ASSERT_TRUE(own.finished) << own.output.toStdString();
        EXPECT_EQ(own.code, 2) << own.output.toStdString();
    }
}

TEST(ImportHooks, AMeldImportIsPickedFromTheMenuReportedAndOpened) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString file = studio.scratch("Session.json");
    ASSERT_TRUE(write(file, kMeldSession));
    const StudioEnded ended = studio.run({"--meld-import-check", file});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("meld-import: ok")) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
}

TEST(ImportHooks, TheExpectedTextsAreTwoPartsOrTheDefaults) {
    struct Case {
        QStringList arguments;
        QString summary;
        QString reportLine;
    };
    const QString flag = QStringLiteral("--import-report-expect");
    const QString defaultSummary = QStringLiteral("display or window");
    const QString defaultLine = QStringLiteral("Screen and window captures");
    const std::vector<Case> cases = {
        {{flag, "up|down"}, "up", "down"},
        {{flag, "a|"}, "a", ""},
        {{flag, "one"}, defaultSummary, defaultLine},
        {{flag, "a|b|c"}, defaultSummary, defaultLine},
        {{flag}, defaultSummary, defaultLine},  // given last, it has no value
        {{}, defaultSummary, defaultLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ImportBoxExpected expected = importBoxExpected(c.arguments);
        EXPECT_EQ(expected.summary, c.summary);
        EXPECT_EQ(expected.reportLine, c.reportLine);
    }
}

// The box reader's own texts fit the box an import of screen captures really shows, whether it
// speaks of one capture or of several.
TEST(ImportHooks, TheDefaultTextsAreWhatTheImportOfCapturesSays) {
    const auto collection = [](int captures) {
        QByteArray sources;
        QByteArray items;
        for (int i = 0; i < captures; ++i) {
            const QByteArray uuid = "7111111" + QByteArray::number(i) + "-2222-4333-8444-555555555555";
            sources += R"({"id":"pipewire-screen-capture-source","name":"Screen )" +
                       QByteArray::number(i) + R"(","uuid":")" + uuid + R"(","settings":{}},)";
            items += (i > 0 ? "," : "") + QByteArray(R"({"source_uuid":")") + uuid +
                     R"(","name":"Screen )" + QByteArray::number(i) + R"(","id":)" +
                     QByteArray::number(i + 1) + "}";
        }
        return R"({"name":"Stream","current_scene":"Main","scene_order":[{"name":"Main"}],"sources":[)" +
               sources + R"({"id":"scene","name":"Main","uuid":"81111111-2222-4333-8444-555555555555",)" +
               R"("settings":{"items":[)" + items + "]}}]}";
    };
    for (const int captures : {1, 3}) {
        SCOPED_TRACE(captures);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString file = root.filePath(QStringLiteral("Stream %1.json").arg(captures));
        ASSERT_TRUE(write(file, collection(captures)));
        QDir().mkpath(root.filePath("collections"));
        ImportWindow window;
        window.collectionsFolder = root.filePath("collections");
        QStringList failures{QStringLiteral("never asked")};
        testing_support::whenModal([&failures](QDialog* box) {
            failures = checkObsImportBox(box, importBoxExpected({}));
        });
        EXPECT_FALSE(importCollection(window, ImportSource::Obs, file).isEmpty());
        EXPECT_EQ(failures, QStringList());
    }
}

TEST(ImportHooks, ABoxWithoutTheImportsButtonsIsRejectedAndNamed) {
    EXPECT_EQ(checkObsImportBox(nullptr, {}), QStringList{"no import box"});
    EXPECT_EQ(checkMeldImportBox(nullptr), QStringList{"no import box"});
    {
        QMessageBox box(QMessageBox::Information, "Import from Meld", "Done");
        box.setInformativeText("1 camera needs its device picked in the Inspector. Details below.");
        box.addButton("Close", QMessageBox::RejectRole);
        box.show();
        const QStringList failures = checkMeldImportBox(&box);
        EXPECT_EQ(failures, (QStringList{"the report isn't open below", "no Open it"}));
        EXPECT_FALSE(box.isVisible());
    }
    {
        QMessageBox box(QMessageBox::Information, "Import from OBS", "Done");
        box.addButton("Open it", QMessageBox::AcceptRole);
        box.show();
        const QStringList failures = checkObsImportBox(&box, {"a", "b"});
        EXPECT_EQ(failures, (QStringList{"nothing said up front: ", "the report isn't open below: ",
                                         "Open it / Later: Open it"}));
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(box.result(), QDialog::Rejected);
    }
}

}  // namespace
}  // namespace tandra::selftest
