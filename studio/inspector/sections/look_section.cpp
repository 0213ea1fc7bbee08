#include "inspector/sections/look_section.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

#include <cmath>

#include "core/core_client.h"
#include "inspector/sections/look_record.h"
#include "looks/border_library_dialog.h"
#include "looks/gradient_library_dialog.h"
#include "looks/save_under_name.h"
#include "theme/theme_manager.h"
#include "widgets/color_swatch.h"
#include "widgets/mixed_values.h"
#include "widgets/modal_hold.h"
#include "widgets/swatch_row.h"

namespace tandra {

namespace {

struct ShapeRow {
    const char* value;
    const char* icon;
    const char* tip;
};

const ShapeRow kShapes[] = {
    {"square", "square", QT_TRANSLATE_NOOP("tandra::LookSection", "Square corners")},
    {"rounded", "square-round-corner", QT_TRANSLATE_NOOP("tandra::LookSection", "Rounded corners")},
    {"circle", "circle-dashed", QT_TRANSLATE_NOOP("tandra::LookSection", "Circle")},
    {"pill", "pill", QT_TRANSLATE_NOOP("tandra::LookSection", "Pill")},
};

struct CornerRow {
    const char* name;
    int row;
    int column;
    int turn;
};

const CornerRow kCorners[] = {
    {QT_TRANSLATE_NOOP("tandra::LookSection", "Top left"), 0, 0, 270},
    {QT_TRANSLATE_NOOP("tandra::LookSection", "Top right"), 0, 1, 0},
    {QT_TRANSLATE_NOOP("tandra::LookSection", "Bottom right"), 1, 1, 90},
    {QT_TRANSLATE_NOOP("tandra::LookSection", "Bottom left"), 1, 0, 180},
};

int rounded(double v) {
    return static_cast<int>(v >= 0 ? std::floor(v + 0.5) : std::ceil(v - 0.5));
}

// A themed icon on a label, turned, kept in the theme's colours.
void showTurnedIcon(QLabel* label, const QString& name, int turn) {
    const auto paint = [label, name, turn] {
        const QPixmap pixmap = ThemeManager::instance().icon(name).pixmap(QSize(16, 16));
        label->setPixmap(pixmap.transformed(QTransform().rotate(turn)));
    };
    paint();
    QObject::connect(&ThemeManager::instance(), &ThemeManager::themeChanged, label, paint);
}

QToolButton* iconButton(QWidget* parent, const char* icon, int size, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(ThemeManager::instance().icon(QString::fromLatin1(icon)));
    button->setIconSize(QSize(size, size));
    button->setToolTip(tip);
    return button;
}

// Whether `read` gives the same value on every record.
template <typename Read>
bool differs(const QList<QJsonObject>& records, Read read) {
    for (qsizetype i = 1; i < records.size(); ++i) {
        if (read(records.at(i)) != read(records.first())) {
            return true;
        }
    }
    return false;
}

QJsonValue member(const QJsonObject& record, const char* key, const QJsonValue& fallback) {
    return record.contains(key) ? record.value(key) : fallback;
}

int indexOfData(const QComboBox* box, const QString& data) {
    const int at = box->findData(data, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return at < 0 ? 0 : at;
}

}  // namespace

LookSection::LookSection(CoreClient& core, const QString& itemId, QWidget* parent)
    : QWidget(parent), core_(core), itemId_(itemId) {
    build();
    refresh();
}

LookSection::~LookSection() = default;

void LookSection::build() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 8, 0, 0);
    root->setSpacing(6);
    auto* heading = new QLabel(tr("Corners & border").toUpper(), this);
    heading->setObjectName(QStringLiteral("SectionLabel"));
    root->addWidget(heading);

