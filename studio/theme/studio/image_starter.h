#pragma once
// "Start from a picture": the main colours of a picture as swatches with their shares, one marked
// as the accent, a choice of dark or light, and two sample cards of the look they make.

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QList>
#include <QString>

#include "theme/engine/accent_family.h"

class QButtonGroup;

namespace tandra {

class ImageStarter : public QDialog {
    Q_OBJECT

  public:
    class Strips;

    // `picture` is already reduced for reading its colours.
    ImageStarter(const QImage& picture, const QString& fileName, QWidget* parent);

    const QList<palette::MainColor>& colours() const { return colours_; }
    // Invalid when a swatch beyond the colours was chosen.
    QColor accent() const { return accent_; }
    // 0 dark, 1 light.
    int appearance() const { return appearance_; }
    QButtonGroup* swatches() const { return swatches_; }
    QButtonGroup* looks() const { return looks_; }
    QWidget* strips() const;

  private:
    QList<palette::MainColor> colours_;
    QColor accent_;
    int appearance_ = 0;
    QButtonGroup* swatches_ = nullptr;
    QButtonGroup* looks_ = nullptr;
    Strips* strips_ = nullptr;
};

// Half away from zero, as the swatch captions show a share.
int sharePercent(double share);

}  // namespace tandra
