#include "inspector/sections/input_overlay/input_overlay_section.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>

#include <cmath>

#include "core/core_client.h"
#include "inspector/sections/input_overlay/input_overlay_facts.h"
#include "sources/typed_values.h"
#include "widgets/modal_hold.h"

namespace tandra {

namespace {

int wholeOf(const QJsonObject& typed, int fallback) {
    const QString kind = typed.value("t").toString();
    const QJsonValue v = typed.value("v");
    if ((kind == QLatin1String("int") || kind == QLatin1String("float")) && v.isDouble()) {
        const double x = v.toDouble();
        return static_cast<int>(x >= 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5));
    }
    return fallback;
}

}  // namespace

InputOverlaySection::InputOverlaySection(CoreClient& core, const QString& sourceId, QWidget* parent)
    : QWidget(parent), core_(&core), sourceId_(sourceId) {
    form_ = new QFormLayout(this);
    form_->setContentsMargins(0, 0, 0, 0);
    form_->setHorizontalSpacing(12);
    form_->setVerticalSpacing(8);
    form_->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form_->addRow(tr("Layout"),
                  fileRow(&layout_,
                          tr("The preset's layout file (.json): where each key, button and stick "
                             "sits"),
                          [this] { chooseLayout(); }));
    form_->addRow(
        tr("Texture"),
        fileRow(&texture_, tr("The preset's picture (.png) with every key up and pressed"),
                [this] { chooseTexture(); }));
    caption_ = new QLabel(this);
    caption_->setObjectName("Caption");
    caption_->setWordWrap(true);
    form_->addRow(QString(), caption_);
    gamepad_ = new QComboBox(this);
    gamepad_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    gamepad_->setToolTip(
        tr("Which controller it follows. The first one connected, unless you pick one."));
    form_->addRow(tr("Gamepad"), gamepad_);
    sensitivity_ = new QSpinBox(this);
    sensitivity_->setRange(1, 500);
    sensitivity_->setToolTip(
        tr("How far the mouse has to move in one frame to push the dot all "
           "the way out. Lower is livelier."));
    form_->addRow(tr("Mouse sensitivity"), sensitivity_);
    deadZone_ = new QSpinBox(this);
    deadZone_->setRange(0, 500);
    deadZone_->setToolTip(tr("Small mouse movements under this don't move the dot"));
    form_->addRow(tr("Mouse dead zone"), deadZone_);
    note_ = new QLabel(this);
    note_->setObjectName("InputOverlayNote");
    note_->setWordWrap(true);
    form_->addRow(note_);
    allow_ = new QPushButton(tr("Allow Input Monitoring…"), this);
    allow_->setToolTip(
        tr("macOS asks once. Studio only watches the keys and buttons your overlays show."));
    form_->addRow(QString(), allow_);
    auto* privacy = new QLabel(
        tr("Lights up the keys, buttons and sticks this preset shows while they're held, even "
           "while a game is in front. Studio only knows whether each of those keys is held right "
           "now: it never records, saves or sends what you type."),
        this);
    privacy->setObjectName("Caption");
    privacy->setWordWrap(true);
    form_->addRow(privacy);

    connect(gamepad_, &QComboBox::activated, this, [this] {
        setProp("gamepad", typedText(gamepad_->currentData().toString()),
                tr("Input overlay gamepad"));
    });
    connect(sensitivity_, &QSpinBox::editingFinished, this, [this] {
        setProp("mouse_sensitivity", typedInt(sensitivity_->value()), tr("Mouse sensitivity"));
    });
    connect(deadZone_, &QSpinBox::editingFinished, this, [this] {
        setProp("mouse_deadzone", typedInt(deadZone_->value()), tr("Mouse dead zone"));
    });
    // There is no permission to ask for on this system: the note is read again.
    connect(allow_, &QPushButton::clicked, this, &InputOverlaySection::updatePermissionNote);
    poll_ = new QTimer(this);
    poll_->setInterval(2000);
    connect(poll_, &QTimer::timeout, this, [this] {
        if (isVisible()) {
            updatePermissionNote();
            fillGamepads();
        }
    });
    poll_->start();
    refresh();
}

InputOverlaySection::~InputOverlaySection() = default;