    auto* corners = new QFormLayout;
    corners->setContentsMargins(0, 0, 0, 0);
    auto* shapes = new QHBoxLayout;
    shapes->setSpacing(2);
    for (const ShapeRow& shape : kShapes) {
        QToolButton* button = iconButton(this, shape.icon, 18, tr(shape.tip));
        button->setCheckable(true);
        const QString value = QString::fromLatin1(shape.value);
        connect(button, &QToolButton::clicked, this, [this, value] {
            ModalHold hold(this);
            commit(look::withShape(itemLook(itemId_), value), tr("Shape"), {});
            // The click toggled the button; what it shows is the stored shape's.
            refresh();
        });
        shapeButtons_.append(button);
        shapes->addWidget(button);
    }
    shapes->addStretch();
    corners->addRow(tr("Shape"), shapes);

    auto* radiusRow = new QHBoxLayout;
    radiusRow->setSpacing(4);
    radiusSpin_ = new QSpinBox(this);
    radiusSpin_->setRange(0, 1000);
    radiusSpin_->setSuffix(tr(" px"));
    radiusSpin_->setToolTip(tr("Or drag a corner dot on the layer"));
    connect(radiusSpin_, &QSpinBox::valueChanged, this, [this](int v) {
        ModalHold hold(this);
        commit(look::withRadius(itemLook(itemId_), v), tr("Round corners"),
               QStringLiteral("radius:") + itemId_);
    });
    linkButton_ = iconButton(this, "link", 16,
                             tr("Same radius on every corner. Off: set each corner on its own"));
    linkButton_->setCheckable(true);
    connect(linkButton_, &QToolButton::toggled, this, [this](bool on) {
        ModalHold hold(this);
        commit(look::withLinkedCorners(itemLook(itemId_), on),
               on ? tr("Link corners") : tr("Unlink corners"), {});
    });
    radiusRow->addWidget(radiusSpin_, 1);
    radiusRow->addWidget(linkButton_, 0);
    corners->addRow(tr("Corner radius"), radiusRow);

