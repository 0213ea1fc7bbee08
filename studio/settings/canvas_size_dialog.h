#pragma once
// The dialog in which the user types a canvas's pixel size, and the size rules it holds that
// size to: even sides from 128 to 7680, no more pixels than 8K has. The dialog talks to no core;
// its opener reads the size after an accepted end and sends it.

#include <QDialog>
#include <QSize>
#include <QString>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QSpinBox;

namespace tandra {

// An odd side goes up by one, an even one stays; 0 and below give 0.
int roundEven(int side);
// Each side made even, then held to 128..7680.
QSize normalizeCanvasSize(QSize size);
// The other side of a shape (width over height) from one side: the height from a width when
// `fromWidth`, else the width from a height; made even and held to 128..7680. 128 for a shape
// of 0 or below.
int sideForAspect(int side, double shape, bool fromWidth);
// Why the size cannot be set (more pixels than 7680 × 4320), or empty.
QString canvasSizeError(QSize size);
// The encoder warning for sizes most graphics cards cannot encode, or empty.
QString canvasSizeWarning(QSize size);
// "16:9", or "1.78:1" / "1:1.78" when the reduced sides pass 64.
QString aspectText(QSize size);

class CanvasSizeDialog : public QDialog {
    Q_OBJECT

  public:
    // An empty size (a side below 1) starts at 1920 × 1080.
    CanvasSizeDialog(QSize size, const QString& title, QWidget* parent = nullptr);
    ~CanvasSizeDialog() override;

    // The fields' size, normalised: what the opener sends after an accepted end. It hides
    // QWidget::size on purpose; the dialog's own geometry is never asked for through it.
    QSize size() const;
    // Sets the width, and the height too unless the shape is locked (the lock then sets it).
    void setSize(QSize size);
    // As a click on "Keep the shape" would.
    void setLockAspect(bool on);
    // The error or warning line's text while it shows; empty while hidden.
    QString errorText() const;
    QString warningText() const;

  private:
    void syncOtherSide(bool fromWidth);
    void refresh();

    QSpinBox* width_ = nullptr;
    QSpinBox* height_ = nullptr;
    QCheckBox* lock_ = nullptr;
    QLabel* shape_ = nullptr;
    QLabel* warning_ = nullptr;
    QLabel* error_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    double lockedShape_ = 16.0 / 9.0;
    // Set only while one field is being set from the other, so it does not set the first back.
    bool syncing_ = false;
};

}  // namespace tandra
