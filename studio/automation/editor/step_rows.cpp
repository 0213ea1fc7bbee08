// The step rows: the kind chooser and its catalogue, loading a stored step into a row, showing the
// fields of the row's kind, naming a tile pick, removing a row, the shared choice lists and
// reading a row back as its step.

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include "automation/editor/automation_editor.h"
#include "automation/editor/row_fields.h"
#include "automation/editor/step_catalogue.h"
#include "automation/model/step_choices.h"
#include "automation/model/step_readout.h"
#include "automation/widgets/condition_editor.h"
#include "automation/widgets/tool_button.h"
#include "automation/widgets/value_editor.h"
#include "core/core_client.h"
#include "inspector/easing.h"
#include "sources/source_types.h"
#include "theme/drag_handle.h"
#include "theme/drag_reorder.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

int stepIdCounter = 0;

using editor_rows::fieldOf;
using editor_rows::selectData;
using editor_rows::swatch;

// A whole number of milliseconds as seconds; anything else is the default.
double secondsOf(const QJsonObject& step, const char* key, double defaultMs) {
    const QJsonValue value = step.value(QLatin1String(key));
    const double ms = value.toDouble(defaultMs);
    return (value.isDouble() && ms == std::floor(ms) ? ms : defaultMs) / 1000.0;
}

QString subjectText(const QJsonObject& of, bool screenshot) {
    const QString kind = of.value("kind").toString();
    if (kind == QLatin1String("scene")) return "scene:" + of.value("scene").toString();
    if (kind == QLatin1String("source")) return "source:" + of.value("source").toString();
    if (screenshot && kind == QLatin1String("captures")) {
        const QString scene = of.value("scene").toString();
        return scene.isEmpty() ? QStringLiteral("captures") : "captures:" + scene;
    }
    return QStringLiteral("program");
}

// A colour entry of the burst chooser, before "Other color…"; the one there when it has it.
int colourEntry(QComboBox* box, const QString& name) {
    int index = box->findData(name);
    if (index < 0) {
        index = std::max(0, box->count() - 1);
        box->insertItem(index, swatch(QColor(name)), name, name);
    }
    return index;
}

}  // namespace

QStringList AutomationEditor::fieldsFor(const QString& rowKind) { return stepFields(rowKind); }

QStandardItemModel* AutomationEditor::choiceModel(const QString& list) {
    if (QStandardItemModel* model = choiceModels_.value(list)) return model;
    auto* model = new QStandardItemModel(this);
    for (const ChoiceEntry& entry : stepChoices(core_.readers(), list)) {
        auto* item = new QStandardItem(entry.text);
        item->setData(entry.value, Qt::UserRole);
        if (!entry.sourceType.isEmpty()) {
            item->setIcon(sourceTypeIcon(entry.sourceType));
        } else if (!entry.icon.isEmpty()) {
            item->setIcon(ThemeManager::instance().icon(entry.icon));
        }
        model->appendRow(item);
    }
    choiceModels_.insert(list, model);
    return model;
}

QComboBox* AutomationEditor::picker(const QString& list) {
    auto* box = new QComboBox;
    box->setModel(choiceModel(list));
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(14);
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    box->setMinimumWidth(150);
    connect(box, &QComboBox::currentIndexChanged, this, &AutomationEditor::validate);
    return box;
}

void AutomationEditor::selectChoice(QComboBox* box, const QString& id) {
    if (box == nullptr) return;
    const QSignalBlocker block(box);
    const int index = box->findData(id);
    if (index >= 0) {
        box->setCurrentIndex(index);
        return;
    }
    if (id.isEmpty()) {
        box->setCurrentIndex(0);
        return;
    }
    const QString text = unavailableChoiceText(core_.readers(), id);
    if (auto* model = qobject_cast<QStandardItemModel*>(box->model())) {
        auto* item = new QStandardItem(text);
        item->setData(id, Qt::UserRole);
        item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        model->appendRow(item);
    } else {
        box->addItem(text, id);
    }
    box->setCurrentIndex(box->count() - 1);
}

