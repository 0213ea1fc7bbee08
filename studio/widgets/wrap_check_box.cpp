#include "widgets/wrap_check_box.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

namespace tandra {
namespace {

constexpr int kWrapFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;

}  // namespace

WrapCheckBox::WrapCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrapCheckBox::setWords(const QString& text) {
    setText(text);
    updateGeometry();
}

QRect WrapCheckBox::indicatorRect() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
}

int WrapCheckBox::textOffset() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    return indicator.x() + indicator.width() +
           style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
}

QSize WrapCheckBox::sizeHint() const {
    return QCheckBox::sizeHint();
}

QSize WrapCheckBox::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    int widest = 12 * metrics.averageCharWidth();
    for (const QString& word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        widest = std::max(widest, metrics.horizontalAdvance(word));
    }
    const QSize hint = QCheckBox::sizeHint();
    return {std::min(hint.width(), textOffset() + 2 + widest), hint.height()};
}

int WrapCheckBox::heightForWidth(int width) const {
    const QFontMetrics metrics(font());
    const int room = std::max(1, width - textOffset());
    const int height =
        metrics.boundingRect(QRect(0, 0, room, 1048576), Qt::TextWordWrap, text()).height();
    return QCheckBox::sizeHint().height() + std::max(0, height - metrics.height());
}

bool WrapCheckBox::hitButton(const QPoint& point) const {
    return rect().contains(point);
}

void WrapCheckBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QFontMetrics metrics(font());
    const int line = QCheckBox::sizeHint().height();
    const int need = heightForWidth(width());
    const int top = std::max(0, (height() - need) / 2);
    const int offset = textOffset();

    const QRect indicator = indicatorRect();
    QRect box(indicator.x(), top + (line - indicator.height()) / 2, indicator.width(),
              indicator.height());
    if (layoutDirection() == Qt::RightToLeft) {
        box.moveRight(width() - indicator.x() - 1);
    }
    QStyleOptionButton boxOption = option;
    boxOption.rect = box;
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &boxOption, &painter, this);

    QRect textRect(offset, top + (line - metrics.height()) / 2, width() - offset, height());
    if (layoutDirection() == Qt::RightToLeft) {
        textRect.moveLeft(0);
    }
    style()->drawItemText(&painter, textRect, kWrapFlags, option.palette, isEnabled(), text(),
                          foregroundRole());

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = metrics.boundingRect(textRect, kWrapFlags, text()).adjusted(-2, -1, 2, 1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

}  // namespace tandra
