#pragma once
// The thin bar that shows the colours an aurora glows with now: one band per colour, side by
// side and blended, each as strong as its weight, over the theme's sunken surface.

#include <QColor>
#include <QList>
#include <QWidget>

#include <utility>

namespace tandra {

class BandStrip : public QWidget {
  public:
    using Band = std::pair<QColor, double>;

    explicit BandStrip(QWidget* parent = nullptr);
    ~BandStrip() override;

    // Repaints only when the bands differ from those shown.
    void setBands(const QList<Band>& bands);
    QList<Band> bands() const { return bands_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QList<Band> bands_;
};

}  // namespace tandra