QWidget* InputOverlaySection::fileRow(QLabel** label, const QString& tooltip,
                                      const std::function<void()>& run) {
    auto* row = new QWidget(this);
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    *label = new QLabel(row);
    (*label)->setObjectName("Muted");
    (*label)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* choose = new QPushButton(tr("Choose…"), row);
    choose->setToolTip(tooltip);
    box->addWidget(*label, 1);
    box->addWidget(choose, 0);
    connect(choose, &QPushButton::clicked, this, run);
    return row;
}

bool InputOverlaySection::isRowShown(QWidget* field) const {
    return form_->isRowVisible(field);
}

QString InputOverlaySection::storedText(const QString& key) const {
    return core_->readers()
        .source(sourceId_)
        .value("props")
        .toObject()
        .value("values")
        .toObject()
        .value(key)
        .toObject()
        .value("v")
        .toString();
}

void InputOverlaySection::setProp(const QString& key, const QJsonObject& value,
                                  const QString& label) {
    const ModalHold hold(this);
    core_->transact(
        label,
        QJsonArray{QJsonObject{
            {"cmd", "set_property"}, {"node", sourceId_}, {"key", key}, {"value", value}}},
        QStringLiteral("inputoverlay:%1:%2").arg(key, sourceId_));
}

void InputOverlaySection::showFile(QLabel* label, const QString& path) {
    const QFileInfo file(path);
    if (path.isEmpty()) {
        label->setText(tr("None chosen"));
    } else if (file.exists()) {
        label->setText(file.fileName());
    } else {
        label->setText(tr("%1 (not found)").arg(file.fileName()));
    }
    label->setToolTip(path);
}

void InputOverlaySection::refresh() {
    const QString layout = storedText("config");
    const QString texture = storedText("texture");
    showFile(layout_, layout);
    showFile(texture_, texture);
    const QJsonObject facts = layout.isEmpty() ? QJsonObject() : inputoverlay::layoutFacts(layout);
    const int keys = facts.value("keys").toInt();
    if (layout.isEmpty()) {
        caption_->setText(
            tr("Choose a preset's layout and texture (the same files OBS's Input Overlay uses)."));
    } else if (facts.contains("error")) {
        caption_->setText(facts.value("error").toString());
    } else if (texture.isEmpty()) {
        caption_->setText(tr("Choose the preset's texture (its picture of every key)."));
    } else if (QFileInfo::exists(texture)) {
        QStringList parts;
        if (keys > 0) {
            parts.append(keys == 1 ? tr("1 key") : tr("%1 keys").arg(keys));
        }
        if (facts.value("mouse").toBool()) {
            parts.append(tr("the mouse"));
        }
        if (facts.value("gamepad").toBool()) {
            parts.append(tr("a gamepad"));
        }
        QString text = parts.isEmpty() ? tr("Shows no keys or buttons")
                                       : tr("Shows %1").arg(parts.join(tr(", ")));
        text +=
            tr(" · %1 × %2").arg(facts.value("width").toInt()).arg(facts.value("height").toInt());
        const int skipped = facts.value("skipped").toInt();
        if (skipped > 0) {
            text += skipped == 1 ? tr(" · 1 part this version can't show yet")
                                 : tr(" · %1 parts this version can't show yet").arg(skipped);
        }
        caption_->setText(text);
    } else {
        caption_->setText(tr("Preset image not found: %1").arg(QDir::toNativeSeparators(texture)));
    }
    showsKeys_ = keys > 0;
    showsMouse_ = facts.value("mouse").toBool();
    showsGamepad_ = facts.value("gamepad").toBool();
    form_->setRowVisible(gamepad_, showsGamepad_);
    form_->setRowVisible(sensitivity_, showsMouse_);
    form_->setRowVisible(deadZone_, showsMouse_);
    const QJsonObject values =
        core_->readers().source(sourceId_).value("props").toObject().value("values").toObject();
    if (!sensitivity_->hasFocus()) {
        const QSignalBlocker blocker(sensitivity_);
        sensitivity_->setValue(wholeOf(values.value("mouse_sensitivity").toObject(), 50));
    }
    if (!deadZone_->hasFocus()) {
        const QSignalBlocker blocker(deadZone_);
        deadZone_->setValue(wholeOf(values.value("mouse_deadzone").toObject(), 0));
    }
    fillGamepads();
    updatePermissionNote();
}

