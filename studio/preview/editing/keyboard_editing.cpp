// The preview's keys with a layer selected: Escape leaves crop mode, keeps only the primary of
// several layers, climbs out of a nested scene or clears the selection; Return and Enter leave
// crop mode; Delete and Backspace remove the selected layers; the arrows nudge them by one
// canvas pixel (ten with Shift), repeated presses on the same layers as one undo step.

#include <QJsonArray>
#include <QKeyEvent>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"

namespace tandra {

void PreviewWidget::keyPressEvent(QKeyEvent* event) {
    const QJsonObject selected = editedItem(selectedItem_);
    if (selectedItem_.isEmpty() || selected.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    if (cropMode_ && (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        setCropMode(false);
        return;
    }
    if (key == Qt::Key_Escape) {
        if (!selectedHere().isEmpty()) {
            setSelection(selectedItem_, selectedPath_);
            update();
        } else if (!selectedPath_.isEmpty()) {
            setSelection(selectedPath_.first(), {});
        } else if (dragMode_ == 0) {
            setSelection(QString(), {});
        }
        return;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        const QStringList targets = core_.targetsFor(selectedItem_);
        core_.transact(targets.size() < 2
                           ? tr("Remove layer")
                           : tr("Remove %n layers", nullptr, static_cast<int>(targets.size())),
                       core_.removeItemCommands(targets));
        return;
    }
    QPointF direction;
    switch (key) {
        case Qt::Key_Left:
            direction = {-1, 0};
            break;
        case Qt::Key_Up:
            direction = {0, -1};
            break;
        case Qt::Key_Right:
            direction = {1, 0};
            break;
        case Qt::Key_Down:
            direction = {0, 1};
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    // One canvas pixel of the edited canvas in the units of the scene holding the layer.
    const double resolutionHeight =
        geometry_.canvas().value("resolution").toArray().at(1).toDouble(0);
    const double canvasHeight = resolutionHeight > 0 ? resolutionHeight : 1080;
    const double spaceHeight = editSpaceSize().height();
    if (canvasHeight <= 0 || spaceHeight <= 0) {
        return;
    }
    const double pixels = event->modifiers().testFlag(Qt::ShiftModifier) ? 10 : 1;
    const QPointF step = direction * (pixels / (spaceHeight * canvasHeight));
    const auto nudged = [&](const QJsonObject& item) {
        QJsonObject transform = item.value("placement").toObject().value("transform").toObject();
        const QJsonArray pos = transform.value("pos").toArray();
        transform.insert(
            "pos", QJsonArray{pos.at(0).toDouble() + step.x(), pos.at(1).toDouble() + step.y()});
        return QJsonObject{
            {"cmd", "set_transform"}, {"item", item.value("id")}, {"transform", transform}};
    };
    if (!selectedHere().isEmpty()) {
        const QStringList movable = movableSelection();
        QJsonArray commands;
        for (const QString& id : movable) {
            commands.append(nudged(editedItem(id)));
        }
        if (!commands.isEmpty()) {
            core_.transact(tr("Nudge %n layers", nullptr, static_cast<int>(commands.size())),
                           commands, QStringLiteral("nudge:") + movable.join(QLatin1Char(',')));
        }
        return;
    }
    if (selected.value("locked").toBool(false) ||
        selected.value("placement").toObject().value("kind").toString() == "full_canvas") {
        return;
    }
    core_.transact(tr("Nudge layer"), QJsonArray{nudged(selected)},
                   QStringLiteral("nudge:%1").arg(selectedItem_));
}

}  // namespace tandra
