// A theme bundle dropped into the user's themes folder, in the real program under an X server the
// test starts: the bundle the core itself exported brings up its import sheet, which the check
// pictures and accepts; the theme is then listed and the bundle kept in ".dropped".

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include "ffi/tandra_core.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

QString themesFolder(const StudioRun& studio) {
    return studio.scratch("data/Dunmere/Tandra Studio/themes");
}

// A bundle of theme `id` on studio-dark, written by the core's own export into the run's themes
// folder, where the studio finds it as dropped there.
void dropBundle(StudioRun& studio, const QString& id) {
    const QString themeFile = studio.scratch(id + ".json");
    QFile file(themeFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"format", "tandra-theme/1"}, {"id", id}, {"name", "Harbour Night"},
                                         {"extends", "studio-dark"},
                                         {"tokens", QJsonObject{{"color.accent", "#2a9d8f"}}}})
                   .toJson());
    file.close();
    ASSERT_TRUE(QDir().mkpath(themesFolder(studio)));
    const QString bundle = QDir(themesFolder(studio)).filePath(id + ".tandratheme");
    const QByteArray request = QJsonDocument(QJsonObject{{"op", "export_theme"}, {"theme", themeFile}, {"path", bundle}})
                                   .toJson(QJsonDocument::Compact);
    char* answer = core_bundle_request(nullptr, request.constData());
    const QJsonObject reply = QJsonDocument::fromJson(QByteArray(answer)).object();
    core_free_string(answer);
    ASSERT_EQ(reply.value("ok"), QJsonValue(true)) << reply.value("error").toString().toStdString();
}

TEST(ThemeDropHook, TheDroppedBundlesSheetIsPicturedAcceptedAndTheBundleKeptAside) {
    const struct {
        const char* what;
        QString bundle;  // empty: nothing dropped
        QString expected;
        int code;
        QString line;
    } cases[] = {
        {"the theme expected", "harbour-night", "harbour-night", 0,
         "drop-theme: sheet true | installed true | moved to .dropped true"},
        {"another theme expected", "harbour-night", "harbour-day", 9,
         "drop-theme: sheet true | installed false | moved to .dropped true"},
        {"nothing dropped", {}, "harbour-night", 8, "drop-theme: no import sheet came up"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StudioRun studio;
        ASSERT_TRUE(studio.ready());
        if (!c.bundle.isEmpty()) {
            dropBundle(studio, c.bundle);
        }
        const QString picture = studio.scratch("sheet.png");
        const StudioEnded ended = studio.run({"--snapshot", picture, "--drop-theme-check", c.expected});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, c.code) << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains(c.line)) << ended.output.toStdString();
        EXPECT_EQ(!QImage(picture).isNull(), !c.bundle.isEmpty());
        if (!c.bundle.isEmpty()) {
            EXPECT_TRUE(QFileInfo::exists(themesFolder(studio) + "/.dropped/" + c.bundle + ".tandratheme"));
        }
    }
}

}  // namespace
}  // namespace tandra::selftest
