// The inspector's forms: one layer's (header, layer rows, source rows, framings, filters) and
// several layers' shared rows, each built from the pure descriptions and refreshed in place.

#include <QFormLayout>
#include <QJsonArray>
#include <QLabel>
#include <QVBoxLayout>

#include "core/core_client.h"
#include "inspector/field_row.h"
#include "inspector/framings_section.h"
#include "inspector/inspector_panel.h"
#include "inspector/layer_form.h"
#include "inspector/source_form.h"
#include "inspector/text_debounce.h"

namespace tandra {
namespace {

QFormLayout* formBlock(QVBoxLayout* into) {
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("FormBlock"));
    auto* layout = new QFormLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(8);
    into->addWidget(block);
    return layout;
}

void addRow(QFormLayout* block, FieldRow* row) {
    if (row->field().kind == FormField::Kind::Toggle) {
        block->addRow(row->widget());
    } else {
        block->addRow(row->field().label, row->widget());
    }
}

// Each row of `rows` takes the newer description of its key.
void refreshRows(const QList<QPointer<FieldRow>>& rows, const QList<FormField>& now) {
    for (const QPointer<FieldRow>& row : rows) {
        if (!row) {
            continue;
        }
        for (const FormField& field : now) {
            if (field.key == row->field().key) {
                row->refresh(field);
                break;
            }
        }
    }
}

}  // namespace

void InspectorPanel::buildSingle(const QJsonObject& item) {
    const QJsonObject content = item.value("content").toObject();
    const QString kind = content.value("kind").toString();
    const QJsonObject node = currentNode();
    auto* name = new QLabel(formHost_);
    name->setObjectName(QStringLiteral("InspectorName"));
    name->setWordWrap(true);
    nameLabel_ = name;
    form_->addWidget(name);
    if (kind == "divider") {
        form_->addStretch(1);
        return;
    }
    form_->addWidget(sectionLabel(tr("Layer")));
    addLayerRows({item}, {itemId_});
    auto* framings = new FramingsSection(client_, itemId_);
    framings->setProperty("inspectorFoldKey", QStringLiteral("framings"));
    framings_ = framings;
    form_->addWidget(framings);
    if (kind != "scene") {
        addSourceRows(node);
    }
    const QString owner = node.value("id").toString();
    if (!owner.isEmpty()) {
        auto* filters = new FiltersSection(&client_, owner, keyColorFinder_);
        filters->setProperty("inspectorFoldKey", QStringLiteral("filters"));
        filters_ = filters;
        form_->addWidget(filters);
    }
    form_->addStretch(1);
}

void InspectorPanel::addLayerRows(const QList<QJsonObject>& items, const QStringList& ids) {
    QFormLayout* block = formBlock(form_);
    FieldRowHooks hooks;
    hooks.commit = [this, ids](const FormField& field, const QJsonValue& shown) {
        client_.transact(layerEditLabel(field.key, shown, static_cast<int>(ids.size())),
                         layerCommands(ids, field.key, shown),
                         field.continuous ? layerCoalesceKey(field.key, ids) : QString());
    };
    hooks.live = [this, ids](const FormField& field, const QJsonValue& shown) {
        client_.transactLive(layerEditLabel(field.key, shown, static_cast<int>(ids.size())),
                             layerCommands(ids, field.key, shown),
                             layerCoalesceKey(field.key, ids));
    };
    for (const FormField& field : layerForm(items)) {
        auto* row = new FieldRow(field, hooks, block->parentWidget());
        addRow(block, row);
        layerRows_ << row;
    }
}

void InspectorPanel::addSourceRows(const QJsonObject& node) {
    const QList<FormField> fields = sourceForm(node, frameHeight(itemId_));
    if (fields.isEmpty()) {
        return;
    }
    form_->addWidget(sectionLabel(tr("Source")));
    QFormLayout* block = formBlock(form_);
    const QString sourceId = node.value("id").toString();
    const QString itemId = itemId_;
    FieldRowHooks hooks;
    hooks.commit = [this, sourceId](const FormField& field, const QJsonValue& shown) {
        setSourceProperty(field.key, typedValueFor(field, shown), field.undoLabel,
                          field.continuous ? field.key + QLatin1Char(':') + sourceId : QString());
    };
    hooks.live = [this, sourceId](const FormField& field, const QJsonValue& shown) {
        client_.transactLive(field.undoLabel,
                             QJsonArray{QJsonObject{{"cmd", "set_property"},
                                                    {"node", sourceId},
                                                    {"key", field.key},
                                                    {"value", typedValueFor(field, shown)}}},
                             field.key + QLatin1Char(':') + sourceId);
    };
    // The text goes out with the layer and source it was typed for, even when another layer is
    // shown by the time it leaves.
    hooks.typed = [this, itemId, sourceId](const QString& text) {
        debounce_->typed(itemId, sourceId, text);
    };
    hooks.left = [this] { debounce_->flush(); };
    for (const FormField& field : fields) {
        auto* row = new FieldRow(field, hooks, block->parentWidget());
        addRow(block, row);
        sourceRows_ << row;
    }
}

void InspectorPanel::refresh() {
    const QJsonObject item = currentItem();
    if (item.isEmpty()) {
        return;
    }
    const QJsonObject node = currentNode();
    if (nameLabel_) {
        const QString name = node.value("name").toString();
        nameLabel_->setText(name.isEmpty() ? client_.readers().displayName(itemId_) : name);
    }
    refreshRows(layerRows_, layerForm({item}));
    refreshRows(sourceRows_, sourceForm(node, frameHeight(itemId_)));
    if (framings_) {
        framings_->setLocked(item.value("locked").toBool(false));
    }
    if (filters_) {
        filters_->refresh();
    }
}

void InspectorPanel::rebuildMulti(const QStringList& ids) {
    multiIds_ = ids;
    formKey_ = QStringLiteral("multi:") + ids.join(',');
    auto* title = new QLabel(tr("%n layers", nullptr, static_cast<int>(ids.size())), formHost_);
    title->setObjectName(QStringLiteral("InspectorName"));
    form_->addWidget(title);
    form_->addWidget(sectionLabel(tr("Layer")));
    QList<QJsonObject> items;
    for (const QString& id : ids) {
        items << findItem(id);
    }
    addLayerRows(items, ids);
    auto* note = new QLabel(
        tr("Names, framings, source settings, filters and effects stay per layer: pick one "
           "layer to change them."),
        formHost_);
    note->setObjectName(QStringLiteral("Muted"));
    note->setWordWrap(true);
    form_->addWidget(note);
    form_->addStretch(1);
    refreshMulti();
}

void InspectorPanel::refreshMulti() {
    if (multiIds_.isEmpty()) {
        return;
    }
    QList<QJsonObject> items;
    for (const QString& id : multiIds_) {
        items << findItem(id);
    }
    refreshRows(layerRows_, layerForm(items));
}

}  // namespace tandra
