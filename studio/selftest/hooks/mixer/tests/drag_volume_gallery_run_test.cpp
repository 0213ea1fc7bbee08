// The fader drag check with the effects gallery drawing, in the real program under an X server:
// the gallery of the selected colour layer is shown and the drag starts while it draws; the
// gallery draws nothing while the button is held (else the run would end with 6), and the run
// writes the gallery's lines in their form and ends as a drag does.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QRegularExpression>

#include "selftest/tests/studio_run.h"
#include "sources/new_source_values.h"
#include "testing/studio_fixture.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

TEST(DragVolumeGalleryRun, TheGalleryPausesWhileTheFaderIsHeld) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(studio.edit("Card and microphone", [](const StateReaders& state) {
        const QString canvas = state.mainCanvas().value("id").toString();
        const QString mic = CoreClient::newId();
        const QString card = CoreClient::newId();
        return QJsonArray{QJsonObject{{"cmd", "create_source"},
                                      {"id", mic},
                                      {"type_id", "tandra.audio_input"},
                                      {"name", "Mic"},
                                      {"props", QJsonObject{{"values", QJsonObject{}}}},
                                      {"audio", newSourceSound("public")}},
                          testing_support::fullLayer(state.editScene(), canvas, CoreClient::newId(), mic),
                          QJsonObject{{"cmd", "create_source"},
                                      {"id", card},
                                      {"type_id", "tandra.color"},
                                      {"name", "Card"},
                                      {"props", QJsonObject{{"values", QJsonObject{}}}}},
                          testing_support::fullLayer(state.editScene(), canvas, CoreClient::newId(), card)};
    }));
    const StudioEnded ended = studio.run(
        {"--drag-volume", "rows", "--drag-select", "Card", "--drag-gallery", "--drag-phase", "during", "--drag-moves", "12"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    // Whether the moves kept up is the benchmark's question: 7 is a run that ended as it should.
    EXPECT_TRUE(ended.code == 0 || ended.code == 7) << ended.code << ended.output.toStdString();
    for (const char* form :
         {R"(drag-volume: gallery phase during \| tiles drawn before the drag \d+ at \d+\.\d ms each, off the UI thread\n)",
          R"(drag-volume: 12 moves, UI thread per move)",
          R"(drag-volume: gallery tiles drawn during the drag -?\d+ of them with a button held 0\n)"}) {
        EXPECT_TRUE(QRegularExpression(form).match(ended.output).hasMatch()) << form << "\n" << ended.output.toStdString();
    }
    EXPECT_FALSE(ended.output.contains("no effects gallery")) << ended.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
