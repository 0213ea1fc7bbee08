// The segmented control: a frame of exclusive tool buttons.

#include "mixer/newsource/segmented_control.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>

namespace tandra {

QFrame* segmentedControl(QButtonGroup* group, const QList<QPair<QString, QString>>& items,
                         const QString& groupName) {
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("Segmented"));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QToolButton(frame);
        button->setCheckable(true);
        button->setText(items.at(i).first);
        button->setToolTip(items.at(i).second);
        button->setFocusPolicy(Qt::TabFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setAccessibleName(QStringLiteral("%1: %2").arg(groupName, items.at(i).first));
        group->addButton(button, i);
        row->addWidget(button, 1);
    }
    group->setExclusive(true);
    return frame;
}

}  // namespace tandra
