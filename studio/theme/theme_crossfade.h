#pragma once
// A theme change seen as a fade: a picture of a window as it looked before the restyle, laid over
// the window and faded out while the window underneath takes on the new look.

#include <QPixmap>
#include <QVariantAnimation>
#include <QWidget>

namespace tandra {

class ThemeCrossfadeOverlay : public QWidget {
    Q_OBJECT
  public:
    // Covers `window` with its present picture fading out over `ms`; null (no fade) for a null
    // window, one of empty size, or a picture that can't be taken.
    static ThemeCrossfadeOverlay* start(QWidget* window, int ms);
    ThemeCrossfadeOverlay(QWidget* window, QPixmap picture, int ms);
    ~ThemeCrossfadeOverlay() override;

    // Ends the fade once: the overlay goes on a later turn of the event loop.
    void finish();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap picture_;
    double opacity_ = 1.0;
    bool done_ = false;
    QVariantAnimation animation_;
};

// Reduced motion is asked for: "TANDRA_REDUCE_MOTION" reads 1. Read once per process.
bool reduceMotion();

}  // namespace tandra
