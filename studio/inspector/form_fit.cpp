#include "inspector/form_fit.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QAbstractItemView>
#include <QLabel>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QWidget>

#include <algorithm>

namespace tandra {
namespace {

constexpr const char* gapProperty = "tandraLabelGap";
constexpr const char* sizedProperty = "tandraWrappedSizedFor";

int labelWidth(const QLabel* label) {
    if (!label->wordWrap()) {
        return label->sizeHint().width();
    }
    const QMargins margins = label->contentsMargins();
    return label->sizeHint().width() - margins.left() - margins.right();
}

void alignForm(QFormLayout* form) {
    form->setRowWrapPolicy(QFormLayout::WrapLongRows);
    QList<QLabel*> labels;
    for (int row = 0; row < form->rowCount(); ++row) {
        if (QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole)) {
            if (auto* label = qobject_cast<QLabel*>(item->widget())) {
                labels << label;
            }
        }
    }
    if (labels.isEmpty()) {
        return;
    }
    if (!form->property(gapProperty).isValid()) {
        form->setProperty(gapProperty, std::max(0, form->horizontalSpacing()));
    }
    const int gap = form->property(gapProperty).toInt();
    int widest = 0;
    for (const QLabel* label : labels) {
        widest = std::max(widest, labelWidth(label));
    }
    const bool leftToRight = form->parentWidget() == nullptr ||
                             form->parentWidget()->layoutDirection() == Qt::LeftToRight;
    for (QLabel* label : labels) {
        if (label->wordWrap()) {
            label->setContentsMargins(leftToRight ? 0 : gap, 0, leftToRight ? gap : 0, 0);
            label->setMinimumWidth(widest + gap);
            label->setMaximumWidth(std::max(label->maximumWidth(), widest + gap));
        } else {
            label->setMinimumWidth(widest + gap);
        }
    }
    form->setHorizontalSpacing(0);
}

void fitSpinBox(QAbstractSpinBox* box) {
    if (box->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored) {
        return;
    }
    QString prefix;
    QString suffix;
    QString sample = QStringLiteral("8888");
    if (auto* spin = qobject_cast<QSpinBox*>(box)) {
        prefix = spin->prefix();
        suffix = spin->suffix();
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(box)) {
        prefix = spin->prefix();
        suffix = spin->suffix();
        if (spin->decimals() > 0) {
            sample = QStringLiteral("888.8");
        }
    }
    int width = box->fontMetrics().horizontalAdvance(prefix + sample + suffix) + 18;
    if (box->buttonSymbols() != QAbstractSpinBox::NoButtons) {
        width += box->style()->pixelMetric(QStyle::PM_SpinBoxFrameWidth, nullptr, box);
    }
    box->setMinimumWidth(std::max(box->minimumWidth(), width));
}

void fitCombo(QComboBox* combo) {
    const QSizePolicy::Policy policy = combo->sizePolicy().horizontalPolicy();
    if (policy == QSizePolicy::Ignored || policy == QSizePolicy::Fixed ||
        combo->minimumWidth() > 0 ||
        combo->sizeAdjustPolicy() != QComboBox::AdjustToContentsOnFirstShow) {
        return;
    }
    const int seven = combo->fontMetrics().averageCharWidth() * 7 + 24 +
                      combo->style()->pixelMetric(QStyle::PM_ComboBoxFrameWidth, nullptr, combo);
    combo->setMinimumWidth(std::min(combo->sizeHint().width(), seven));
}

QString sizedFor(const QLabel* label) {
    return QStringLiteral("%1|%2").arg(label->width()).arg(label->text());
}

bool wraps(const QLabel* label) {
    return label->wordWrap() && label->hasHeightForWidth() && label->width() > 0;
}

}  // namespace

void alignFormLabels(QWidget* widget) {
    if (widget == nullptr) {
        return;
    }
    for (QFormLayout* form : widget->findChildren<QFormLayout*>()) {
        alignForm(form);
    }
    if (auto* own = qobject_cast<QFormLayout*>(widget->layout())) {
        if (!widget->findChildren<QFormLayout*>().contains(own)) {
            alignForm(own);
        }
    }
    for (QAbstractSpinBox* box : widget->findChildren<QAbstractSpinBox*>()) {
        fitSpinBox(box);
    }
    for (QComboBox* combo : widget->findChildren<QComboBox*>()) {
        fitCombo(combo);
    }
}

void fitWrappedHeights(QWidget* widget) {
    if (widget == nullptr) {
        return;
    }
    for (QLabel* label : widget->findChildren<QLabel*>()) {
        if (!wraps(label)) {
            continue;
        }
        const int height = label->heightForWidth(label->width());
        if (height > 0 && height != label->height()) {
            label->setFixedHeight(height);
        }
        label->setProperty(sizedProperty, sizedFor(label));
    }
}

bool wrappedHeightsStale(QWidget* widget) {
    if (widget == nullptr) {
        return false;
    }
    for (const QLabel* label : widget->findChildren<QLabel*>()) {
        if (wraps(label) && label->property(sizedProperty).toString() != sizedFor(label)) {
            return true;
        }
    }
    return false;
}

void widenPopup(QComboBox* combo) {
    if (combo == nullptr) {
        return;
    }
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i) {
        widest = std::max(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
    }
    combo->view()->setMinimumWidth(std::min(widest + 48, 640));
}

}  // namespace tandra