void AutomationEditor::addStep(const QJsonObject& given) {
    QJsonObject step = given;
    QString stepName;
    static const QStringList nameable = {"screenshot", "save_replay", "freeze_still",
                                         "clip_wall_pick"};
    if (step.value("kind").toString() == QLatin1String("label") && step.value("action").isObject() &&
        nameable.contains(step.value("action").toObject().value("kind").toString())) {
        stepName = step.value("name").toString();
        step = step.value("action").toObject();
    }
    const QString stored = step.value("kind").toString();
    auto is = [&stored](const char* kind) { return stored == QLatin1String(kind); };

    auto* row = new QWidget;
    row->setObjectName("StepRow");
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* action = new QComboBox(row);
    int section = 1;
    for (const StepKind& kind : stepKinds()) {
        if (kind.section != section) {
            action->insertSeparator(action->count());
            section = kind.section;
        }
        action->addItem(tr(kind.label), QLatin1String(kind.key));
        if (*kind.description != '\0') {
            action->setItemData(action->count() - 1, tr(kind.description), Qt::ToolTipRole);
        }
    }

    if (step.contains("message") && is("stop")) {
        row->setProperty("tandra.stopMessage", step.value("message").toString());
    }
    row->setProperty("tandra.condition", step.value("when").toObject());
    if (is("set_plugin_setting") || is("trigger_plugin_action")) {
        row->setProperty("tandra.pluginKey", step.value("key").toString());
        row->setProperty("tandra.pluginValue", step);
    }
    row->setProperty("tandra.expression",
                     step.value(is("repeat") ? "times" : "value").toObject());
    const QJsonObject forAction = step.value("action").toObject();
    const bool visibilityFor = is("for") && forAction.value("kind").toString() == "set_item_visible";
    static const QStringList loadsOntoRows = {
        "set_item_visible", "set_filter_enabled", "set_muted", "timer", "clip_wall",
        "clip_wall_pick",   "freeze",             "neon_sign", "_else", "_end_if",
        "_else_if",         "_end_loop"};
    const bool raw = !step.isEmpty() && !isStepKind(stored) && !loadsOntoRows.contains(stored) &&
                     !visibilityFor;
    if (raw) {
        action->addItem(tr("(kept as it was)"), "raw");
        row->setProperty("tandra.raw", step);
    }
    const bool hasTile = step.value("tile").isDouble() || step.value("tile_from").isString();
    if (is("clip_wall") || is("freeze")) {
        row->setProperty("tandra.tileFrom", step.value("tile_from").toString());
        row->setProperty("tandra.tileFromChosen", true);
        if (is("clip_wall") && step.value("op").toString() == QLatin1String("build_out") &&
            !hasTile) {
            row->setProperty("tandra.tileFrom", "@view");
        }
    }

    auto* handle = new DragHandle(row, Qt::Vertical, row);
    handle->setAccessibleName(tr("Reorder step"));
    QToolButton* remove = makeToolButton("x", {}, tr("Remove step"));
    remove->setParent(row);
    layout->addWidget(handle);
    layout->addWidget(action);
    layout->addStretch(1);
    layout->addWidget(remove);
    row->setProperty("action", QVariant::fromValue<QObject*>(action));

    QString kind = stored;
    if (is("set_item_visible")) {
        kind = step.value("visible").toBool() ? "show" : "hide";
    } else if (is("set_filter_enabled")) {
        kind = step.value("enabled").toBool() ? "filter_on" : "filter_off";
    } else if (is("set_muted")) {
        kind = "mute_" + step.value("to").toString("toggle");
    } else if (is("timer")) {
        kind = "timer_" + step.value("op").toString("toggle");
    } else if (is("clip_wall")) {
        const QString op = step.value("op").toString("reset");
        if (op == QLatin1String("dim_others")) {
            kind = step.value("on").toBool() ? "wall_dim_on" : "wall_dim_off";
        } else if (op == QLatin1String("swap")) {
            kind = step.value("show").isString() ? "wall_swap" : "wall_unswap";
        } else if (op == QLatin1String("focus")) {
            kind = !hasTile ? "wall_unfocus"
                   : step.value("finish").toBool() ? "wall_focus_finish"
                                                   : "wall_focus";
        } else if (op == QLatin1String("highlight")) {
            kind = hasTile ? "wall_highlight" : "wall_unhighlight";
        } else {
            kind = "wall_" + op;
        }
    } else if (is("clip_wall_pick")) {
        kind = "wall_pick";
    } else if (is("freeze")) {
        kind = "freeze_" + step.value("to").toString("on");
    } else if (is("neon_sign")) {
        kind = "neon_" + step.value("op").toString("ignite");
    } else if (stored.startsWith(QLatin1Char('_'))) {
        kind = stored.mid(1);
    } else if (visibilityFor) {
        kind = forAction.value("visible").toBool() ? "show_for" : "hide_for";
    }
    if (raw) kind = "raw";
    selectData(action, kind);

    applyStepKind(row);
    if (auto* label = fieldOf<QLineEdit>(row, "stepLabel")) label->setText(stepName);
    loadStepFields(row, step, stored);

    row->setProperty("tandra.step", true);
    connect(action, &QComboBox::currentIndexChanged, this, [this, row] {
        applyStepKind(row);
        validate();
    });
    connect(action, &QComboBox::currentIndexChanged, this, [this, row] { defaultPickName(row); });
    connect(remove, &QToolButton::clicked, this, [this, row] { removeStep(row); });

    stepsLayout_->addWidget(row);
    const QString id = QString::number(++stepIdCounter);
    row->setProperty("tandra.stepId", id);
    reorder_->track(row, id, stepsLayout_, {handle});
    validate();
}

