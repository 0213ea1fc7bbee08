// The detector editor's picture in the real program under an X server: the collection's detector
// of the given name opens in the editor at its fixed size and is pictured; a name the collection
// doesn't hold ends the run with 8 and writes nothing, an unwritable picture path with 3.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(EditDetectorRuns, PicturesTheNamedDetectorsEditorAndRefusesAnUnknownName) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(studio.edit("Detectors", [](const StateReaders&) {
        // A detector watches at least one source.
        const QString watched = CoreClient::newId();
        QJsonArray commands{QJsonObject{{"cmd", "create_source"}, {"id", watched}, {"type_id", "tandra.color"},
                                        {"name", "Game"}, {"props", QJsonObject{{"values", QJsonObject{}}}},
                                        {"audio", QJsonValue()}}};
        for (const char* name : {"Scoreboard", "Victory screen"}) {
            commands.append(QJsonObject{
                {"cmd", "create_detector"},
                {"detector", QJsonObject{{"id", CoreClient::newId()},
                                         {"name", name},
                                         {"enabled", true},
                                         {"watch", QJsonArray{QJsonObject{{"source", watched}}}},
                                         {"region", QJsonArray{0.1, 0.2, 0.3, 0.4}},
                                         {"reference", QJsonObject{{"kind", "words"}, {"text", name}}},
                                         {"rate_hz", 5},
                                         {"steadiness", "steady"},
                                         {"enter", 0.85},
                                         {"exit", 0.6}}}});
        }
        return commands;
    }));

    const QString picture = studio.scratch("detector.png");
    const StudioEnded shown = studio.run({"--snapshot", picture, "--edit-detector", "Victory screen"});
    ASSERT_TRUE(shown.finished) << shown.output.toStdString();
    EXPECT_EQ(shown.code, 0) << shown.output.toStdString();
    const QImage image(picture);
    ASSERT_FALSE(image.isNull()) << shown.output.toStdString();
    // 720 wide; the editor's own smallest height wins over the 520 asked for.
    EXPECT_EQ(image.width(), 720);
    EXPECT_GE(image.height(), 520);

    // A name only differing in case is no detector of the collection's.
    const QString missing = studio.scratch("missing.png");
    const StudioEnded unknown = studio.run({"--snapshot", missing, "--edit-detector", "victory screen"});
    ASSERT_TRUE(unknown.finished) << unknown.output.toStdString();
    EXPECT_EQ(unknown.code, 8) << unknown.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));

    const StudioEnded unwritable =
        studio.run({"--snapshot", studio.scratch("no-such-folder/detector.png"), "--edit-detector", "Scoreboard"});
    ASSERT_TRUE(unwritable.finished) << unwritable.output.toStdString();
    EXPECT_EQ(unwritable.code, 3) << unwritable.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
