#include "widgets/form_sizing.h"

#include <algorithm>

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QVariant>

#include "widgets/wrap_check_box.h"

namespace tandra {
namespace {

constexpr const char* kLabelGap = "tandraLabelGap";
constexpr const char* kSizedFor = "tandraWrappedSizedFor";

void tidyLabelColumn(QFormLayout* form) {
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    QList<QLabel*> plain;
    QList<QLabel*> wrapping;
    int widest = 0;
    for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole);
        auto* label = item != nullptr ? qobject_cast<QLabel*>(item->widget()) : nullptr;
        if (label == nullptr) {
            continue;
        }
        int measure = label->sizeHint().width();
        if (label->wordWrap()) {
            const QMargins margins = label->contentsMargins();
            measure -= margins.left() + margins.right();
            wrapping << label;
        } else {
            plain << label;
        }
        widest = std::max(widest, measure);
    }
    if (plain.isEmpty() && wrapping.isEmpty()) {
        return;
    }
    if (!form->property(kLabelGap).isValid()) {
        form->setProperty(kLabelGap, std::max(form->horizontalSpacing(), 0));
    }
    const int gap = form->property(kLabelGap).toInt();
    const int column = widest + gap;
    for (QLabel* label : plain) {
        label->setMinimumWidth(column);
    }
    for (QLabel* label : wrapping) {
        const QMargins m = label->contentsMargins();
        if (label->layoutDirection() == Qt::RightToLeft) {
            label->setContentsMargins(gap, m.top(), 0, m.bottom());
        } else {
            label->setContentsMargins(0, m.top(), gap, m.bottom());
        }
        label->setMaximumWidth(std::max(label->maximumWidth(), column));
        label->setMinimumWidth(column);
    }
    form->setHorizontalSpacing(0);
}

QString spinSample(const QAbstractSpinBox* box) {
    if (const auto* real = qobject_cast<const QDoubleSpinBox*>(box)) {
        return real->prefix() +
               (real->decimals() < 1 ? QStringLiteral("8888") : QStringLiteral("888.8")) +
               real->suffix();
    }
    if (const auto* whole = qobject_cast<const QSpinBox*>(box)) {
        return whole->prefix() + QStringLiteral("8888") + whole->suffix();
    }
    return QStringLiteral("8888");
}

bool qualifiesForWrapping(const QWidget* widget) {
    const auto* label = qobject_cast<const QLabel*>(widget);
    const bool wraps = qobject_cast<const WrapCheckBox*>(widget) != nullptr ||
                       (label != nullptr && label->wordWrap());
    return wraps && widget->hasHeightForWidth() && widget->width() > 0;
}

}  // namespace

void tidyForms(QWidget* root) {
    if (root == nullptr) {
        return;
    }
    for (QFormLayout* form : root->findChildren<QFormLayout*>()) {
        tidyLabelColumn(form);
    }
    for (QAbstractSpinBox* box : root->findChildren<QAbstractSpinBox*>()) {
        if (box->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored) {
            continue;
        }
        const int buttons =
            box->buttonSymbols() == QAbstractSpinBox::NoButtons
                ? 18
                : box->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, nullptr) + 18;
        const int advance = QFontMetrics(box->font()).horizontalAdvance(spinSample(box));
        box->setMinimumWidth(std::max(box->minimumWidth(), buttons + advance));
    }
    for (QComboBox* combo : root->findChildren<QComboBox*>()) {
        const QSizePolicy::Policy policy = combo->sizePolicy().horizontalPolicy();
        if (policy == QSizePolicy::Ignored || policy == QSizePolicy::Fixed ||
            combo->minimumWidth() > 0 ||
            combo->sizeAdjustPolicy() != QComboBox::AdjustToContentsOnFirstShow) {
            continue;
        }
        const int seven =
            combo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, nullptr) +
            7 * QFontMetrics(combo->font()).averageCharWidth() + 24;
        combo->setMinimumWidth(std::min(combo->sizeHint().width(), seven));
    }
}

QString wrappedSizeKey(const QWidget* widget) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        text = label->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        text = button->text();
    }
    return QString::number(widget->width()) + QLatin1Char('|') + text;
}

void fixWrappedHeights(QWidget* root) {
    if (root == nullptr) {
        return;
    }
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!qualifiesForWrapping(widget)) {
            continue;
        }
        const int h = widget->heightForWidth(widget->width());
        if (h > 0 && h != widget->height()) {
            widget->setFixedHeight(h);
        }
        widget->setProperty(kSizedFor, wrappedSizeKey(widget));
    }
}

bool wrappedHeightsStale(QWidget* root) {
    if (root == nullptr) {
        return false;
    }
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!qualifiesForWrapping(widget)) {
            continue;
        }
        const QVariant sizedFor = widget->property(kSizedFor);
        if (!sizedFor.isValid() || sizedFor.toString() != wrappedSizeKey(widget)) {
            return true;
        }
    }
    return false;
}

void fitWidgetToContents(QWidget* widget, int width) {
    if (widget == nullptr || widget->layout() == nullptr) {
        return;
    }
    for (QLayout* layout : widget->findChildren<QLayout*>()) {
        layout->invalidate();
    }
    QLayout* layout = widget->layout();
    layout->invalidate();
    layout->activate();
    int w = width > 0 ? width : widget->width();
    w = std::max(w, layout->totalMinimumSize().width());
    int h = layout->hasHeightForWidth() ? layout->totalHeightForWidth(w)
                                        : layout->totalSizeHint().height();
    QWidget* placed = widget->parentWidget() != nullptr ? widget->parentWidget() : widget;
    QScreen* screen = placed->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    const int minimumHeight = layout->totalMinimumSize().height();
    if (screen != nullptr) {
        const QRect area = screen->availableGeometry();
        h = std::max(std::min(h, area.height() - 64), minimumHeight);
        w = std::min(w, area.width() - 32);
    } else {
        h = std::max(h, minimumHeight);
    }
    widget->resize(w, h);
}

void clearLayout(QLayout* layout) {
    if (layout == nullptr) {
        return;
    }
    while (layout->count() > 0) {
        QLayoutItem* item = layout->takeAt(0);
        if (item == nullptr) {
            break;
        }
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        if (QLayout* nested = item->layout()) {
            clearLayout(nested);
        }
        delete item;
    }
}

}  // namespace tandra
