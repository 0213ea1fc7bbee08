#pragma once
// Where a picture detector looks and the picture it looks for: the region of the source as four
// percentages, and the reference picture, taken with "Capture it now" from the first watched
// source's current frame through the capture callback, or chosen as a file with the height of
// the source it was cut from. The picture is
// saved as "<collection folder>/detect/<detector id>.png", so a new detector's picture already
// carries the id its record will have.

#include <QJsonArray>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace tandra {

class CoreClient;

// Cuts the region (fractions 0 to 1 of the source's picture) out of the source's current frame
// and writes it as a PNG file at the path, making its folder; true when written, with the height
// of the source's whole frame in pixels through the pointer. False when the source has no
// picture now or the file could not be written.
using CaptureRegionFn =
    std::function<bool(const QString& sourceId, const QRectF& region, const QString& path,
                       int* sourceHeight)>;

class DetectorPictureRow : public QWidget {
    Q_OBJECT

  public:
    // `region` is the detector's [left, top, width, height] in fractions (empty: 40, 40, 20
    // and 20 %); `picturePath` and `sourceHeight` are its reference picture's "file" and
    // "source_height". The capture callback may be empty.
    DetectorPictureRow(const CoreClient& client, CaptureRegionFn capture, QString detectorId,
                       const QJsonArray& region, QString picturePath, int sourceHeight,
                       QWidget* parent = nullptr);

    // The source "Capture it now" takes its picture from; none until one is watched.
    void setSource(const QString& sourceId) { sourceId_ = sourceId; }

    // The region as shown, in fractions: [left, top, width, height].
    QJsonArray region() const;
    // Width and height above 0, and the region inside the picture.
    bool regionValid() const;
    QString picturePath() const { return picturePath_; }
    int sourceHeight() const { return sourceHeight_; }

    // Cuts the region out of the source's frame into the detector's picture file.
    void captureNow();
    // Asks for a picture file, then for the height of the source it was cut from.
    void choosePicture();
    // Shows the picture file (at most 48 pixels tall) or what stands in for it.
    void refresh();

  signals:
    // The region or the picture changed.
    void changed();

  private:
    const CoreClient& client_;
    CaptureRegionFn capture_;
    QString detectorId_;
    QString sourceId_;
    std::array<QDoubleSpinBox*, 4> regionBoxes_{};
    QLabel* picture_ = nullptr;
    QPushButton* captureButton_ = nullptr;
    QString picturePath_;
    int sourceHeight_ = 1080;
};

}  // namespace tandra
