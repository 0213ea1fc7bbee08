// A device source's status line: what the audio levels say, quiet and hidden while all is well.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QWidget>

#include "core/core_client.h"
#include "inspector/audio/source_status_line.h"
#include "inspector/inspector_panel.h"
#include "inspector/tests/inspector_fixture.h"

namespace tandra {
namespace {

QJsonObject entry(const char* source, const char* state, const char* error = "") {
    return {{"source", source}, {"state", state}, {"error", error}, {"hearing", ""}};
}

TEST(SourceStatusLine, TheStateOfTheSourceAmongTheLevels) {
    const struct {
        QJsonArray levels;
        const char* text;
    } rows[] = {
        {{}, ""},
        {{entry("s1", "ok")}, ""},
        {{entry("s1", "waiting")}, "Waiting…"},
        {{entry("s1", "waiting", "No default input")}, "No default input"},
        {{entry("s1", "reconnecting", "gone")}, "Reconnecting…"},
        {{entry("s1", "unavailable")}, "Unavailable"},
        {{entry("s1", "unavailable", "Unplugged")}, "Unplugged"},
        {{entry("s1", "odd", "Something else")}, "Something else"},
        {{entry("s2", "waiting")}, ""},
        {{entry("s1", "")}, ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(sourceStatusText(row.levels, "s1"), QString::fromUtf8(row.text));
    }
}

TEST(SourceStatusLine, ShowsAProblemAsAnErrorAndTheFallbackQuietly) {
    QWidget host;
    QString quiet;
    SourceStatusLine line([&] { return quiet; }, &host);
    EXPECT_TRUE(line.isHidden());
    EXPECT_EQ(line.objectName(), "Muted");
    line.setStatus("Unplugged");
    EXPECT_FALSE(line.isHidden());
    EXPECT_EQ(line.objectName(), "ErrorText");
    EXPECT_EQ(line.text(), "Unplugged");
    quiet = "Using the default input";
    line.setStatus({});
    EXPECT_EQ(line.objectName(), "Muted");
    EXPECT_EQ(line.text(), "Using the default input");
    EXPECT_FALSE(line.isHidden());
    quiet.clear();
    line.setStatus({});
    EXPECT_TRUE(line.isHidden());
}

TEST(SourceStatusLine, ADeviceSourcesFormHasOneUnderItsDeviceRow) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openWithText(client);
    const QString mic = CoreClient::newId();
    const QString layer = CoreClient::newId();
    ASSERT_TRUE(client.transact(
        "Mic", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                      {"id", mic},
                                      {"type_id", "tandra.audio_input"},
                                      {"name", "Mic"},
                                      {"props", QJsonObject{{"values", QJsonObject{}}}}},
                          QJsonObject{{"cmd", "add_audio"}, {"source", mic}}}));
    ASSERT_TRUE(testing_support::addFreeLayer(client, ids.one, layer, mic, 6, {0, 0}, 0.5));
    InspectorPanel panel(client);
    panel.showItem(layer);
    EXPECT_NE(panel.statusLine(), nullptr);
    panel.showItem(testing_support::textLayer);
    EXPECT_EQ(panel.statusLine(), nullptr);
}

}  // namespace
}  // namespace tandra
