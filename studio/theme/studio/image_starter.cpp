#include "theme/studio/image_starter.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "theme/engine/main_colours.h"
#include "theme/engine/palette_draft.h"
#include "theme/engine/palette_generator.h"
#include "theme/engine/theme.h"
#include "theme/studio/segmented_control.h"

namespace tandra {

int sharePercent(double share) {
    const double percent = share * 100;
    return int(std::trunc(percent >= 0 ? percent + 0.5 : percent - 0.5));
}

class ImageStarter::Strips : public QWidget {
  public:
    explicit Strips(ImageStarter* dialog) : QWidget(dialog), dialog_(dialog) { setMinimumHeight(120); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const int cardWidth = (width() - 12) / 2;
        for (int look = 0; look < 2; ++look) {
            const palette::Generated generated = palette::fromAccent(
                dialog_->accent(), look == 0 ? palette::Appearance::Dark : palette::Appearance::Light);
            const auto colourOf = [&](const char* token) {
                QColor colour;
                if (!parseColor(generated.tokens.value(QLatin1String(token)).toString(), colour))
                    colour = Qt::magenta;
                return colour;
            };
            const qreal x = look * (cardWidth + 12);
            const QRectF card(x + 0.5, 0.5, cardWidth - 1, height() - 1);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colourOf("color.window"));
            painter.drawRoundedRect(card, 10, 10);
            const QRectF inner = card.adjusted(10, 10, -10, -10);
            painter.setBrush(colourOf("color.surface"));
            painter.drawRoundedRect(inner, 8, 8);

            QFont font = this->font();
            font.setPixelSize(12);
            font.setWeight(QFont::DemiBold);
            painter.setFont(font);
            painter.setPen(colourOf("color.text"));
            const QRectF text = inner.adjusted(10, 8, -10, 0);
            painter.drawText(text, Qt::AlignLeft | Qt::AlignTop,
                             look == 0 ? QCoreApplication::translate("QWidget", "Dark")
                                       : QCoreApplication::translate("QWidget", "Light"));
            font.setWeight(QFont::Normal);
            painter.setFont(font);
            painter.setPen(colourOf("color.text.secondary"));
            painter.drawText(inner.adjusted(10, 28, -10, 0), Qt::AlignLeft | Qt::AlignTop,
                             QCoreApplication::translate("QWidget", "Secondary text"));
            painter.setPen(colourOf("color.text.tertiary"));
            painter.drawText(inner.adjusted(10, 46, -10, 0), Qt::AlignLeft | Qt::AlignTop,
                             QCoreApplication::translate("QWidget", "Caption"));

            const QRectF button(inner.left() + 10, inner.bottom() - 30, 64, 22);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colourOf("color.accent"));
            painter.drawRoundedRect(button, 6, 6);
            painter.setPen(colourOf("color.accent.text"));
            painter.drawText(button, Qt::AlignCenter, QCoreApplication::translate("QWidget", "Start"));

            const QRectF badge(button.right() + 8, button.top() + 3, 40, 16);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colourOf("color.live"));
            painter.drawRoundedRect(badge, 4, 4);
            QFont small = this->font();
            small.setPixelSize(10);
            small.setWeight(QFont::DemiBold);
            painter.setFont(small);
            painter.setPen(colourOf("color.live.text"));
            painter.drawText(badge, Qt::AlignCenter, QCoreApplication::translate("QWidget", "LIVE"));

            painter.setPen(Qt::NoPen);
            const char* dots[] = {"color.success", "color.warning", "color.danger"};
            for (int dot = 0; dot < 3; ++dot) {
                painter.setBrush(colourOf(dots[dot]));
                painter.drawEllipse(QRectF(badge.right() + 12 + 16 * dot, badge.top() + 3, 10, 10));
            }
        }
    }

  private:
    ImageStarter* dialog_;
};

