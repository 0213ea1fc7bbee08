#include "inspector/sections/neon/neon_palettes_dialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include "core/core_client.h"
#include "widgets/color_swatch.h"
#include "widgets/modal_hold.h"

namespace tandra {

namespace {

QString colorText(const QColor& colour) {
    return colour.name(QColor::HexRgb).toLower();
}

QString newId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

}  // namespace

QJsonArray NeonPalettesDialog::readPalettes(const CoreClient* core) {
    return core->readers().collection().value("neon_palettes").toArray();
}

QString NeonPalettesDialog::paletteName(const CoreClient* core, const QString& id) {
    for (const QJsonValue& value : readPalettes(core)) {
        if (value.toObject().value("id").toString() == id) {
            return value.toObject().value("name").toString();
        }
    }
    return {};
}

QPixmap NeonPalettesDialog::strip(const QJsonArray& colors, QSize size) {
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const int n = std::max<int>(1, static_cast<int>(colors.size()));
    for (int i = 0; i < colors.size(); ++i) {
        painter.fillRect(i * size.width() / n, 0, size.width() / n + 1, size.height(),
                         QColor::fromString(colors.at(i).toString()));
    }
    return picture;
}

NeonPalettesDialog::NeonPalettesDialog(CoreClient* core, const QString& paletteId, QWidget* parent)
    : QDialog(parent), core_(core), currentId_(paletteId) {
    setWindowTitle(tr("Neon palettes"));
    setMinimumWidth(560);
    auto* root = new QVBoxLayout(this);
    auto* intro = new QLabel(
        tr("Your own palettes, kept with this collection. Any neon sign can drift through one "
           "(Colors › Color cycle) or take its light-ups and bursts from one; changing a palette "
           "changes every sign that uses it."),
        this);
    intro->setObjectName("Muted");
    intro->setWordWrap(true);
    root->addWidget(intro);
    auto* middle = new QHBoxLayout;
    middle->setSpacing(14);
    auto* left = new QVBoxLayout;
    list_ = new QListWidget(this);
    list_->setMinimumWidth(180);
    list_->setToolTip(tr("Your palettes"));
    left->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    new_ = new QPushButton(tr("New"), this);
    new_->setToolTip(tr("A new palette, to name and fill with colors"));
    duplicate_ = new QPushButton(tr("Duplicate"), this);
    duplicate_->setToolTip(
        tr("A copy of this palette, to change without touching the signs that "
           "use it"));
    delete_ = new QPushButton(tr("Delete"), this);
    delete_->setToolTip(
        tr("Delete this palette. Signs that used it cycle through Spectrum, and "
           "light up in their accent color"));
    buttons->addWidget(new_);
    buttons->addWidget(duplicate_);
    buttons->addWidget(delete_);
    left->addLayout(buttons);
    middle->addLayout(left, 0);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    name_ = new QLineEdit(this);
    name_->setMaxLength(60);
    name_->setPlaceholderText(tr("Name this palette"));
    form->addRow(tr("Name"), name_);
    colorsRow_ = new QWidget(this);
    colorsBox_ = new QHBoxLayout(colorsRow_);
    colorsBox_->setContentsMargins(0, 0, 0, 0);
    colorsBox_->setSpacing(6);
    add_ = new QToolButton(colorsRow_);
    add_->setText(QStringLiteral("+"));
    add_->setToolTip(tr("Add a color"));
    colorsBox_->addWidget(add_);
    colorsBox_->addStretch(1);
    form->addRow(tr("Colors"), colorsRow_);
    auto* order = new QWidget(this);
    auto* orderBox = new QHBoxLayout(order);
    orderBox->setContentsMargins(0, 0, 0, 0);
    earlier_ = new QToolButton(order);
    earlier_->setArrowType(Qt::LeftArrow);
    earlier_->setToolTip(tr("Move the last color you changed one place earlier"));
    later_ = new QToolButton(order);
    later_->setArrowType(Qt::RightArrow);
    later_->setToolTip(tr("Move the last color you changed one place later"));
    orderBox->addWidget(earlier_);
    orderBox->addWidget(later_);
    orderBox->addStretch(1);
    form->addRow(tr("Order"), order);
    auto* caption =
        new QLabel(tr("Click a color to change it; hover it for × to remove it. A color "
                      "cycle goes through them in this order, never quicker than a "
                      "color every 1.5 s."),
                   this);
    caption->setObjectName("Caption");
    caption->setWordWrap(true);
    form->addRow(caption);
    error_ = new QLabel(this);
    error_->setObjectName("Error");
    error_->setWordWrap(true);
    error_->hide();
    form->addRow(error_);
    middle->addLayout(form, 1);
    root->addLayout(middle, 1);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    root->addWidget(close);

    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::currentRowChanged, this, &NeonPalettesDialog::pickPalette);
    connect(new_, &QPushButton::clicked, this, &NeonPalettesDialog::addPalette);
    connect(duplicate_, &QPushButton::clicked, this, &NeonPalettesDialog::duplicatePalette);
    connect(delete_, &QPushButton::clicked, this, &NeonPalettesDialog::deletePalette);
    connect(name_, &QLineEdit::editingFinished, this, &NeonPalettesDialog::renamePalette);
    connect(add_, &QToolButton::clicked, this, &NeonPalettesDialog::addColor);
    connect(earlier_, &QToolButton::clicked, this, [this] { moveColor(-1); });
    connect(later_, &QToolButton::clicked, this, [this] { moveColor(1); });
    reload();
}

