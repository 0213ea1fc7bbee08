#include "widgets/form_rows.h"

#include <QFormLayout>
#include <QLabel>

#include <algorithm>

namespace tandra {

void FormRows::add(const QString& label, QWidget* field) {
    // Even a row without a label text gets a label: a row with none keeps its field's preferred
    // height as a floor, so a wrapped note would stand taller than its text at the form's width.
    auto* shownLabel = new QLabel(label);
    if (!label.isEmpty()) {
        shownLabel->setBuddy(field);
    }
    form_->addRow(shownLabel, field);
    rows_.push_back({shownLabel, field, true});
}

void FormRows::setShown(QWidget* field, bool shown) {
    const auto row = std::ranges::find(rows_, field, &Row::field);
    if (row == rows_.end() || row->shown == shown) {
        return;
    }
    row->shown = shown;
    if (shown) {
        const auto before = std::count_if(rows_.begin(), row, [](const Row& other) { return other.shown; });
        form_->insertRow(int(before), row->label, row->field);
    } else {
        const QFormLayout::TakeRowResult taken = form_->takeRow(field);
        delete taken.labelItem;
        delete taken.fieldItem;
    }
    for (QWidget* widget : {row->label, row->field}) {
        if (widget != nullptr) {
            widget->setVisible(shown);
        }
    }
}

bool FormRows::shown(const QWidget* field) const {
    const auto row = std::ranges::find(rows_, field, &Row::field);
    return row != rows_.end() && row->shown;
}

}  // namespace tandra
