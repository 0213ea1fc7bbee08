#include "widgets/elided_label.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace tandra {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent, Qt::WindowFlags()) {
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize ElidedLabel::minimumSizeHint() const {
    QSize hint = QLabel::minimumSizeHint();
    const QString sample = QStringLiteral("abc") + QChar(0x2026) + QStringLiteral("xyz");
    hint.setWidth(std::min(hint.width(), fontMetrics().horizontalAdvance(sample)));
    return hint;
}

QString ElidedLabel::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = contentsRect();
    style()->drawItemText(&painter, r, static_cast<int>(alignment()), palette(), isEnabled(),
                          shownText(), foregroundRole());
}

}  // namespace tandra
