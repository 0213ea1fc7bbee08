// The publishing side's start-up options in the real program under an X server the test starts:
// a theme bundle the core exported checked as a submission would be (its report printed without
// the digest, refusals with their reason), and the developer dialog opened and pictured.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include "ffi/tandra_core.h"
#include "selftest/hooks/gallery/publishing_hooks.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

// A bundle of a theme on `base`, written by the core's own export.
QString exportedBundle(StudioRun& studio, const QString& name, const QString& base) {
    const QString themeFile = studio.scratch(name + ".json");
    QFile file(themeFile);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"format", "tandra-theme/1"}, {"id", name}, {"name", name},
                                         {"extends", base}, {"tokens", QJsonObject{{"color.accent", "#2a9d8f"}}}})
                   .toJson());
    file.close();
    const QString bundle = studio.scratch(name + ".tandratheme");
    const QByteArray request =
        QJsonDocument(QJsonObject{{"op", "export_theme"}, {"theme", themeFile}, {"path", bundle}}).toJson(QJsonDocument::Compact);
    char* answer = core_bundle_request(nullptr, request.constData());
    const QJsonObject reply = QJsonDocument::fromJson(QByteArray(answer)).object();
    core_free_string(answer);
    EXPECT_EQ(reply.value("ok"), QJsonValue(true)) << reply.value("error").toString().toStdString();
    return bundle;
}

// The printed result: the JSON object the output holds.
QJsonObject printedResult(const QString& output) {
    const qsizetype from = output.indexOf('{');
    const qsizetype to = output.lastIndexOf('}');
    return from < 0 || to < from ? QJsonObject() : QJsonDocument::fromJson(output.mid(from, to - from + 1).toUtf8()).object();
}

TEST(PublishingHooks, TheThemeBundleCheckPrintsTheReportWithoutItsDigest) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString missing = studio.scratch("missing.tandratheme");
    const struct {
        QString bundle;
        QString error;  // empty: the design report
    } cases[] = {
        {exportedBundle(studio, "harbour", "studio-dark"), {}},
        {exportedBundle(studio, "stray", "nobody-has-this"),
         "This theme is based on \"nobody-has-this\", which isn't installed; re-export it from Theme Studio."},
        {missing, "Couldn't read " + missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bundle.toStdString());
        const StudioEnded ended = studio.run({"--check-theme-bundle", c.bundle});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        const QJsonObject result = printedResult(ended.output);
        EXPECT_FALSE(result.contains("sha256")) << ended.output.toStdString();
        EXPECT_EQ(ended.code, result.value("ok").toBool() ? 0 : 1) << ended.output.toStdString();
        if (c.error.isEmpty()) {
            EXPECT_FALSE(result.contains("error")) << ended.output.toStdString();
            EXPECT_TRUE(result.contains("pairs")) << ended.output.toStdString();
        } else {
            EXPECT_EQ(result.value("error").toString(), c.error);
            EXPECT_EQ(ended.code, 1);
        }
    }
}

TEST(PublishingHooks, TheDeveloperDialogIsPicturedWithOrWithoutAFile) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString bundle = exportedBundle(studio, "harbour", "studio-dark");
    const struct {
        QStringList arguments;
        QString picture;
        int code;
    } cases[] = {
        {{"--developer"}, studio.scratch("developer.png"), 0},
        {{"--developer", bundle}, studio.scratch("developer-file.png"), 0},
        // The dialog opens, but its picture can't be written.
        {{"--developer"}, studio.scratch("no/such/folder/developer.png"), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture.toStdString());
        const StudioEnded ended = studio.run(QStringList{"--snapshot", c.picture} + c.arguments);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, c.code) << ended.output.toStdString();
        EXPECT_FALSE(ended.output.contains("developer: the dialog didn't open")) << ended.output.toStdString();
        if (c.code == 0) {
            const QImage written(c.picture);
            ASSERT_FALSE(written.isNull());
            EXPECT_LT(written.width(), 1400) << "the dialog, not the window";
        }
    }
}

TEST(PublishingHooks, TheDeveloperSwitchTakesTheNextArgumentUnlessItIsASwitch) {
    const struct {
        QStringList arguments;
        QString path;
    } cases[] = {
        {{"studio", "--developer", "/tmp/a.tandratheme"}, "/tmp/a.tandratheme"},
        {{"studio", "--developer", "--snapshot", "a.png"}, ""},
        {{"studio", "--developer"}, ""},
        {{"studio", "/tmp/a.tandratheme"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(developerPath(c.arguments), c.path);
    }
    // The file is the dialog's, never a file the launch opens.
    EXPECT_EQ(argumentsOnTheirOwn({"studio", "--developer", "/tmp/a.tandratheme"}), QStringList{"studio"});
    // One switch: a picture run pictures the dialog, a normal run only opens it.
    for (const bool picture : {false, true}) {
        const QStringList arguments = picture ? QStringList{"studio", "--snapshot", "d.png", "--developer"}
                                              : QStringList{"studio", "--developer"};
        const std::vector<const HookRow*> armed = chosen(registry(), arguments);
        ASSERT_EQ(armed.size(), 1u);
        EXPECT_EQ(armed.front()->name, "--developer");
        EXPECT_EQ(armed.front()->run, picture ? RunKind::Picture : RunKind::Normal);
    }
}

}  // namespace
}  // namespace tandra::selftest
