#include "mixer/volume_value.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "mixer/gain_law.h"
#include "mixer/volume_text.h"

namespace tandra {

int gainToTravel(const QJsonValue& gain) {
    if (gain.isNull() || gain.isUndefined()) {
        return 0;
    }
    return positionFromGain(QJsonValue(gain.isDouble() ? gain.toDouble() : 0.0));
}

QString volumePercentText(const QJsonValue& gain) {
    const int percent = static_cast<int>(gainToTravel(gain) / 10.0 + 0.5);
    return QStringLiteral("%1%").arg(percent);
}

VolumeValue::VolumeValue(int orientation, QWidget* parent) : QWidget(parent) {
    box_ = new QBoxLayout(orientation == 2 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight,
                          this);
    box_->setContentsMargins(0, 0, 0, 0);
    box_->setSpacing(orientation == 2 ? 0 : 4);
    value_ = new QLabel(this);
    value_->setObjectName("MixerValue");
    caption_ = new QLabel(this);
    caption_->setObjectName("Caption");
    editor_ = new QLineEdit(this);
    editor_->setObjectName("MixerValueEdit");
    editor_->hide();
    const Qt::Alignment align = orientation == 2 ? Qt::AlignHCenter : Qt::AlignRight;
    value_->setAlignment(align | Qt::AlignVCenter);
    caption_->setAlignment(align | Qt::AlignVCenter);
    box_->addWidget(value_);
    box_->addWidget(caption_);
    box_->addWidget(editor_);
    setCursor(Qt::IBeamCursor);
    refreshTooltip();
    connect(editor_, &QLineEdit::returnPressed, this, [this] { finish(true); });
    connect(editor_, &QLineEdit::editingFinished, this, [this] {
        if (editor_->isVisible()) {
            finish(false);
        }
    });
}

void VolumeValue::setValue(const QJsonValue& gain) {
    value_->setText(volumePercentText(gain));
    caption_->setText(decibelText(gain));
    if (!captionVisible_) {
        refreshTooltip();
    }
}

void VolumeValue::setCaptionVisible(bool visible) {
    if (visible == captionVisible_) {
        return;
    }
    captionVisible_ = visible;
    if (!editor_->isVisible()) {
        caption_->setVisible(visible);
    }
    refreshTooltip();
}

QString VolumeValue::valueText() const { return value_->text(); }
QString VolumeValue::captionText() const { return caption_->text(); }
bool VolumeValue::editing() const { return !editor_->isHidden(); }

int VolumeValue::widthFor(bool withCaption) const {
    value_->ensurePolished();
    caption_->ensurePolished();
    const QFontMetrics valueFont(value_->font());
    int width = std::max(value_->sizeHint().width(),
                         static_cast<int>(std::ceil(valueFont.horizontalAdvance("100%"))) + 2);
    if (withCaption) {
        const QFontMetrics captionFont(caption_->font());
        width += std::max(caption_->sizeHint().width(),
                          captionFont.horizontalAdvance(decibelText(QJsonValue(-60.0))) + 2) +
                 box_->spacing();
    }
    return width;
}

void VolumeValue::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QWidget::mousePressEvent(event);
        return;
    }
    value_->hide();
    caption_->hide();
    editor_->setText(caption_->text().replace(QChar(0x2212), QLatin1Char('-')));
    editor_->show();
    editor_->setFocus();
    editor_->selectAll();
}

void VolumeValue::finish(bool accept) {
    const QString text = editor_->text();
    editor_->hide();
    value_->show();
    caption_->setVisible(captionVisible_);
    QJsonValue gain;
    if (accept && parseVolumeText(text, gain)) {
        emit typed(gain);
    }
}

void VolumeValue::refreshTooltip() {
    const QString base =
        tr("Volume: % of the fader's travel, and dB. Click to type one (50%, %1 dB).")
            .arg(QString(QChar(0x2212)) + "6");
    setToolTip(captionVisible_ ? base
                               : QStringLiteral("%1 · %2\n%3")
                                     .arg(value_->text(), caption_->text(), base));
}

}  // namespace tandra
