// Before a second capture of the same thing: the sources the core finds, over a real collection,
// and the question's words and buttons.

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "core/core_client.h"
#include "sources/duplicate_capture.h"
#include "sources/typed_values.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

QJsonObject displaySettings(const QString& display) {
    return {{"display", typedText(display)}};
}

class DuplicateCapture : public testing::Test {
protected:
    void SetUp() override { testing_support::openTwoScenes(client); }

    void addDisplayCapture(const QString& name, const QString& display) {
        ASSERT_TRUE(client.transact(
            "Add", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                          {"id", CoreClient::newId()},
                                          {"type_id", "tandra.display_capture"},
                                          {"name", name},
                                          {"props", QJsonObject{{"values",
                                                                 displaySettings(display)}}}}}));
    }

    CoreClient client;
};

TEST_F(DuplicateCapture, TheSourcesCapturingTheSameDisplayComeByName) {
    addDisplayCapture("Wide", "HDMI-1");
    addDisplayCapture("desk", "HDMI-1");
    addDisplayCapture("Other", "DP-2");
    const QList<SameCaptureSource> found =
        findSameCaptureSources(client, "tandra.display_capture", displaySettings("HDMI-1"));
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found.at(0).name, "desk");
    EXPECT_EQ(found.at(1).name, "Wide");
    EXPECT_EQ(found.at(0).what, "display");
    EXPECT_EQ(found.at(0).typeId, "tandra.display_capture");
    EXPECT_FALSE(found.at(0).id.isEmpty());
    EXPECT_TRUE(
        findSameCaptureSources(client, "tandra.display_capture", displaySettings("DP-9")).isEmpty());
    EXPECT_TRUE(findSameCaptureSources(client, "tandra.color", {}).isEmpty());
}

TEST(SameCaptureHeadline, EachKindHasItsSentence) {
    SameCaptureSource match{"id", "Cam", "tandra.camera", "device"};
    EXPECT_EQ(sameCaptureHeadline(match), "“Cam” already captures this camera or capture card.");
    match.what = "game";
    EXPECT_EQ(sameCaptureHeadline(match), "“Cam” already captures whichever game is in front.");
    match.what = "microphone";
    EXPECT_EQ(sameCaptureHeadline(match), "“Cam” already captures this microphone.");
    match.what = "something";
    EXPECT_EQ(sameCaptureHeadline(match), "“Cam” already captures this.");
}

// Answers the question box once it is shown, by the button of that object name (empty: Escape),
// and keeps what the box showed.
struct Answer {
    QString button{};
    QString text{}, informative{};
    QStringList buttons{};
    QString defaultButton{};

    void arm() {
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            text = box->text();
            informative = box->informativeText();
            for (QAbstractButton* b : box->buttons()) {
                buttons << b->objectName();
            }
            defaultButton = box->defaultButton() ? box->defaultButton()->objectName() : QString();
            if (button.isEmpty()) {
                box->reject();
            } else {
                box->findChild<QPushButton*>(button)->click();
            }
        });
    }
};

TEST(AskDuplicateCapture, ADisplayOffersAllThreeWithTheExistingSourceFirst) {
    Answer answer{"DupCapMirror"};
    answer.arm();
    const SameCaptureSource match{"id", "Wide", "tandra.display_capture", "display"};
    EXPECT_EQ(askDuplicateCapture(nullptr, match, 0, true), Mirror);
    EXPECT_EQ(answer.text, "“Wide” already captures this display.");
    EXPECT_TRUE(answer.buttons.contains("DupCapUseExisting"));
    EXPECT_TRUE(answer.buttons.contains("DupCapMirror"));
    EXPECT_TRUE(answer.buttons.contains("DupCapSeparate"));
    EXPECT_EQ(answer.defaultButton, "DupCapUseExisting");
}

TEST(AskDuplicateCapture, OthersAreCountedAndAMicrophoneHasNoMirror) {
    Answer answer{"DupCapSeparate"};
    answer.arm();
    const SameCaptureSource match{"id", "Mic", "tandra.audio_input", "microphone"};
    EXPECT_EQ(askDuplicateCapture(nullptr, match, 2, false), Separate);
    EXPECT_EQ(answer.text, "“Mic” already captures this microphone. (So do 2 other sources.)");
    EXPECT_TRUE(answer.informative.startsWith("Use the same source again, so it's heard once."));
    EXPECT_FALSE(answer.buttons.contains("DupCapMirror"));
}

TEST(AskDuplicateCapture, ACameraSaysItOpensOnceAndEscapeCancels) {
    Answer answer;
    answer.arm();
    const SameCaptureSource match{"id", "Cam", "tandra.camera", "device"};
    EXPECT_EQ(askDuplicateCapture(nullptr, match, 1, true), Cancel);
    EXPECT_TRUE(answer.text.endsWith("(So does 1 other source.)"));
    EXPECT_TRUE(answer.informative.endsWith(
        "\nA camera or capture card can only be open once, so a separate capture stays dark "
        "while Cam has it."));
}

}  // namespace
}  // namespace tandra
