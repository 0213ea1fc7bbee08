#include "theme/studio/segmented_control.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>

namespace tandra {

QFrame* segmentedControl(const QStringList& labels, QButtonGroup* group) {
    auto* row = new QFrame;
    row->setObjectName(QStringLiteral("Segmented"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    for (int index = 0; index < labels.size(); ++index) {
        auto* button = new QToolButton(row);
        button->setText(labels.at(index));
        button->setCheckable(true);
        button->setAutoRaise(true);
        group->addButton(button, index);
        layout->addWidget(button);
    }
    group->setExclusive(true);
    return row;
}

}  // namespace tandra