ImageStarter::ImageStarter(const QImage& picture, const QString& fileName, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QCoreApplication::translate("QDialog", "Start from a picture"));
    colours_ = palette::mainColors(picture, 6);
    accent_ = palette::pickAccent(colours_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(12);

    auto* title = new QLabel(QCoreApplication::translate("QDialog", "Start from a picture"), this);
    title->setObjectName(QStringLiteral("DialogTitle"));
    layout->addWidget(title);
    auto* intro = new QLabel(
        QCoreApplication::translate(
            "QDialog", "These are the main colors in %1. The one marked is the accent; pick another if "
                       "you like. Every other color is built around it, and every text color passes "
                       "contrast.")
            .arg(fileName),
        this);
    intro->setObjectName(QStringLiteral("Muted"));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* well = new QLabel(this);
    well->setObjectName(QStringLiteral("PictureWell"));
    well->setAlignment(Qt::AlignCenter);
    well->setMinimumHeight(150);
    if (!picture.isNull())
        well->setPixmap(QPixmap::fromImage(
            picture.scaled(QSize(520, 140), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    layout->addWidget(well);

    auto* swatchRow = new QHBoxLayout;
    swatchRow->setSpacing(10);
    swatches_ = new QButtonGroup(this);
    swatches_->setExclusive(true);
    for (int index = 0; index < colours_.size(); ++index) {
        const palette::MainColor& colour = colours_.at(index);
        const QString text = palette::tokenColorText(colour.color);
        auto* column = new QVBoxLayout;
        column->setSpacing(4);
        auto* swatch = new QToolButton(this);
        swatch->setCheckable(true);
        swatch->setFixedSize(52, 52);
        swatch->setToolTip(text);
        swatch->setAccessibleName(QCoreApplication::translate("QDialog", "Use %1 as the accent").arg(text));
        swatch->setStyleSheet(
            QStringLiteral("QToolButton { background: %1; border-radius: 26px; border: 1px solid "
                           "rgba(127,127,127,0.35); }QToolButton:checked { border: 3px solid "
                           "palette(highlight); }")
                .arg(colour.color.name(QColor::HexRgb)));
        swatches_->addButton(swatch, index);
        swatch->setChecked(colour.color == accent_);
        column->addWidget(swatch, 0, Qt::AlignHCenter);
        auto* share = new QLabel(QStringLiteral("%1%").arg(sharePercent(colour.share)), this);
        share->setObjectName(QStringLiteral("Caption"));
        column->addWidget(share, 0, Qt::AlignHCenter);
        swatchRow->addLayout(column);
    }
    swatchRow->addStretch();
    layout->addLayout(swatchRow);

    strips_ = new Strips(this);
    layout->addWidget(strips_);

    auto* bottom = new QHBoxLayout;
    looks_ = new QButtonGroup(this);
    bottom->addWidget(segmentedControl({QCoreApplication::translate("QDialog", "Dark"),
                                        QCoreApplication::translate("QDialog", "Light")},
                                       looks_));
    looks_->button(0)->setChecked(true);
    bottom->addStretch();
    auto* cancel = new QPushButton(QCoreApplication::translate("QDialog", "Cancel"), this);
    auto* use = new QPushButton(QCoreApplication::translate("QDialog", "Use these colors"), this);
    use->setProperty("variant", QStringLiteral("primary"));
    use->setDefault(true);
    bottom->addWidget(cancel);
    bottom->addWidget(use);
    layout->addLayout(bottom);

    connect(swatches_, &QButtonGroup::idClicked, this, [this](int id) {
        accent_ = id >= 0 && id < colours_.size() ? colours_.at(id).color : QColor();
        strips_->update();
    });
    connect(looks_, &QButtonGroup::idClicked, this, [this](int id) { appearance_ = id != 0 ? 1 : 0; });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(use, &QPushButton::clicked, this, &QDialog::accept);
    resize(600, 520);
}

QWidget* ImageStarter::strips() const {
    return strips_;
}

}  // namespace tandra
