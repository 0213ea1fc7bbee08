// The Layout section's turn rows: Skew, the 3D turn (Yaw, Pitch, Roll, Perspective) with
// "Reset 3D", and the Size row's aspect link; each edit one step of the layer.

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QJsonArray>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include "core/core_client.h"
#include "inspector/field_row.h"
#include "inspector/inspector_panel.h"
#include "inspector/layer_size.h"
#include "inspector/placement_form.h"

namespace tandra {

void InspectorPanel::addTurnRows(QFormLayout* block, const QJsonObject& item) {
    const QList<FormField> fields = turnForm(item);
    if (fields.isEmpty()) {
        return;
    }
    FieldRowHooks hooks;
    hooks.commit = [this](const FormField& field, const QJsonValue& shown) {
        sendTurn(field.key, shown.toDouble());
    };
    QWidget* host = block->parentWidget();
    auto* grid = new QWidget(host);
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(6);
    layout->setVerticalSpacing(6);
    // The 3D boxes say what they turn in front of their numbers.
    const QHash<QString, QString> prefixes{
        {QStringLiteral("yaw"), tr("Yaw ", "3D turn about the vertical axis")},
        {QStringLiteral("pitch"), tr("Pitch ", "3D tilt about the horizontal axis")},
        {QStringLiteral("roll"), tr("Roll ", "3D turn about the line of sight")},
        {QStringLiteral("fov"), tr("Persp. ", "3D perspective: field of view")}};
    int cell = 0;
    for (const FormField& field : fields) {
        auto* row = new FieldRow(field, hooks, host);
        row->widget()->setToolTip(field.tooltip);
        turnRows_ << row;
        if (field.key == "skew") {
            block->addRow(field.label, row->widget());
            continue;
        }
        row->numberBox()->setPrefix(prefixes.value(field.key));
        row->numberBox()->setAccessibleName(field.label);
        layout->addWidget(row->widget(), cell / 2, cell % 2);
        ++cell;
    }
    auto* reset = new QPushButton(tr("Reset 3D"), grid);
    reset->setObjectName(QStringLiteral("ResetTurn"));
    reset->setToolTip(
        tr("Lays the layer flat again: no yaw, pitch, roll or depth, and the usual perspective."));
    connect(reset, &QPushButton::clicked, this, [this] { sendTurn(QString(), 0); });
    layout->addWidget(reset, 2, 0, 1, 2, Qt::AlignLeft);
    resetTurn_ = reset;
    block->addRow(tr("3D"), grid);
}

void InspectorPanel::sendTurn(const QString& key, double shown) {
    QJsonObject transform = freeTransform(currentItem());
    const bool reset = key.isEmpty();
    if (!(reset ? resetTurn(transform) : editTurn(transform, key, shown))) {
        return;
    }
    client_.transact(reset ? tr("Reset 3D") : tr("Edit layout"),
                     QJsonArray{QJsonObject{{"cmd", "set_transform"},
                                            {"item", itemId_},
                                            {"transform", transform}}});
}

void InspectorPanel::setKeepAspect(bool keep) {
    if (itemId_.isEmpty()) {
        return;
    }
    client_.transact(
        keep ? tr("Keep the aspect ratio") : tr("Free the aspect ratio"),
        QJsonArray{QJsonObject{{"cmd", "set_item_keep_aspect"}, {"item", itemId_}, {"keep_aspect", keep}}});
}

void InspectorPanel::refreshTurn(const QJsonObject& item) {
    const QList<FormField> fields = turnForm(item);
    for (const QPointer<FieldRow>& row : turnRows_) {
        for (const FormField& field : fields) {
            if (row && field.key == row->field().key) {
                row->refresh(field);
            }
        }
    }
    if (resetTurn_) {
        resetTurn_->setEnabled(!item.value("locked").toBool(false) &&
                               !freeTransform(item).value("three_d").toObject().isEmpty());
    }
    if (aspectLink_) {
        const QString type = currentNode().value("type_id").toString();
        const QSignalBlocker quiet(aspectLink_);
        aspectLink_->setChecked(keepsAspect(item, type.isEmpty() ? QStringLiteral("scene") : type));
    }
}

}  // namespace tandra