NeonPalettesDialog::~NeonPalettesDialog() = default;

int NeonPalettesDialog::currentIndex() const {
    const QJsonArray palettes = readPalettes(core_);
    for (int i = 0; i < palettes.size(); ++i) {
        if (palettes.at(i).toObject().value("id").toString() == currentId_) {
            return i;
        }
    }
    return -1;
}

QList<QColor> NeonPalettesDialog::colorsOf(int index) const {
    const QJsonArray palettes = readPalettes(core_);
    QList<QColor> colors;
    if (index < 0 || index >= palettes.size()) {
        return colors;
    }
    for (const QJsonValue& text : palettes.at(index).toObject().value("colors").toArray()) {
        colors.append(QColor::fromString(text.toString()));
    }
    return colors;
}

QString NeonPalettesDialog::freeName(const QString& base) const {
    QStringList taken;
    for (const QJsonValue& value : readPalettes(core_)) {
        taken.append(value.toObject().value("name").toString().toLower());
    }
    QString candidate = base;
    for (int counter = 2; taken.contains(candidate.toLower()); ++counter) {
        candidate = QStringLiteral("%1 %2").arg(base).arg(counter);
    }
    return candidate;
}

void NeonPalettesDialog::showError(const QString& text) {
    error_->setText(text);
    error_->show();
}

bool NeonPalettesDialog::save(const QJsonArray& list, const QString& label) {
    const bool saved = core_->transact(
        label, QJsonArray{QJsonObject{{"cmd", "set_neon_palettes"}, {"palettes", list}}}, {});
    if (saved) {
        error_->hide();
    } else {
        showError(tr("That couldn't be saved: each palette needs a name of its own and 1 to %1 "
                     "colors.")
                      .arg(maxColors));
    }
    reload();
    return saved;
}

void NeonPalettesDialog::reload() {
    const QJsonArray palettes = readPalettes(core_);
    int row = -1;
    {
        const QSignalBlocker blocker(list_);
        list_->clear();
        for (int i = 0; i < palettes.size(); ++i) {
            const QJsonObject palette = palettes.at(i).toObject();
            list_->addItem(
                new QListWidgetItem(QIcon(strip(palette.value("colors").toArray(), QSize(48, 16))),
                                    palette.value("name").toString()));
            if (row < 0 && palette.value("id").toString() == currentId_) {
                row = i;
            }
        }
        if (row < 0 && !palettes.isEmpty()) {
            currentId_ = palettes.first().toObject().value("id").toString();
            row = 0;
        }
        list_->setCurrentRow(row);
    }
    showPalette();
}

void NeonPalettesDialog::showPalette() {
    const int index = currentIndex();
    const bool shown = index >= 0;
    duplicate_->setEnabled(shown);
    delete_->setEnabled(shown);
    name_->setEnabled(shown);
    colorsRow_->setEnabled(shown);
    if (!(shown && name_->hasFocus())) {
        const QSignalBlocker blocker(name_);
        name_->setText(shown ? readPalettes(core_).at(index).toObject().value("name").toString()
                             : QString());
    }
    for (int i = colorsBox_->count() - 1; i >= 0; --i) {
        if (auto* swatch = qobject_cast<ColorSwatch*>(colorsBox_->itemAt(i)->widget())) {
            colorsBox_->removeWidget(swatch);
            swatch->hide();
            swatch->deleteLater();
        }
    }
    const QList<QColor> colors = colorsOf(index);
    for (int k = 0; k < colors.size(); ++k) {
        auto* swatch = new ColorSwatch(colors.at(k), colors.size() > 1, colorsRow_);
        swatch->setToolTip(k == lastChanged_
                               ? tr("%1 (the one the arrows move)").arg(colorText(colors.at(k)))
                               : colorText(colors.at(k)));
        connect(swatch, &ColorSwatch::changeRequested, this, [this, k] { changeColor(k); });
        connect(swatch, &ColorSwatch::removeRequested, this, [this, k] { removeColor(k); });
        colorsBox_->insertWidget(k, swatch);
    }
    const auto count = static_cast<int>(colors.size());
    add_->setEnabled(shown && count < maxColors);
    earlier_->setEnabled(shown && lastChanged_ > 0 && lastChanged_ < count);
    later_->setEnabled(shown && lastChanged_ >= 0 && lastChanged_ + 1 < count);
}

void NeonPalettesDialog::pickPalette(int row) {
    const QJsonArray palettes = readPalettes(core_);
    currentId_ = row >= 0 && row < palettes.size()
                     ? palettes.at(row).toObject().value("id").toString()
                     : QString();
    lastChanged_ = -1;
    showPalette();
}