void InputOverlaySection::chooseLayout() {
    const ModalHold hold(this);
    const QString layout = storedText("config");
    const QString texture = storedText("texture");
    const QString start = QFileInfo(layout.isEmpty() ? texture : layout).path();
    const QString chosen =
        QFileDialog::getOpenFileName(this, tr("Choose an input overlay layout"), start,
                                     tr("Input overlay layouts (*.json *.ini)"));
    if (chosen.isEmpty()) {
        return;
    }
    const auto command = [this](const char* key, const QString& path) {
        return QJsonObject{
            {"cmd", "set_property"}, {"node", sourceId_}, {"key", key}, {"value", typedPath(path)}};
    };
    QJsonArray commands{command("config", chosen)};
    const QString picture = inputoverlay::matchingTexture(chosen);
    if (!picture.isEmpty() && (texture.isEmpty() || !QFileInfo::exists(texture))) {
        commands.append(command("texture", picture));
    }
    core_->transact(tr("Input overlay layout"), commands, {});
}

void InputOverlaySection::chooseTexture() {
    const ModalHold hold(this);
    const QString texture = storedText("texture");
    const QString start = QFileInfo(texture.isEmpty() ? storedText("config") : texture).path();
    const QString chosen = QFileDialog::getOpenFileName(this, tr("Choose the preset's texture"),
                                                        start, tr("Pictures (*.png)"));
    if (chosen.isEmpty()) {
        return;
    }
    setProp("texture", typedPath(chosen), tr("Input overlay texture"));
}

void InputOverlaySection::updatePermissionNote() {
    const QJsonObject status = inputoverlay::hubStatus();
    QStringList lines;
    bool needsPermission = false;
    const std::pair<const char*, bool> kinds[] = {
        {"keyboard", showsKeys_}, {"mouse", showsMouse_}, {"gamepads", showsGamepad_}};
    for (const auto& [kind, shown] : kinds) {
        if (!shown) {
            continue;
        }
        const QString state = status.value(kind).toString();
        if (state == QLatin1String("needs_permission")) {
            needsPermission = true;
        } else if (state == QLatin1String("unavailable")) {
            const QString note = status.value(QString::fromLatin1(kind) + "_note").toString();
            if (!note.isEmpty() && !lines.contains(note)) {
                lines.append(note);
            }
        }
    }
    if (needsPermission) {
        lines.prepend(
            tr("To light up keys and clicks made in other apps, macOS needs Tandra "
               "Studio allowed under Input Monitoring."));
    }
    note_->setText(lines.join(QStringLiteral("\n\n")));
    form_->setRowVisible(note_, !lines.isEmpty());
    form_->setRowVisible(allow_, needsPermission);
}

void InputOverlaySection::fillGamepads() {
    if (!showsGamepad_) {
        return;
    }
    const QString chosen = storedText("gamepad");
    QList<std::pair<QString, QString>> entries{{QString(), tr("First one connected")}};
    bool listed = false;
    for (const QJsonValue& value : inputoverlay::connectedGamepads()) {
        const QJsonObject pad = value.toObject();
        const QString id = pad.value("id").toString();
        listed = listed || id == chosen;
        entries.append({id, tr("%1 (player %2)")
                                .arg(pad.value("name").toString())
                                .arg(pad.value("player").toInt() + 1)});
    }
    if (!chosen.isEmpty() && !listed) {
        entries.append({chosen, tr("%1 (not connected)").arg(chosen)});
    }
    const QSignalBlocker blocker(gamepad_);
    bool same = gamepad_->count() == entries.size();
    for (int i = 0; same && i < gamepad_->count(); ++i) {
        same = gamepad_->itemData(i).toString() == entries.at(i).first &&
               gamepad_->itemText(i) == entries.at(i).second;
    }
    if (!same && !gamepad_->view()->isVisible()) {
        gamepad_->clear();
        for (const auto& [id, text] : entries) {
            gamepad_->addItem(text, id);
        }
    }
    const int at =
        gamepad_->findData(chosen, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    gamepad_->setCurrentIndex(at < 0 ? 0 : at);
}

}  // namespace tandra
