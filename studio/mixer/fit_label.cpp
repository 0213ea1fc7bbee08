#include "mixer/fit_label.h"

#include <QFontMetrics>

namespace tandra {

FitLabel::FitLabel(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void FitLabel::setTexts(const QStringList& texts) {
    texts_ = texts;
    setToolTip(texts.value(0));
    updateGeometry();
    refit();
}

QSize FitLabel::sizeHint() const {
    const int width = texts_.isEmpty() ? 0 : fontMetrics().horizontalAdvance(texts_.first()) + 2;
    return QSize(width, QLabel::sizeHint().height());
}

QSize FitLabel::minimumSizeHint() const { return QSize(0, QLabel::minimumSizeHint().height()); }

void FitLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    refit();
}

void FitLabel::refit() {
    if (texts_.isEmpty()) {
        return;
    }
    const int available = contentsRect().width();
    const QFontMetrics metrics = fontMetrics();
    QString shown;
    for (const QString& text : texts_) {
        if (metrics.horizontalAdvance(text) <= available) {
            shown = text;
            break;
        }
    }
    if (shown.isNull()) {
        shown = metrics.elidedText(texts_.last(), Qt::ElideRight, available);
    }
    if (text() != shown) {
        setText(shown);
    }
}

}  // namespace tandra
