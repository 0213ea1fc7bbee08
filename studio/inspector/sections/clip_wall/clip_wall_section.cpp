#include "inspector/sections/clip_wall/clip_wall_section.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/core_client.h"
#include "sources/typed_values.h"
#include "widgets/color_swatch.h"
#include "widgets/flow_layout.h"
#include "widgets/modal_hold.h"
#include "widgets/wrap_check_box.h"

namespace tandra {

namespace {

QComboBox* choices(QWidget* parent, std::initializer_list<std::pair<QString, const char*>> items) {
    auto* box = new QComboBox(parent);
    for (const auto& [text, data] : items) {
        box->addItem(text, QString::fromLatin1(data));
    }
    return box;
}

}  // namespace

ClipWallSection::ClipWallSection(CoreClient& core, const QString& sourceId, QWidget* parent)
    : QWidget(parent), core_(&core), sourceId_(sourceId) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(6);
    auto* form = new QFormLayout;
    form->setContentsMargins(0, 0, 0, 0);

    // A decimal spin box bound to its key, in its row.
    const auto decimal = [this, form](const QString& rowLabel, const char* key, double scale,
                                      double minimum, double maximum, int decimals, double step,
                                      const QString& suffix, const QString& tooltip,
                                      const QString& undo) {
        QDoubleSpinBox* box = makeSpin(minimum, maximum, decimals, step, suffix);
        box->setToolTip(tooltip);
        bindSpin(box, QString::fromLatin1(key), scale, undo);
        form->addRow(rowLabel, box);
        return box;
    };

    QWidget* presets = buttonRow({tr("Angled wall"), tr("Flat grid"), tr("Big && small")});
    // QString keys: the icon check takes a braced text key before a tr() text for an icon name.
    const std::array<std::pair<QString, QString>, 3> presetTips{{
        {QStringLiteral("angled"), tr("Turns the wall in 3D (in a group, made for it if it isn't in one), bigger "
                      "tiles, thin dark bezels, dimmed with a vignette, drifting left")},
        {QStringLiteral("flat"), tr("A flat, even grid of tiles drifting slowly")},
        {QStringLiteral("big_small"), tr("A mix of big and small tiles, staggered rows, clips at their own "
                         "starting points")},
    }};
    for (size_t i = 0; i < presetTips.size(); ++i) {
        QPushButton* button = buttons_.at(static_cast<qsizetype>(i));
        button->setToolTip(presetTips.at(i).second);
        const QString name = presetTips.at(i).first;
        connect(button, &QPushButton::clicked, this, [this, name] { applyPreset(name); });
    }
    form->addRow(tr("Preset"), presets);

    auto* folderRow = new QHBoxLayout;
    folder_ = new QLineEdit(this);
    folder_->setPlaceholderText(tr("Choose a folder of videos"));
    folder_->setToolTip(tr("Every video in this folder becomes a tile. Add, remove or replace "
                           "files and the wall follows."));
    auto* choose = new QPushButton(tr("Choose…"), this);
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(choose, 0);
    form->addRow(tr("Folder"), folderRow);
    connect(choose, &QPushButton::clicked, this, &ClipWallSection::chooseFolder);
    connect(folder_, &QLineEdit::editingFinished, this, &ClipWallSection::folderEdited);

    order_ = choices(this, {{tr("By name"), "name"}, {tr("By date"), "date"},
                            {tr("Shuffled"), "shuffle"}});
    bindCombo(order_, "order", tr("Clip order"));
    form->addRow(tr("Order"), order_);
    seed_ = new QSpinBox(this);
    seed_->setRange(0, 999999);
    seed_->setToolTip(tr("The same number mixes the clips the same way every time"));
    bindIntSpin(seed_, "seed", tr("Shuffle number"));
    form->addRow(tr("Shuffle number"), seed_);
    randomStart_ = new WrapCheckBox(tr("Each clip starts at its own point"), this);
    randomStart_->setToolTip(tr("So the clips don't all play in step (the same points every time "
                                "for the same shuffle number)"));
    bindCheck(randomStart_, "random_start", tr("Clip starting points"));
    form->addRow(QString(), randomStart_);
    decimal(tr("Clip speed"), "speed", 1, 0.25, 2, 2, 0.25, tr(" x"), tr("How fast the clips play"),
            tr("Clip speed"));
    QDoubleSpinBox* reshuffle = decimal(
        tr("Reshuffle every"), "reshuffle_s", 1, 0, 3600, 0, 5, tr(" s"),
        tr("Every tile cross-fades to another clip this often, each at its own moment (Off: "
           "tiles keep their clips)"),
        tr("Reshuffle"));
    reshuffle->setSpecialValueText(tr("Off"));

