#include "automation/editor/automation_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "automation/editor/row_fields.h"
#include "automation/editor/step_catalogue.h"
#include "automation/model/hotkey_text.h"
#include "automation/model/rule_defaults.h"
#include "automation/model/step_check.h"
#include "automation/model/step_indents.h"
#include "automation/model/step_tree.h"
#include "automation/widgets/condition_editor.h"
#include "automation/widgets/trigger_options.h"
#include "automation/widgets/value_editor.h"
#include "capture/exchange_lists.h"
#include "core/core_client.h"
#include "live/info/category_picker.h"
#include "live/platforms/saved_platforms.h"
#include "settings/permissions/permissions.h"
#include "settings/permissions/permissions_dialog.h"
#include "theme/drag_reorder.h"
#include "theme/theme_manager.h"
#include "theme/wheel_guard.h"

namespace tandra {
namespace {

using editor_rows::markerRole;
using editor_rows::selectData;

// A stored id its chooser no longer has: a greyed entry that stays chosen until the user picks
// another.
void selectOrKeepGone(QComboBox* box, const QString& id) {
    if (!id.isEmpty() && box->findData(id) < 0) {
        auto* item = new QStandardItem(AutomationEditor::tr("%1 (not available)")
                                           .arg(AutomationEditor::tr("deleted")));
        item->setData(id, Qt::UserRole);
        item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        qobject_cast<QStandardItemModel*>(box->model())->appendRow(item);
        box->setCurrentIndex(box->count() - 1);
        return;
    }
    selectData(box, id);
}

// The current entry of a chooser stands for an id its list no longer has.
bool showsGone(const QComboBox* box) {
    const auto* model = qobject_cast<const QStandardItemModel*>(box->model());
    const QStandardItem* item =
        model != nullptr && box->currentIndex() >= 0 ? model->item(box->currentIndex()) : nullptr;
    return item != nullptr && !item->isEnabled();
}

QString currentText(const QComboBox* box) { return box->currentData().toString(); }

}  // namespace

AutomationEditor::AutomationEditor(CoreClient& core, const QJsonObject& rule, QWidget* parent)
    : QDialog(parent), core_(core), openedRule_(rule) {
    // Nothing is checked until the whole rule is in: the choosers filled below tell their changes.
    loading_ = true;
    buildForm(rule);
    loadTrigger();
    const QJsonArray steps = rule.value("steps").toArray();
    addSteps(steps);
    if (stepRows().isEmpty()) {
        addStep({});
    }
    loading_ = false;
    connect(triggerBox_, &QComboBox::currentIndexChanged, this, &AutomationEditor::triggerChanged);
    updateTriggerWidgets();
    connect(nameEdit_, &QLineEdit::textChanged, this, &AutomationEditor::validate);
    validate();
}

AutomationEditor::~AutomationEditor() = default;

void AutomationEditor::buildForm(const QJsonObject& rule) {
    const bool isNew = rule.value("id").toString().isEmpty();
    setWindowTitle(isNew ? tr("New automation") : tr("Edit automation"));
    setMinimumWidth(760);
    resize(800, 680);
    const QJsonObject collection = core_.readers().collection();
    const QJsonObject trigger = rule.value("trigger").toObject();

    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    wheelguard::install(scroll);
    outer->addWidget(scroll, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    saveButton_ = buttons->button(QDialogButtonBox::Save);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(buttons);

    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    scroll->setWidget(content);
    auto* form = new QFormLayout;
    column->addLayout(form);

    nameEdit_ = new QLineEdit(rule.value("name").toString(), content);
    nameEdit_->setObjectName("ruleName");
    nameEdit_->setPlaceholderText(tr("For example: Capture to VTuber position"));
    form->addRow(tr("Name"), nameEdit_);

    triggerBox_ = new QComboBox(content);
    triggerBox_->setObjectName("triggerBox");
    const std::pair<QString, const char*> first[] = {
        {tr("When this scene goes on air"), "scene_on_air"},
        {tr("When this scene goes off air"), "scene_off_air"},
        {tr("When a layer is shown"), "layer_shown"},
        {tr("When a layer is hidden"), "layer_hidden"},
        {tr("When a video has played \u2026 %"), "media_reached/percent"},
        {tr("When a video has \u2026 s left"), "media_reached/seconds_left"},
        {tr("When a video has finished"), "media_reached/finished"},
        {tr("While a detector sees its picture"), "detect"}};
    for (const auto& [label, data] : first) triggerBox_->addItem(label, QLatin1String(data));
    const QString frontProblem = frontAppUnavailableReason();
    AutomationTriggerOptions::addAppKinds(triggerBox_, frontProblem);
    triggerBox_->addItem(tr("When the category changes to"), "category_changed");
    triggerBox_->addItem(tr("Only when I press Run or its hotkey"), "manual");
    AutomationTriggerOptions::addTriggerKinds(triggerBox_);

    sceneBox_ = new QComboBox(content);
    sceneBox_->setObjectName("sceneBox");
    for (const QJsonValue& id : collection.value("scene_order").toArray()) {
        const QJsonObject scene = core_.readers().scene(id.toString());
        if (!scene.isEmpty()) sceneBox_->addItem(scene.value("name").toString(), id.toString());
    }
    layerBox_ = new QComboBox(content);
    layerBox_->setObjectName("layerBox");
    layerBox_->setModel(choiceModel("layers"));
    layerBox_->setAccessibleName(tr("Layer"));
    layerBox_->setToolTip(
        tr("Runs whoever shows or hides it: a button, Touch Portal, another automation or a click"));
    mediaBox_ = new QComboBox(content);
    mediaBox_->setObjectName("mediaBox");
    mediaBox_->setModel(choiceModel("media"));
    mediaBox_->setAccessibleName(tr("Video"));
    mediaBox_->setToolTip(
        tr("By the picture on screen, as it plays on air: once each time it gets there"));
    for (QComboBox* box : {layerBox_, mediaBox_}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(18);
    }
    pointBox_ = new QDoubleSpinBox(content);
    pointBox_->setObjectName("pointBox");
    pointBox_->setDecimals(1);
    detectorBox_ = new QComboBox(content);
    detectorBox_->setObjectName("detectorBox");
    for (const QJsonValue& value : collection.value("detectors").toArray()) {
        const QJsonObject detector = value.toObject();
        detectorBox_->addItem(detector.value("name").toString(), detector.value("id").toString());
    }
    categoryPicker_ = new CategoryPicker(content);
    auto* when = new QHBoxLayout;
    when->addWidget(triggerBox_, 0);
    when->addWidget(sceneBox_, 1);
    when->addWidget(layerBox_, 1);
    when->addWidget(mediaBox_, 1);
    when->addWidget(pointBox_, 0);
    when->addWidget(detectorBox_, 1);
    when->addWidget(categoryPicker_, 1);
    form->addRow(tr("When"), when);

    QJsonArray destinations = savedPlatforms();
    for (const QJsonValue& whip : savedWhipDestinations()) destinations.append(whip);
    triggerOptions_ = new AutomationTriggerOptions(collection.value("sources").toArray(),
                                                   destinations, trigger, content);
    if (frontProblem.isEmpty()) {
        triggerOptions_->setApps(listWindows({}, 0), {});
    } else {
        triggerOptions_->setApps({}, frontProblem);
    }
    QJsonArray named;
    for (const QJsonValue& value : collection.value("sources").toArray()) {
        QJsonObject source = value.toObject();
        source.insert("name", core_.readers().displayName(source.value("id").toString()));
        named.append(source);
    }
    triggerOptions_->setSources(named);
    form->addRow(triggerOptions_);

    detectRow_ = new QWidget(content);
    auto* detect = new QHBoxLayout(detectRow_);
    detect->setContentsMargins(0, 0, 0, 0);
    detectStartBox_ = new QComboBox(detectRow_);
    detectStartBox_->addItem(tr("Start when any source sees it"), "any");
    detectStartBox_->addItem(tr("Start when all of them see it"), "all");
    detectStopBox_ = new QComboBox(detectRow_);
    detectStopBox_->addItem(tr("stop when none do"), "none");
    detectStopBox_->addItem(tr("stop when not all do"), "not_all");
    detect->addWidget(detectStartBox_);
    detect->addWidget(detectStopBox_);
    form->addRow(detectRow_);

    putBackBox_ = new QCheckBox(tr("When it stops, put everything back the way it was"), content);
    putBackBox_->setObjectName("putBackBox");
    putBackBox_->setChecked(rule.value("put_back").toBool(true));
    form->addRow(putBackBox_);
    leaveAloneRow_ = new QWidget(content);
    auto* leaveAlone = new QHBoxLayout(leaveAloneRow_);
    leaveAlone->setContentsMargins(26, 0, 0, 0);
    leaveAloneBox_ = new QCheckBox(tr("Leave alone anything I changed myself since"), leaveAloneRow_);
    leaveAloneBox_->setObjectName("leaveAloneBox");
    leaveAloneBox_->setToolTip(tr("Only what is still the way the automation left it is put back"));
    leaveAloneBox_->setChecked(rule.value("leave_user_changes").toBool(true));
    leaveAloneBox_->setEnabled(putBackBox_->isChecked());
    connect(putBackBox_, &QCheckBox::toggled, leaveAloneBox_, &QWidget::setEnabled);
    leaveAlone->addWidget(leaveAloneBox_);
    form->addRow(leaveAloneRow_);
    stopOffAirBox_ =
        new QCheckBox(tr("Stop the steps if the scene goes off air before they finish"), content);
    stopOffAirBox_->setObjectName("stopOffAirBox");
    stopOffAirBox_->setToolTip(
        tr("For \"after 20 s on air, take a screenshot\": a scene that only lasted 5 s takes none"));
    stopOffAirBox_->setChecked(trigger.value("while_on_air").toBool(false));
    form->addRow(stopOffAirBox_);

    auto* hotkeyRow = new QHBoxLayout;
    hotkeyEdit_ = new QKeySequenceEdit(content);
    hotkeyEdit_->setObjectName("hotkeyEdit");
    hotkeyEdit_->setClearButtonEnabled(true);
    hotkeyEdit_->setKeySequence(QKeySequence::fromString(
        hotkeyPortableText(rule.value("hotkey").toString()), QKeySequence::PortableText));
    hotkeyEdit_->setToolTip(tr("Runs it from any app; the app in front still gets the keys"));
    connect(hotkeyEdit_, &QKeySequenceEdit::keySequenceChanged, this,
            [this](const QKeySequence& sequence) {
                // One key combination: a second one pressed replaces the first.
                if (sequence.count() > 1) {
                    hotkeyEdit_->setKeySequence(QKeySequence(sequence[sequence.count() - 1]));
                    return;
                }
                validate();
            });
    hotkeyRow->addWidget(hotkeyEdit_, 1);
    if (const QString problem = core_.hotkeyProblem(); !problem.isEmpty()) {
        auto* note = new QLabel(tr("Hotkeys don't work here: %1").arg(problem), content);
        note->setObjectName("Muted");
        note->setWordWrap(true);
        hotkeyRow->addWidget(note, 2);
    }
    form->addRow(tr("Hotkey"), hotkeyRow);

    onlyIfBox_ = new QCheckBox(tr("Only if"), content);
    onlyIfBox_->setObjectName("onlyIfBox");
    onlyIfBox_->setChecked(rule.contains("only_if"));
    form->addRow(onlyIfBox_);
    AutomationConditionEditor::setAddIcon(ThemeManager::instance().icon("plus"));
    conditionEditor_ =
        new AutomationConditionEditor(collection, rule.value("only_if").toObject(), 0, content);
    conditionEditor_->setVisible(onlyIfBox_->isChecked());
    form->addRow(conditionEditor_);
    connect(onlyIfBox_, &QCheckBox::toggled, this, [this](bool on) {
        conditionEditor_->setVisible(on);
        validate();
    });
    connect(conditionEditor_, &AutomationConditionEditor::changed, this, &AutomationEditor::validate);

    auto* section = new QLabel(tr("Do").toUpper(), content);
    section->setObjectName("SectionLabel");
    column->addWidget(section);
    stepsLayout_ = new QVBoxLayout;
    stepsLayout_->setSpacing(6);
    column->addLayout(stepsLayout_);
    reorder_ = new DragReorder(this, Qt::Vertical);
    reorder_->addGroup(stepsLayout_, {});
    connect(reorder_, &DragReorder::moved, this,
            [this](const QString& id, const QString&, int index) { moveStep(id, index); });
    auto* add = new QPushButton(ThemeManager::instance().icon("plus"), tr("Add a step"), content);
    add->setObjectName("addStep");
    connect(add, &QPushButton::clicked, this, [this] { addStep({}); });
    column->addWidget(add, 0, Qt::AlignLeft);

    auto* concurrency = new QFormLayout;
    concurrencyBox_ = new QComboBox(content);
    concurrencyBox_->setObjectName("concurrencyBox");
    concurrencyBox_->addItem(tr("Start over"), "restart");
    concurrencyBox_->addItem(tr("Finish first, then run again"), "queue");
    concurrencyBox_->addItem(tr("Ignore the new trigger"), "skip");
    concurrencyBox_->addItem(tr("Run both at once"), "parallel");
    concurrency->addRow(tr("If it's still running when it fires again"), concurrencyBox_);
    column->addLayout(concurrency);
    column->addStretch(1);

    connect(layerBox_, &QComboBox::currentIndexChanged, this, &AutomationEditor::validate);
    connect(mediaBox_, &QComboBox::currentIndexChanged, this, &AutomationEditor::validate);
    // A gone scene or detector keeps Save disabled, so choosing another re-checks too.
    connect(sceneBox_, &QComboBox::currentIndexChanged, this, &AutomationEditor::validate);
    connect(detectorBox_, &QComboBox::currentIndexChanged, this, &AutomationEditor::validate);
    connect(categoryPicker_, &CategoryPicker::chosen, this, &AutomationEditor::validate);
    connect(triggerOptions_, &AutomationTriggerOptions::changed, this, &AutomationEditor::validate);
}

void AutomationEditor::loadTrigger() {
    const QJsonObject t = openedRule_.value("trigger").toObject();
    QString stored = t.value("kind").toString();
    if (stored == QLatin1String("media_reached")) {
        const QJsonValue point = t.value("point");
        stored += QLatin1Char('/') + (point.isString() ? point.toString() : QStringLiteral("percent"));
    }
    if (!stored.isEmpty() && triggerBox_->findData(stored) < 0) {
        triggerBox_->addItem(tr("Unsupported trigger"), stored);
        triggerBox_->setItemData(triggerBox_->count() - 1, true, markerRole);
    }
    selectData(triggerBox_, stored.isEmpty() ? QStringLiteral("scene_on_air") : stored);
    if (t.value("kind").toString() == QLatin1String("media_reached")) {
        selectOrKeepGone(mediaBox_, t.value("source").toString());
    }
    // A gone scene or detector stays shown and chosen, as a gone layer or video does: choosing
    // the first entry instead would point the trigger elsewhere unseen.
    selectOrKeepGone(sceneBox_, t.value("scene").toString());
    if (const QString item = t.value("item").toString(); !item.isEmpty()) {
        selectOrKeepGone(layerBox_, item);
    }
    selectOrKeepGone(detectorBox_, t.value("detector").toString());
    if (const QJsonObject to = t.value("to").toObject(); !to.isEmpty()) {
        categoryPicker_->setCategory(to.value("slug").toString(), to.value("name").toString(), {});
    }
    selectData(detectStartBox_, t.value("start").toString("any"));
    selectData(detectStopBox_, t.value("stop").toString("none"));
    selectData(concurrencyBox_, openedRule_.value("concurrency").toString("restart"));
}

QString AutomationEditor::triggerChoice() const { return currentText(triggerBox_); }

void AutomationEditor::updateTriggerWidgets() {
    const QString c = triggerChoice();
    auto is = [&c](const char* kind) { return c == QLatin1String(kind); };
    triggerOptions_->setKind(c);
    sceneBox_->setVisible(is("scene_on_air") || is("scene_off_air"));
    layerBox_->setVisible(is("layer_shown") || is("layer_hidden"));
    mediaBox_->setVisible(c.startsWith(QLatin1String("media_reached/")));
    const bool percent = is("media_reached/percent");
    const bool secondsLeft = is("media_reached/seconds_left");
    pointBox_->setVisible(percent || secondsLeft);
    const QString suffix = percent ? QStringLiteral(" %") : QStringLiteral(" s");
    if ((percent || secondsLeft) && pointBox_->suffix() != suffix) {
        pointBox_->setRange(0, percent ? 100 : 86400);
        pointBox_->setSingleStep(percent ? 5 : 0.5);
        pointBox_->setSuffix(suffix);
        const QJsonObject opened = openedRule_.value("trigger").toObject();
        const QString point = percent ? QStringLiteral("percent") : QStringLiteral("seconds_left");
        const bool same = opened.value("kind").toString() == QLatin1String("media_reached") &&
                          opened.value("point").isString() &&
                          opened.value("point").toString() == point;
        pointBox_->setValue(same ? opened.value(percent ? "percent" : "seconds").toDouble(0)
                                 : (percent ? 80 : 1.5));
    }
    detectorBox_->setVisible(is("detect"));
    detectRow_->setVisible(is("detect"));
    categoryPicker_->setVisible(is("category_changed"));
    const bool putBack = is("detect") || is("app_in_front") || is("source_stopped");
    putBackBox_->setVisible(putBack);
    leaveAloneRow_->setVisible(putBack);
    putBackBox_->setText(is("source_stopped")
                             ? tr("When its pictures come back, put everything back the way it was")
                             : tr("When it stops, put everything back the way it was"));
    stopOffAirBox_->setVisible(is("scene_on_air"));
}

void AutomationEditor::triggerChanged() {
    updateTriggerWidgets();
    if (openedRule_.isEmpty()) {
        selectData(concurrencyBox_, blankRuleConcurrency(triggerChoice()));
    }
    validate();
}

QJsonObject AutomationEditor::triggerObject() const {
    const QString c = triggerChoice();
    if (triggerBox_->currentData(markerRole).toBool()) {
        // A stored trigger the chooser does not offer goes back as it came; a video point no
        // entry has is still written with the video chosen.
        if (!c.startsWith(QLatin1String("media_reached/"))) {
            return openedRule_.value("trigger").toObject();
        }
    }
    QJsonObject trigger = triggerOptions_->trigger(c);
    if (c == QLatin1String("scene_on_air") || c == QLatin1String("scene_off_air")) {
        trigger.insert("scene", currentText(sceneBox_));
        if (c == QLatin1String("scene_on_air") && stopOffAirBox_->isChecked()) {
            trigger.insert("while_on_air", true);
        }
    } else if (c == QLatin1String("layer_shown") || c == QLatin1String("layer_hidden")) {
        trigger.insert("item", currentText(layerBox_));
    } else if (c.startsWith(QLatin1String("media_reached/"))) {
        const QString point = c.mid(c.indexOf(QLatin1Char('/')) + 1);
        trigger = {{"kind", "media_reached"}, {"source", currentText(mediaBox_)}, {"point", point}};
        if (point == QLatin1String("percent")) trigger.insert("percent", pointBox_->value());
        if (point == QLatin1String("seconds_left")) trigger.insert("seconds", pointBox_->value());
    } else if (c == QLatin1String("category_changed") && !categoryPicker_->name().isEmpty()) {
        trigger.insert("to", QJsonObject{{"slug", categoryPicker_->slug()},
                                         {"name", categoryPicker_->name()}});
    } else if (c == QLatin1String("detect")) {
        trigger.insert("detector", currentText(detectorBox_));
        trigger.insert("start", currentText(detectStartBox_));
        trigger.insert("stop", currentText(detectStopBox_));
    }
    return trigger;
}

QJsonObject AutomationEditor::rule() const {
    QJsonArray flat;
    for (QWidget* row : stepRows()) flat.append(stepFromRow(row));
    QJsonObject rule;
    // A rule opened without an id, or with an empty one, is a new rule and gets its own.
    const QString id = openedRule_.value("id").toString();
    rule.insert("id", id.isEmpty() ? CoreClient::newId() : id);
    rule.insert("name", nameEdit_->text().trimmed());
    rule.insert("enabled", openedRule_.value("enabled").toBool(true));
    rule.insert("trigger", triggerObject());
    rule.insert("steps", rowsToSteps(flat));
    rule.insert("concurrency", currentText(concurrencyBox_));
    rule.insert("put_back", putBackBox_->isChecked());
    rule.insert("leave_user_changes", leaveAloneBox_->isChecked());
    if (onlyIfBox_->isChecked()) rule.insert("only_if", conditionEditor_->condition());
    for (const char* kept : {"else_steps", "imported_from"}) {
        if (openedRule_.contains(QLatin1String(kept))) {
            rule.insert(QLatin1String(kept), openedRule_.value(QLatin1String(kept)));
        }
    }
    const QKeySequence sequence = hotkeyEdit_->keySequence();
    const QString hotkey = sequence.isEmpty()
                               ? QString()
                               : hotkeyText(QKeySequence(sequence[0]).toString(
                                     QKeySequence::PortableText));
    if (!hotkey.isEmpty()) rule.insert("hotkey", hotkey);
    return rule;
}

QList<QWidget*> AutomationEditor::stepRows() const {
    QList<QWidget*> rows;
    for (int i = 0; i < stepsLayout_->count(); ++i) {
        QWidget* widget = stepsLayout_->itemAt(i)->widget();
        if (widget != nullptr && widget->property("tandra.step").toBool()) rows.append(widget);
    }
    return rows;
}

void AutomationEditor::validate() {
    if (loading_) return;
    const QList<QWidget*> rows = stepRows();
    bool good = true;
    QList<std::pair<QString, QString>> picks;
    QStringList kinds;
    for (QWidget* row : rows) {
        if (row->property("wallTileFrom").isValid()) refreshTileChoice(row);
        auto* action = qobject_cast<QComboBox*>(row->property("action").value<QObject*>());
        const QString kind = currentText(action);
        kinds.append(kind);
        auto* label = qobject_cast<QLineEdit*>(row->property("stepLabel").value<QObject*>());
        picks.append({kind, label != nullptr ? label->text() : QString()});
        auto* from = qobject_cast<QComboBox*>(row->property("wallTileFrom").value<QObject*>());
        if (from != nullptr && from->isVisibleTo(row) && from->currentData(markerRole).toBool()) {
            good = false;
        }
        auto* condition =
            qobject_cast<AutomationConditionEditor*>(row->property("condition").value<QObject*>());
        if (condition != nullptr && condition->isVisibleTo(row) && !condition->isValid()) {
            good = false;
        }
        auto* expression =
            qobject_cast<AutomationValueEditor*>(row->property("expression").value<QObject*>());
        if (expression != nullptr && expression->isVisibleTo(row) && !expression->isValid()) {
            good = false;
        }
    }
    good = good && tilePicksNamedOnce(picks);
    const QString c = triggerChoice();
    good = good && !nameEdit_->text().trimmed().isEmpty() && triggerOptions_->isComplete(c);
    if (c == QLatin1String("detect") && currentText(detectorBox_).isEmpty()) good = false;
    if ((c == QLatin1String("layer_shown") || c == QLatin1String("layer_hidden")) &&
        currentText(layerBox_).isEmpty()) {
        good = false;
    }
    if (c.startsWith(QLatin1String("media_reached/")) && currentText(mediaBox_).isEmpty()) {
        good = false;
    }
    // The core refuses a trigger naming a node that is gone.
    QSet<QString> gone;
    for (const QComboBox* box : {sceneBox_, layerBox_, mediaBox_, detectorBox_}) {
        if (showsGone(box)) gone.insert(currentText(box));
    }
    if (!triggerReferencesAvailable(triggerObject(), gone)) good = false;
    if (c == QLatin1String("category_changed") && categoryPicker_->name().isEmpty()) good = false;
    if (onlyIfBox_->isChecked() && !conditionEditor_->isValid()) good = false;

    const StepIndents indents = stepIndents(kinds);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        rows.at(i)->layout()->setContentsMargins(indents.margins.value(i), 0, 0, 0);
    }
    if (indents.strayMarker) good = false;
    QJsonArray flat;
    for (QWidget* row : rows) flat.append(stepFromRow(row));
    if (!stepsBalanced(flat)) good = false;
    const QJsonObject whole = rule();
    bool complete = true;
    bool seenStep = false;
    checkSteps(whole.value("steps").toArray(), complete, seenStep, c);
    saveButton_->setEnabled(good && complete && seenStep);
}

void AutomationEditor::moveStep(const QString& stepId, int index) {
    QWidget* moved = nullptr;
    QList<QWidget*> others;
    for (QWidget* row : stepRows()) {
        if (row->property("tandra.stepId").toString() == stepId) {
            moved = row;
        } else {
            others.append(row);
        }
    }
    if (moved == nullptr) return;
    stepsLayout_->removeWidget(moved);
    int position = 0;
    if (index >= 0 && index < others.size()) {
        position = stepsLayout_->indexOf(others.at(index));
    } else if (!others.isEmpty()) {
        position = stepsLayout_->indexOf(others.last()) + 1;
    }
    stepsLayout_->insertWidget(position, moved);
    validate();
}

void AutomationEditor::focusHotkey() { hotkeyEdit_->setFocus(Qt::OtherFocusReason); }

void AutomationEditor::addSteps(const QJsonArray& steps) {
    for (const QJsonValue& step : stepsToRows(steps)) addStep(step.toObject());
}

bool editAutomation(CoreClient& core, const QJsonObject& rule, QWidget* parent, bool focusHotkey) {
    const bool create = rule.value("id").toString().isEmpty();
    QJsonObject shown = rule;
    for (;;) {
        AutomationEditor editor(core, shown, parent);
        if (focusHotkey) editor.focusHotkey();
        if (editor.exec() != QDialog::Accepted) return false;
        const QJsonObject edited = editor.rule();
        const QString label = create ? AutomationEditor::tr("New automation")
                                     : AutomationEditor::tr("Edit automation");
        bool refused = false;
        const QMetaObject::Connection heard = QObject::connect(
            &core, &CoreClient::commitRejected, [&refused](const QString&) { refused = true; });
        const bool sent = core.transact(
            label, QJsonArray{QJsonObject{{"cmd", create ? "create_rule" : "update_rule"},
                                          {"rule", edited}}});
        QObject::disconnect(heard);
        if (!edited.value("hotkey").toString().isEmpty() &&
            permissions::kinds().contains(permissions::Hotkeys)) {
            PermissionsDialog::ensure(core, permissions::Hotkeys, parent, [] {});
        }
        // A rule the core refused opens again as it was edited: nothing typed is lost.
        if (sent || !refused) return sent;
        shown = edited;
    }
}

}  // namespace tandra