void AutomationEditor::loadStepFields(QWidget* row, const QJsonObject& step, const QString& stored) {
    auto is = [&stored](const char* kind) { return stored == QLatin1String(kind); };
    auto text = [&step](const char* key) { return step.value(QLatin1String(key)).toString(); };
    auto combo = [row](const char* name) { return fieldOf<QComboBox>(row, name); };
    auto decimal = [row](const char* name) { return fieldOf<QDoubleSpinBox>(row, name); };
    auto setDecimal = [&](const char* name, double value) {
        if (QDoubleSpinBox* box = decimal(name)) {
            const QSignalBlocker block(box);
            box->setValue(value);
        }
    };
    auto setWhole = [&](const char* name, int value) {
        if (auto* box = fieldOf<QSpinBox>(row, name)) {
            const QSignalBlocker block(box);
            box->setValue(value);
        }
    };
    auto setChecked = [&](const char* name, bool on) {
        if (auto* box = fieldOf<QCheckBox>(row, name)) {
            const QSignalBlocker block(box);
            box->setChecked(on);
        }
    };
    auto setLine = [&](const char* name, const QString& value) {
        if (auto* edit = fieldOf<QLineEdit>(row, name)) {
            const QSignalBlocker block(edit);
            edit->setText(value);
        }
    };
    const QString op = text("op");

    if (is("assign")) {
        setLine("varName", text("name"));
        selectData(combo("scope"), step.value("scope").toString("local"));
    }
    if (is("wait_until")) {
        setDecimal("secs", secondsOf(step, "timeout_ms", 30000));
        selectData(combo("onTimeout"), step.value("on_timeout").toString("fail"));
    }
    if (is("for")) selectChoice(combo("layer"), step.value("action").toObject().value("item").toString());
    if (is("set_muted") || is("set_volume")) selectChoice(combo("audio"), text("source"));
    if (is("set_volume")) {
        const QJsonValue gain = step.value("gain_db");
        setDecimal("db", gain.isNull() ? -100 : gain.toDouble(0));
    }
    if (is("restart_media")) selectChoice(combo("media"), text("source"));
    if (is("clip_wall")) {
        selectChoice(combo("wall"), text("source"));
        setWhole("wallTile", step.value("tile").toInt(1));
        if (step.value("show").isString()) selectChoice(combo("wallShow"), text("show"));
        setLine("wallFolder", text("folder"));
        if (op == QLatin1String("build_out")) setDecimal("secs", secondsOf(step, "delay_ms", 0));
    }
    if (is("clip_wall_pick")) {
        selectChoice(combo("wall"), text("source"));
        selectData(combo("wallPickScene"), text("scene"));
        setChecked("wallWhole", !step.value("partly").toBool());
        setChecked("wallCenter", step.value("center").toBool());
        QJsonObject keep;
        for (const char* key : {"margin", "seed"}) {
            if (step.contains(QLatin1String(key))) keep.insert(QLatin1String(key), step.value(QLatin1String(key)));
        }
        row->setProperty("tandra.pickKeep", keep);
    }
    if (is("freeze")) {
        selectChoice(combo("freezeTarget"),
                     step.value("node").isString() ? text("node") : QStringLiteral("tile"));
        if (step.value("wall").isString()) selectChoice(combo("wall"), text("wall"));
        setWhole("wallTile", step.value("tile").toInt(1));
        refreshTileChoice(row);
    }
    if (is("neon_sign") || is("neon_burst") || is("neon_colors")) {
        selectChoice(combo("neonSign"), text("source"));
    }
    if (is("neon_burst")) {
        setWhole("neonParts", step.value("parts").toInt(3));
        setDecimal("neonSecs", step.value("duration_ms").toDouble(1500) / 1000.0);
        if (QComboBox* colours = combo("neonColor"); colours && !text("color").isEmpty()) {
            const QSignalBlocker block(colours);
            colours->setCurrentIndex(colourEntry(colours, text("color").toLower()));
        }
    }
    if (is("neon_colors")) {
        selectData(combo("neonMode"), step.value("mode").toString("own"));
        if (QComboBox* palette = combo("neonPalette"); palette && !text("palette").isEmpty()) {
            const QSignalBlocker block(palette);
            palette->clear();
            palette->addItem(text("palette"), text("palette"));
        }
        selectData(combo("neonHoliday"), text("holiday"));
        setChecked("neonByDate", step.value("by_date").toBool());
        refreshNeonPalettes(row);
    }
    if (is("timer")) {
        selectChoice(combo("timer"), text("source"));
        const qint64 ms = static_cast<qint64>(step.value("ms").toDouble(0));
        qint64 unit = 1000;
        if (ms > 0 && ms % 3600000 == 0) {
            unit = 3600000;
        } else if (ms > 0 && ms % 60000 == 0) {
            unit = 60000;
        }
        if (QComboBox* units = combo("timerUnit")) {
            units->setCurrentIndex(units->findData(unit));  // sets the amount's limit
        }
        setDecimal("timerAmount", static_cast<double>(ms / unit));
        setChecked("perAmount", step.value("per_amount").toBool());
    }
    if (is("set_plugin_setting") || is("trigger_plugin_action")) {
        selectChoice(combo("pluginSource"), text("source"));
        refillPluginSettings(row, 0);
    }
    if (is("output")) {
        selectData(combo("output"), text("output"));
        selectData(combo("onoff"), step.value("to").toString("toggle"));
    }
    if (is("switch_scene") && step.value("transition").isObject()) {
        if (QComboBox* with = combo("with")) {
            const QJsonObject transition = step.value("transition").toObject();
            const QString data = editor_rows::compactText(transition);
            if (with->findData(data) < 0) {
                with->addItem(tr("With %1").arg(CoreClient::transitionLabel(transition)), data);
            }
            selectData(with, data);
        }
    }
    if (is("wait_transition")) selectChoice(combo("waitFor"), text("item"));
    if (is("set_variable")) {
        setLine("varName", text("name"));
        setLine("value", text("value"));
    }
    if (is("show_in_mirror")) {
        selectChoice(combo("shown"), text("source"));
        selectChoice(combo("mirror"), text("mirror"));
    }
    if (is("fade_filter")) {
        selectData(combo("setting"), text("key"));
        setDecimal("target", step.value("to").toDouble(0));
        setDecimal("secs", secondsOf(step, "duration_ms", 1000));
        if (QComboBox* easing = combo("easing"); easing && step.contains("easing")) {
            const QJsonObject stored = step.value("easing").toObject();
            const QJsonObject feel{{"curve", stored.value("curve").toString("cubic")},
                                   {"mode", stored.value("mode").toString("in_out")}};
            const QString data = editor_rows::compactText(feel);
            if (easing->findData(data) < 0) easing->addItem(easingSummary(feel), data);
            selectData(easing, data);
        }
    }
    if (is("set_text")) {
        selectChoice(combo("textLayer"), text("source"));
        setLine("words", text("text"));
        setDecimal("secs", secondsOf(step, "typing_ms", 0));
    }
    if (!is("wait_transition") && step.contains("item")) selectChoice(combo("layer"), text("item"));
    refillFramings(row);
    if (step.contains("framing")) selectChoice(combo("framing"), text("framing"));
    if (step.contains("filter")) selectChoice(combo("filter"), text("filter"));
    if (step.contains("scene")) selectChoice(combo("scene"), text("scene"));
    if (step.contains("ms") && !is("timer")) setDecimal("secs", secondsOf(step, "ms", 1000));
    if (step.contains("max_ms")) setDecimal("waitMax", secondsOf(step, "max_ms", 0));
    if (is("screenshot")) {
        selectChoice(combo("shot"), subjectText(step.value("of").toObject(), true));
        setFolderChoice(combo("where"), text("folder"));
        const QJsonObject name = step.value("name").toObject();
        if (name.value("kind").toString() == QLatin1String("pattern")) {
            setLine("pattern", name.value("pattern").toString());
        }
        QJsonObject keep;
        for (const char* key : {"format", "size"}) {
            if (step.contains(QLatin1String(key))) keep.insert(QLatin1String(key), step.value(QLatin1String(key)));
        }
        if (!keep.isEmpty()) row->setProperty("tandra.shotKeep", keep);
    }
    if (is("freeze_still")) {
        selectChoice(combo("stillShot"), subjectText(step.value("of").toObject(), false));
        const QJsonObject into = step.value("into").toObject();
        selectChoice(combo("stillInto"), into.value("kind").toString() == QLatin1String("source")
                                             ? "picture:" + into.value("source").toString()
                                             : "new:" + into.value("scene").toString());
        setChecked("stillHidden", into.value("hidden").toBool());
        setFolderChoice(combo("stillSave"), text("save_to"));
        if (into.contains("name")) row->setProperty("tandra.stillName", into.value("name").toString());
        refreshStillHidden(row);
    }
    if (is("save_replay")) {
        setFolderChoice(combo("where"), text("folder"));
        if (step.contains("name")) row->setProperty("tandra.replayName", step.value("name").toObject());
    }
}

