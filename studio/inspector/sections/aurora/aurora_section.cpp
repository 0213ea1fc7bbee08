#include "inspector/sections/aurora/aurora_section.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "core/core_client.h"
#include "inspector/sections/aurora/follow_chooser.h"
#include "sources/typed_values.h"
#include "theme/theme_manager.h"
#include "widgets/band_strip.h"
#include "widgets/modal_hold.h"
#include "widgets/swatch_row.h"
#include "widgets/wrap_check_box.h"

namespace tandra {

namespace {

QToolButton* themedIconButton(const QString& icon, const QString& tooltip) {
    auto* button = new QToolButton;
    button->setIcon(ThemeManager::instance().icon(icon, false));
    button->setAutoRaise(true);
    button->setToolTip(tooltip);
    QObject::connect(
        &ThemeManager::instance(), &ThemeManager::themeChanged, button,
        [button, icon] { button->setIcon(ThemeManager::instance().icon(icon, false)); });
    return button;
}

QString percentText(int position) {
    return QStringLiteral("%1%").arg(position);
}

QToolButton* menuButton(QWidget* parent, QMenu** menu) {
    auto* button = new QToolButton(parent);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setProperty("menuButton", true);
    *menu = new QMenu(button);
    button->setMenu(*menu);
    return button;
}

void narrow(QWidget* widget) {
    widget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

}  // namespace

AuroraSection::AuroraSection(CoreClient& core, const QString& sourceId, AuroraProbe probe,
                             QWidget* parent)
    : QWidget(parent), core_(&core), sourceId_(sourceId), probe_(std::move(probe)) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(6);
    auto* caption = new QLabel(
        tr("Soft light rising from the edges of this layer in the colors at the same edges of "
           "what it follows, drifting gently. While nothing it follows has a picture, it glows "
           "in its palette."),
        this);
    caption->setObjectName("Caption");
    caption->setWordWrap(true);
    root->addWidget(caption);
    auto* looksRow = new QHBoxLayout;
    looksRow->setContentsMargins(0, 0, 0, 0);
    looksRow->addStretch(1);
    looks_ = menuButton(this, &looksMenu_);
    looks_->setText(tr("Looks"));
    looks_->setToolTip(
        tr("Save this Aurora's look by name, or give it a saved one: its colors, "
           "edges, points and how it moves. What it follows stays as it is."));
    looksRow->addWidget(looks_);
    root->addLayout(looksRow);
    form_ = new QFormLayout;
    form_->setContentsMargins(0, 2, 0, 0);
    root->addLayout(form_);
    buildForm(form_);

