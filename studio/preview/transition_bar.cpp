#include "preview/transition_bar.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QToolButton>

#include <algorithm>
#include <iterator>

#include "core/core_client.h"
#include "core/transition_labels.h"
#include "preview/preview_widget.h"
#include "preview/transition_pack_picker.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

const char* const kBuiltInTypes[] = {"cut",   "fade",      "fade_to_color", "slide",
                                     "swipe", "luma_wipe", "move",          "layer_by_layer"};
const char* const kEffects[] = {
    "zoom_in",    "zoom_out",     "blur",         "spin_blur",        "pixelate",   "swirl",
    "ripple",     "glitch",       "dissolve",     "directional_wipe", "clock_wipe", "iris",
    "barn_doors", "blinds",       "checkerboard", "page_curl",        "cube",       "flip",
    "luma_burn",  "sliding_bars", "color_shift"};

constexpr int kLongestMs = 20000;

QToolButton* textButton(const QString& text, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setCheckable(true);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setToolTip(tip);
    return button;
}

int durationOf(const QJsonObject& transition) {
    return transition.value("duration_ms").toInt(0);
}

}  // namespace

TransitionBar::TransitionBar(CoreClient& core, QWidget* parent) : QWidget(parent), core_(core) {
    setObjectName(QStringLiteral("TransitionBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 8);
    row->setSpacing(8);
    studioModeButton_ = textButton(
        tr("Studio mode"),
        tr("Edit a preview scene next to what's on air, then Take it on air with the transition"),
        this);
    hidePreviewButton_ = textButton(tr("Hide preview"),
                                    tr("Stops drawing the preview to save your computer's work. "
                                       "Your stream, recording and virtual camera keep going."),
                                    this);
    hidePreviewButton_->setObjectName(QStringLiteral("HidePreview"));
    // Checked before anything is connected, so nothing is sent.
    hidePreviewButton_->setChecked(PreviewWidget::previewHidden());
    transitionBox_ = new QComboBox(this);
    transitionBox_->setToolTip(
        tr("The transition a scene switch plays (a scene's own transition, "
           "set in the Scenes list, wins for that scene)"));
    transitionBox_->setMinimumContentsLength(14);
    transitionBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    transitionBox_->setMaxVisibleItems(16);
    transitionBox_->view()->setMinimumWidth(260);
    durationBox_ = new QSpinBox(this);
    durationBox_->setRange(0, kLongestMs);
    durationBox_->setSingleStep(50);
    durationBox_->setSuffix(tr(" ms"));
    // A typed value counts once editing ends.
    durationBox_->setKeyboardTracking(false);
    durationBox_->setToolTip(tr("How long the transition takes"));
    reverseButton_ = textButton(tr("Reverse"),
                                tr("Play it backward: it still goes from the scene on air to the "
                                   "next, its motion the other way"),
                                this);
    settingsButton_ = new QToolButton(this);
    settingsButton_->setToolTip(tr("Layer by layer: how the layers take turns"));
    takeButton_ = new QPushButton(tr("Take"), this);
    takeButton_->setObjectName(QStringLiteral("Primary"));
    takeButton_->setToolTip(
        tr("Put the preview on air with its transition; what's on air now becomes the preview"));
    row->addWidget(studioModeButton_);
    row->addWidget(hidePreviewButton_);
    row->addStretch(1);
    row->addWidget(transitionBox_);
    row->addWidget(durationBox_);
    row->addWidget(settingsButton_);
    row->addWidget(reverseButton_);
    row->addWidget(takeButton_);

    connect(studioModeButton_, &QToolButton::toggled, this, [this](bool on) {
        if (!syncing_ && !core_.setStudioMode(on)) {
            refresh();  // the button shows the real state again
        }
    });
    connect(hidePreviewButton_, &QToolButton::toggled, this,
            [](bool hidden) { PreviewWidget::setPreviewHidden(hidden); });
    connect(PreviewHiddenSignal::instance(), &PreviewHiddenSignal::changed, hidePreviewButton_,
            [this](bool hidden) {
                const QSignalBlocker blocker(hidePreviewButton_);
                hidePreviewButton_->setChecked(hidden);
            });
    connect(transitionBox_, &QComboBox::activated, this, &TransitionBar::onTransitionActivated);
    connect(durationBox_, &QSpinBox::valueChanged, this, &TransitionBar::onDurationChanged);
    connect(reverseButton_, &QToolButton::toggled, this, &TransitionBar::onReverseToggled);
    connect(takeButton_, &QPushButton::clicked, this, [this] { core_.take(); });
    connect(&core_, &CoreClient::changed, this, &TransitionBar::refresh);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, &TransitionBar::refresh);
    refresh();
}

QString TransitionBar::transitionKey(const QJsonObject& transition) {
    const QString type = transition.value("type").toString();
    if (type == "effect") {
        return transition.value("effect").toString();
    }
    if (type == "pack") {
        return QStringLiteral("pack:") + transition.value("id").toString();
    }
    return type;
}

void TransitionBar::refresh() {
    syncing_ = true;
    const ThemeManager& theme = ThemeManager::instance();
    const StateReaders& state = core_.readers();
    const QString preview = state.previewScene();
    studioModeButton_->setIcon(theme.icon("columns-2"));
    studioModeButton_->setChecked(!preview.isEmpty());
    hidePreviewButton_->setIcon(theme.icon("eye-off"));

    const QJsonObject current = state.defaultTransition();
    const QString type = current.value("type").toString();
    fillTransitions(current);

    const bool isLayers = type == "layer_by_layer";
    const bool isStinger = type == "stinger";
    durationBox_->setVisible(!isLayers);
    durationBox_->setEnabled(type != "cut" && !isStinger && !isLayers);
    durationBox_->setValue(durationOf(current));
    durationBox_->setToolTip(isStinger ? tr("A stinger lasts as long as its video")
                                       : tr("How long the transition takes"));
    settingsButton_->setVisible(isLayers || isStinger);
    settingsButton_->setToolTip(isStinger
                                    ? tr("Stinger settings: its video, transition point, track "
                                         "matte and sound")
                                    : tr("Layer by layer: how the layers take turns"));
    settingsButton_->setIcon(theme.icon("sliders-horizontal"));
    reverseButton_->setIcon(theme.icon("arrow-left-right"));
    reverseButton_->setEnabled(transitionReversible(current));
    reverseButton_->setVisible(!isLayers);
    reverseButton_->setChecked(current.value("reverse").toBool(false));
    takeButton_->setVisible(!preview.isEmpty());
    takeButton_->setEnabled(!preview.isEmpty() && preview != state.programScene());
    syncing_ = false;
    fitButtons();
}

void TransitionBar::fillTransitions(const QJsonObject& current) {
    const QIcon blend = ThemeManager::instance().icon("blend");
    const QString key = transitionKey(current);
    const QString name = current.value("name").toString();
    transitionBox_->clear();
    auto* model = qobject_cast<QStandardItemModel*>(transitionBox_->model());
    const auto addHeader = [&](const QString& text) {
        transitionBox_->addItem(text);
        const int row = transitionBox_->count() - 1;
        transitionBox_->setItemData(row, QStringLiteral("header"), Qt::AccessibleDescriptionRole);
        if (model) {
            model->item(row)->setFlags(Qt::NoItemFlags);  // a header cannot be chosen
        }
    };
    const auto addEntry = [&](const QJsonObject& transition, const QVariant& keyValue,
                              const QVariant& saved) {
        transitionBox_->addItem(blend, CoreClient::transitionLabel(transition));
        const int row = transitionBox_->count() - 1;
        transitionBox_->setItemData(row, keyValue, KeyRole);
        transitionBox_->setItemData(row, saved, SavedRole);
    };
    addHeader(tr("Tandra"));
    for (const char* builtIn : kBuiltInTypes) {
        addEntry(QJsonObject{{"type", builtIn}}, QString::fromLatin1(builtIn), QVariant());
    }
    transitionBox_->insertSeparator(transitionBox_->count());
    for (const char* effect : kEffects) {
        addEntry(QJsonObject{{"type", "effect"}, {"effect", effect}}, QString::fromLatin1(effect),
                 QVariant());
    }
    addHeader(tr("Pack"));
    if (current.value("type").toString() == "pack" && name.isEmpty()) {
        addEntry(current, key, QVariant());
    }
    transitionBox_->addItem(ThemeManager::instance().icon("search"), tr("Browse the pack\u2026"));
    transitionBox_->setItemData(transitionBox_->count() - 1, QStringLiteral("pack"), ActionRole);
    transitionBox_->setItemData(transitionBox_->count() - 1,
                                tr("All %n transitions of the pack (gl-transitions), searchable",
                                   nullptr, static_cast<int>(CoreClient::transitionPack().size())),
                                Qt::ToolTipRole);
    const QJsonArray saved = core_.readers().transitions();
    if (!saved.isEmpty()) {
        transitionBox_->insertSeparator(transitionBox_->count());
        for (const QJsonValue& value : saved) {
            addEntry(value.toObject(), QVariant(), value.toObject());
        }
    }
    transitionBox_->insertSeparator(transitionBox_->count());
    transitionBox_->addItem(ThemeManager::instance().icon("sparkles"), tr("Custom shader…"));
    transitionBox_->setItemData(transitionBox_->count() - 1, QStringLiteral("shader"), ActionRole);

    int currentRow = 0;
    for (int row = 0; row < transitionBox_->count(); ++row) {
        const bool matches =
            name.isEmpty()
                ? transitionBox_->itemData(row, KeyRole).toString() == key && !key.isEmpty()
                : transitionBox_->itemData(row, SavedRole).toJsonObject().value("name") ==
                      QJsonValue(name);
        if (matches) {
            currentRow = row;
            break;
        }
    }
    transitionBox_->setCurrentIndex(currentRow);
}

void TransitionBar::onTransitionActivated(int index) {
    if (syncing_ || index < 0) {
        return;
    }
    const QString action = transitionBox_->itemData(index, ActionRole).toString();
    const QJsonObject current = core_.readers().defaultTransition();
    if (action == QLatin1String("pack")) {
        const QString currentId =
            current.value("type").toString() == "pack" ? current.value("id").toString() : QString();
        const QString picked = TransitionPackPicker::pick(this, PackPickerMode::Scene, currentId);
        QJsonObject chosen;
        if (!picked.isEmpty()) {
            const int duration = durationOf(current) < 1 ? 1000 : durationOf(current);
            chosen = CoreClient::transitionInfo(QStringLiteral("pack:") + picked, duration);
            if (!chosen.isEmpty() && current.value("reverse").toBool(false)) {
                chosen.insert("reverse", true);
            }
        }
        if (chosen.isEmpty() || !core_.setDefaultTransition(chosen)) {
            refresh();  // a chooser entry never stays current
        }
        return;
    }
    if (!action.isEmpty()) {
        addFromFile();
        refresh();  // a chooser entry never stays current
        return;
    }
    const QJsonObject saved = transitionBox_->itemData(index, SavedRole).toJsonObject();
    if (!saved.isEmpty()) {
        core_.setDefaultTransition(saved);  // as it was stored
        return;
    }
    const QString key = transitionBox_->itemData(index, KeyRole).toString();
    if (key.isEmpty() || (key == transitionKey(current) && !current.contains("name"))) {
        return;
    }
    const int duration = durationOf(current) < 1 ? 300 : durationOf(current);
    QJsonObject chosen = CoreClient::transitionInfo(key, duration);
    // The core describes built-in types and pack transitions only; an effect is named by its
    // record, whose settings start from their defaults.
    if (chosen.isEmpty() && std::ranges::find(kEffects, key) != std::end(kEffects)) {
        chosen = QJsonObject{
            {"type", "effect"}, {"effect", key}, {"duration_ms", std::min(duration, kLongestMs)}};
    }
    if (chosen.isEmpty()) {
        return;
    }
    if (current.value("reverse").toBool(false)) {
        chosen.insert("reverse", true);
    }
    core_.setDefaultTransition(chosen);
}

void TransitionBar::onDurationChanged(int value) {
    if (syncing_) {
        return;
    }
    QJsonObject current = core_.readers().defaultTransition();
    if (value != durationOf(current)) {
        current.insert("duration_ms", value);
        core_.setDefaultTransition(current);
    }
}

void TransitionBar::onReverseToggled(bool on) {
    if (syncing_) {
        return;
    }
    QJsonObject current = core_.readers().defaultTransition();
    if (on == current.value("reverse").toBool(false)) {
        return;
    }
    if (on) {
        current.insert("reverse", true);
    } else {
        current.remove("reverse");
    }
    core_.setDefaultTransition(current);
}

void TransitionBar::addFromFile() {
    const QString file = QFileDialog::getOpenFileName(this, tr("Custom shader transition"),
                                                      QString(), tr("WGSL shaders (*.wgsl)"));
    if (!file.isEmpty()) {
        addShader(file);
    }
}

void TransitionBar::addShader(const QString& path) {
    const QJsonObject transition{{"type", "shader"},
                                 {"path", path},
                                 {"duration_ms", 1000},
                                 {"name", QFileInfo(path).completeBaseName()}};
    saveTransition(transition, QString());
}

void TransitionBar::saveTransition(const QJsonObject& transition, const QString& previous) {
    const QString newName = transition.value("name").toString();
    QJsonArray list = core_.readers().transitions();
    int removedAt = -1;
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        const QString name = list.at(i).toObject().value("name").toString();
        if ((!previous.isEmpty() && name.compare(previous, Qt::CaseInsensitive) == 0) ||
            (!newName.isEmpty() && name.compare(newName, Qt::CaseInsensitive) == 0)) {
            list.removeAt(i);
            removedAt = static_cast<int>(i);
        }
    }
    if (removedAt >= 0 && removedAt <= list.size()) {
        list.insert(removedAt, transition);
    } else {
        list.append(transition);
    }
    if (core_.transact(
            tr("Save transition %1").arg(newName),
            QJsonArray{QJsonObject{{"cmd", "set_saved_transitions"}, {"transitions", list}}})) {
        core_.setDefaultTransition(transition);
    }
}