void AutomationEditor::applyStepKind(QWidget* row) {
    auto* action = fieldOf<QComboBox>(row, "action");
    const QString kind = action->currentData().toString();
    const QStringList keys = fieldsFor(kind);
    for (const QString& key : keys) {
        stepField(row, key);
        if (key == QLatin1String("framing")) {
            if (auto* framing = fieldOf<QComboBox>(row, "framing"); framing && framing->count() == 0) {
                refillFramings(row);
            }
        }
    }
    for (const QString& name : stepFieldOrder()) {
        if (auto* widget = qobject_cast<QWidget*>(row->property(name.toLatin1()).value<QObject*>())) {
            widget->setVisible(keys.contains(name));
        }
    }
    if (auto* sign = fieldOf<QWidget>(row, "neonSign")) {
        sign->setVisible(kind.startsWith(QLatin1String("neon_")));
    }
    if (keys.contains(QLatin1String("pluginSetting"))) refillPluginSettings(row, 0);
    if (auto* value = fieldOf<QWidget>(row, "pluginValue")) {
        // The value editor shows only on a set row that has one.
        value->setVisible(kind == QLatin1String("set_plugin_setting") &&
                          value->layout() != nullptr && value->layout()->count() > 0);
    }
    refreshStillHidden(row);
    if (keys.contains(QLatin1String("neonMode"))) refreshNeonPalettes(row);
    refreshTileChoice(row);
    if (auto* label = fieldOf<QLineEdit>(row, "stepLabel")) {
        if (kind == QLatin1String("wall_pick")) {
            label->setPlaceholderText(tr("Step name"));
            label->setToolTip(
                tr("Later steps use the tile it picks by this name (\"the tile pick picked\")"));
        } else {
            label->setPlaceholderText(tr("Step name (optional)"));
            label->setToolTip(
                tr("Name this step to read its file path as {steps.photo.path}, for example"));
        }
    }
    if (auto* value = fieldOf<QLineEdit>(row, "value")) value->setPlaceholderText(tr("Value"));
    if (auto* words = fieldOf<QLineEdit>(row, "words")) words->setPlaceholderText(tr("New words"));
    if (auto* where = fieldOf<QComboBox>(row, "where")) {
        where->setToolTip(kind == QLatin1String("save_replay") ? tr("Where the replay is saved")
                                                               : tr("Where the PNG is saved"));
    }
    if (auto* secs = fieldOf<QDoubleSpinBox>(row, "secs")) {
        const bool over = kind == QLatin1String("fade_filter") || kind == QLatin1String("set_text");
        secs->setPrefix(over                                      ? tr("over ")
                        : kind == QLatin1String("wait_until")     ? tr("up to ")
                        : kind == QLatin1String("wall_build_out") ? tr("dark for ")
                                                                  : QString());
        secs->setToolTip(kind == QLatin1String("set_text") ? tr("How long the typing takes (0: at once)")
                         : kind == QLatin1String("wait_until") ? tr("How long to wait at most")
                         : kind == QLatin1String("wall_build_out")
                             ? tr("How long only the one tile shows before the first ring comes on")
                             : QString());
    }
}

