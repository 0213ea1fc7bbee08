#include "panels/detector_picture_row.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <utility>

#include "core/core_client.h"

namespace tandra {

DetectorPictureRow::DetectorPictureRow(const CoreClient& client, CaptureRegionFn capture,
                                       QString detectorId, const QJsonArray& region,
                                       QString picturePath, int sourceHeight, QWidget* parent)
    : QWidget(parent),
      client_(client),
      capture_(std::move(capture)),
      detectorId_(std::move(detectorId)),
      picturePath_(std::move(picturePath)),
      sourceHeight_(sourceHeight) {
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    auto* where = new QHBoxLayout;
    const std::array<double, 4> fallback = {0.4, 0.4, 0.2, 0.2};
    for (size_t i = 0; i < regionBoxes_.size(); ++i) {
        auto* box = new QDoubleSpinBox(this);
        box->setRange(0, 100);
        box->setDecimals(1);
        box->setSuffix(QStringLiteral(" %"));
        const double fraction = region.isEmpty() ? fallback[i]
                                                 : region.at(static_cast<qsizetype>(i)).toDouble(0);
        box->setValue(fraction * 100);
        connect(box, &QDoubleSpinBox::valueChanged, this, &DetectorPictureRow::changed);
        regionBoxes_[i] = box;
        where->addWidget(box);
    }
    form->addRow(tr("Where (left, top, width, height)"), where);

    auto* pictureRow = new QWidget(this);
    auto* pictureLine = new QHBoxLayout(pictureRow);
    pictureLine->setContentsMargins(0, 0, 0, 0);
    picture_ = new QLabel(pictureRow);
    picture_->setObjectName(QStringLiteral("Muted"));
    picture_->setMinimumHeight(48);
    pictureLine->addWidget(picture_, 1);
    auto* choose = new QPushButton(tr("Choose picture…"), pictureRow);
    connect(choose, &QPushButton::clicked, this, &DetectorPictureRow::choosePicture);
    pictureLine->addWidget(choose);
    captureButton_ = new QPushButton(tr("Capture it now"), pictureRow);
    captureButton_->setToolTip(
        tr("Take the picture from the first ticked source's current frame, at the place above"));
    connect(captureButton_, &QPushButton::clicked, this, &DetectorPictureRow::captureNow);
    pictureLine->addWidget(captureButton_);
    form->addRow(tr("Picture"), pictureRow);
    refresh();
}

QJsonArray DetectorPictureRow::region() const {
    QJsonArray out;
    for (const QDoubleSpinBox* box : regionBoxes_) {
        out.append(box->value() / 100);
    }
    return out;
}

bool DetectorPictureRow::regionValid() const {
    const double left = regionBoxes_[0]->value();
    const double top = regionBoxes_[1]->value();
    const double width = regionBoxes_[2]->value();
    const double height = regionBoxes_[3]->value();
    return width > 0 && height > 0 && left + width <= 100.000001 && top + height <= 100.000001;
}

void DetectorPictureRow::captureNow() {
    if (sourceId_.isEmpty()) {
        picture_->setText(tr("Tick a source to capture from."));
        return;
    }
    const QString path = QDir(QDir(client_.folder()).filePath(QStringLiteral("detect")))
                             .filePath(detectorId_ + QStringLiteral(".png"));
    const QRectF region(regionBoxes_[0]->value() / 100, regionBoxes_[1]->value() / 100,
                        regionBoxes_[2]->value() / 100, regionBoxes_[3]->value() / 100);
    int height = 0;
    if (capture_ && capture_(sourceId_, region, path, &height)) {
        picturePath_ = path;
        sourceHeight_ = height;
        refresh();
        emit changed();
        return;
    }
    picture_->setText(tr("That source has no picture right now."));
}

void DetectorPictureRow::choosePicture() {
    const QString file = QFileDialog::getOpenFileName(
        this, tr("Choose the picture to look for"), QFileInfo(picturePath_).absolutePath(),
        tr("Images (*.png *.jpg *.jpeg *.bmp *.webp)"));
    if (file.isEmpty()) {
        return;
    }
    bool confirmed = false;
    const int height = QInputDialog::getInt(
        this, tr("Source size"), tr("Height of the source this picture was cut from (pixels)"),
        sourceHeight_, 64, 8640, 1, &confirmed);
    if (!confirmed) {
        return;
    }
    picturePath_ = file;
    sourceHeight_ = height;
    refresh();
    emit changed();
}

void DetectorPictureRow::refresh() {
    const QFileInfo file(picturePath_);
    if (!picturePath_.isEmpty() && file.exists()) {
        // Read afresh: a second capture replaces the file under the same name.
        QImageReader reader(picturePath_);
        const QImage image = reader.read();
        if (!image.isNull()) {
            const int height = std::max(1, std::min(image.height(), 48));
            picture_->setPixmap(QPixmap::fromImage(
                image.scaledToHeight(height, Qt::SmoothTransformation)));
            picture_->setToolTip(tr("%1, cut from a %2-pixel-tall source")
                                     .arg(file.fileName())
                                     .arg(sourceHeight_));
            return;
        }
    }
    if (picturePath_.isEmpty()) {
        if (picture_->pixmap().isNull()) {
            picture_->setText(tr("No picture yet"));
        }
        return;
    }
    picture_->setText(tr("%1 (not found)").arg(file.fileName()));
}

}  // namespace tandra
