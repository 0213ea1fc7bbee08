#pragma once
// How the chosen item sits in its library's spot: the spot's shape scaled into the widget, the
// picture placed in it with the item's fit and alignment, the spot's caption and a badge that
// names the fit. The item pane writes the fields and repaints.

#include <QSizeF>
#include <QWidget>

namespace tandra::dynlib {

class SpotStage : public QWidget {
  public:
    explicit SpotStage(QWidget* parent = nullptr);
    ~SpotStage() override;

    QString sceneName;
    QString file;
    QString fit;    // "fill", "stretch", else inside
    QString align;  // "left", "right", else centred
    QSizeF spotSize;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tandra::dynlib