void NeonPalettesDialog::addPalette() {
    QJsonArray palettes = readPalettes(core_);
    const QString id = newId();
    palettes.append(QJsonObject{{"id", id},
                                {"name", freeName(tr("My palette"))},
                                {"colors", QJsonArray{"#39ff6a", "#2de2ff", "#ff3fb4"}}});
    currentId_ = id;
    if (save(palettes, tr("New neon palette"))) {
        name_->setFocus();
        name_->selectAll();
    }
}

void NeonPalettesDialog::duplicatePalette() {
    const int index = currentIndex();
    if (index < 0) {
        return;
    }
    QJsonArray palettes = readPalettes(core_);
    QJsonObject copy = palettes.at(index).toObject();
    copy.insert("id", newId());
    copy.insert("name", freeName(tr("%1 copy").arg(copy.value("name").toString())));
    palettes.insert(index + 1, copy);
    currentId_ = copy.value("id").toString();
    save(palettes, tr("Duplicate neon palette"));
}

void NeonPalettesDialog::deletePalette() {
    const int index = currentIndex();
    if (index < 0) {
        return;
    }
    const ModalHold hold(this);
    QJsonArray palettes = readPalettes(core_);
    const QString name = palettes.at(index).toObject().value("name").toString();
    if (QMessageBox::question(this, tr("Delete palette"),
                              tr("Delete \"%1\"? Signs that use it cycle through Spectrum instead, "
                                 "and light up in their accent color. You can undo it.")
                                  .arg(name),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    palettes.removeAt(index);
    currentId_ = palettes.isEmpty()
                     ? QString()
                     : palettes.at(std::min<int>(index, static_cast<int>(palettes.size()) - 1))
                           .toObject()
                           .value("id")
                           .toString();
    save(palettes, tr("Delete neon palette %1").arg(name));
}

void NeonPalettesDialog::renamePalette() {
    const int index = currentIndex();
    if (index < 0) {
        return;
    }
    QJsonArray palettes = readPalettes(core_);
    QJsonObject palette = palettes.at(index).toObject();
    const QString name = name_->text().trimmed();
    if (name == palette.value("name").toString()) {
        return;
    }
    if (name.isEmpty()) {
        showError(tr("A palette needs a name."));
        return;
    }
    for (int i = 0; i < palettes.size(); ++i) {
        if (i != index && palettes.at(i).toObject().value("name").toString().compare(
                              name, Qt::CaseInsensitive) == 0) {
            showError(tr("There's already a palette called %1.").arg(name));
            return;
        }
    }
    palette.insert("name", name);
    palettes.replace(index, palette);
    save(palettes, tr("Rename neon palette"));
}

void NeonPalettesDialog::setColors(const QList<QColor>& colors, const QString& label) {
    const int index = currentIndex();
    if (index < 0 || colors.isEmpty()) {
        return;
    }
    QJsonArray palettes = readPalettes(core_);
    QJsonObject palette = palettes.at(index).toObject();
    QJsonArray texts;
    for (const QColor& colour : colors) {
        texts.append(colorText(colour));
    }
    palette.insert("colors", texts);
    palettes.replace(index, palette);
    save(palettes, label);
}

void NeonPalettesDialog::addColor() {
    QList<QColor> colors = colorsOf(currentIndex());
    if (colors.size() >= maxColors) {
        return;
    }
    const ModalHold hold(this);
    const QColor chosen = QColorDialog::getColor(
        colors.isEmpty() ? QColor(57, 255, 106) : colors.last(), this, tr("Add a color"));
    if (!chosen.isValid()) {
        return;
    }
    colors.append(chosen);
    lastChanged_ = static_cast<int>(colors.size()) - 1;
    setColors(colors, tr("Add palette color"));
}

void NeonPalettesDialog::changeColor(int index) {
    QList<QColor> colors = colorsOf(currentIndex());
    if (index < 0 || index >= colors.size()) {
        return;
    }
    const ModalHold hold(this);
    const QColor chosen = QColorDialog::getColor(colors.at(index), this, tr("Palette color"));
    lastChanged_ = index;
    if (!chosen.isValid()) {
        showPalette();
        return;
    }
    colors[index] = chosen;
    setColors(colors, tr("Palette color"));
}

void NeonPalettesDialog::removeColor(int index) {
    QList<QColor> colors = colorsOf(currentIndex());
    if (colors.size() <= 1 || index < 0 || index >= colors.size()) {
        return;
    }
    colors.removeAt(index);
    lastChanged_ = -1;
    setColors(colors, tr("Remove palette color"));
}

void NeonPalettesDialog::moveColor(int step) {
    QList<QColor> colors = colorsOf(currentIndex());
    const int from = lastChanged_;
    if (from < 0 || from >= colors.size()) {
        return;
    }
    const int to = from + step;
    if (to < 0 || to >= colors.size()) {
        return;
    }
    colors.swapItemsAt(from, to);
    lastChanged_ = to;
    setColors(colors, tr("Reorder palette colors"));
}

}  // namespace tandra
