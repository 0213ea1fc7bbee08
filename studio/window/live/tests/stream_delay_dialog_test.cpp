// The Stream delay dialog's words, with the live-only caption, the duration beside the field as
// it changes, and OK and Cancel over the two settings.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>

#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "window/live/stream_delay_dialog.h"

namespace tandra {
namespace {

class StreamDelayWords : public testing::Test {
  protected:
    void SetUp() override { testing_support::keepSettingsIn(settings_.path()); }
    void TearDown() override { QSettings().clear(); }

    static QStringList labelsNamed(const QDialog& dialog, const QString& name) {
        QStringList texts;
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->objectName() == name && label->wordWrap()) {
                texts << label->text();
            }
        }
        return texts;
    }

    QTemporaryDir settings_;
};

TEST_F(StreamDelayWords, TheDialogSaysThisAndMoreWhileLive) {
    const QString intro =
        "Holds your stream back before it goes out, so viewers see everything this much later. "
        "Made for competitive games, where a live view could give your position away.";
    const QString caption =
        "Only what goes out to Orbisk and your platforms waits. Your recording, the replay buffer "
        "and the virtual camera stay in real time. Studio keeps the delayed stream in memory, "
        "about as much as it sends in that time.";
    const QString liveCaption = "You're live now: a new delay applies the next time you go live.";
    struct Case {
        bool live;
        QStringList captions;
    };
    const Case cases[] = {
        {false, {caption}},
        {true, {caption, liveCaption}},
    };
    for (const Case& c : cases) {
        StreamDelayDialog dialog(c.live);
        EXPECT_EQ(dialog.windowTitle(), "Stream delay");
        EXPECT_GE(dialog.minimumWidth(), 440);
        EXPECT_EQ(labelsNamed(dialog, "Muted"), QStringList{intro}) << c.live;
        EXPECT_EQ(labelsNamed(dialog, "Caption"), c.captions) << c.live;
        EXPECT_EQ(dialog.onBox()->text(), "Delay the stream");
        EXPECT_EQ(dialog.secondsBox()->suffix(), " s");
    }
}

TEST_F(StreamDelayWords, TheDurationBesideTheFieldFollowsIt) {
    QSettings().setValue("stream/delay_secs", 5000);
    StreamDelayDialog dialog(false);
    EXPECT_EQ(dialog.secondsBox()->value(), 600) << "held to ten minutes";
    EXPECT_EQ(dialog.durationLabel()->text(), "10 min");
    EXPECT_EQ(dialog.durationLabel()->objectName(), "Muted");
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{1, "1 s"}, {59, "59 s"}, {60, "1 min"}, {90, "1 min 30 s"}, {125, "2 min 5 s"}};
    for (const auto& c : cases) {
        dialog.secondsBox()->setValue(c.seconds);
        EXPECT_EQ(dialog.durationLabel()->text(), c.text) << c.seconds;
    }
}

TEST_F(StreamDelayWords, OkStoresWhileLiveAndCancelLeavesTheSettings) {
    {
        StreamDelayDialog dialog(true);
        dialog.onBox()->setChecked(true);
        dialog.secondsBox()->setValue(30);
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    }
    EXPECT_FALSE(QSettings().contains("stream/delay_on"));
    EXPECT_FALSE(QSettings().contains("stream/delay_secs"));
    EXPECT_EQ(streamDelaySecs(), 0);
    {
        StreamDelayDialog dialog(true);
        dialog.onBox()->setChecked(true);
        dialog.secondsBox()->setValue(30);
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }
    EXPECT_EQ(streamDelaySecs(), 30) << "for the next start";
}

}  // namespace
}  // namespace tandra
