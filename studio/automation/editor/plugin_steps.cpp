// The plug-in steps' choosers: the automatable settings of the chosen plug-in source, asked of the
// plug-in manager off the GUI thread (again every 250 ms while its plug-in starts, at most 40
// times), kept per source type, settings and revision, and the value editor of the chosen setting.
// Each ask carries the row's generation: an answer that comes after the row asked again, or
// after its source changed, fills nothing.

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>

#include <cmath>

#include "automation/editor/automation_editor.h"
#include "automation/editor/row_fields.h"
#include "core/core_client.h"
#include "core/core_jobs.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

constexpr int settingRole = editor_rows::markerRole;
constexpr int retries = 40;
constexpr int retryMs = 250;

AutomationEditor::PluginRequest& pluginRequest() {
    static AutomationEditor::PluginRequest request;
    return request;
}

QJsonObject askPluginManager(const QByteArray& request) {
    char* answer = core_plugin_request(request.constData());
    const QByteArray text = answer != nullptr ? QByteArray(answer) : QByteArray("{}");
    if (answer != nullptr) core_free_string(answer);
    return QJsonDocument::fromJson(text).object();
}

using editor_rows::fieldOf;
using editor_rows::rowKind;
using editor_rows::selectData;

// A setting's current value is a typed value ({"t", "v"}) or the plain value.
QJsonValue plainValue(const QJsonValue& value) {
    const QJsonObject typed = value.toObject();
    return typed.contains("v") ? typed.value("v") : value;
}

QString valueText(const QJsonValue& value) {
    return value.isString() ? value.toString() : value.toVariant().toString();
}

QString colourText(const QJsonObject& rgb) {
    auto channel = [&rgb](const char* name) {
        return QStringLiteral("%1").arg(std::clamp(static_cast<int>(std::lround(
                                                       rgb.value(QLatin1String(name)).toDouble() * 255)),
                                                   0, 255),
                                        2, 16, QLatin1Char('0'));
    };
    return QLatin1Char('#') + channel("r") + channel("g") + channel("b");
}

}  // namespace

void AutomationEditor::setPluginRequest(PluginRequest request) { pluginRequest() = std::move(request); }

void AutomationEditor::refillPluginSettings(QWidget* row, int attempt) {
    auto* source = fieldOf<QComboBox>(row, "pluginSource");
    auto* setting = fieldOf<QComboBox>(row, "pluginSetting");
    if (source == nullptr || setting == nullptr) return;
    const int generation = row->property("tandra.pluginAsk").toInt() + 1;
    row->setProperty("tandra.pluginAsk", generation);
    const QString sourceId = source->currentData().toString();
    if (sourceId.isEmpty()) {
        fillPluginSettings(row, {}, attempt);
        return;
    }
    const QJsonObject record = core_.readers().source(sourceId);
    const QByteArray request =
        QJsonDocument(QJsonObject{{"op", "automatable"},
                                  {"type_id", record.value("type_id").toString()},
                                  {"props", record.value("props").toObject()}})
            .toJson(QJsonDocument::Compact);
    const QString cacheKey =
        QString::fromUtf8(request) + QLatin1Char('\n') + QString::number(core_.readers().revision());
    if (const auto known = pluginAnswers_.constFind(cacheKey); known != pluginAnswers_.cend()) {
        fillPluginSettings(row, *known, attempt);
        return;
    }
    {
        // While the ask is out the chooser holds the stored key, so the step reads back as it was.
        const QSignalBlocker block(setting);
        setting->clear();
        setting->addItem(tr("Asking its plugin…"), row->property("tandra.pluginKey").toString());
    }
    rebuildPluginValue(row);
    const QPointer<QWidget> asked(row);
    const PluginRequest ask = pluginRequest();
    offThread(
        this, nullptr,
        [ask, request] { return ask ? ask(request) : askPluginManager(request); },
        [this, asked, generation, sourceId, cacheKey, attempt](const QJsonObject& answer) {
            if (asked == nullptr || asked->property("tandra.pluginAsk").toInt() != generation) return;
            auto* chosen = fieldOf<QComboBox>(asked, "pluginSource");
            if (chosen == nullptr || chosen->currentData().toString() != sourceId) return;
            if (!answer.value("loading").toBool()) pluginAnswers_.insert(cacheKey, answer);
            fillPluginSettings(asked, answer, attempt);
        });
}