    rare_ = new QComboBox(this);
    rare_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    rare_->setAccessibleName(tr("Clip or folder"));
    rare_->setToolTip(tr("A clip in the folder, or a folder inside it (a \"specials\" folder): "
                         "choose it, then how often it comes up"));
    connect(rare_, &QComboBox::activated, this, [this] { fillRareClips(); });
    form->addRow(tr("How often"), rare_);
    often_ = new QComboBox(this);
    often_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    often_->setAccessibleName(tr("How often it comes up"));
    often_->setToolTip(tr("Anything less than always is a rare clip: it comes in when tiles "
                          "reshuffle, in one tile at a time at most, never twice running in a "
                          "tile"));
    connect(often_, &QComboBox::activated, this,
            [this] { setFrequency(often_->currentData().toString()); });
    form->addRow(QString(), often_);
    decimal(tr("Rare clips apart"), "rare_gap_s", 1, 0, 3600, 0, 5, tr(" s"),
            tr("The least time between two showings of the same rare clip"),
            tr("Rare clips apart"));

    tiling_ = choices(this, {{tr("Rows of 16:9 tiles"), "auto"}, {tr("Rows and columns"), "grid"}});
    bindCombo(tiling_, "tiling", tr("Tiles"));
    form->addRow(tr("Tiles"), tiling_);
    rows_ = new QSpinBox(this);
    rows_->setRange(1, 24);
    bindIntSpin(rows_, "rows", tr("Rows"));
    form->addRow(tr("Rows"), rows_);
    cols_ = new QSpinBox(this);
    cols_->setRange(1, 24);
    bindIntSpin(cols_, "cols", tr("Columns"));
    form->addRow(tr("Columns"), cols_);
    decimal(tr("Gap"), "gap", 1, 0, 400, 0, 1, tr(" px"), {}, tr("Gap"));
    decimal(tr("Corners"), "radius", 1, 0, 400, 0, 1, tr(" px"), {}, tr("Corners"));
    decimal(tr("Row stagger"), "stagger", 0.01, 0, 50, 0, 5, tr(" %"),
            tr("Every other row shifted along by this much of a tile, like bricks"),
            tr("Row stagger"));
    decimal(tr("Big tiles"), "big_share", 0.01, 0, 100, 0, 5, tr(" %"),
            tr("How many tiles are big (two by two), mixed in with the rest without gaps"),
            tr("Big tiles"));
    frame_ = choices(this, {{tr("None"), "none"}, {tr("Thin dark bezel"), "thin"},
                            {tr("A border preset"), "look"}});
    frame_->setToolTip(tr("What frames each tile: nothing, a monitor's thin bezel, or a saved "
                          "border (neon tube and the rest)"));
    connect(frame_, &QComboBox::activated, this, [this] { setTileFrame(); });
    form->addRow(tr("Frame"), frame_);
    decimal(tr("Bezel width"), "bezel_width", 1, 0, 100, 0, 1, tr(" px"), {}, tr("Bezel width"));
    const auto colourRow = [this, form](size_t at, const QString& label, const char* key,
                                        QColor fallback) {
        ColorRow& row = colors_.at(at);
        row.key = QString::fromLatin1(key);
        row.fallback = fallback;
        row.label = label;
        row.layout = new QHBoxLayout;
        row.layout->setContentsMargins(0, 0, 0, 0);
        form->addRow(label, row.layout);
    };
    colourRow(0, tr("Bezel color"), "bezel_color", QColor::fromRgbF(0.055f, 0.059f, 0.071f, 1.0f));

