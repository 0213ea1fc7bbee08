// Packages handed out and taken back in the real program under an X server: the scene on air is
// exported as a preset and that very file imported again into the collection; a kind the core
// doesn't know, a file that is no package and an import on a collection nobody named each end the
// run with their own code and line.

#include <gtest/gtest.h>

#include <QColor>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/core_client.h"
#include "selftest/harness/fixture_commands.h"
#include "selftest/hooks/settings/package_hooks.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

// The reply of the hook's line ("export: {...}"), parsed; empty without the line.
QJsonObject replyOf(const QString& output, const QString& name) {
    const QString start = name + QStringLiteral(": ");
    for (const QString& line : output.split('\n')) {
        if (const qsizetype at = line.indexOf(start); at >= 0) {
            return QJsonDocument::fromJson(line.mid(at + start.size()).toUtf8()).object();
        }
    }
    return {};
}

bool addCamera(const QString& collection) {
    CoreClient core;
    QString error;
    if (!core.open(collection, &error)) {
        return false;
    }
    addColorLayer(core, editedCanvasHeight(core), "Camera", QColor(46, 134, 193), 0, 0, 320, 180);
    return core.saveNow(testing_support::hangLimitMs);
}

TEST(PackageHooks, TheExportValueSplitsAtItsFirstColonAndTheLineCarriesTheReply) {
    struct Case {
        QString value, kind, target;
    };
    for (const Case& c : {Case{"scene:/tmp/a.tandrapreset", "scene", "/tmp/a.tandrapreset"},
                          Case{"scenes:/tmp/c:d.tandrascenes", "scenes", "/tmp/c:d.tandrascenes"},
                          Case{"backup", "backup", "backup"}, Case{":x", "", "x"}}) {
        const ExportTarget target = exportTargetOf(c.value);
        EXPECT_EQ(target.kind, c.kind) << c.value.toStdString();
        EXPECT_EQ(target.target, c.target) << c.value.toStdString();
    }
    EXPECT_EQ(packageReplyLine("import", {{"ok", true}}), R"(import: {"ok":true})");
    const QString line = packageReplyLine("export", {{"error", QString(5000, QLatin1Char('x'))}});
    EXPECT_EQ(line.size(), QStringLiteral("export: ").size() + 4000);
}

TEST(PackageHookRuns, TheSceneExportedAsAPresetImportsBackAndFailuresEndWithTheirCodes) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(addCamera(studio.collection()));

    const QString package = studio.scratch("on-air.tandrapreset");
    const QString exported = studio.scratch("exported.png");
    const StudioEnded out = studio.run({"--snapshot", exported, "--export", "scene:" + package, "--wait", "100"});
    ASSERT_TRUE(out.finished) << out.output.toStdString();
    EXPECT_EQ(out.code, 0) << out.output.toStdString();
    EXPECT_EQ(replyOf(out.output, "export").value("ok"), QJsonValue(true)) << out.output.toStdString();
    ASSERT_TRUE(QFileInfo(package).isFile()) << out.output.toStdString();
    EXPECT_FALSE(QImage(exported).isNull()) << out.output.toStdString();

    // The file the export wrote goes back in: the preset lands in the scene on air.
    const QString imported = studio.scratch("imported.png");
    const StudioEnded in = studio.run({"--snapshot", imported, "--import", package});
    ASSERT_TRUE(in.finished) << in.output.toStdString();
    EXPECT_EQ(in.code, 0) << in.output.toStdString();
    const QJsonObject reply = replyOf(in.output, "import");
    EXPECT_EQ(reply.value("ok"), QJsonValue(true)) << in.output.toStdString();
    EXPECT_FALSE(reply.value("label").toString().isEmpty()) << in.output.toStdString();
    EXPECT_FALSE(QImage(imported).isNull()) << in.output.toStdString();

    // A kind the core doesn't know writes nothing and ends with 3.
    const QString nowhere = studio.scratch("nowhere.tandrapreset");
    const StudioEnded unknown =
        studio.run({"--snapshot", studio.scratch("unknown.png"), "--export", "poster:" + nowhere});
    ASSERT_TRUE(unknown.finished) << unknown.output.toStdString();
    EXPECT_EQ(unknown.code, 3) << unknown.output.toStdString();
    EXPECT_NE(replyOf(unknown.output, "export").value("ok"), QJsonValue(true)) << unknown.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(nowhere));

    // A file that only looks like a package: the sheet's error in the line, and 3.
    const QString fake = studio.scratch("fake.tandrapreset");
    {
        QFile file(fake);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a package");
    }
    const StudioEnded refused = studio.run({"--snapshot", studio.scratch("fake.png"), "--import", fake});
    ASSERT_TRUE(refused.finished) << refused.output.toStdString();
    EXPECT_EQ(refused.code, 3) << refused.output.toStdString();
    const QJsonObject error = replyOf(refused.output, "import");
    EXPECT_NE(error.value("ok"), QJsonValue(true)) << refused.output.toStdString();
    EXPECT_FALSE(error.value("error").toString().isEmpty()) << refused.output.toStdString();

    // Importing may change the collection: never the user's own one.
    const QString unnamed = studio.scratch("unnamed.png");
    const StudioEnded alone = studio.run({"--snapshot", unnamed, "--import", package}, false);
    ASSERT_TRUE(alone.finished) << alone.output.toStdString();
    EXPECT_EQ(alone.code, 2) << alone.output.toStdString();
    EXPECT_TRUE(alone.output.contains("import: needs a collection named on the command line"))
        << alone.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(unnamed));
}

}  // namespace
}  // namespace tandra::selftest
