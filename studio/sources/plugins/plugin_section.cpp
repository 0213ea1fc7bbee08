#include "sources/plugins/plugin_section.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/core_client.h"
#include "sources/plugins/plugin_control_maker.h"
#include "sources/plugins/plugin_look.h"
#include "sources/plugins/plugin_presets.h"
#include "sources/plugins/plugin_preview.h"
#include "sources/plugins/plugin_values.h"
#include "sources/plugins/plugin_wardrobe.h"
#include "sources/typed_values.h"

namespace tandra {
namespace {

constexpr int kMaxLoadAttempts = 80;

void swatchIcon(QToolButton* button, const QColor& colour) {
    const qreal ratio = button->devicePixelRatioF();
    QPixmap pixmap(QSize(qRound(22 * ratio), qRound(22 * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(button->palette().mid().color(), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(1.5, 1.5, 19, 19), 4, 4);
    painter.end();
    button->setIcon(QIcon(pixmap));
}

PluginControlMaker& controlMakerSlot() {
    static PluginControlMaker maker;
    return maker;
}

}  // namespace

void setPluginControlMaker(PluginControlMaker maker) {
    controlMakerSlot() = std::move(maker);
}

const PluginControlMaker& pluginControlMaker() {
    return controlMakerSlot();
}

PluginSection::PluginSection(CoreClient& core, const QString& nodeId, const QString& typeId,
                             QWidget* parent, const QJsonObject& windowContext,
                             const QString& ownerSourceId)
    : QWidget(parent),
      windowContext_(windowContext),
      windowValues_(windowContext.value("window").toObject().value("values").toObject()),
      ownerSourceId_(ownerSourceId),
      core_(core),
      nodeId_(nodeId),
      typeId_(typeId) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(6);
    statusLabel_ = new QLabel;
    statusLabel_->setObjectName(QStringLiteral("Caption"));
    statusLabel_->setWordWrap(true);
    layout_->addWidget(statusLabel_);
    runStateLabel_ = new QLabel;
    runStateLabel_->setObjectName(QStringLiteral("Caption"));
    runStateLabel_->setWordWrap(true);
    runStateLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    reloadTimer_ = new QTimer(this);
    reloadTimer_->setSingleShot(true);
    reloadTimer_->setInterval(250);
    connect(reloadTimer_, &QTimer::timeout, this, &PluginSection::loadSchema);
    statusTimer_ = new QTimer(this);
    statusTimer_->setInterval(1000);
    connect(statusTimer_, &QTimer::timeout, this, &PluginSection::updateStatus);
    readoutTimer_ = new QTimer(this);
    readoutTimer_->setInterval(1000);
    connect(readoutTimer_, &QTimer::timeout, this, &PluginSection::updateReadouts);
    if (!windowContext_.isEmpty() &&
        wantsPreviewColumn(windowContext_.value("window").toObject())) {
        previewHost_ = new QWidget;
        (new QVBoxLayout(previewHost_))->setContentsMargins(0, 0, 0, 0);
    }
    loadSchema();
    layout_->addWidget(runStateLabel_);
    updateStatus();
    if (windowContext_.isEmpty()) {
        statusTimer_->start();
    } else {
        statusLabel_->hide();
        runStateLabel_->hide();
    }
}

// The preview column belongs to the window once it is laid out; until then, to the section.
PluginSection::~PluginSection() {
    if (previewHost_ && previewHost_->parent() == nullptr) {
        delete previewHost_;
    }
}

QString PluginSection::statusText() const {
    return statusLabel_->text();
}

bool PluginSection::retrying() const {
    return reloadTimer_->isActive();
}

void PluginSection::loadSchema() {
    const QJsonObject answer =
        windowContext_.isEmpty()
            ? pluginRequest({{"op", "schema"}, {"type_id", typeId_}})
            : QJsonObject{{"schema", windowContext_.value("window").toObject().value("schema")}};
    if (answer.value("loading").toBool(false)) {
        statusLabel_->setText(tr("Starting its plugin\u2026"));
        if (++loadAttempts_ < kMaxLoadAttempts) {
            reloadTimer_->start();
        }
        return;
    }
    if (answer.contains("error")) {
        statusLabel_->setText(tr("%1\nThis layer keeps its settings; they come back when the "
                                 "plugin does.")
                                  .arg(answer.value("error").toString()));
        return;
    }
    const QJsonObject plugin = answer.value("plugin").toObject();
    pluginVersion_ = plugin.value("version").toString();
    statusLabel_->setText(tr("%1 %2, from %3")
                              .arg(answer.value("name").toString(), pluginVersion_,
                                   plugin.value("name").toString()));
    updaters_.clear();
    propsByKey_.clear();
    readouts_.clear();
    controlsByKey_.clear();
    foldHeaders_.clear();
    groupRows_.clear();
    headerToggles_.clear();
    headerCount_ = 0;
    schemaProps_ = answer.value("schema").toObject().value("props").toArray();
    lookKeyList_ = lookKeys(schemaProps_);
    if (preview_) {
        delete preview_;
    }
    auto* body = new QWidget;
    auto* form = new QFormLayout(body);
    form->setContentsMargins(0, 0, 0, 0);
    build(schemaProps_, form);
    if (windowContext_.isEmpty() && isAvatarsType(typeId_)) {
        // Names no property: it reads the stored values on every refresh.
        auto* summary = new QLabel;
        summary->setObjectName(QStringLiteral("Caption"));
        summary->setWordWrap(true);
        form->addRow(summary);
        updaters_.insert(QStringLiteral("clothing_summary"),
                         [this, summary](const QJsonObject&) { summary->setText(clothingSummary()); });
    }
    if (previewHost_ && previewHost_->parent() != nullptr) {
        previewHost_->setVisible(!preview_.isNull());
    }
    linkCustomColors();
    linkOptionVariants();
    presetEnumKeys_.clear();
    for (auto it = propsByKey_.begin(); it != propsByKey_.end(); ++it) {
        if (it.value().value("type").toString() == QLatin1String("enum") &&
            it.value().value("presets").isObject()) {
            presetEnumKeys_.append(it.key());
        }
    }
    std::sort(presetEnumKeys_.begin(), presetEnumKeys_.end());
    if (body_) {
        body_->deleteLater();
    }
    body_ = body;
    layout_->insertWidget(layout_->indexOf(statusLabel_) + 1, body);
    alignLabels();
    updateCopyLook();
    if (readouts_.isEmpty()) {
        readoutTimer_->stop();
    } else {
        updateReadouts();
        readoutTimer_->start();
    }
    refresh();
}

QWidget* PluginSection::makeControl(const QJsonObject& entry) {
    const QString key = entry.value("key").toString();
    const QString type = entry.value("type").toString();
    const QString label = entry.value("label").toString();
    QJsonObject prop = entry;
    prop.insert("default_value", defaultValueOf(entry));
    propsByKey_.insert(key, prop);
    // In a window the wardrobe's garment chooser stands for the chosen garment.
    if (!windowContext_.isEmpty() && key == QLatin1String("selected_garment") &&
        isAvatarsType(typeId_)) {
        return nullptr;
    }
    // The host's shared widgets first; the plain controls below stand in where no host set a
    // maker (the section on its own).
    if (const PluginControlMaker& maker = pluginControlMaker()) {
        PluginControl made = maker(prop, this, [this, key, label](const QJsonObject& value) {
            writeValue(key, value, label);
        });
        if (made.widget != nullptr) {
            if (made.show) {
                updaters_.insert(key, std::move(made.show));
            }
            controlsByKey_.insert(key, made.widget);
            return made.widget;
        }
    }
    QWidget* widget = nullptr;
    if (type == QLatin1String("bool")) {
        auto* box = new QCheckBox(QString(label).replace('&', QStringLiteral("&&")));
        connect(box, &QCheckBox::toggled, this,
                [this, key, label](bool on) { writeValue(key, typedBool(on), label); });
        updaters_.insert(key, [box](const QJsonObject& value) {
            const QSignalBlocker blocker(box);
            box->setChecked(value.value("v").toBool(false));
        });
        widget = box;
    } else if (type == QLatin1String("int")) {
        auto* spin = new QSpinBox;
        const double low = std::max(std::trunc(entry.value("min").toDouble(0)), -2147483648.0);
        const double high = std::min(std::trunc(entry.value("max").toDouble(0)), 2147483647.0);
        spin->setRange(static_cast<int>(low), static_cast<int>(high));
        const double step = entry.value("step").toDouble(1);
        spin->setSingleStep(step >= 1 && step == std::trunc(step) ? static_cast<int>(step) : 1);
        spin->setSuffix(unitSuffix(entry.value("unit").toString()));
        spin->setKeyboardTracking(false);
        connect(spin, &QSpinBox::valueChanged, this,
                [this, key, label](int v) { writeValue(key, typedInt(v), label); });
        updaters_.insert(key, [spin](const QJsonObject& value) {
            const QSignalBlocker blocker(spin);
            spin->setValue(static_cast<int>(std::trunc(value.value("v").toDouble(0))));
        });
        widget = spin;
    } else if (type == QLatin1String("float")) {
        auto* spin = new QDoubleSpinBox;
        const double step = entry.contains("step") ? entry.value("step").toDouble() : 0.1;
        spin->setDecimals(decimalsForStep(step));
        spin->setRange(entry.value("min").toDouble(0), entry.value("max").toDouble(0));
        spin->setSingleStep(step);
        spin->setSuffix(unitSuffix(entry.value("unit").toString()));
        spin->setKeyboardTracking(false);
        connect(spin, &QDoubleSpinBox::valueChanged, this,
                [this, key, label](double v) { writeValue(key, typedFloat(v), label); });
        updaters_.insert(key, [spin](const QJsonObject& value) {
            const QSignalBlocker blocker(spin);
            spin->setValue(value.value("v").toDouble(0));
        });
        widget = spin;
    } else if (type == QLatin1String("string") || type == QLatin1String("url") ||
               type == QLatin1String("font")) {
        auto* line = new QLineEdit;
        const bool url = type == QLatin1String("url");
        connect(line, &QLineEdit::editingFinished, this, [this, key, label, line, url] {
            writeValue(key,
                       url ? QJsonObject{{"t", "url"}, {"v", line->text()}} : typedText(line->text()),
                       label);
        });
        updaters_.insert(key, [line](const QJsonObject& value) {
            if (!line->hasFocus()) {
                const QSignalBlocker blocker(line);
                line->setText(value.value("v").toString());
            }
        });
        widget = line;
    } else if (type == QLatin1String("text_multiline")) {
        auto* edit = new QPlainTextEdit;
        edit->setMaximumHeight(96);
        auto* settle = new QTimer(edit);
        settle->setSingleShot(true);
        settle->setInterval(400);
        connect(edit, &QPlainTextEdit::textChanged, settle, qOverload<>(&QTimer::start));
        connect(settle, &QTimer::timeout, this, [this, key, label, edit] {
            writeValue(key, typedText(edit->toPlainText()), label);
        });
        updaters_.insert(key, [edit](const QJsonObject& value) {
            if (!edit->hasFocus()) {
                const QSignalBlocker blocker(edit);
                edit->setPlainText(value.value("v").toString());
            }
        });
        widget = edit;
    } else if (type == QLatin1String("enum")) {
        auto* combo = new QComboBox;
        for (const QJsonValue& option : entry.value("options").toArray()) {
            combo->addItem(option.toObject().value("label").toString(),
                           option.toObject().value("value").toVariant().toString());
        }
        connect(combo, &QComboBox::activated, this, [this, key, label, combo](int index) {
            writeValue(key, typedEnum(combo->itemData(index).toString()), label);
        });
        updaters_.insert(key, [combo](const QJsonObject& value) {
            const QSignalBlocker blocker(combo);
            const int index = combo->findData(value.value("v").toString());
            combo->setCurrentIndex(index < 0 ? 0 : index);
        });
        widget = combo;
    } else if (type == QLatin1String("color")) {
        auto* button = new QToolButton;
        button->setIconSize(QSize(22, 22));
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, key, label, button] {
            const QColor chosen = QColorDialog::getColor(
                colourFromValue(effectiveValue(key, propsByKey_.value(key))), this, label,
                QColorDialog::ShowAlphaChannel);
            if (chosen.isValid()) {
                swatchIcon(button, chosen);
                writeValue(key, typedColor(chosen), label);
            }
        });
        updaters_.insert(key, [button](const QJsonObject& value) {
            swatchIcon(button, colourFromValue(value));
        });
        widget = button;
    } else if (type == QLatin1String("noderef")) {
        widget = nodePicker(prop);
    } else if (type == QLatin1String("deviceref")) {
        widget = devicePicker(prop);
    } else if (type == QLatin1String("path")) {
        widget = pathPicker(prop);
    } else if (type == QLatin1String("list")) {
        widget = listEditor(prop);
    } else if (type == QLatin1String("secret")) {
        widget = secretControl(prop);
    } else if (type == QLatin1String("button")) {
        widget = buttonControl(prop);
    } else if (type == QLatin1String("preview")) {
        // Only a window shows the plug-in's picture: the first in its column when it has one.
        if (windowContext_.isEmpty()) {
            return nullptr;
        }
        if (previewHost_ && !preview_) {
            auto* picture = new PluginPreview(windowContext_, key, previewHost_);
            previewHost_->layout()->addWidget(picture);
            preview_ = picture;
            return nullptr;
        }
        widget = new PluginPreview(windowContext_, key);
    } else if (type == QLatin1String("readout")) {
        auto* readout = new QLabel(QStringLiteral("\u2014"));
        readout->setObjectName(QStringLiteral("Caption"));
        readout->setWordWrap(true);
        readout->setTextInteractionFlags(Qt::TextSelectableByMouse);
        readout->setTextFormat(Qt::PlainText);
        readouts_.insert(key, readout);
        widget = readout;
    }
    if (widget != nullptr) {
        controlsByKey_.insert(key, widget);
    }
    return widget;
}

QJsonObject PluginSection::nodeRecord() const {
    if (ownerSourceId_.isEmpty()) {
        return core_.readers().source(nodeId_);
    }
    for (const QJsonValue& filter :
         core_.readers().source(ownerSourceId_).value("filters").toArray()) {
        if (filter.toObject().value("id").toString() == nodeId_) {
            return filter.toObject();
        }
    }
    return {};
}

QJsonObject PluginSection::currentValue(const QString& key, const QJsonObject& prop) const {
    const QJsonObject stored =
        windowContext_.isEmpty()
            ? nodeRecord().value("props").toObject().value("values").toObject().value(key).toObject()
            : windowValues_.value(key).toObject();
    return stored.isEmpty() ? prop.value("default_value").toObject() : stored;
}

void PluginSection::refresh() {
    for (auto it = updaters_.begin(); it != updaters_.end(); ++it) {
        it.value()(effectiveValue(it.key(), propsByKey_.value(it.key())));
    }
    if (lookRow_ && lookRow_->isVisibleTo(this)) {
        updateCopyLook();
    }
}

QJsonObject PluginSection::effectiveValue(const QString& key, const QJsonObject& prop) const {
    for (const QString& selectorKey : presetEnumKeys_) {
        const QJsonObject selector = propsByKey_.value(selectorKey);
        const QString option = currentValue(selectorKey, selector).value("v").toString();
        const QJsonValue preset = selector.value("presets").toObject().value(option);
        if (preset.isObject() && preset.toObject().value(key).isObject()) {
            return preset.toObject().value(key).toObject();
        }
    }
    return currentValue(key, prop);
}

QJsonObject PluginSection::presetBatch(const QString& key, const QJsonObject& value) const {
    if (presetEnumKeys_.contains(key)) {
        return presetValuesFor(propsByKey_.value(key), value.value("v").toString());
    }
    QJsonObject batch;
    for (const QString& selectorKey : presetEnumKeys_) {
        const QJsonObject selector = propsByKey_.value(selectorKey);
        const QString option = currentValue(selectorKey, selector).value("v").toString();
        const QJsonObject edit = presetEditBatch(selector, option, key, value);
        for (auto it = edit.begin(); it != edit.end(); ++it) {
            if (!batch.contains(it.key()) || it.key() == key) {
                batch.insert(it.key(), it.value());
            }
        }
    }
    return batch;
}

void PluginSection::writeValue(const QString& key, const QJsonObject& value, const QString& label) {
    const QJsonObject batch = presetBatch(key, value);
    if (!batch.isEmpty()) {
        writeBatch(key, value, label, batch);
        return;
    }
    if (!windowContext_.isEmpty()) {
        const QJsonObject answer = pluginRequest({{"op", "window_values"},
                                                  {"instance", windowContext_.value("instance")},
                                                  {"window", windowContext_.value("key")},
                                                  {"values", QJsonObject{{key, value}}}});
        if (answer.value("ok") != QJsonValue(true)) {
            return;
        }
        windowValues_.insert(key, value);
    }
    const QString undo = tr("Change %1").arg(label.toLower());
    if (ownerSourceId_.isEmpty()) {
        const bool committed = core_.transact(
            undo,
            QJsonArray{QJsonObject{{"cmd", "set_property"}, {"node", nodeId_}, {"key", key}, {"value", value}}},
            pluginCoalesceKey(nodeId_, key));
        if (committed) {
            lastLiveEdit() = {nodeId_, key, monotonicMs()};
        }
        return;
    }
    core_.transact(undo,
                   QJsonArray{QJsonObject{{"cmd", "set_filter_property"},
                                          {"filter", nodeId_},
                                          {"key", key},
                                          {"value", value}}},
                   QStringLiteral("filter:%1:%2").arg(nodeId_, key));
}

void PluginSection::writeBatch(const QString& key, const QJsonObject& value, const QString& label,
                               const QJsonObject& batch) {
    if (!windowContext_.isEmpty()) {
        const QJsonObject answer = pluginRequest({{"op", "window_values"},
                                                  {"instance", windowContext_.value("instance")},
                                                  {"window", windowContext_.value("key")},
                                                  {"values", QJsonObject{{key, value}}}});
        if (answer.value("ok") != QJsonValue(true)) {
            return;
        }
        for (auto it = batch.begin(); it != batch.end(); ++it) {
            if (it.value().isObject()) {
                windowValues_.insert(it.key(), it.value());
            } else {
                windowValues_.remove(it.key());
            }
        }
    }
    QJsonArray commands = setPropertyCommands(nodeId_, batch);
    if (!ownerSourceId_.isEmpty()) {
        for (qsizetype i = 0; i < commands.size(); ++i) {
            const QJsonObject command = commands.at(i).toObject();
            commands[i] = QJsonObject{{"cmd", "set_filter_property"},
                                      {"filter", nodeId_},
                                      {"key", command.value("key")},
                                      {"value", command.value("value")}};
        }
    }
    core_.transact(tr("Change %1").arg(label.toLower()), commands);
}

void PluginSection::setWindow(const QJsonObject& context) {
    const bool sameSchema = context.value("window").toObject().value("schema") ==
                            windowContext_.value("window").toObject().value("schema");
    windowContext_ = context;
    windowValues_ = context.value("window").toObject().value("values").toObject();
    if (sameSchema) {
        refresh();
        return;
    }
    pushedValues_ = {};
    loadSchema();
    syncWindowValues();
}

void PluginSection::syncWindowValues() {
    if (windowContext_.isEmpty()) {
        return;
    }
    const QJsonObject values =
        core_.readers().source(nodeId_).value("props").toObject().value("values").toObject();
    QJsonObject current;
    QJsonObject defaults;
    for (auto it = propsByKey_.begin(); it != propsByKey_.end(); ++it) {
        if (!hasStoredValue(it.value().value("type").toString())) {
            continue;
        }
        const QJsonObject stored = values.value(it.key()).toObject();
        if (!stored.isEmpty()) {
            current.insert(it.key(), stored);
        }
        if (it.value().contains("default_value")) {
            defaults.insert(it.key(), it.value().value("default_value"));
        }
    }
    const QJsonObject changes = valueDiff(pushedValues_, current, defaults);
    if (changes.isEmpty()) {
        return;
    }
    const QJsonObject answer = pluginRequest({{"op", "window_values"},
                                              {"instance", windowContext_.value("instance")},
                                              {"window", windowContext_.value("key")},
                                              {"values", changes}});
    if (answer.value("ok") != QJsonValue(true)) {
        return;
    }
    pushedValues_ = current;
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        windowValues_.insert(it.key(), it.value());
    }
    refresh();
}

}  // namespace tandra