    auto* crops = new QWidget(this);
    auto* cropFlow = new FlowLayout(crops, 6, 6);
    cropFlow->setContentsMargins(0, 0, 0, 0);
    const std::array<std::pair<const char*, QString>, 4> sides{{{"crop_left", tr("Left")},
                                                                {"crop_top", tr("Top")},
                                                                {"crop_right", tr("Right")},
                                                                {"crop_bottom", tr("Bottom")}}};
    for (const auto& [key, side] : sides) {
        QDoubleSpinBox* box = makeSpin(0, 45, 1, 0.5, tr(" %"));
        box->setPrefix(side + QLatin1Char(' '));
        box->setAccessibleName(tr("Crop tiles %1").arg(side.toLower()));
        box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        box->setToolTip(tr("How much of every clip's picture to cut off this side, for clips with "
                           "a frame or overlay around what matters"));
        bindSpin(box, QString::fromLatin1(key), 0.01, tr("Crop tiles"));
        box->setParent(crops);
        cropFlow->addWidget(box);
    }
    form->addRow(tr("Crop tiles"), crops);
    decimal(tr("Dim clips"), "tile_dim", 0.01, 0, 100, 0, 5, tr(" %"),
            tr("How much darker each clip is"), tr("Dim clips"));
    decimal(tr("Dim wall"), "wall_dim", 0.01, 0, 100, 0, 5, tr(" %"),
            tr("How much darker the whole wall is, frames included"), tr("Dim wall"));
    decimal(tr("Vignette"), "vignette", 0.01, 0, 100, 0, 5, tr(" %"),
            tr("How much darker the corners are"), tr("Vignette"));
    colourRow(1, tr("Between tiles"), "background", QColor::fromRgbF(0, 0, 0, 1));
    decimal(tr("Drift direction"), "drift_dir", 1, 0, 359, 0, 15, QStringLiteral("°"),
            tr("Which way the wall moves: 0° right, 90° down, 180° left, 270° up"),
            tr("Drift direction"))
        ->setWrapping(true);
    decimal(tr("Drift speed"), "drift_speed", 1, 0, 2000, 0, 2, tr(" px/s"),
            tr("How fast it drifts (0 stands still). It never runs out: the wall repeats."),
            tr("Drift speed"));
    decimal(tr("Push-in"), "push_in", 0.01, 0, 100, 0, 1, tr(" %"),
            tr("A slow push in and back out (0 for none)"), tr("Push-in"));
    decimal(tr("Push-in time"), "push_period_s", 1, 2, 3600, 0, 5, tr(" s"), {},
            tr("Push-in time"));
    decimal(tr("Dim the others by"), "others_dim", 0.01, 0, 100, 0, 5, tr(" %"),
            tr("How dark the other tiles go with Dim the others"), tr("Dim the others by"));
    colourRow(2, tr("Highlight color"), "highlight_color", QColor::fromRgbF(1, 1, 1, 0.9f));
    decimal(tr("Highlight strength"), "highlight_strength", 0.01, 0, 100, 0, 5, tr(" %"),
            tr("How strongly a highlight lights its tile: low is a soft light along its edge, "
               "high a bright glow"),
            tr("Highlight strength"));
    decimal(tr("Focus time"), "focus_ms", 1000, 0, 20, 1, 0.1, tr(" s"),
            tr("How long Focus takes to move onto a tile, and back out"), tr("Focus time"));
    proxies_ = new WrapCheckBox(tr("Play small copies of the clips (recommended)"), this);
    proxies_->setToolTip(tr("Tandra makes a 30 fps copy of each clip at twice the size its tile "
                            "is shown, in the background, and plays those: thirty full-size videos "
                            "at once would take the graphics card away from the stream"));
    bindCheck(proxies_, "proxies", tr("Clip wall copies"));
    form->addRow(QString(), proxies_);
    sound_ = choices(this, {{tr("None"), "none"}, {tr("The focused or highlighted tile"), "focused"}});
    sound_->setToolTip(tr("What the wall sounds like: nothing, or the sound of the clip in the "
                          "focused tile (else the highlighted one), faded in and out"));
    connect(sound_, &QComboBox::activated, this, [this] { setSound(); });
    form->addRow(tr("Sound"), sound_);
    unswap_ = new WrapCheckBox(tr("A swapped tile goes back to its clip once it leaves the screen"),
                               this);
    unswap_->setToolTip(tr("A tile showing a source or scene shows its clip again once the drift "
                           "has carried it off the wall"));
    bindCheck(unswap_, "unswap_offscreen", tr("Swapped tiles go back"));
    form->addRow(QString(), unswap_);
    root->addLayout(form);

    auto* actions = new QFormLayout;
    actions->setContentsMargins(0, 6, 0, 0);
    tile_ = new QSpinBox(this);
    tile_->setRange(1, 9999);
    tile_->setToolTip(tr("Tiles are numbered from 1, left to right and top to bottom as the wall "
                         "starts"));
    actions->addRow(tr("Tile"), tile_);
    const qsizetype first = buttons_.size();
    actions->addRow(QString(), buttonRow({tr("Highlight"), tr("Focus"), tr("Whole wall")}));
    actions->addRow(QString(), buttonRow({tr("Pause drift"), tr("Dim the others"), tr("Reset")}));
    QPushButton* highlight = buttons_.at(first);
    QPushButton* focus = buttons_.at(first + 1);
    QPushButton* whole = buttons_.at(first + 2);
    drift_ = buttons_.at(first + 3);
    dim_ = buttons_.at(first + 4);
    QPushButton* reset = buttons_.at(first + 5);
    dim_->setCheckable(true);
    reset->setToolTip(tr("No highlight, nothing dimmed, every tile its own clip, the whole wall "
                         "in view"));
    connect(highlight, &QPushButton::clicked, this, [this] {
        wallAction({{"op", "highlight"}, {"tile", tile_->value()}}, tr("Highlight tile"));
    });
    connect(focus, &QPushButton::clicked, this, [this] {
        wallAction({{"op", "focus"}, {"tile", tile_->value()}}, tr("Focus tile"));
    });
    connect(whole, &QPushButton::clicked, this,
            [this] { wallAction({{"op", "focus"}}, tr("Whole wall")); });
    connect(drift_, &QPushButton::clicked, this,
            [this] { wallAction({{"op", "toggle_drift"}}, tr("Pause or resume clip wall")); });
    connect(dim_, &QPushButton::clicked, this, [this](bool on) {
        wallAction({{"op", "dim_others"}, {"on", on}}, tr("Dim other tiles"));
    });
    connect(reset, &QPushButton::clicked, this,
            [this] { wallAction({{"op", "reset"}}, tr("Reset clip wall")); });
    root->addLayout(actions);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("Muted"));
    status_->setWordWrap(true);
    status_->hide();
    root->addWidget(status_);
    refresh();
}