void AutomationEditor::fillPluginSettings(QWidget* row, const QJsonObject& answer, int attempt) {
    auto* source = fieldOf<QComboBox>(row, "pluginSource");
    auto* setting = fieldOf<QComboBox>(row, "pluginSetting");
    if (source == nullptr || setting == nullptr) return;
    const bool triggerRow = rowKind(row) == QLatin1String("trigger_plugin_action");
    const QString storedKey = row->property("tandra.pluginKey").toString();
    {
        const QSignalBlocker block(setting);
        setting->clear();
        if (answer.value("loading").toBool()) {
            setting->addItem(tr("Starting its plugin…"), storedKey);
            if (attempt < retries) {
                const QPointer<QWidget> waiting(row);
                QTimer::singleShot(retryMs, this, [this, waiting, attempt] {
                    if (waiting != nullptr) refillPluginSettings(waiting, attempt + 1);
                });
            }
        } else {
            for (const QJsonValue& value : answer.value("settings").toArray()) {
                const QJsonObject offered = value.toObject();
                const QString key = offered.value("key").toString();
                if ((offered.value("kind").toString() == QLatin1String("trigger")) != triggerRow) {
                    continue;
                }
                if (!offered.value("offered").toBool() && key != storedKey) continue;
                const QString group = offered.value("group").toString();
                const QString name = offered.value("name").toString();
                const QString text = !group.isEmpty() && !name.contains(QLatin1Char(':'))
                                         ? tr("%1 \u203a %2").arg(group, name)
                                         : name;
                setting->addItem(text, key);
                setting->setItemData(setting->count() - 1, offered, settingRole);
                setting->setItemData(setting->count() - 1, offered.value("description").toString(),
                                     Qt::ToolTipRole);
            }
            if (setting->count() == 0) {
                setting->addItem(source->currentData().toString().isEmpty() ? tr("Choose a source")
                                 : triggerRow                               ? tr("Nothing to trigger")
                                                                            : tr("Nothing to set"),
                                 QString());
            }
            if (!storedKey.isEmpty() && setting->findData(storedKey) < 0) {
                setting->addItem(tr("%1 (not available)").arg(storedKey), storedKey);
            }
        }
        selectData(setting, storedKey);
    }
    rebuildPluginValue(row);
    validate();
}

void AutomationEditor::rebuildPluginValue(QWidget* row) {
    auto* holder = fieldOf<QWidget>(row, "pluginValue");
    auto* setting = fieldOf<QComboBox>(row, "pluginSetting");
    if (holder == nullptr || setting == nullptr) return;
    const QJsonObject offered = setting->currentData(settingRole).toJsonObject();
    const QString key = offered.value("key").toString();
    const QJsonObject saved = row->property("tandra.pluginKey").toString() == key
                                  ? row->property("tandra.pluginValue").toJsonObject()
                                  : QJsonObject();
    QLayout* layout = holder->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QString kind = offered.value("kind").toString();
    const QJsonValue current = plainValue(offered.value("value"));
    const QJsonValue savedValue = saved.value("value").toObject().value("v");
    QWidget* editor = nullptr;
    if (kind == QLatin1String("toggle")) {
        auto* box = new QComboBox;
        box->setObjectName("switch");
        box->addItem(tr("On"), "on");
        box->addItem(tr("Off"), "off");
        box->addItem(tr("On or off"), "toggle");
        selectData(box, saved.value("switch").toString("toggle"));
        editor = box;
    } else if (kind == QLatin1String("choice")) {
        auto* box = new QComboBox;
        box->setObjectName("choice");
        for (const QJsonValue& value : offered.value("options").toArray()) {
            const QJsonObject option = value.toObject();
            box->addItem(option.value("label").toString(), valueText(option.value("value")));
        }
        selectData(box, saved.contains("value") ? valueText(savedValue) : valueText(current));
        editor = box;
    } else if (kind == QLatin1String("number") || kind == QLatin1String("integer")) {
        const bool integer = kind == QLatin1String("integer");
        auto* box = new QDoubleSpinBox;
        box->setObjectName(kind);
        const double step = offered.value("step").toDouble(integer ? 1 : 0.01);
        int decimals = 2;
        if (integer) {
            decimals = 0;
        } else if (step > 0 && step < 1) {
            decimals = std::min(4, static_cast<int>(std::ceil(-std::log10(step) - 0.000000001)));
        }
        box->setDecimals(decimals);
        box->setRange(offered.value("min").toDouble(0), offered.value("max").toDouble(0));
        box->setSingleStep(step > 0 ? step : 1);
        box->setPrefix(tr("to "));
        const QString unit = offered.value("unit").toString();
        box->setSuffix(unit == QLatin1String("degrees")        ? QStringLiteral("°")
                       : unit == QLatin1String("milliseconds") ? tr(" ms")
                       : unit == QLatin1String("seconds")      ? tr(" s")
                       : unit == QLatin1String("db")           ? tr(" dB")
                       : unit == QLatin1String("percent")      ? tr(" %")
                                                               : QString());
        box->setValue(saved.contains("value") ? savedValue.toDouble() : current.toDouble());
        editor = box;
    } else if (kind == QLatin1String("color") || kind == QLatin1String("text")) {
        auto* edit = new QLineEdit;
        edit->setObjectName(kind);
        if (kind == QLatin1String("color")) {
            edit->setPlaceholderText(QStringLiteral("#rrggbb"));
            const QJsonObject rgb = savedValue.toObject();
            edit->setText(!rgb.isEmpty()        ? colourText(rgb)
                          : current.isObject()  ? colourText(current.toObject())
                                                : valueText(current));
        } else {
            edit->setText(saved.contains("value") ? valueText(savedValue) : valueText(current));
        }
        connect(edit, &QLineEdit::textChanged, this, &AutomationEditor::validate);
        editor = edit;
    }
    if (editor != nullptr) layout->addWidget(editor);
    holder->setVisible(editor != nullptr && rowKind(row) == QLatin1String("set_plugin_setting"));
}

}  // namespace tandra
