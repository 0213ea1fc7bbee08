#include "widgets/elided_tool_button.h"

#include <algorithm>

#include <QFontMetrics>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionToolButton>

namespace tandra {

ElidedToolButton::ElidedToolButton(QWidget* parent) : QToolButton(parent) {
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ElidedToolButton::setFullText(const QString& text) {
    fullText_ = text;
    updateGeometry();
    updateElision();
}

QSize ElidedToolButton::sizeForText(const QString& text) const {
    QStyleOptionToolButton option;
    option.initFrom(this);
    option.text = text;
    option.icon = icon();
    option.iconSize = iconSize();
    option.toolButtonStyle = toolButtonStyle();
    option.features = QStyleOptionToolButton::None;
    if (popupMode() == QToolButton::MenuButtonPopup) {
        option.features |= QStyleOptionToolButton::MenuButtonPopup;
    } else if (menu() != nullptr) {
        option.features |= QStyleOptionToolButton::HasMenu;
    }
    const QSize textSize = fontMetrics().size(Qt::TextShowMnemonic, text);
    int w = 0;
    int h = 0;
    if (!icon().isNull() && toolButtonStyle() != Qt::ToolButtonTextOnly) {
        w = iconSize().width();
        h = iconSize().height();
    }
    if (toolButtonStyle() != Qt::ToolButtonIconOnly && !text.isEmpty()) {
        w = w == 0 ? textSize.width() : w + 4 + textSize.width();
        h = std::max(h, textSize.height());
    }
    if (option.features & QStyleOptionToolButton::MenuButtonPopup) {
        w += style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this);
    }
    return style()->sizeFromContents(QStyle::CT_ToolButton, &option, QSize(w, h), this);
}

QSize ElidedToolButton::sizeHint() const {
    return sizeForText(fullText_);
}

QSize ElidedToolButton::minimumSizeHint() const {
    const QSize hint = sizeHint();
    const QString sample = QStringLiteral("Choose a") + QChar(0x2026);
    return {std::min(hint.width(), sizeForText(sample).width()), hint.height()};
}

void ElidedToolButton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateElision();
}

void ElidedToolButton::updateElision() {
    const int advance = fontMetrics().horizontalAdvance(fullText_);
    const int chrome = sizeForText(fullText_).width() - advance;
    const int room = std::max(width() - chrome, 0);
    const QString elided = fontMetrics().elidedText(fullText_, Qt::ElideMiddle, room);
    if (elided != text()) {
        setText(elided);
    }
}

}  // namespace tandra