    cornersBox_ = new QWidget(this);
    auto* grid = new QGridLayout(cornersBox_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    for (int i = 0; i < 4; ++i) {
        const CornerRow& corner = kCorners[i];
        auto* cell = new QWidget(cornersBox_);
        auto* cellRow = new QHBoxLayout(cell);
        cellRow->setContentsMargins(0, 0, 0, 0);
        cellRow->setSpacing(4);
        auto* icon = new QLabel(cell);
        icon->setToolTip(tr(corner.name));
        showTurnedIcon(icon, QStringLiteral("square-round-corner"), corner.turn);
        auto* spin = new QSpinBox(cell);
        spin->setRange(0, 1000);
        spin->setSuffix(tr(" px"));
        spin->setToolTip(tr("%1 corner radius").arg(tr(corner.name)));
        spin->setAccessibleName(spin->toolTip());
        connect(spin, &QSpinBox::valueChanged, this, [this, i](int v) {
            ModalHold hold(this);
            commit(look::withCorner(itemLook(itemId_), i, v), tr("Round corner"),
                   QStringLiteral("corner%1:").arg(i) + itemId_);
        });
        if (corner.column == 0) {
            cellRow->addWidget(icon);
            cellRow->addWidget(spin, 1);
        } else {
            cellRow->addWidget(spin, 1);
            cellRow->addWidget(icon);
        }
        cornerSpins_[i] = spin;
        grid->addWidget(cell, corner.row, corner.column);
    }
    corners->addRow(QString(), cornersBox_);
    root->addLayout(corners);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    borderCheck_ = new QCheckBox(tr("Border"), this);
    connect(borderCheck_, &QCheckBox::clicked, this, [this](bool on) {
        ModalHold hold(this);
        const QJsonValue own = itemLook(itemId_).value("border");
        const QJsonObject border = own.isObject() ? own.toObject() : look::newBorder();
        editLooks([on, border](const QString&, QJsonObject l) {
            return look::withBorderOn(l, on, border);
        }, on ? tr("Add border") : tr("Remove border"), {});
    });
    header->addWidget(borderCheck_);
    header->addStretch(1);
    auto* presets = iconButton(this, "palette", 16, tr("Border presets"));
    presets->setPopupMode(QToolButton::InstantPopup);
    presets->setProperty("menuButton", true);
    auto* menu = new QMenu(presets);
    applyPresetAction_ = menu->addAction(tr("Apply a border preset…"));
    savePresetAction_ = menu->addAction(tr("Save this border as a preset…"));
    connect(applyPresetAction_, &QAction::triggered, this, &LookSection::applyPreset);
    connect(savePresetAction_, &QAction::triggered, this, &LookSection::savePreset);
    presets->setMenu(menu);
    header->addWidget(presets);
    gradientButton_ = iconButton(this, "swatch-book", 16, tr("Gradient library"));
    connect(gradientButton_, &QToolButton::clicked, this, &LookSection::applyGradient);
    header->addWidget(gradientButton_);
    root->addLayout(header);

    borderBox_ = new QWidget(this);
    auto* form = new QFormLayout(borderBox_);
    form->setContentsMargins(0, 0, 0, 0);
    widthSpin_ = new QSpinBox(borderBox_);
    widthSpin_->setRange(1, 200);
    widthSpin_->setSuffix(tr(" px"));
    connect(widthSpin_, &QSpinBox::valueChanged, this, [this](int v) {
        ModalHold hold(this);
        editBorder([v](QJsonObject& b) { b = look::withWidth(b, v); }, tr("Border width"),
                   QStringLiteral("bw:") + itemId_);
    });
    form->addRow(tr("Width"), widthSpin_);
    positionCombo_ = new QComboBox(borderBox_);
    positionCombo_->addItem(tr("Outside"), QStringLiteral("outside"));
    positionCombo_->addItem(tr("Center"), QStringLiteral("center"));
    positionCombo_->addItem(tr("Inside"), QStringLiteral("inside"));
    positionCombo_->setToolTip(tr("Outside keeps the whole picture showing; Inside draws the "
                                  "border over the picture's edge"));
    connect(positionCombo_, &QComboBox::activated, this, [this] {
        ModalHold hold(this);
        const QString align = positionCombo_->currentData().toString();
        editBorder([align](QJsonObject& b) { b = look::withAlign(b, align); },
                   tr("Border position"), {});
    });
    form->addRow(tr("Position"), positionCombo_);
    swatches_ = new SwatchRow(borderBox_);
    connect(swatches_, &SwatchRow::changeRequested, this, &LookSection::changeColor);
    connect(swatches_, &SwatchRow::removeRequested, this, [this](int i) {
        ModalHold hold(this);
        editLooks([i](const QString&, QJsonObject l) { return look::withoutColor(l, i); },
                  tr("Remove border color"), {});
    });
    addColorButton_ = iconButton(borderBox_, "plus", 16,
                                 tr("Add a color: two or more make a gradient around the layer"));
    connect(addColorButton_, &QToolButton::clicked, this, &LookSection::addColor);
    saveGradientButton_ =
        iconButton(borderBox_, "bookmark-plus", 16, tr("Save these colors as a gradient preset"));
    connect(saveGradientButton_, &QToolButton::clicked, this, &LookSection::saveGradient);
    swatches_->rowLayout()->addWidget(addColorButton_);
    swatches_->rowLayout()->addWidget(saveGradientButton_);
    swatches_->rowLayout()->addStretch();
    form->addRow(tr("Colors"), swatches_);
    buildGlowRows(form);
    root->addWidget(borderBox_);
}

void LookSection::setSelection(const QStringList& ids) {
    selection_ = ids;
    refresh();
}

QJsonObject LookSection::itemLook(const QString& itemId) const {
    for (const QJsonValue& scene : core_.readers().collection().value("scenes").toArray()) {
        const QJsonObject layouts = scene.toObject().value("layouts").toObject();
        for (auto layout = layouts.begin(); layout != layouts.end(); ++layout) {
            for (const QJsonValue& item : layout->toObject().value("items").toArray()) {
                const QJsonObject record = item.toObject();
                if (record.value("id").toString() == itemId) {
                    return record.value("look").toObject();
                }
            }
        }
    }
    return {};
}

QStringList LookSection::editedLayers() const {
    QStringList ids{itemId_};
    for (const QString& id : selection_) {
        if (!ids.contains(id)) {
            ids.append(id);
        }
    }
    return ids;
}

void LookSection::editLooks(const LookEdit& edit, const QString& label, const QString& key) {
    const QStringList ids = editedLayers();
    QJsonArray commands;
    for (const QString& id : ids) {
        const QJsonObject old = itemLook(id);
        const QJsonObject now = edit(id, old);
        // Two plain looks are both no look: nothing changes.
        if (now != old && !(look::isPlain(now) && look::isPlain(old))) {
            commands.append(look::lookCommand(id, now));
        }
    }
    if (commands.isEmpty()) {
        return;
    }
    core_.transact(look::batchLabel(label, static_cast<int>(ids.size())), commands, key);
}

void LookSection::commit(const QJsonObject& newLook, const QString& label, const QString& key) {
    const QJsonObject base = itemLook(itemId_);
    editLooks([this, base, newLook](const QString& id, const QJsonObject& l) {
        return id == itemId_ ? newLook : mixed::mergeChanges(base, newLook, l);
    }, label, key);
}

void LookSection::editBorder(const BorderEdit& edit, const QString& label, const QString& key) {
    editLooks([edit](const QString&, QJsonObject l) {
        if (!l.contains("border")) {
            return l;
        }
        QJsonObject border = l.value("border").toObject();
        edit(border);
        l.insert("border", border);
        return l;
    }, label, key);
}

void LookSection::refresh() {
    QStringList ids{itemId_};
    for (const QString& id : selection_) {
        if (id != itemId_) {
            ids.append(id);
        }
    }
    QList<QJsonObject> looks;
    for (const QString& id : ids) {
        looks.append(itemLook(id));
    }
    const QJsonObject own = looks.first();

    const bool shapeDiffers = differs(looks, [](const QJsonObject& l) { return look::shapeKey(l); });
    for (qsizetype k = 0; k < shapeButtons_.size(); ++k) {
        shapeButtons_.at(k)->setChecked(!shapeDiffers &&
                                        look::shapeKey(own) == QLatin1String(kShapes[k].value));
    }
    bool linked = true;
    for (const QJsonObject& l : looks) {
        linked = linked && !look::hasFourRadii(l);
    }
    const bool isRounded = own.value("shape").toString(QStringLiteral("rounded")) == "rounded";
    {
        const QSignalBlocker block(radiusSpin_);
        const bool radiusDiffers =
            differs(looks, [](const QJsonObject& l) { return l.value("radius"); });
        mixed::setInt(radiusSpin_, !linked || radiusDiffers,
                      rounded(own.value("radius").toDouble(0)));
        radiusSpin_->setEnabled(isRounded && linked);
    }
    {
        const QSignalBlocker block(linkButton_);
        linkButton_->setChecked(linked);
        linkButton_->setEnabled(isRounded);
    }
    cornersBox_->setVisible(isRounded && !linked);
    const auto ownRadii = look::radiiOf(own);
    for (int i = 0; i < 4; ++i) {
        const QSignalBlocker block(cornerSpins_[i]);
        mixed::setInt(cornerSpins_[i],
                      differs(looks, [i](const QJsonObject& l) { return look::radiiOf(l)[i]; }),
                      rounded(ownRadii[i]));
    }
    QList<QJsonObject> borders;
    for (const QJsonObject& l : looks) {
        if (l.contains("border")) {
            borders.append(l.value("border").toObject());
        }
    }
    {
        const QSignalBlocker block(borderCheck_);
        const bool some = !borders.isEmpty() && borders.size() < looks.size();
        mixed::setCheck(borderCheck_, some, own.contains("border"));
    }
    borderBox_->setVisible(!borders.isEmpty());
    savePresetAction_->setEnabled(own.contains("border"));
    if (borders.isEmpty()) {
        return;
    }
    const QJsonObject reference =
        own.contains("border") ? own.value("border").toObject() : borders.first();
    {
        const QSignalBlocker block(widthSpin_);
        mixed::setInt(widthSpin_,
                      differs(borders, [](const QJsonObject& b) { return member(b, "width", 6); }),
                      rounded(reference.value("width").toDouble(6)));
    }
    {
        const QSignalBlocker block(positionCombo_);
        mixed::setCombo(
            positionCombo_,
            differs(borders, [](const QJsonObject& b) { return member(b, "align", "outside"); }),
            indexOfData(positionCombo_, reference.value("align").toString("outside")));
    }
    fillColors(reference.value("colors").toArray());
    refreshGlow(borders, reference);
}

void LookSection::fillColors(const QJsonArray& colors) {
    QList<QColor> list;
    for (const QJsonValue& color : colors) {
        list.append(look::colorFromJson(color));
    }
    // Swatches whose colour stayed are kept: one may be under its own colour dialog.
    swatches_->setColors(list, list.size() > 1);
    addColorButton_->setEnabled(list.size() < 8);
}

void LookSection::changeColor(int index) {
    ModalHold hold(this);
    const ColorSwatch* swatch = swatches_->swatch(index);
    const QColor initial = swatch ? swatch->color() : QColor(Qt::white);
    const QColor color = QColorDialog::getColor(initial, this, tr("Border color"));
    if (!color.isValid()) {
        return;
    }
    editLooks([index, color](const QString&, QJsonObject l) {
        return look::withChangedColor(l, index, color);
    }, tr("Border color"), {});
}

void LookSection::addColor() {
    ModalHold hold(this);
    const QColor color = QColorDialog::getColor(QColor(255, 80, 180), this, tr("Border color"));
    if (!color.isValid()) {
        return;
    }
    editBorder([color](QJsonObject& b) { b = look::withAddedColor(b, color); }, tr("Border color"),
               {});
}

void LookSection::saveGradient() {
    ModalHold hold(this);
    QList<QColor> colors;
    for (const QJsonValue& value :
         itemLook(itemId_).value("border").toObject().value("colors").toArray()) {
        const QJsonObject c = value.toObject();
        colors.append(QColor::fromRgbF(static_cast<float>(c.value("r").toDouble(0)),
                                       static_cast<float>(c.value("g").toDouble(0)),
                                       static_cast<float>(c.value("b").toDouble(0)),
                                       static_cast<float>(c.value("a").toDouble(1))));
    }
    if (colors.isEmpty()) {
        return;
    }
    saveGradientAs(this, colors);
}

void LookSection::applyGradient() {
    ModalHold hold(this);
    GradientLibraryDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted || dialog.chosen().colors.isEmpty()) {
        return;
    }
    const GradientEntry chosen = dialog.chosen();
    commit(look::withGradient(itemLook(itemId_), chosen.colors), tr("Gradient %1").arg(chosen.name),
           {});
}

void LookSection::applyPreset() {
    ModalHold hold(this);
    BorderLibraryDialog dialog(this, {});
    if (dialog.exec() != QDialog::Accepted || dialog.chosen().name.isEmpty()) {
        return;
    }
    const BorderPreset chosen = dialog.chosen();
    commit(look::withPreset(itemLook(itemId_), chosen.look),
           tr("Border preset %1").arg(chosen.name), {});
}

void LookSection::savePreset() {
    ModalHold hold(this);
    const QJsonObject preset = borders::presetLook(itemLook(itemId_));
    saveUnderName(this,
                  {tr("Save border preset"), tr("“%1” is a built-in border's name; pick another."),
                   borders::filePath()},
                  [&preset](const QString& name) {
                      return borders::save({name, preset, false});
                  });
}

}  // namespace tandra
