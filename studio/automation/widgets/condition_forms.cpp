// The forms of the leaf condition kinds: compare, time and weekdays, words, text of a source,
// video progress and the targets (scene, layer, filter, source, output, audio level).

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QJsonArray>
#include <QLineEdit>
#include <QSet>
#include <QTimeEdit>

#include "automation/widgets/condition_editor.h"
#include "automation/widgets/value_editor.h"

namespace tandra {
namespace {

using Choices = QList<std::pair<QString, QString>>;

QString formText(const char* text) {
    return QCoreApplication::translate("tandra::AutomationConditionEditor", text);
}

QString storedTextOr(const QJsonObject& stored, const char* key, const char* fallback) {
    const QJsonValue value = stored.value(QLatin1String(key));
    return value.isString() ? value.toString() : QLatin1String(fallback);
}

double storedNumberOr(const QJsonObject& stored, const char* key, double fallback) {
    const QJsonValue value = stored.value(QLatin1String(key));
    return value.isDouble() ? value.toDouble() : fallback;
}

template <typename Keep>
Choices sourceChoices(const QJsonObject& collection, Keep keep) {
    Choices choices;
    for (const QJsonValue& value : collection.value("sources").toArray()) {
        const QJsonObject source = value.toObject();
        if (keep(source)) {
            choices.append({source.value("name").toString(), source.value("id").toString()});
        }
    }
    return choices;
}

Choices sourcesOfType(const QJsonObject& collection, const char* type) {
    return sourceChoices(collection, [type](const QJsonObject& source) {
        return source.value("type_id").toString() == QLatin1String(type);
    });
}

Choices sourcesWithSound(const QJsonObject& collection) {
    return sourceChoices(collection,
                         [](const QJsonObject& source) { return source.value("audio").isObject(); });
}

Choices sceneChoices(const QJsonObject& collection) {
    Choices choices;
    for (const QJsonValue& value : collection.value("scenes").toArray()) {
        const QJsonObject scene = value.toObject();
        choices.append({scene.value("name").toString(), scene.value("id").toString()});
    }
    return choices;
}

Choices filterChoices(const QJsonObject& collection) {
    Choices choices;
    for (const QJsonValue& value : collection.value("sources").toArray()) {
        const QJsonObject source = value.toObject();
        for (const QJsonValue& filter : source.value("filters").toArray()) {
            choices.append({source.value("name").toString() + QStringLiteral(" \u203a ") +
                                filter.toObject().value("name").toString(),
                            filter.toObject().value("id").toString()});
        }
    }
    return choices;
}

Choices outputChoices() {
    return {{formText("Streaming"), "stream"},
            {formText("Recording"), "record"},
            {formText("Replay buffer"), "replay_buffer"},
            {formText("Virtual camera"), "virtual_camera"}};
}

Choices operatorChoices() {
    return {{formText("Equals"), "equals"},
            {formText("Does not equal"), "not_equals"},
            {formText("Contains"), "contains"},
            {formText("Greater than"), "greater_than"},
            {formText("Less than"), "less_than"},
            {formText("Matches regular expression"), "matches_regex"}};
}

struct Target {
    const char* kind;
    const char* key;
    Choices (*list)(const QJsonObject&);
    const char* toolTip;
};

const Target* targetOf(const QString& kind) {
    static const Target targets[] = {
        {"scene_on_air", "scene", sceneChoices, nullptr},
        {"scene_settled", "scene", sceneChoices,
         QT_TRANSLATE_NOOP("tandra::AutomationConditionEditor",
                           "On air, the switch done, and every layer it shows finished appearing")},
        {"layer_visible", "item", conditionLayerChoices, nullptr},
        {"layer_settled", "item", conditionLayerChoices,
         QT_TRANSLATE_NOOP("tandra::AutomationConditionEditor",
                           "Shown, with its show transition, any Instant film develop and any "
                           "text writing itself on done, for every layer inside it too")},
        {"filter_enabled", "filter", filterChoices, nullptr},
        {"muted", "source", sourcesWithSound, nullptr},
        {"audio_level", "source", sourcesWithSound, nullptr},
        {"output_active", "output", [](const QJsonObject&) { return outputChoices(); }, nullptr},
    };
    for (const Target& target : targets) {
        if (kind == QLatin1String(target.kind)) return &target;
    }
    return nullptr;
}

}  // namespace

QList<std::pair<QString, QString>> conditionLayerChoices(const QJsonObject& collection) {
    QHash<QString, QString> names;
    for (const char* list : {"sources", "scenes"}) {
        for (const QJsonValue& value : collection.value(QLatin1String(list)).toArray()) {
            names.insert(value.toObject().value("id").toString(),
                         value.toObject().value("name").toString());
        }
    }
    Choices choices;
    for (const QJsonValue& sceneValue : collection.value("scenes").toArray()) {
        const QJsonObject scene = sceneValue.toObject();
        QSet<QString> taken;
        const QJsonObject layouts = scene.value("layouts").toObject();
        for (auto layout = layouts.begin(); layout != layouts.end(); ++layout) {
            for (const QJsonValue& itemValue : layout.value().toObject().value("items").toArray()) {
                const QJsonObject item = itemValue.toObject();
                const QString id = item.value("id").toString();
                if (taken.contains(id)) continue;
                taken.insert(id);
                const QJsonObject content = item.value("content").toObject();
                if (content.value("kind").toString() == QLatin1String("divider")) continue;
                QString label = item.value("label").toString();
                if (label.isEmpty()) {
                    const QJsonValue node = content.value("source").isString()
                                                ? content.value("source")
                                                : content.value("scene");
                    label = names.value(node.toString());
                }
                if (label.isEmpty()) label = id;
                choices.append({scene.value("name").toString() + QStringLiteral(" \u203a ") + label,
                                id});
            }
        }
    }
    return choices;
}

bool AutomationConditionEditor::buildLeafForm(QFormLayout* form, const QString& key) {
    const QJsonObject& stored = storedCondition_;
    auto emitChanged = [this] { emit changed(); };
    auto operatorCombo = [&] {
        QComboBox* box = choiceCombo(operatorChoices(), storedTextOr(stored, "operator", "equals"));
        connect(box, &QComboBox::currentIndexChanged, this, emitChanged);
        return box;
    };

    if (key == QLatin1String("compare")) {
        auto* left = new AutomationValueEditor(stored.value("left").toObject(), 0);
        QComboBox* op = operatorCombo();
        auto* right = new AutomationValueEditor(stored.value("right").toObject(), 0);
        form->addRow(tr("Value"), left);
        form->addRow(tr("Compare"), op);
        form->addRow(tr("With"), right);
        connect(left, &AutomationValueEditor::changed, this, emitChanged);
        connect(right, &AutomationValueEditor::changed, this, emitChanged);
        buildCondition_ = [key, left, op, right] {
            return QJsonObject{{"kind", key}, {"left", left->value()},
                               {"operator", op->currentData().toString()}, {"right", right->value()}};
        };
        checkValid_ = [left, right] { return left->isValid() && right->isValid(); };
        return true;
    }

    if (key == QLatin1String("time_window")) {
        auto* dayRow = new QWidget;
        auto* dayLine = new QHBoxLayout(dayRow);
        dayLine->setContentsMargins(0, 0, 0, 0);
        const QJsonArray days = stored.value("days").toArray();
        QList<QCheckBox*> boxes;
        const char* names[] = {QT_TR_NOOP("Mon"), QT_TR_NOOP("Tue"), QT_TR_NOOP("Wed"),
                               QT_TR_NOOP("Thu"), QT_TR_NOOP("Fri"), QT_TR_NOOP("Sat"),
                               QT_TR_NOOP("Sun")};
        for (int day = 0; day < 7; ++day) {
            auto* box = new QCheckBox(tr(names[day]));
            box->setChecked(stored.isEmpty() || days.contains(day));
            dayLine->addWidget(box);
            connect(box, &QCheckBox::toggled, this, emitChanged);
            boxes.append(box);
        }
        auto timeEdit = [&](const char* member) {
            auto* edit = new QTimeEdit;
            edit->setDisplayFormat("HH:mm");
            const int minutes = static_cast<int>(storedNumberOr(stored, member, 0));
            edit->setTime(QTime(0, 0).addSecs(qint64(minutes) * 60));
            connect(edit, &QTimeEdit::timeChanged, this, emitChanged);
            return edit;
        };
        QTimeEdit* start = timeEdit("start_minute");
        QTimeEdit* end = timeEdit("end_minute");
        form->addRow(tr("Days"), dayRow);
        form->addRow(tr("From"), start);
        form->addRow(tr("Until"), end);
        buildCondition_ = [key, boxes, start, end] {
            QJsonArray ticked;
            for (int day = 0; day < boxes.size(); ++day) {
                if (boxes.at(day)->isChecked()) ticked.append(day);
            }
            auto minute = [](const QTimeEdit* edit) {
                return edit->time().hour() * 60 + edit->time().minute();
            };
            return QJsonObject{{"kind", key}, {"days", ticked}, {"start_minute", minute(start)},
                               {"end_minute", minute(end)}};
        };
        return true;
    }

    if (key == QLatin1String("text") || key == QLatin1String("source_text")) {
        const bool ofSource = key == QLatin1String("source_text");
        auto* with = new QLineEdit(stored.value("value").toString());
        with->setToolTip(tr("Words can hold {date:MM/dd/yyyy}, {game}, {var:name}"));
        connect(with, &QLineEdit::textChanged, this, emitChanged);
        QComboBox* match = choiceCombo({{tr("Is"), "is"},
                                        {tr("Contains"), "contains"},
                                        {tr("Starts with"), "starts_with"},
                                        {tr("Ends with"), "ends_with"},
                                        {tr("Empty"), "empty"},
                                        {tr("Not empty"), "not_empty"}},
                                       storedTextOr(stored, "matches", "is"));
        connect(match, &QComboBox::currentIndexChanged, this, emitChanged);
        QComboBox* source = nullptr;
        QLineEdit* words = nullptr;
        QComboBox* typing = nullptr;
        if (ofSource) {
            source = choiceCombo(sourcesOfType(collection_, "tandra.text"),
                                 stored.value("source").toString());
            source->setAccessibleName(tr("Text source"));
            connect(source, &QComboBox::currentIndexChanged, this, emitChanged);
            form->addRow(tr("Source"), source);
            checkValid_ = [source] { return !source->currentData().toString().isEmpty(); };
        } else {
            words = new QLineEdit(stored.value("text").toString());
            connect(words, &QLineEdit::textChanged, this, emitChanged);
            form->addRow(tr("Words"), words);
        }
        form->addRow(tr("Compare"), match);
        form->addRow(tr("With"), with);
        if (ofSource) {
            const QJsonValue stateValue = stored.value("typing");
            typing = choiceCombo({{tr("Typing or not"), ""},
                                  {tr("Done typing"), "false"},
                                  {tr("Still typing"), "true"}},
                                 stateValue.isBool() ? (stateValue.toBool() ? "true" : "false")
                                                     : QString());
            typing->setToolTip(tr("Whether an automation's Change text step is still typing into it"));
            connect(typing, &QComboBox::currentIndexChanged, this, emitChanged);
            form->addRow(tr("Typing"), typing);
        }
        auto enableWith = [match, with] {
            const QString data = match->currentData().toString();
            with->setEnabled(data != QLatin1String("empty") && data != QLatin1String("not_empty"));
        };
        enableWith();
        connect(match, &QComboBox::currentIndexChanged, this, enableWith);
        buildCondition_ = [key, match, with, source, words, typing] {
            QJsonObject condition{{"kind", key},
                                  {"matches", match->currentData().toString()},
                                  {"value", with->text()}};
            if (source) {
                condition.insert("source", source->currentData().toString());
                const QString state = typing->currentData().toString();
                if (!state.isEmpty()) condition.insert("typing", state == QLatin1String("true"));
            } else {
                condition.insert("text", words->text());
            }
            return condition;
        };
        return true;
    }

    if (key.startsWith(QLatin1String("media_progress/"))) {
        const QString point = key.section(QLatin1Char('/'), 1);
        QComboBox* video = choiceCombo(sourcesOfType(collection_, "tandra.media"),
                                       stored.value("source").toString());
        video->setAccessibleName(tr("Video"));
        video->setToolTip(tr("By the picture on screen, as it plays on air: not while it's paused or hidden"));
        connect(video, &QComboBox::currentIndexChanged, this, emitChanged);
        form->addRow(tr("Video"), video);
        QDoubleSpinBox* amount = nullptr;
        if (point == QLatin1String("percent") || point == QLatin1String("seconds_left")) {
            const bool percent = point == QLatin1String("percent");
            amount = new QDoubleSpinBox;
            amount->setDecimals(1);
            amount->setRange(0, percent ? 100 : 86400);
            amount->setSingleStep(percent ? 5 : 0.5);
            amount->setSuffix(percent ? QStringLiteral(" %") : QStringLiteral(" s"));
            amount->setValue(storedNumberOr(stored, percent ? "percent" : "seconds",
                                            percent ? 80 : 1.5));
            amount->setAccessibleName(percent ? tr("Played") : tr("Left"));
            if (percent) {
                amount->setToolTip(tr("Of its length; for a video that loops, of the time through playing now"));
            }
            connect(amount, &QDoubleSpinBox::valueChanged, this, emitChanged);
            form->addRow(percent ? tr("Played") : tr("Left"), amount);
        } else {
            video->setToolTip(tr("Its last picture is showing; a video that loops has played through once since it started"));
        }
        buildCondition_ = [video, point, amount] {
            QJsonObject condition{{"kind", "media_progress"},
                                  {"source", video->currentData().toString()},
                                  {"point", point}};
            if (amount) {
                condition.insert(point == QLatin1String("percent") ? "percent" : "seconds",
                                 amount->value());
            }
            return condition;
        };
        checkValid_ = [video] { return !video->currentData().toString().isEmpty(); };
        return true;
    }

    const Target* target = targetOf(key);
    if (!target) {
        return false;
    }
    const QString targetKey = QLatin1String(target->key);
    QComboBox* choice = choiceCombo(target->list(collection_), stored.value(targetKey).toString());
    if (target->toolTip) {
        choice->setToolTip(tr(target->toolTip));
    }
    connect(choice, &QComboBox::currentIndexChanged, this, emitChanged);
    form->addRow(tr("Target"), choice);
    QComboBox* op = nullptr;
    QDoubleSpinBox* db = nullptr;
    if (key == QLatin1String("audio_level")) {
        op = operatorCombo();
        db = new QDoubleSpinBox;
        db->setRange(-120, 0);
        db->setSuffix(tr(" dB"));
        db->setValue(storedNumberOr(stored, "db", -50));
        connect(db, &QDoubleSpinBox::valueChanged, this, emitChanged);
        form->addRow(tr("Compare"), op);
        form->addRow(tr("Level"), db);
    }
    buildCondition_ = [key, targetKey, choice, op, db] {
        QJsonObject condition{{"kind", key}, {targetKey, choice->currentData().toString()}};
        if (op) {
            condition.insert("operator", op->currentData().toString());
            condition.insert("db", db->value());
        }
        return condition;
    };
    checkValid_ = [choice] { return !choice->currentData().toString().isEmpty(); };
    return true;
}

}  // namespace tandra
