#include "inspector/form_fit.h"

#include <QAbstractItemView>
#include <QComboBox>

#include <algorithm>

namespace tandra {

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
