#include "inspector/sections/transitions/layer_transitions_section.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

#include "core/core_client.h"
#include "inspector/sections/transitions/layer_transition.h"
#include "inspector/sections/transitions/transition_swatch.h"
#include "preview/transitions/transition_pack_picker.h"
#include "theme/theme_manager.h"
#include "widgets/mixed_values.h"
#include "widgets/modal_hold.h"

namespace tandra {

namespace {

void pick(QComboBox* box, const QString& data) {
    const int at = box->findData(data, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(at < 0 ? 0 : at);
}

// Whether some value differs from the first.
bool differ(const QList<QJsonValue>& values) {
    for (const QJsonValue& value : values) {
        if (value != values.first()) {
            return true;
        }
    }
    return false;
}

}  // namespace

LayerTransitionsSection::LayerTransitionsSection(CoreClient& core, const QString& layerId,
                                                 QWidget* parent)
    : QWidget(parent), core_(&core), layerId_(layerId) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 8, 0, 0);
    root->setSpacing(6);
    auto* header = new QHBoxLayout;
    auto* heading = new QLabel(tr("Show & hide").toUpper(), this);
    heading->setObjectName("SectionLabel");
    header->addWidget(heading);
    header->addStretch(1);
    playButton_ = new QToolButton(this);
    playButton_->setText(tr("Play"));
    playButton_->setIcon(ThemeManager::instance().icon(QStringLiteral("play"), false));
    playButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    playButton_->setAutoRaise(true);
    playButton_->setToolTip(tr("Try them on a sample here (the scene on air isn't touched)"));
    header->addWidget(playButton_);
    root->addLayout(header);
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);
    show_.isShow = true;
    hide_.isShow = false;
    buildDirection(show_, this);
    buildDirection(hide_, this);
    form->addRow(tr("Show"), show_.effectCombo);
    form->addRow(QString(), show_.settingsPanel);
    form->addRow(tr("Hide"), hide_.effectCombo);
    form->addRow(QString(), hide_.settingsPanel);
    root->addLayout(form);
    swatch_ = new TransitionSwatch(this);
    root->addWidget(swatch_);
    connect(playButton_, &QToolButton::clicked, this, [this] {
        swatch_->play(currentTransition(true), currentTransition(false), sampleName());
    });
}

LayerTransitionsSection::~LayerTransitionsSection() = default;

QString LayerTransitionsSection::directionLabel(bool isShow) const {
    return isShow ? tr("Show") : tr("Hide");
}

