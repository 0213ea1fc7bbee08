// The step choosers that follow other settings: the tile a clip-wall or freeze step means (a tile
// number, a pick step's tile above it, the tile in view), whether a still may go in hidden, the
// palettes of a neon sign's colour mode and the framings of the chosen layer.

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include "automation/editor/automation_editor.h"
#include "automation/editor/row_fields.h"
#include "automation/editor/step_catalogue.h"
#include "automation/model/step_choices.h"
#include "core/core_client.h"
#include "inspector/sections/neon/neon_palettes_dialog.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

using editor_rows::fieldOf;
using editor_rows::markerRole;
using editor_rows::rowKind;

}  // namespace

void AutomationEditor::refreshTileChoice(QWidget* row) {
    const QString kind = rowKind(row);
    auto* target = fieldOf<QComboBox>(row, "freezeTarget");
    const bool freeze = isFreezeKind(kind);
    const bool wantsTile =
        !freeze || (target != nullptr && target->currentData().toString() == QLatin1String("tile"));
    const bool inUse = fieldsFor(kind).contains(QLatin1String("wallTileFrom")) && wantsTile;
    if (freeze) {
        if (auto* wall = fieldOf<QWidget>(row, "wall")) wall->setVisible(wantsTile);
    }
    auto* from = fieldOf<QComboBox>(row, "wallTileFrom");
    if (from == nullptr) return;
    if (inUse) fillTileChoices(row);
    from->setVisible(inUse);
    if (auto* tile = fieldOf<QWidget>(row, "wallTile")) {
        tile->setVisible(inUse && from->currentData().toString().isEmpty());
    }
}

void AutomationEditor::fillTileChoices(QWidget* row) {
    auto* from = fieldOf<QComboBox>(row, "wallTileFrom");
    if (from == nullptr) return;
    QStringList names;
    for (QWidget* other : stepRows()) {
        if (other == row) break;
        auto* label = fieldOf<QLineEdit>(other, "stepLabel");
        const QString name = label != nullptr ? label->text().trimmed() : QString();
        if (rowKind(other) == QLatin1String("wall_pick") && !name.isEmpty()) names.append(name);
    }
    const QString kind = rowKind(row);
    QString current = from->count() > 0 ? from->currentData().toString()
                                        : row->property("tandra.tileFrom").toString();
    if (!row->property("tandra.tileFromChosen").toBool() && !names.isEmpty()) {
        current = QStringLiteral("steps.%1.tile").arg(names.last());
    }
    const bool buildOut = kind == QLatin1String("wall_build_out");
    if (!buildOut && current == QLatin1String("@view")) current.clear();

    const QSignalBlocker block(from);
    from->clear();
    QStringList added;
    for (auto name = names.crbegin(); name != names.crend(); ++name) {
        const QString reference = QStringLiteral("steps.%1.tile").arg(*name);
        if (added.contains(reference)) continue;
        added.append(reference);
        from->addItem(ThemeManager::instance().icon("layout-grid"),
                      tr("the tile “%1” picked").arg(*name), reference);
    }
    from->addItem(tr("tile number"), QString());
    if (buildOut) from->addItem(tr("the tile the view is on"), "@view");
    int index = from->findData(current);
    if (index < 0) {
        from->addItem(tr("%1 (no step above picks it)").arg(current), current);
        index = from->count() - 1;
        from->setItemData(index, true, markerRole);
    }
    from->setCurrentIndex(index);
}

void AutomationEditor::refreshStillHidden(QWidget* row) {
    auto* into = fieldOf<QComboBox>(row, "stillInto");
    auto* hidden = fieldOf<QCheckBox>(row, "stillHidden");
    if (fieldOf<QComboBox>(row, "action") == nullptr || into == nullptr || hidden == nullptr) return;
    hidden->setVisible(rowKind(row) == QLatin1String("freeze_still") &&
                       !into->currentData().toString().startsWith(QLatin1String("picture:")));
}

void AutomationEditor::refreshNeonPalettes(QWidget* row) {
    auto* mode = fieldOf<QComboBox>(row, "neonMode");
    auto* palette = fieldOf<QComboBox>(row, "neonPalette");
    if (mode == nullptr || palette == nullptr) return;
    const bool colors = rowKind(row) == QLatin1String("neon_colors");
    const QString current = mode->currentData().toString();
    const bool lightUps = current == QLatin1String("light_ups");
    const bool usesPalette = lightUps || current == QLatin1String("cycle");
    const QString remembered = palette->currentData().toString();
    {
        const QSignalBlocker block(palette);
        palette->clear();
        palette->addItem(lightUps ? tr("its light-up colors as set") : tr("its palette as set"),
                         QString());
        if (lightUps) palette->addItem(tr("the accent color"), "accent");
        const std::pair<const char*, const char*> builtIn[] = {
            {QT_TR_NOOP("Spectrum"), "spectrum"}, {QT_TR_NOOP("Main and accent"), "main_accent"},
            {QT_TR_NOOP("Synthwave"), "synthwave"}, {QT_TR_NOOP("Ocean"), "ocean"},
            {QT_TR_NOOP("Fire"), "fire"}};
        for (const auto& [label, id] : builtIn) palette->addItem(tr(label), QLatin1String(id));
        for (const QJsonValue& value : NeonPalettesDialog::readPalettes(&core_)) {
            const QJsonObject own = value.toObject();
            palette->addItem(own.value("name").toString(), own.value("id").toString());
        }
        int index = palette->findData(remembered);
        if (index < 0 && !remembered.isEmpty() && usesPalette) {
            palette->addItem(tr("(deleted palette)"), remembered);
            index = palette->count() - 1;
        }
        palette->setCurrentIndex(std::max(index, 0));
    }
    palette->setVisible(colors && usesPalette);
    const bool holiday = colors && current == QLatin1String("holiday");
    if (auto* holidays = fieldOf<QWidget>(row, "neonHoliday")) holidays->setVisible(holiday);
    if (auto* byDate = fieldOf<QWidget>(row, "neonByDate")) byDate->setVisible(holiday);
}

void AutomationEditor::refillFramings(QWidget* row) {
    auto* framing = fieldOf<QComboBox>(row, "framing");
    auto* layer = fieldOf<QComboBox>(row, "layer");
    if (framing == nullptr || layer == nullptr) return;
    const QSignalBlocker block(framing);
    framing->clear();
    for (const ChoiceEntry& entry : framingChoices(core_.readers(), layer->currentData().toString())) {
        framing->addItem(entry.text, entry.value);
    }
}

}  // namespace tandra
