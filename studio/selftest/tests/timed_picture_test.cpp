// The main window's timed picture: its option values as they are read, and the real program
// under an X server picturing its window after the options' steps, a floating panel with it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include "core/core_client.h"
#include "selftest/hooks/window/over_preview.h"
#include "selftest/hooks/window/timed_picture.h"
#include "sources/typed_values.h"
#include "testing/studio_fixture.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(TimedPicture, ItsOptionsReadTheirDelaysAsGiven) {
    EXPECT_EQ(timedPictureDelay({"studio"}), 400);
    EXPECT_EQ(timedPictureDelay({"studio", "--wait", "1000"}), 1400);
    EXPECT_EQ(timedPictureDelay({"studio", "--wait", "later"}), 400);
    EXPECT_EQ(studioToggleDelays({"studio", "--studio-toggle", "1000,,3000"}), (QList<int>{1000, 3000}));
    EXPECT_EQ(studioToggleDelays({"studio", "--studio-toggle"}), QList<int>{});
    EXPECT_EQ(recordDuringDelays({"studio", "--record-during", "500,2500"}), (std::pair{500, 2500}));
    EXPECT_FALSE(recordDuringDelays({"studio", "--record-during", "500"}).has_value());
    EXPECT_FALSE(recordDuringDelays({"studio", "--record-during", "1,2,3"}).has_value());
}

TEST(TimedPicture, TheWindowIsPicturedAfterItsOptionsSteps) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    {
        SCOPED_TRACE("studio mode on and off, a floating panel pictured too");
        const QString picture = studio.scratch("window.png");
        const QString panel = studio.scratch("mixer.png");
        const StudioEnded ended =
            studio.run({"--snapshot", picture, "--wait", "1500", "--studio-toggle", "200,900", "--toast",
                        "Hello from the check", "--float-panel", "tandra.mixer", "--float-shot", panel});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
        const qsizetype on = ended.output.indexOf("studio-toggle: studio mode on");
        const qsizetype off = ended.output.indexOf("studio-toggle: studio mode off");
        EXPECT_GE(on, 0) << ended.output.toStdString();
        EXPECT_GT(off, on) << ended.output.toStdString();
        EXPECT_FALSE(QImage(picture).isNull());
        EXPECT_FALSE(QImage(panel).isNull());
    }
    {
        SCOPED_TRACE("a panel that is not there: the window's picture all the same, and 3");
        const QString picture = studio.scratch("alone.png");
        const StudioEnded ended = studio.run({"--snapshot", picture, "--float-panel", "tandra.nowhere",
                                              "--float-shot", studio.scratch("nowhere.png")});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 3) << ended.output.toStdString();
        EXPECT_FALSE(QImage(picture).isNull());
    }
    {
        SCOPED_TRACE("into a folder that is not there");
        const StudioEnded ended = studio.run({"--snapshot", studio.scratch("no/such/folder/window.png")});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 3) << ended.output.toStdString();
    }
}

// "--parity-scene" adds its layers before the window shows; "--over-preview" asks the new-source
// card about a new microphone over the preview and reports where the card stands.
TEST(TimedPicture, ThePopUpsOverThePreviewAndTheParityLayersAreStaged) {
    EXPECT_EQ(overPreviewParts({"studio", "--over-preview", "card,,tip, menu"}), (QStringList{"card", "tip", "menu"}));
    EXPECT_TRUE(overPreviewParts({"studio", "--over-preview", ""}).isEmpty());

    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString picture = studio.scratch("over.png");
    // The pop-ups go over a preview the renderer draws (llvmpipe under the test's X server).
    QProcessEnvironment env = studio.environment();
    env.remove("TANDRA_PREVIEW");
    const StudioEnded ended = studio.run(
        {"--snapshot", picture, "--wait", "12000", "--parity-scene", "--over-preview", "card-over,toast-over,tip,menu",
         "--toast", "Over the preview"},
        env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_FALSE(QImage(picture).isNull());
    const QRegularExpression card(R"(over-preview: card -?\d+,-?\d+ \d+x\d+ hint \d+x\d+)");
    EXPECT_TRUE(card.match(ended.output).hasMatch()) << ended.output.toStdString();
    CoreClient core;
    QString error;
    ASSERT_TRUE(core.open(studio.collection(), &error)) << error.toStdString();
    QStringList names;
    for (const QJsonValue& source : sourcesById(core.readers().collection())) {
        names.append(source.toObject().value("name").toString());
    }
    EXPECT_TRUE(names.contains("Title") && names.contains("Aurora") && names.contains("Microphone"))
        << names.join(", ").toStdString();
}

// "--move": the selected layer goes to its framing and the window is pictured after it; a layer
// without a framing of that name, or no layer selected, ends the launch with 6.
TEST(TimedPicture, AMoveToAFramingIsPicturedAfterIt) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString layer = CoreClient::newId();
    ASSERT_TRUE(studio.edit("Card with a framing", [&](const StateReaders& state) {
        const QString source = CoreClient::newId();
        return QJsonArray{
            testing_support::colourSource(source, "Card", 0, 1, 0),
            testing_support::fullLayer(state.programScene(), state.mainCanvas().value("id").toString(), layer, source),
            QJsonObject{{"cmd", "save_framing"}, {"item", layer}, {"id", CoreClient::newId()}, {"name", "Close"}}};
    }));
    const QString picture = studio.scratch("moved.png");
    const struct {
        QStringList arguments;
        int code;
    } cases[] = {
        {{"--snapshot", picture, "--select", "Card", "--move", "Close", "--after", "300"}, 0},
        {{"--snapshot", picture, "--select", "Card", "--move", "Wide"}, 6},
        {{"--snapshot", picture, "--move", "Close"}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QFile::remove(picture);
        const StudioEnded ended = studio.run(c.arguments);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, c.code) << ended.output.toStdString();
        EXPECT_EQ(!QImage(picture).isNull(), c.code == 0);
    }
}

}  // namespace
}  // namespace tandra::selftest
