#pragma once
// A row of colour swatches for a list of colours. Setting the list again keeps each swatch whose
// colour and removability did not change; while a hold lasts on the row (a swatch's own colour
// dialog is open), the new list waits until the hold ends.

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;

namespace tandra {

class ColorSwatch;

class SwatchRow : public QWidget {
    Q_OBJECT

  public:
    explicit SwatchRow(QWidget* parent = nullptr);

    void setColors(const QList<QColor>& colors, bool removable);
    QList<QColor> colors() const;
    ColorSwatch* swatch(int index) const;
    int count() const { return static_cast<int>(swatches_.size()); }
    // Where the row's own buttons (add, gradients) go, after the swatches.
    QHBoxLayout* rowLayout() const { return layout_; }

  signals:
    void changeRequested(int index);
    void removeRequested(int index);

  private:
    ColorSwatch* make(const QColor& color, bool removable);

    QHBoxLayout* layout_ = nullptr;
    QList<QPointer<ColorSwatch>> swatches_;
};

}  // namespace tandra
