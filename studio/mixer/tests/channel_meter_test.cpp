// The channel meter as a widget on an injected clock: it repaints only when what it shows
// changes, a click clears the clip lamp, and a compact meter is its channel's volume control.

#include <gtest/gtest.h>

#include <QTest>

#include "mixer/channel_meter.h"
#include "mixer/fader.h"
#include "mixer/gain_law.h"

namespace tandra {
namespace {

struct ClockedMeter {
    explicit ClockedMeter(int orientation)
        : meter(orientation, nullptr, [this] { return now; }) {
        meter.resize(orientation == 2 ? QSize(40, 200) : QSize(307, 40));
    }
    qint64 now = 1000;
    ChannelMeter meter;
};

TEST(ChannelMeter, ReadingsThatShowTheSameCostNoRepaint) {
    ClockedMeter clocked(2);
    clocked.meter.setLevels({-30.0f, -30.0f}, {-12.0f, -12.0f});
    const int painted = clocked.meter.repaints();
    clocked.meter.setLevels({-30.0f, -30.0f}, {-12.01f, -12.01f});
    EXPECT_EQ(clocked.meter.repaints(), painted);
    clocked.now += 500;  // the bar falls 12 dB
    clocked.meter.setLevels({-30.0f, -30.0f}, {-40.0f, -40.0f});
    EXPECT_EQ(clocked.meter.repaints(), painted + 1);
    EXPECT_FLOAT_EQ(clocked.meter.bar(0), -24.0f);
}

TEST(ChannelMeter, AClickClearsTheClipLamp) {
    ClockedMeter clocked(2);
    clocked.meter.setLevels({-3.0f, -3.0f}, {0.0f, 0.0f});
    EXPECT_TRUE(clocked.meter.clipLit());
    QTest::mouseClick(&clocked.meter, Qt::LeftButton, {}, QPoint(5, 100));
    EXPECT_FALSE(clocked.meter.clipLit());
    EXPECT_FLOAT_EQ(clocked.meter.held(0), MeterBallistics::kFloorDb);
}

TEST(ChannelMeter, ACompactMeterSetsTheFaderLinearInDecibels) {
    ClockedMeter clocked(1);
    Fader fader(Qt::Horizontal);
    fader.setValue(kFaderTop);
    clocked.meter.attachFader(&fader);
    // The bar runs from x 8 to 8 + 307 - 7 - 16 = 292.
    QTest::mouseClick(&clocked.meter, Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_EQ(fader.value(), 0);
    QTest::mouseClick(&clocked.meter, Qt::LeftButton, {}, QPoint(8 + 142, 10));
    EXPECT_EQ(fader.value(), 316);  // −30 dB
    QTest::mouseDClick(&clocked.meter, Qt::LeftButton, {}, QPoint(8 + 20, 10));
    EXPECT_EQ(fader.value(), kFaderTop);
    fader.setEnabled(false);
    QTest::keyClick(&clocked.meter, Qt::Key_Home);
    EXPECT_EQ(fader.value(), kFaderTop);  // a locked fader takes nothing from the meter
}

TEST(ChannelMeter, AVerticalMeterIgnoresAFader) {
    ClockedMeter clocked(2);
    Fader fader(Qt::Vertical);
    clocked.meter.attachFader(&fader);
    EXPECT_EQ(clocked.meter.focusPolicy(), Qt::NoFocus);
}

}  // namespace
}  // namespace tandra
