#include "widgets/wrap_check_box.h"

#include <algorithm>

#include <QFontMetrics>
#include <QResizeEvent>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>

namespace tandra {

WrapCheckBox::WrapCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    words_ = text;
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrapCheckBox::setWords(const QString& text) {
    words_ = text;
    setText(brokenFor(width()));
    updateGeometry();
}

int WrapCheckBox::indicatorWidth() const {
    QStyleOptionButton option;
    option.initFrom(this);
    return style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this) +
           style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this) + 4;
}

QString WrapCheckBox::brokenFor(int width) const {
    const int room = width - indicatorWidth();
    if (room <= 0 || words_.isEmpty()) {
        return words_;
    }
    const QFontMetrics metrics(font());
    QStringList lines;
    QString line;
    for (const QString& word : words_.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > room) {
            lines.append(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty()) {
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

int WrapCheckBox::heightForWidth(int width) const {
    const QFontMetrics metrics(font());
    const int lines = static_cast<int>(brokenFor(width).count(QLatin1Char('\n'))) + 1;
    return std::max(QCheckBox::sizeHint().height(), lines * metrics.lineSpacing() + 4);
}

QSize WrapCheckBox::sizeHint() const {
    const QFontMetrics metrics(font());
    return {indicatorWidth() + metrics.horizontalAdvance(words_), heightForWidth(width())};
}

QSize WrapCheckBox::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QString& word : words_.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        widest = std::max(widest, metrics.horizontalAdvance(word));
    }
    return {indicatorWidth() + widest, QCheckBox::minimumSizeHint().height()};
}

void WrapCheckBox::resizeEvent(QResizeEvent* event) {
    const QString broken = brokenFor(event->size().width());
    if (broken != text()) {
        setText(broken);
        updateGeometry();
    }
    QCheckBox::resizeEvent(event);
}

}  // namespace tandra
