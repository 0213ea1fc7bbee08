#include "automation/widgets/condition_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "automation/widgets/value_editor.h"

namespace tandra {
namespace {

QIcon& addIcon() {
    static QIcon icon;
    return icon;
}

QString storedText(const QJsonValue& value, const char* fallback) {
    return value.isString() ? value.toString() : QLatin1String(fallback);
}

}  // namespace

QString conditionKindKey(const QJsonObject& condition) {
    const QString kind = storedText(condition.value("kind"), "all");
    if (kind == QLatin1String("media_progress")) {
        return kind + QLatin1Char('/') + storedText(condition.value("point"), "percent");
    }
    return kind;
}

void AutomationConditionEditor::setAddIcon(const QIcon& icon) { addIcon() = icon; }

AutomationConditionEditor::AutomationConditionEditor(const QJsonObject& collection,
                                                     const QJsonObject& condition, int depth,
                                                     QWidget* parent)
    : QWidget(parent), collection_(collection), storedCondition_(condition), depth_(depth) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(depth == 0 ? 0 : 24, 0, 0, 0);
    auto* header = new QHBoxLayout;
    kindCombo_ = choiceCombo({{tr("All of these"), "all"},
                              {tr("Any of these"), "any"},
                              {tr("Not this condition"), "not"},
                              {tr("Scene on air"), "scene_on_air"},
                              {tr("Layer visible"), "layer_visible"},
                              {tr("Layer has finished appearing"), "layer_settled"},
                              {tr("Scene has settled"), "scene_settled"},
                              {tr("Video has played \u2026 %"), "media_progress/percent"},
                              {tr("Video has \u2026 s left"), "media_progress/seconds_left"},
                              {tr("Video has finished"), "media_progress/finished"},
                              {tr("Filter enabled"), "filter_enabled"},
                              {tr("Source muted"), "muted"},
                              {tr("Output running"), "output_active"},
                              {tr("Compare values"), "compare"},
                              {tr("Time and weekdays"), "time_window"},
                              {tr("Audio level"), "audio_level"},
                              {tr("Compare words"), "text"},
                              {tr("Text of a source"), "source_text"}},
                             conditionKindKey(condition));
    kindCombo_->setAccessibleName(tr("Condition kind"));
    notCheck_ = new QCheckBox(tr("Not"));
    notCheck_->setChecked(condition.value("not").toBool(false));
    header->addWidget(kindCombo_, 1);
    header->addWidget(notCheck_, 0);
    layout_->addLayout(header);
    rebuild();
    // Connected after the first build, so that making an editor emits nothing.
    connect(this, &AutomationConditionEditor::changed, this, [this] { edited_ = true; });
    connect(kindCombo_, &QComboBox::currentIndexChanged, this, [this] {
        storedCondition_ = QJsonObject();
        rebuild();
        emit changed();
    });
    connect(notCheck_, &QCheckBox::toggled, this, &AutomationConditionEditor::changed);
}

QJsonObject AutomationConditionEditor::condition() const {
    if (!edited_ && !storedCondition_.isEmpty()) {
        return storedCondition_;
    }
    QJsonObject result = buildCondition_();
    if (notCheck_->isChecked()) {
        result.insert("not", true);
    } else {
        result.remove("not");
    }
    return result;
}

bool AutomationConditionEditor::isValid() const { return checkValid_(); }

void AutomationConditionEditor::rebuild() {
    if (formWidget_) {
        layout_->removeWidget(formWidget_);
        delete formWidget_;
        groupList_ = nullptr;
    }
    formWidget_ = new QWidget(this);
    auto* form = new QFormLayout(formWidget_);
    form->setContentsMargins(0, 0, 0, 0);
    layout_->addWidget(formWidget_);
    const QString key = kindCombo_->currentData().toString();
    checkValid_ = [] { return true; };
    const bool editable = depth_ < maxGroupDepth;
    if ((key == QLatin1String("all") || key == QLatin1String("any")) && editable) {
        buildGroupForm(form, key);
    } else if (key == QLatin1String("not") && editable) {
        buildNegationForm(form, key);
    } else if (!buildLeafForm(form, key)) {
        buildKeptForm(form, key);
    }
}

void AutomationConditionEditor::buildGroupForm(QFormLayout* form, const QString& key) {
    groupList_ = new QVBoxLayout;
    form->addRow(groupList_);
    for (const QJsonValue& element : storedCondition_.value("conditions").toArray()) {
        addConditionRow(element.toObject());
    }
    auto* add = new QPushButton(addIcon(), tr("Add a condition"));
    add->setObjectName("automationAddCondition");
    form->addRow(add);
    form->setAlignment(add, Qt::AlignLeft);
    connect(add, &QPushButton::clicked, this, [this] {
        addConditionRow(QJsonObject{{"kind", "scene_on_air"}});
        emit changed();
    });
    QVBoxLayout* list = groupList_;
    auto rows = [list] {
        QList<AutomationConditionEditor*> editors;
        for (int i = 0; i < list->count(); ++i) {
            QWidget* row = list->itemAt(i)->widget();
            if (!row) continue;
            if (auto* editor = row->findChild<AutomationConditionEditor*>(
                    QString(), Qt::FindDirectChildrenOnly)) {
                editors.append(editor);
            }
        }
        return editors;
    };
    buildCondition_ = [key, rows] {
        QJsonArray conditions;
        for (const AutomationConditionEditor* editor : rows()) conditions.append(editor->condition());
        return QJsonObject{{"kind", key}, {"conditions", conditions}};
    };
    checkValid_ = [rows] {
        for (const AutomationConditionEditor* editor : rows()) {
            if (!editor->isValid()) return false;
        }
        return true;
    };
}

void AutomationConditionEditor::addConditionRow(const QJsonObject& condition) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* nested = new AutomationConditionEditor(collection_, condition, depth_ + 1, row);
    auto* remove = new QPushButton(tr("Remove"), row);
    line->addWidget(nested, 1);
    line->addWidget(remove, 0, Qt::AlignTop);
    groupList_->addWidget(row);
    connect(nested, &AutomationConditionEditor::changed, this, &AutomationConditionEditor::changed);
    QVBoxLayout* list = groupList_;
    connect(remove, &QPushButton::clicked, this, [this, list, row] {
        list->removeWidget(row);
        row->hide();
        row->deleteLater();
        emit changed();
    });
}

void AutomationConditionEditor::buildNegationForm(QFormLayout* form, const QString& key) {
    auto* nested = new AutomationConditionEditor(
        collection_, storedCondition_.value("condition").toObject(), depth_ + 1);
    form->addRow(nested);
    connect(nested, &AutomationConditionEditor::changed, this, &AutomationConditionEditor::changed);
    buildCondition_ = [key, nested] {
        return QJsonObject{{"kind", key}, {"condition", nested->condition()}};
    };
    checkValid_ = [nested] { return nested->isValid(); };
}

void AutomationConditionEditor::buildKeptForm(QFormLayout* form, const QString& key) {
    form->addRow(new QLabel(tr("This condition is kept as it was")));
    buildCondition_ = [this] { return storedCondition_; };
    const bool tooDeep = depth_ >= maxGroupDepth &&
                         (key == QLatin1String("all") || key == QLatin1String("any") ||
                          key == QLatin1String("not"));
    checkValid_ = [tooDeep] { return !tooDeep; };
}

}  // namespace tandra
