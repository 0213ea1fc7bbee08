// What the clip wall section shows: the stored settings with their fallbacks, the live wall state
// in the status line, and the colour, frame and folder edits.

#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <cmath>
#include <optional>

#include "core/core_client.h"
#include "inspector/sections/clip_wall/clip_wall_section.h"
#include "looks/border_library_dialog.h"
#include "preview/geometry/scene_geometry.h"
#include "preview/geometry/source_kinds.h"
#include "sources/typed_values.h"
#include "widgets/color_swatch.h"
#include "widgets/modal_hold.h"
#include "widgets/wrap_check_box.h"

namespace tandra {

namespace {

struct Fallback {
    const char* key;
    double value;
};

// What a number shows while the source stores none.
constexpr Fallback kNumbers[] = {
    {"gap", 14},          {"radius", 6},          {"bezel_width", 5},   {"tile_dim", 0.1},
    {"wall_dim", 0.2},    {"vignette", 0.6},      {"drift_dir", 180},   {"drift_speed", 36},
    {"push_in", 0.06},    {"push_period_s", 45},  {"others_dim", 0.7},  {"highlight_strength", 0.35},
    {"focus_ms", 1400},   {"speed", 1},           {"reshuffle_s", 0},   {"rare_gap_s", 60},
    {"stagger", 0},       {"big_share", 0},       {"crop_left", 0},     {"crop_top", 0},
    {"crop_right", 0},    {"crop_bottom", 0},
};

QJsonValue stored(const QJsonObject& values, const QString& key) {
    return values.value(key).toObject().value("v");
}

double number(const QJsonObject& values, const QString& key, double fallback) {
    const QJsonValue v = stored(values, key);
    return v.isDouble() ? v.toDouble() : fallback;
}

QString text(const QJsonObject& values, const QString& key, const QString& fallback) {
    const QJsonValue v = stored(values, key);
    return v.isString() ? v.toString() : fallback;
}

bool flag(const QJsonObject& values, const QString& key, bool fallback) {
    const QJsonValue v = stored(values, key);
    return v.isBool() ? v.toBool() : fallback;
}

// Toward zero, to a whole number.
int whole(double value) {
    return static_cast<int>(std::trunc(value));
}

void pick(QComboBox* box, const QString& data) {
    const int at = box->findData(data, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(at < 0 ? 0 : at);
}

}  // namespace

QJsonObject ClipWallSection::sourceRecord() const {
    return core_->readers().source(sourceId_);
}

QJsonObject ClipWallSection::values() const {
    return sourceRecord().value("props").toObject().value("values").toObject();
}

void ClipWallSection::refresh() {
    const QJsonObject v = values();
    const QJsonObject wall = stored(v, "wall_state").toObject();
    const QSignalBlocker b0(folder_), b1(order_), b2(seed_), b3(tiling_), b4(rows_), b5(cols_),
        b6(frame_), b7(sound_), b8(proxies_), b9(unswap_), b10(randomStart_), b11(dim_);
    if (!folder_->hasFocus()) {
        folder_->setText(valueText(sourceRecord(), QStringLiteral("folder")));
    }
    const QString order = text(v, "order", "name");
    const QString tiling = text(v, "tiling", "auto");
    const QString bezel = text(v, "bezel", "thin");
    pick(order_, order);
    pick(tiling_, tiling);
    pick(frame_, bezel);
    pick(sound_, text(v, "sound", "none"));
    for (const auto& [key, bound] : spins_) {
        double fallback = 0;
        for (const Fallback& f : kNumbers) {
            if (key == QLatin1String(f.key)) {
                fallback = f.value;
            }
        }
        const QSignalBlocker block(bound.first);
        bound.first->setValue(number(v, key, fallback) / bound.second);
    }
    seed_->setValue(whole(number(v, "seed", 1)));
    rows_->setValue(whole(number(v, "rows", 5)));
    cols_->setValue(whole(number(v, "cols", 6)));
    seed_->setEnabled(order == QLatin1String("shuffle"));
    cols_->setEnabled(tiling == QLatin1String("grid"));
    const bool thin = bezel == QLatin1String("thin");
    spin("bezel_width")->setEnabled(thin);
    proxies_->setChecked(flag(v, "proxies", true));
    unswap_->setChecked(flag(v, "unswap_offscreen", false));
    randomStart_->setChecked(flag(v, "random_start", false));
    dim_->setChecked(wall.value("dim_others").toBool(false));
    fillRareClips();
    const bool paused = wall.value("drift").toObject().value("paused").toBool(false);
    drift_->setText(paused ? tr("Resume drift") : tr("Pause drift"));
    for (ColorRow& row : colors_) {
        colorRow(row);
    }
    if (ColorSwatch* bezelSwatch = swatch("bezel_color")) {
        bezelSwatch->setEnabled(thin);
    }
    showStatus(wall);
}

void ClipWallSection::showStatus(const QJsonObject& wall) {
    QStringList lines;
    const auto tileNumber = [](const QJsonValue& value) {
        const double n = value.toDouble(0);
        return n == std::trunc(n) ? static_cast<qint64>(n) : 0;
    };
    if (wall.value("highlight").isDouble()) {
        lines.append(tr("Tile %1 highlighted").arg(tileNumber(wall.value("highlight"))));
    }
    if (wall.value("focus").isObject()) {
        lines.append(tr("Focused on tile %1")
                         .arg(tileNumber(wall.value("focus").toObject().value("tile"))));
    }
    const QJsonObject swaps = wall.value("swaps").toObject();
    for (auto it = swaps.begin(); it != swaps.end(); ++it) {
        const QString name =
            core_->readers().source(it.value().toString()).value("name").toString();
        lines.append(
            tr("Tile %1 shows %2").arg(it.key(), name.isEmpty() ? tr("a source that's gone") : name));
    }
    if (wall.value("drift").toObject().value("paused").toBool(false)) {
        lines.append(tr("Drift paused"));
    }
    status_->setText(lines.join(QStringLiteral(" · ")));
    status_->setVisible(!lines.isEmpty());
}

void ClipWallSection::colorRow(ColorRow& row) {
    const QColor colour = valueColor(sourceRecord(), row.key, row.fallback);
    // A swatch is made again only for a new colour, and never under its own colour dialog.
    if (row.swatch && row.swatch->color() == colour) {
        return;
    }
    if (ModalHold::isHeld(this)) {
        ModalHold::whenFree(this, this, [this] { refresh(); });
        return;
    }
    if (row.swatch) {
        row.layout->removeWidget(row.swatch);
        row.swatch->hide();
        row.swatch->deleteLater();
    }
    auto* swatch = new ColorSwatch(colour, false, this);
    row.swatch = swatch;
    const QString key = row.key;
    const QColor fallback = row.fallback;
    const QString label = row.label;
    connect(swatch, &ColorSwatch::changeRequested, this,
            [this, key, fallback, label] { editColor(key, fallback, label); });
    row.layout->insertWidget(0, swatch);
    if (row.layout->count() == 1) {
        row.layout->addStretch(1);
    }
}

void ClipWallSection::editColor(const QString& key, const QColor& fallback, const QString& label) {
    const ModalHold hold(this);
    const QColor current = valueColor(sourceRecord(), key, fallback);
    const QColor chosen =
        QColorDialog::getColor(current, this, label, QColorDialog::ShowAlphaChannel);
    if (!chosen.isValid()) {
        return;
    }
    setProp(key, typedColor(chosen), label, {});
}

void ClipWallSection::folderEdited() {
    const QString typed = folder_->text().trimmed();
    if (typed == valueText(sourceRecord(), QStringLiteral("folder"))) {
        return;
    }
    setProp("folder", typed.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(typedPath(typed)),
            tr("Clip wall folder"), {});
}

void ClipWallSection::setTileFrame() {
    const QString frame = frame_->currentData().toString();
    if (frame != QLatin1String("look")) {
        setProp("bezel", typedEnum(frame), tr("Tile frame"), {});
        return;
    }
    const ModalHold hold(this);
    BorderLibraryDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted || dialog.chosen().name.isEmpty()) {
        refresh();
        return;
    }
    const BorderPreset preset = dialog.chosen();
    const auto set = [this](const char* key, const QJsonObject& value) {
        return QJsonObject{
            {"cmd", "set_property"}, {"node", sourceId_}, {"key", key}, {"value", value}};
    };
    core_->transact(tr("Tile frame %1").arg(preset.name),
                    QJsonArray{set("tile_look", typedOpaque(preset.look)),
                               set("bezel", typedEnum(QStringLiteral("look")))},
                    {});
}

}  // namespace tandra