void LayerTransitionsSection::buildDirection(Direction& d, QWidget* host) {
    const bool isShow = d.isShow;
    d.effectCombo = new QComboBox(host);
    d.effectCombo->addItem(isShow ? tr("Appears at once") : tr("Disappears at once"), QString());
    for (const Choice& kind : effectKinds(isShow)) {
        d.effectCombo->addItem(kind.second, kind.first);
    }
    d.effectCombo->insertSeparator(d.effectCombo->count());
    d.effectCombo->addItem(ThemeManager::instance().icon(QStringLiteral("search"), false),
                           tr("From the pack…"), QStringLiteral("pack"));
    d.effectCombo->setToolTip(
        isShow ? tr("How this layer comes on when it's shown, by anything (the eye, an automation, "
                    "a hotkey)")
               : tr("How this layer goes off when it's hidden, by anything (the eye, an automation "
                    "and its put back, a hotkey)"));
    d.settingsPanel = new QWidget(host);
    auto* panel = new QVBoxLayout(d.settingsPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(4);
    d.presetCombo = new QComboBox(d.settingsPanel);
    for (const TossPreset& preset : tossPresets()) {
        d.presetCombo->addItem(preset.name);
    }
    d.presetCombo->addItem(tr("Custom"));
    d.presetCombo->setToolTip(
        tr("Ready-made tosses; change any setting below to make it your own"));
    panel->addWidget(d.presetCombo);
    auto* timing = new QHBoxLayout;
    timing->setSpacing(4);
    d.durationSpin = new QSpinBox(d.settingsPanel);
    d.durationSpin->setRange(50, 20000);
    d.durationSpin->setSingleStep(50);
    d.durationSpin->setSuffix(tr(" ms"));
    d.durationSpin->setToolTip(tr("How long it takes"));
    d.easeCombo = new QComboBox(d.settingsPanel);
    for (const Choice& ease : easeChoices()) {
        d.easeCombo->addItem(ease.second, ease.first);
    }
    d.easeCombo->setToolTip(tr("How it speeds up and slows down"));
    d.reverseCheck = new QCheckBox(tr("Reverse"), d.settingsPanel);
    d.reverseCheck->setToolTip(
        isShow ? tr("Play it backward: the layer still comes on, its motion the other way")
               : tr("Play it backward: the layer still goes off, its motion the other way"));
    timing->addWidget(d.durationSpin);
    timing->addWidget(d.easeCombo, 1);
    timing->addWidget(d.reverseCheck);
    panel->addLayout(timing);
    auto* delayRow = new QHBoxLayout;
    delayRow->setSpacing(4);
    auto* after = new QLabel(tr("Starts after"), d.settingsPanel);
    d.delaySpin = new QSpinBox(d.settingsPanel);
    d.delaySpin->setRange(0, 20000);
    d.delaySpin->setSingleStep(50);
    d.delaySpin->setSuffix(tr(" ms"));
    d.delaySpin->setToolTip(isShow ? tr("Wait this long before it starts coming on")
                                   : tr("Wait this long before it starts going off"));
    after->setToolTip(d.delaySpin->toolTip());
    after->setBuddy(d.delaySpin);
    delayRow->addWidget(after);
    delayRow->addWidget(d.delaySpin);
    delayRow->addStretch(1);
    panel->addLayout(delayRow);
    d.edgeCombo = new QComboBox(d.settingsPanel);
    panel->addWidget(d.edgeCombo);
    d.paramsWidget = new QWidget(d.settingsPanel);
    d.paramsForm = new QFormLayout(d.paramsWidget);
    d.paramsForm->setContentsMargins(0, 0, 0, 0);
    d.paramsWidget->hide();
    panel->addWidget(d.paramsWidget);

    Direction* direction = &d;
    const QString label = directionLabel(isShow);
    const QString side = isShow ? QStringLiteral("1") : QStringLiteral("0");
    connect(d.effectCombo, &QComboBox::activated, this,
            [this, direction] { chooseEffect(*direction); });
    connect(d.presetCombo, &QComboBox::activated, this,
            [this, direction](int index) { applyPreset(*direction, index); });
    connect(d.reverseCheck, &QCheckBox::clicked, this, [this, direction, label](bool on) {
        editCopy(
            *direction,
            on ? tr("%1 transition reversed").arg(label) : tr("%1 transition forward").arg(label),
            {}, [on](QJsonObject& t) {
                if (on) {
                    t.insert("reverse", true);
                } else {
                    t.remove("reverse");
                }
            });
    });
    connect(d.durationSpin, &QSpinBox::valueChanged, this, [this, direction, label, side](int v) {
        editCopy(*direction, tr("%1 transition length").arg(label),
                 QStringLiteral("layer-transition-ms:%1:%2").arg(layerId_, side),
                 [v](QJsonObject& t) { t.insert("duration_ms", v); });
    });
    connect(d.delaySpin, &QSpinBox::valueChanged, this, [this, direction, label, side](int v) {
        editCopy(*direction, tr("%1 transition delay").arg(label),
                 QStringLiteral("layer-transition-delay:%1:%2").arg(layerId_, side),
                 [v](QJsonObject& t) {
                     if (v < 1) {
                         t.remove("delay_ms");
                     } else {
                         t.insert("delay_ms", v);
                     }
                 });
    });
    connect(d.easeCombo, &QComboBox::activated, this, [this, direction, label] {
        const QString ease = direction->easeCombo->currentData().toString();
        editCopy(*direction,
                 tr("%1 transition: %2").arg(label, direction->easeCombo->currentText()), {},
                 [ease](QJsonObject& t) { t.insert("ease", ease); });
    });
    connect(d.edgeCombo, &QComboBox::activated, this, [this, direction, label] {
        const QString edge = direction->edgeCombo->currentData().toString();
        editCopy(*direction,
                 tr("%1 transition: %2").arg(label, direction->edgeCombo->currentText()), {},
                 [edge](QJsonObject& t) {
                     QJsonObject params = t.value("params").toObject();
                     if (edge == QLatin1String("random")) {
                         params.insert("random_side", true);
                     } else {
                         params.remove("random_side");
                         t.insert("edge", edge);
                     }
                     if (params.isEmpty()) {
                         t.remove("params");
                     } else {
                         t.insert("params", params);
                     }
                 });
    });
}

QJsonObject LayerTransitionsSection::findItem(const QString& id) const {
    for (const QJsonValue& scene : core_->readers().collection().value("scenes").toArray()) {
        for (const QJsonValue& layout : scene.toObject().value("layouts").toObject()) {
            for (const QJsonValue& item : layout.toObject().value("items").toArray()) {
                if (item.toObject().value("id").toString() == id) {
                    return item.toObject();
                }
            }
        }
    }
    return {};
}

QJsonObject LayerTransitionsSection::transitionOf(const QString& id, bool isShow) const {
    return findItem(id).value("transitions").toObject().value(isShow ? "show" : "hide").toObject();
}

QJsonObject LayerTransitionsSection::currentTransition(bool isShow) const {
    return transitionOf(layerId_, isShow);
}

QString LayerTransitionsSection::sampleName() const {
    const QJsonObject content = findItem(layerId_).value("content").toObject();
    const bool scene = content.value("kind").toString() == QLatin1String("scene");
    return core_->readers().displayName(content.value(scene ? "scene" : "source").toString());
}

void LayerTransitionsSection::setSelection(const QStringList& ids) {
    selection_ = ids;
    refresh();
}

void LayerTransitionsSection::fillDirection(Direction& d, const QJsonObject& t) {
    const QSignalBlocker a(d.effectCombo), b(d.durationSpin), c(d.easeCombo), e(d.edgeCombo),
        f(d.reverseCheck), g(d.delaySpin), h(d.presetCombo);
    const QString effect = t.value("effect").toString();
    const QJsonObject params = t.value("params").toObject();
    const bool isToss = effect == QLatin1String("toss");
    const int packAt = d.effectCombo->findData(QStringLiteral("pack"));
    d.effectCombo->setItemText(
        packAt,
        effect == QLatin1String("pack")
            ? tr("Pack: %1")
                  .arg(CoreClient::packName(t.value("pack").toObject().value("id").toString()))
            : tr("From the pack…"));
    const int at = effect.isEmpty() ? 0 : d.effectCombo->findData(effect);
    mixed::setCombo(d.effectCombo, false, at < 0 ? 0 : at);
    mixed::setCheck(d.reverseCheck, false, t.value("reverse").toBool(false));
    d.settingsPanel->setVisible(!t.isEmpty());
    mixed::setInt(d.durationSpin, false, t.value("duration_ms").toInt(300));
    mixed::setInt(d.delaySpin, false, t.value("delay_ms").toInt(0));
    const int ease = d.easeCombo->findData(t.value("ease").toString("ease_in_out"));
    mixed::setCombo(d.easeCombo, false, ease < 0 ? 0 : ease);
    d.easeCombo->setVisible(!isToss);
    const bool hasRandom = d.edgeCombo->findData(QStringLiteral("random")) >= 0;
    if (d.edgeCombo->count() == 0 || hasRandom != isToss) {
        d.edgeCombo->clear();
        for (const Choice& edge : edgeChoices()) {
            d.edgeCombo->addItem(
                d.isShow ? tr("From the %1").arg(edge.second) : tr("To the %1").arg(edge.second),
                edge.first);
        }
        if (isToss) {
            d.edgeCombo->addItem(d.isShow ? tr("From a random side") : tr("To a random side"),
                                 QStringLiteral("random"));
        }
    }
    pick(d.edgeCombo, isToss && params.value("random_side").toBool()
                          ? QStringLiteral("random")
                          : t.value("edge").toString("left"));
    d.edgeCombo->setVisible(hasEdge(effect));
    d.presetCombo->setVisible(isToss);
    buildParams(d, effect);
    fillParams(d, t);
}

void LayerTransitionsSection::showMixed(Direction& d) {
    QList<QJsonValue> kinds;
    QList<QJsonObject> nonEmpty;
    for (const QString& id : selection_) {
        const QJsonObject t = transitionOf(id, d.isShow);
        kinds.append(kindKey(t));
        if (!t.isEmpty()) {
            nonEmpty.append(t);
        }
    }
    const QJsonObject cur = currentTransition(d.isShow);
    const auto over = [&nonEmpty](const char* key, const QJsonValue& fallback) {
        QList<QJsonValue> values;
        for (const QJsonObject& t : nonEmpty) {
            values.append(t.contains(key) ? t.value(key) : fallback);
        }
        return differ(values);
    };
    const QSignalBlocker a(d.effectCombo), b(d.durationSpin), c(d.easeCombo), f(d.reverseCheck),
        g(d.delaySpin);
    mixed::setCombo(d.effectCombo, differ(kinds), d.effectCombo->currentIndex());
    mixed::setInt(d.durationSpin, over("duration_ms", 300), cur.value("duration_ms").toInt(300));
    mixed::setInt(d.delaySpin, over("delay_ms", 0), cur.value("delay_ms").toInt(0));
    mixed::setCombo(d.easeCombo, over("ease", QStringLiteral("ease_in_out")),
                    d.easeCombo->currentIndex());
    mixed::setCheck(d.reverseCheck, over("reverse", false), cur.value("reverse").toBool(false));
    d.settingsPanel->setVisible(!nonEmpty.isEmpty() && !cur.isEmpty());
}

void LayerTransitionsSection::refresh() {
    fillDirection(show_, currentTransition(true));
    fillDirection(hide_, currentTransition(false));
    if (const QString name = sampleName(); name != swatch_->label()) {
        swatch_->setLabel(name);
    }
    if (selection_.size() < 2) {
        return;
    }
    showMixed(show_);
    showMixed(hide_);
}

void LayerTransitionsSection::chooseEffect(const Direction& d) {
    const QString data = d.effectCombo->currentData().toString();
    const QJsonObject cur = currentTransition(d.isShow);
    const QString label = directionLabel(d.isShow);
    if (data == QLatin1String("pack")) {
        const ModalHold hold(this);
        const QString id = TransitionPackPicker::pick(
            this, PackForLayers, cur.value("pack").toObject().value("id").toString());
        if (id.isEmpty()) {
            refresh();
            return;
        }
        applyTransition(d.isShow, packTransition(cur, id),
                        tr("%1 transition: %2").arg(label, CoreClient::packName(id)), {});
    } else if (data.isEmpty()) {
        applyTransition(d.isShow, {}, tr("%1 at once").arg(label), {});
    } else {
        applyTransition(d.isShow, customTransition(cur, data),
                        tr("%1 transition: %2").arg(label, d.effectCombo->currentText()), {});
    }
}

void LayerTransitionsSection::editCopy(const Direction& d, const QString& label,
                                       const QString& coalesce,
                                       const std::function<void(QJsonObject&)>& change) {
    QJsonObject t = currentTransition(d.isShow);
    if (t.isEmpty()) {
        return;
    }
    change(t);
    applyTransition(d.isShow, t, label, coalesce);
}

void LayerTransitionsSection::applyTransition(bool isShow, const QJsonObject& transition,
                                              const QString& label, const QString& coalesce) {
    const QJsonObject before = currentTransition(isShow);
    QJsonArray commands{itemTransitionCommand(layerId_, isShow, transition)};
    for (const QString& id : selection_) {
        if (id == layerId_) {
            continue;
        }
        const QJsonObject other = transitionOf(id, isShow);
        const bool sameKind = !transition.isEmpty() && !before.isEmpty() && !other.isEmpty() &&
                              kindKey(before) == kindKey(transition) &&
                              kindKey(other) == kindKey(transition);
        commands.append(itemTransitionCommand(
            id, isShow, sameKind ? mixed::mergeChanges(before, transition, other) : transition));
    }
    const QString text =
        commands.size() >= 2
            ? tr("%1 (%n layers)", nullptr, static_cast<int>(commands.size())).arg(label)
            : label;
    const ModalHold hold(this);
    core_->transact(text, commands, coalesce);
}

}  // namespace tandra