    connect(looksMenu_, &QMenu::aboutToShow, this, [this] { fillLooksMenu(looksMenu_); });
    statusTimer_ = new QTimer(this);
    statusTimer_->setInterval(250);
    connect(statusTimer_, &QTimer::timeout, this, [this] {
        if (isVisible()) {
            updateStatus();
        }
    });
    statusTimer_->start();
    refresh();
}

AuroraSection::~AuroraSection() = default;

void AuroraSection::buildForm(QFormLayout* form) {
    colors_ = new QComboBox(this);
    colors_->addItem(tr("What it follows"), QStringLiteral("follow"));
    colors_->setItemData(0,
                         tr("The colors along the edges of what it follows; its palette while "
                            "nothing has a picture"),
                         Qt::ToolTipRole);
    colors_->addItem(tr("Its palette"), QStringLiteral("palette"));
    colors_->setItemData(1, tr("Its own colors, no video"), Qt::ToolTipRole);
    narrow(colors_);
    form->addRow(tr("Colors from"), colors_);

    follows_ = menuButton(this, &followsMenu_);
    follows_->setToolTip(
        tr("The sources or scenes whose colors it glows with: a capture, a camera, a video, a "
           "picture, a web page. A scene is followed by whatever's showing in it, so switching "
           "the capture inside it switches the glow too. Pick several and choose how they share "
           "it: mixed, whichever's in front, by position or the most active."));
    narrow(follows_);
    form->addRow(tr("Follows"), follows_);

    mix_ = new QComboBox(this);
    const std::pair<const char*, const char*> mixes[] = {
        {"Mixed together", "Their colors mixed into one glow"},
        {"Whichever's in front",
         "The one on top in what's on air now lights all of it, easing over when that changes. "
         "Mixed while none of them is showing."},
        {"By position",
         "Each part of the glow takes the colors of the one nearest it on the canvas, blending "
         "where they meet: across a split screen, the left game's colors on the left and the "
         "right game's on the right."},
        {"Most active",
         "Whichever picture is changing most leads, taking over only once it has clearly led for "
         "a moment, so it never flickers"},
    };
    const char* mixData[] = {"mixed", "in_front", "by_position", "most_active"};
    for (int i = 0; i < 4; ++i) {
        mix_->addItem(tr(mixes[i].first), QString::fromLatin1(mixData[i]));
        mix_->setItemData(i, tr(mixes[i].second), Qt::ToolTipRole);
    }
    mix_->setToolTip(tr("What it does with what it follows when that's more than one"));
    narrow(mix_);
    auto* mixLabel = new QLabel(tr("When it follows more than one"), this);
    mixLabel->setWordWrap(true);
    mixLabel->setMaximumWidth(2 *
                              QFontMetrics(mixLabel->font()).horizontalAdvance(tr("Colors from")));
    form->addRow(mixLabel, mix_);

    palette_ = new SwatchRow(this);
    addColor_ = themedIconButton("plus", tr("Add a color (up to 8)"));
    gradient_ = themedIconButton("swatch-book", tr("Use a saved gradient's colors"));
    palette_->rowLayout()->addWidget(addColor_);
    palette_->rowLayout()->addStretch(1);
    palette_->rowLayout()->addWidget(gradient_);
    form->addRow(tr("Palette"), palette_);

    edges_ = new QComboBox(this);
    edges_->addItem(tr("Bottom"), QStringLiteral("bottom"));
    edges_->addItem(tr("Top"), QStringLiteral("top"));
    edges_->addItem(tr("Left"), QStringLiteral("left"));
    edges_->addItem(tr("Right"), QStringLiteral("right"));
    edges_->addItem(tr("All edges"), QStringLiteral("all"));
    edges_->setItemData(4,
                        tr("Its top glows with the top of what it follows, its left with the left, "
                           "and so on: for a full-screen background behind the game"),
                        Qt::ToolTipRole);
    narrow(edges_);
    form->addRow(tr("Edges"), edges_);

    addSliderRow(
        form, "points", tr("Points"), 4, 16, 1.0, 8.0,
        [](int p) { return tr("%1 per edge").arg(p); },
        tr("How many points along each glowing edge it takes colors from, each its own "
           "band. With all edges, the shorter sides get as many as keeps them as close."));
    addSliderRow(form, "intensity", tr("Intensity"), 0, 100, 0.01, 0.85, percentText,
                 tr("How strongly it glows. The layer's opacity is on top of this."));
    addSliderRow(form, "softness", tr("Softness"), 0, 100, 0.01, 0.6, percentText,
                 tr("0% is crisp curtains of light; 100% soft, wide light with a long tail."));
    addSliderRow(form, "reach", tr("Reach"), 5, 100, 0.01, 0.5, percentText,
                 tr("How far in from its edge it glows, as a share of the layer's shorter side."));
    addSliderRow(
        form, "drift", tr("Drift"), 0, 100, 0.01, 0.3,
        [](int p) { return p == 0 ? tr("Still") : percentText(p); },
        tr("How fast the curtains sway and ripple. 0% holds them still."));

    ease_ = new QDoubleSpinBox(this);
    ease_->setRange(0.1, 60);
    ease_->setDecimals(1);
    ease_->setSingleStep(0.5);
    ease_->setSuffix(tr(" s"));
    ease_->setKeyboardTracking(false);
    ease_->setToolTip(
        tr("How long it takes to drift to new colors. It never snaps, so a flash on "
           "screen never flickers the glow."));
    form->addRow(tr("Ease"), ease_);

    react_ = new WrapCheckBox(tr("Move with sound"), this);
    react_->setToolTip(
        tr("The glow swells brighter and further in with the bass and drifts "
           "faster with the rest of the music. It listens only while it's showing, "
           "so it costs nothing off air."));
    form->addRow(QString(), react_);
    listens_ = menuButton(this, &listensMenu_);
    listens_->setToolTip(
        tr("What it moves with: music, a mic, game audio, everything on air, or "
           "several at once, summed (as an Audio visualizer listens)"));
    narrow(listens_);
    form->addRow(tr("Listens to"), listens_);
    addSliderRow(
        form, "react_amount", tr("Sound amount"), 0, 100, 0.01, 0.6, percentText,
        tr("How much the sound moves it: how far the bass swells it and how much the music "
           "hurries it."));

    auto* now = new QWidget(this);
    auto* nowBox = new QVBoxLayout(now);
    nowBox->setContentsMargins(0, 0, 0, 0);
    nowBox->setSpacing(3);
    bands_ = new BandStrip(now);
    nowBox->addWidget(bands_);
    status_ = new QLabel(now);
    status_->setObjectName("Muted");
    status_->setWordWrap(true);
    nowBox->addWidget(status_);
    form->addRow(tr("Now"), now);

    const auto choice = [this](QComboBox* box, const char* key, const QString& label) {
        connect(box, &QComboBox::activated, this, [this, box, key, label] {
            setProp(key, typedEnum(box->currentData().toString()), label);
        });
    };
    choice(colors_, "colors", tr("Aurora colors"));
    choice(mix_, "mix", tr("Aurora when it follows more than one"));
    choice(edges_, "edges", tr("Aurora edges"));
    connect(ease_, &QDoubleSpinBox::valueChanged, this, &AuroraSection::setEase);
    connect(react_, &QCheckBox::toggled, this,
            [this](bool on) { setProp("react", typedBool(on), tr("Aurora moves with sound")); });
    connect(addColor_, &QToolButton::clicked, this, &AuroraSection::addColor);
    connect(gradient_, &QToolButton::clicked, this, &AuroraSection::useGradient);
    connect(palette_, &SwatchRow::changeRequested, this, &AuroraSection::changeColor);
    connect(palette_, &SwatchRow::removeRequested, this, &AuroraSection::removeColor);
    connect(followsMenu_, &QMenu::aboutToShow, this, [this] {
        fillFollowMenu(
            followsMenu_, *core_, sourceId_, [this] { return followIds(sourceRecord()); },
            [this](const QStringList& ids) {
                setProp("follow", typedText(ids.join(QLatin1Char(','))), tr("Aurora follows"));
            });
    });
    connect(listensMenu_, &QMenu::aboutToShow, this, &AuroraSection::fillAudioMenu);
}

QSlider* AuroraSection::addSliderRow(QFormLayout* form, const QString& key, const QString& label,
                                     int minimum, int maximum, double scale, double fallback,
                                     std::function<QString(int)> format, const QString& tooltip) {
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setRange(minimum, maximum);
    slider->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    slider->setToolTip(tooltip);
    auto* text = new QLabel(this);
    text->setObjectName("Muted");
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text->setMinimumWidth(QFontMetrics(text->font()).horizontalAdvance(tr("%1 per edge").arg(16)) +
                          4);
    auto* field = new QWidget(this);
    auto* box = new QHBoxLayout(field);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    slider->setParent(field);
    text->setParent(field);
    box->addWidget(slider, 1);
    box->addWidget(text);
    form->addRow(label, field);
    if (key == QLatin1String("react_amount")) {
        soundAmountField_ = field;
    }
    sliders_.append({key, scale, fallback, format, slider, text});
    connect(slider, &QSlider::valueChanged, this,
            [this, key, label, scale, text, format, slider](int position) {
                text->setText(format(position));
                const QJsonObject value = typedFloat(position * scale);
                if (slider->isSliderDown()) {
                    queueLive(key, value, label);
                } else {
                    setProp(key, value, label);
                }
            });
    connect(slider, &QSlider::sliderReleased, this, &AuroraSection::flushLive);
    return slider;
}

QSlider* AuroraSection::slider(const QString& key) const {
    for (const SliderRow& row : sliders_) {
        if (row.key == key) {
            return row.slider;
        }
    }
    return nullptr;
}

QLabel* AuroraSection::sliderText(const QString& key) const {
    for (const SliderRow& row : sliders_) {
        if (row.key == key) {
            return row.text;
        }
    }
    return nullptr;
}

bool AuroraSection::isRowShown(QWidget* field) const {
    return field != nullptr && form_->isRowVisible(field);
}

QString AuroraSection::coalesceKey(const QString& key) const {
    return QStringLiteral("aurora:%1:%2").arg(sourceId_, key);
}

void AuroraSection::setProp(const QString& key, const QJsonObject& value, const QString& label) {
    // The edit's new state may rebuild the inspector while a menu or dialog of this section
    // still runs the handler that sent it: the rebuild waits until the handler has returned.
    const ModalHold hold(this);
    core_->transact(
        label,
        QJsonArray{QJsonObject{
            {"cmd", "set_property"}, {"node", sourceId_}, {"key", key}, {"value", value}}},
        coalesceKey(key));
}

void AuroraSection::queueLive(const QString& key, const QJsonObject& value, const QString& label) {
    bool found = false;
    for (PendingEdit& edit : pending_) {
        if (edit.key == key) {
            edit.value = value;
            found = true;
        }
    }
    if (!found) {
        pending_.append({key, label, value});
    }
    if (flushTimer_ == nullptr) {
        flushTimer_ = new QTimer(this);
        flushTimer_->setSingleShot(true);
        flushTimer_->setInterval(16);
        connect(flushTimer_, &QTimer::timeout, this, &AuroraSection::flushLive);
    }
    if (!flushTimer_->isActive()) {
        flushTimer_->start();
    }
}

void AuroraSection::flushLive() {
    if (flushTimer_ != nullptr) {
        flushTimer_->stop();
    }
    const bool held = std::ranges::any_of(
        sliders_, [](const SliderRow& row) { return row.slider->isSliderDown(); });
    const QList<PendingEdit> edits = std::exchange(pending_, {});
    for (const PendingEdit& edit : edits) {
        const QJsonArray commands{QJsonObject{{"cmd", "set_property"},
                                              {"node", sourceId_},
                                              {"key", edit.key},
                                              {"value", edit.value}}};
        if (held) {
            core_->transactLive(edit.label, commands, coalesceKey(edit.key));
        } else {
            core_->transact(edit.label, commands, coalesceKey(edit.key));
        }
    }
    if (!held) {
        core_->settle();
    }
}

void AuroraSection::setEase(double seconds) {
    core_->transact(tr("Aurora ease"),
                    QJsonArray{QJsonObject{{"cmd", "set_property"},
                                           {"node", sourceId_},
                                           {"key", "ease"},
                                           {"value", typedFloat(seconds)}}},
                    QStringLiteral("aurora-ease:") + sourceId_);
}

}  // namespace tandra
