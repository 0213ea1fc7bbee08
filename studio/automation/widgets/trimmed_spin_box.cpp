#include "automation/widgets/trimmed_spin_box.h"

namespace tandra {

TrimmedSpinBox::TrimmedSpinBox(int decimals, int minDecimals, QWidget* parent)
    : QDoubleSpinBox(parent), minDecimals_(minDecimals) {
    setDecimals(decimals);
}

TrimmedSpinBox::~TrimmedSpinBox() = default;

QString TrimmedSpinBox::textFromValue(double value) const {
    QString text = locale().toString(value, 'f', decimals());
    // As the double spin box's own text: no group separators unless the box shows them, so that
    // 1501 ms reads "1501 ms" and reads back as typed.
    if (!isGroupSeparatorShown()) {
        text.remove(locale().groupSeparator());
    }
    const QString point = locale().decimalPoint();
    const qsizetype p = point.isEmpty() ? -1 : text.indexOf(point.at(0));
    if (p < 0) {
        return text;
    }
    qsizetype n = text.size();
    while (n > p + 1 + minDecimals_ && text.at(n - 1) == QLatin1Char('0')) {
        --n;
    }
    if (n == p + 1) {
        n = p;
    }
    return text.left(n);
}

}  // namespace tandra
