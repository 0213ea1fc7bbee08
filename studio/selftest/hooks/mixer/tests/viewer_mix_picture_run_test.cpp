// The viewer-mix picture in the real program under an X server the test starts: the protocol
// setting it writes, the size it is given and the sources it is told to select, each seen in what
// the run leaves behind.

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>

#include "core/core_client.h"
#include "core/state_readers.h"
#include "selftest/tests/studio_run.h"
#include "sources/new_source_values.h"
#include "testing/studio_fixture.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

// Two microphones on the scene, each with a slider for viewers.
QJsonArray twoMicrophones(const StateReaders& state) {
    QJsonArray commands;
    for (const char* name : {"Mic", "Guest"}) {
        const QString source = CoreClient::newId();
        commands << QJsonObject{{"cmd", "create_source"},
                                {"id", source},
                                {"type_id", "tandra.audio_input"},
                                {"name", name},
                                {"props", QJsonObject{{"values", QJsonObject{}}}},
                                {"audio", newSourceSound("public")}}
                 << testing_support::fullLayer(state.editScene(), state.mainCanvas().value("id").toString(),
                                               CoreClient::newId(), source);
    }
    return commands;
}

QString protocolKept(const StudioRun& studio) {
    const QSettings kept(studio.scratch("settings/Dunmere/Tandra Studio.ini"), QSettings::IniFormat);
    return kept.value("destinations/orbisk/protocol").toString();
}

TEST(ViewerMixPictureRuns, TheProtocolTheSizeAndTheSelectionAsAsked) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(studio.edit("Microphones", twoMicrophones));

    const QImage whip = pictured(studio, "whip.png", {"--viewer-mix", "whip", "--viewer-mix-size", "900x640"});
    EXPECT_EQ(whip.size(), QSize(900, 640));
    EXPECT_EQ(protocolKept(studio), "whip");

    // Any other word asks for Quillet; a size that isn't two numbers leaves the dialog's own.
    const QImage plain = pictured(studio, "plain.png", {"--viewer-mix", "rtmp", "--viewer-mix-size", "900"});
    EXPECT_EQ(protocolKept(studio), "quillet");
    EXPECT_FALSE(plain.isNull());
    EXPECT_NE(plain.size(), QSize(900, 640));

    // The same window with a source selected shows its selection bar.
    const QImage chosen = pictured(studio, "chosen.png",
                                   {"--viewer-mix", "rtmp", "--viewer-mix-size", "900", "--viewer-mix-select", "Guest,Nobody"});
    EXPECT_EQ(chosen.size(), plain.size());
    EXPECT_NE(chosen, plain) << "the selected row and the selection bar";

    const StudioEnded unwritten =
        studio.run({"--snapshot", studio.scratch("no/such/mix.png"), "--viewer-mix", "quillet"});
    ASSERT_TRUE(unwritten.finished) << unwritten.output.toStdString();
    EXPECT_EQ(unwritten.code, 3);
}

}  // namespace
}  // namespace tandra::selftest