void TransitionBar::fitButtons() {
    if (fitting_ || !layout()) {
        return;
    }
    fitting_ = true;
    const QList<QToolButton*> buttons{hidePreviewButton_, studioModeButton_, reverseButton_};
    for (QToolButton* button : buttons) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    // The texts go one by one, in this order, until the row fits.
    for (QToolButton* button : buttons) {
        layout()->invalidate();
        if (width() >= layout()->minimumSize().width()) {
            break;
        }
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    layout()->activate();
    fitting_ = false;
}

QSize TransitionBar::minimumSizeHint() const {
    QSize hint = QWidget::minimumSizeHint();
    for (QToolButton* button : {hidePreviewButton_, studioModeButton_, reverseButton_}) {
        if (!button->isVisibleTo(this) || button->toolButtonStyle() == Qt::ToolButtonIconOnly) {
            continue;
        }
        QToolButton iconOnly;
        iconOnly.setIcon(button->icon());
        iconOnly.setIconSize(button->iconSize());
        iconOnly.setToolButtonStyle(Qt::ToolButtonIconOnly);
        const int extra = button->sizeHint().width() - iconOnly.sizeHint().width();
        hint.rwidth() -= std::max(extra, 0);
    }
    return hint;
}

void TransitionBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitButtons();
}

}  // namespace tandra