void AutomationEditor::defaultPickName(QWidget* row) {
    auto* label = fieldOf<QLineEdit>(row, "stepLabel");
    if (fieldOf<QComboBox>(row, "action")->currentData().toString() != QLatin1String("wall_pick") ||
        label == nullptr || !label->text().trimmed().isEmpty()) {
        return;
    }
    QSet<QString> taken;
    for (QWidget* other : stepRows()) {
        if (other == row) continue;
        if (auto* name = fieldOf<QLineEdit>(other, "stepLabel")) taken.insert(name->text().trimmed());
    }
    QString name = QStringLiteral("pick");
    for (int n = 2; taken.contains(name); ++n) name = QStringLiteral("pick%1").arg(n);
    label->setText(name);
}

void AutomationEditor::removeStep(QWidget* row) {
    stepsLayout_->removeWidget(row);
    row->hide();
    row->setProperty("tandra.step", false);
    row->deleteLater();
    validate();
}

QJsonObject AutomationEditor::stepFromRow(QWidget* row) const {
    StepRowValues values;
    values.kind = fieldOf<QComboBox>(row, "action")->currentData().toString();
    QStringList names = stepFieldOrder();
    names.append(QStringLiteral("neonSign"));
    for (const QString& name : names) {
        QObject* field = row->property(name.toLatin1()).value<QObject*>();
        if (field == nullptr) continue;
        if (name == QLatin1String("pluginValue")) {
            auto* holder = qobject_cast<QWidget*>(field);
            QJsonObject value;
            if (auto* on = holder->findChild<QComboBox*>("switch")) {
                value.insert("switch", on->currentData().toString());
            } else if (auto* choice = holder->findChild<QComboBox*>("choice")) {
                value.insert("value", QJsonObject{{"t", "enum"}, {"v", choice->currentData().toString()}});
            } else if (auto* whole = holder->findChild<QDoubleSpinBox*>("integer")) {
                value.insert("value", QJsonObject{{"t", "int"}, {"v", static_cast<qint64>(std::llround(whole->value()))}});
            } else if (auto* number = holder->findChild<QDoubleSpinBox*>("number")) {
                value.insert("value", QJsonObject{{"t", "float"}, {"v", number->value()}});
            } else if (auto* words = holder->findChild<QLineEdit*>("text")) {
                value.insert("value", QJsonObject{{"t", "text"}, {"v", words->text()}});
            } else if (auto* colour = holder->findChild<QLineEdit*>("color")) {
                const QColor c = QColor::fromString(colour->text().trimmed());
                if (c.isValid()) {
                    value.insert("value", QJsonObject{{"t", "color"},
                                                      {"v", QJsonObject{{"r", c.red() / 255.0},
                                                                        {"g", c.green() / 255.0},
                                                                        {"b", c.blue() / 255.0},
                                                                        {"a", 1.0}}}});
                }
            }
            values.fields.insert(name, value);
        } else if (auto* box = qobject_cast<QComboBox*>(field)) {
            values.fields.insert(name, box->currentData().toString());
        } else if (auto* edit = qobject_cast<QLineEdit*>(field)) {
            values.fields.insert(name, edit->text());
        } else if (auto* decimal = qobject_cast<QDoubleSpinBox*>(field)) {
            values.fields.insert(name, decimal->value());
        } else if (auto* whole = qobject_cast<QSpinBox*>(field)) {
            values.fields.insert(name, whole->value());
        } else if (auto* check = qobject_cast<QCheckBox*>(field)) {
            values.fields.insert(name, check->isChecked());
        } else if (auto* condition = qobject_cast<AutomationConditionEditor*>(field)) {
            values.fields.insert(name, condition->condition());
        } else if (auto* expression = qobject_cast<AutomationValueEditor*>(field)) {
            values.fields.insert(name, expression->value());
        }
    }
    for (const char* kept : {"tandra.raw", "tandra.pickKeep", "tandra.shotKeep", "tandra.pluginValue",
                             "tandra.replayName"}) {
        if (const QVariant value = row->property(kept); value.isValid()) {
            values.kept.insert(QLatin1String(kept), value.toJsonObject());
        }
    }
    for (const char* kept : {"tandra.stopMessage", "tandra.pluginKey", "tandra.stillName"}) {
        if (const QVariant value = row->property(kept); value.isValid()) {
            values.kept.insert(QLatin1String(kept), value.toString());
        }
    }
    return stepJson(values);
}

}  // namespace tandra
