#pragma once
// A channel's level meter: two lanes (left, right) from −60 to 0 dBFS with the bar, the RMS mark,
// the peak hold and the clip lamp (see meter_ballistics.h); horizontal in rows, vertical in
// strips. A horizontal meter with a fader attached is also the channel's volume control.

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

#include "mixer/meter_ballistics.h"

class QAbstractSlider;

namespace tandra {

class ChannelMeter : public QWidget {
    Q_OBJECT

  public:
    // Milliseconds of a steady clock; the meter's own when none is given.
    using Clock = std::function<qint64()>;

    ChannelMeter(int orientation, QWidget* parent = nullptr, Clock clock = {});

    void setLevels(const std::array<float, 2>& rms, const std::array<float, 2>& peak);
    void attachFader(QAbstractSlider* fader);
    bool clipLit() const;
    float held(int side) const { return ballistics_.held(side); }
    float bar(int side) const { return ballistics_.bar(side); }
    int repaints() const { return repaints_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    qint64 now() const;
    bool active() const;
    QRect barRect() const;
    int positionAt(int x) const;

    int orientation_ = 1;
    QPointer<QAbstractSlider> fader_;
    bool dragging_ = false;
    MeterBallistics ballistics_;
    std::array<int, 7> shown_{-1, -1, -1, -1, -1, -1, -1};
    QElapsedTimer elapsed_;
    Clock clock_;
    int repaints_ = 0;
};

}  // namespace tandra
