#include "inspector/sections/visualizer_section.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <vector>

#include "core/core_client.h"
#include "inspector/sections/visualizer_rows.h"
#include "theme/theme_manager.h"
#include "widgets/wrap_check_box.h"

namespace tandra {

namespace {

struct NumberDefault {
    const char* key;
    double value;
};

constexpr NumberDefault numberDefaults[] = {
    {"bar_width", 16}, {"bar_gap", 6},    {"step", 8},      {"thickness", 3},
    {"wave_ms", 30},   {"rotation", 0},   {"low_hz", 30},   {"high_hz", 16000},
    {"floor_db", -60}, {"gravity", 0.65}, {"smoothing", 0}, {"gradient_reach", 1},
    {"hold_ms", 600},
};

// The item whose data is exactly the stored text, else the first.
void pick(QComboBox* box, const QString& data) {
    const int at = box->findData(data, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(at < 0 ? 0 : at);
}

void pick(QComboBox* box, int data) {
    int at = 0;
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemData(i).toInt() == data) {
            at = i;
            break;
        }
    }
    box->setCurrentIndex(at);
}

}  // namespace

VisualizerSection::VisualizerSection(CoreClient& core, const QString& sourceId, QWidget* parent)
    : QWidget(parent), core_(&core), sourceId_(sourceId) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(6);
    caption_ = new QLabel(this);
    caption_->setObjectName("Caption");
    caption_->setWordWrap(true);
    root->addWidget(caption_);
    root->addWidget(new QLabel(tr("Listens to"), this));
    sounds_ = new QListWidget(this);
    sounds_->setMinimumHeight(72);
    sounds_->setMaximumHeight(140);
    sounds_->setSelectionMode(QAbstractItemView::SingleSelection);
    sounds_->setToolTip(
        tr("What it dances to: music, a mic, game audio, everything on air, or "
           "several at once, summed"));
    root->addWidget(sounds_);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    plus_ = makeToolButton("plus", tr("Add a sound for it to listen to"));
    addMenu_ = new QMenu(plus_);
    plus_->setMenu(addMenu_);
    plus_->setPopupMode(QToolButton::InstantPopup);
    plus_->setProperty("menuButton", true);
    minus_ =
        makeToolButton("minus", tr("Stop listening to the chosen one (the source itself stays)"));
    buttons->addWidget(plus_);
    buttons->addWidget(minus_);
    buttons->addStretch(1);
    root->addLayout(buttons);
    form_ = new QFormLayout;
    form_->setContentsMargins(0, 2, 0, 0);
    root->addLayout(form_);
    buildForm();

    connect(addMenu_, &QMenu::aboutToShow, this, &VisualizerSection::rebuildAddMenu);
    connect(minus_, &QToolButton::clicked, this, &VisualizerSection::removeChosen);
    connect(sounds_, &QListWidget::currentRowChanged, this,
            [this](int row) { minus_->setEnabled(row >= 0); });
    refresh();
}

VisualizerSection::~VisualizerSection() = default;

QToolButton* VisualizerSection::makeToolButton(const QString& icon, const QString& tooltip) {
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setIcon(ThemeManager::instance().icon(icon, false));
    button->setToolTip(tooltip);
    return button;
}

QJsonObject VisualizerSection::values() const {
    return core_->readers().source(sourceId_).value("props").toObject().value("values").toObject();
}

void VisualizerSection::setProp(const QString& key, const QJsonObject& value, const QString& label,
                                const QString& coalesce) {
    core_->transact(
        label,
        QJsonArray{QJsonObject{
            {"cmd", "set_property"}, {"node", sourceId_}, {"key", key}, {"value", value}}},
        coalesce);
}

QWidget* VisualizerSection::rowWidget(const QString& key) const {
    if (QWidget* widget = combos_.value(key)) {
        return widget;
    }
    if (QWidget* widget = spins_.value(key)) {
        return widget;
    }
    return checks_.value(key);
}

bool VisualizerSection::isRowShown(const QString& key) const {
    QWidget* widget = rowWidget(key);
    return widget != nullptr && form_->isRowVisible(widget);
}

void VisualizerSection::refresh() {
    const QJsonObject stored = values();
    const auto v = [&stored](const QString& key) {
        return stored.value(key).toObject().value("v");
    };
    const auto number = [&v](const QString& key, double fallback) {
        const QJsonValue value = v(key);
        return value.isDouble() ? value.toDouble() : fallback;
    };
    const auto text = [&v](const QString& key, const QString& fallback) {
        const QJsonValue value = v(key);
        return value.isString() ? value.toString() : fallback;
    };
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    blockers.push_back(std::make_unique<QSignalBlocker>(sounds_));
    for (QComboBox* widget : combos_) {
        blockers.push_back(std::make_unique<QSignalBlocker>(widget));
    }
    for (QDoubleSpinBox* widget : spins_) {
        blockers.push_back(std::make_unique<QSignalBlocker>(widget));
    }
    for (WrapCheckBox* widget : checks_) {
        blockers.push_back(std::make_unique<QSignalBlocker>(widget));
    }

    const QStringList entries = soundList();
    refreshSounds(entries);
    caption_->setText(
        entries.size() < 2
            ? tr("Bars that dance to a sound: low notes on the left, high notes on the right. It "
                 "listens to the sound as it comes in (after its filters, before its volume "
                 "slider), or, for everything on air, exactly as viewers hear it.")
            : tr("Bars that dance to several sounds at once, summed: low notes on the left, high "
                 "notes on the right. Each listens as it comes in (after its filters, before its "
                 "volume slider), or, for everything on air, exactly as viewers hear it."));

    const QString shape = text("shape", QStringLiteral("bars"));
    pick(combos_.value("shape"), shape);
    pick(combos_.value("channels"), text("channels", QStringLiteral("mono")));
    pick(combos_.value("window"), text("window", QStringLiteral("hann")));
    pick(combos_.value("fft_size"), static_cast<int>(std::trunc(number("fft_size", 2048))));
    for (const NumberDefault& entry : numberDefaults) {
        spins_.value(entry.key)->setValue(number(entry.key, entry.value));
    }
    spins_.value("inner_radius")->setValue(number("inner_radius", 0.3) * 100);
    for (auto it = checks_.begin(); it != checks_.end(); ++it) {
        const QJsonValue value = v(it.key());
        const bool fallback = it.key() == QLatin1String("log_freq");
        it.value()->setChecked(value.isBool() ? value.toBool() : fallback);
    }

    const bool waveform = shape == QLatin1String("waveform");
    WrapCheckBox* mirror = checks_.value("mirror");
    mirror->setWords(waveform ? tr("Fill out both ways from the middle")
                              : tr("Mirror above and below the middle"));
    mirror->setToolTip(
        waveform ? tr("Filled from the middle out as far as the sound swings, the same either "
                      "side, instead of a line")
                 : tr("The bars stand on a line across the middle, rising above it and hanging "
                      "below it alike"));
    const QJsonValue fill = v("fill");
    const QSet<QString> shown =
        visualizer::shownRows({shape, mirror->isChecked(), checks_.value("hold")->isChecked(),
                               fill.isObject() && fill.toObject().contains("kind")});
    for (const QString& key : visualizer::rowKeys()) {
        form_->setRowVisible(rowWidget(key), shown.contains(key));
    }
}

}  // namespace tandra
