#pragma once
// A row of colour swatches for a list of colours. Setting the list again keeps each swatch whose
// colour and removability did not change, so a swatch whose own colour dialog is open is never
// replaced by a refresh that changed nothing of it.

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
