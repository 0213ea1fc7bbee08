#pragma once
// A copy of a widget's picture as a person with a colour-vision deficiency would see it, laid
// exactly over the widget and renewed four times a second while a deficiency is chosen; the mouse
// passes through to the real widgets underneath.

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tandra {

// 0 typical vision, 1 protanopia, 2 deuteranopia, 3 tritanopia.
enum class VisionMode : int { Typical = 0, Protanopia = 1, Deuteranopia = 2, Tritanopia = 3 };

class VisionOverlay : public QWidget {
  public:
    static constexpr int kRefreshMs = 250;

    VisionOverlay(QWidget* source, QWidget* parent);
    ~VisionOverlay() override;

    // Any mode but 0 shows the overlay at once and keeps it renewed; 0 hides it and stops.
    void setMode(int mode);
    int mode() const { return mode_; }
    // The source grabbed again and simulated (nothing in mode 0).
    void refresh();
    const QImage& image() const { return image_; }
    bool renewing() const { return timer_.isActive(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPointer<QWidget> source_;
    int mode_ = int(VisionMode::Typical);
    QImage image_;
    QTimer timer_;
};

}  // namespace tandra