ClipWallSection::~ClipWallSection() = default;

QWidget* ClipWallSection::buttonRow(const QStringList& texts) {
    auto* row = new QWidget(this);
    auto* flow = new FlowLayout(row, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString& text : texts) {
        auto* button = new QPushButton(text, row);
        flow->addWidget(button);
        buttons_.append(button);
    }
    return row;
}

QDoubleSpinBox* ClipWallSection::makeSpin(double minimum, double maximum, int decimals,
                                          double step, const QString& suffix) {
    auto* box = new QDoubleSpinBox(this);
    box->setDecimals(decimals);
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    box->setSuffix(suffix);
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return box;
}

void ClipWallSection::bindCombo(QComboBox* box, const QString& key, const QString& label) {
    connect(box, &QComboBox::activated, this, [this, box, key, label] {
        setProp(key, typedEnum(box->currentData().toString()), label, {});
    });
}

void ClipWallSection::bindIntSpin(QSpinBox* box, const QString& key, const QString& label) {
    connect(box, &QSpinBox::valueChanged, this, [this, key, label](int value) {
        setProp(key, typedInt(value), label, QStringLiteral("clipwall-") + key);
    });
}

void ClipWallSection::bindSpin(QDoubleSpinBox* box, const QString& key, double scale,
                               const QString& label) {
    spins_.append({key, {box, scale}});
    connect(box, &QDoubleSpinBox::valueChanged, this, [this, key, scale, label](double shown) {
        setProp(key, typedFloat(shown * scale), label, QStringLiteral("clipwall-") + key);
    });
}

void ClipWallSection::bindCheck(WrapCheckBox* box, const QString& key, const QString& label) {
    connect(box, &QCheckBox::toggled, this,
            [this, key, label](bool on) { setProp(key, typedBool(on), label, {}); });
}

QDoubleSpinBox* ClipWallSection::spin(const QString& key) const {
    for (const auto& [name, bound] : spins_) {
        if (name == key) {
            return bound.first;
        }
    }
    return nullptr;
}

QPushButton* ClipWallSection::button(const QString& text) const {
    for (QPushButton* button : buttons_) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

ColorSwatch* ClipWallSection::swatch(const QString& key) const {
    for (const ColorRow& row : colors_) {
        if (row.key == key) {
            return row.swatch;
        }
    }
    return nullptr;
}

void ClipWallSection::setProp(const QString& key, const QJsonValue& value, const QString& label,
                              const QString& coalesce) {
    const ModalHold hold(this);
    core_->transact(label,
                    QJsonArray{QJsonObject{{"cmd", "set_property"},
                                           {"node", sourceId_},
                                           {"key", key},
                                           {"value", value}}},
                    coalesce);
}

void ClipWallSection::wallAction(const QJsonObject& action, const QString& label) {
    QJsonObject command = action;
    command.insert("cmd", "clip_wall");
    command.insert("source", sourceId_);
    const ModalHold hold(this);
    core_->transact(label, QJsonArray{command}, {});
}

void ClipWallSection::setSound() {
    const QString sound = sound_->currentData().toString();
    QJsonArray commands{QJsonObject{
        {"cmd", "set_property"}, {"node", sourceId_}, {"key", "sound"}, {"value", typedEnum(sound)}}};
    if (sound != QLatin1String("none") && sourceRecord().value("audio").isNull()) {
        commands.append(QJsonObject{{"cmd", "add_audio"}, {"source", sourceId_}});
    }
    const ModalHold hold(this);
    core_->transact(tr("Clip wall sound"), commands, {});
}

void ClipWallSection::chooseFolder() {
    const ModalHold hold(this);
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Choose a folder of videos"), folder_->text(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) {
        return;
    }
    setProp("folder", typedPath(folder), tr("Clip wall folder"), {});
}

}  // namespace tandra
