// The aurora section's palette (its own colours, two to eight) and the sounds it moves with.

#include <QColorDialog>
#include <QJsonArray>
#include <QMenu>

#include <algorithm>
#include <utility>

#include "core/core_client.h"
#include "inspector/sections/aurora/aurora_section.h"
#include "looks/gradient_library_dialog.h"
#include "sources/source_types.h"
#include "sources/typed_values.h"
#include "theme/theme_manager.h"
#include "widgets/modal_hold.h"

namespace tandra {

QList<QColor> AuroraSection::readPalette() const {
    QList<QColor> colors;
    for (const QJsonValue& entry : values().value("palette").toObject().value("v").toArray()) {
        const QColor color = QColor::fromString(entry.toString());
        if (entry.isString() && color.isValid()) {
            colors.append(color);
        }
    }
    if (colors.size() < 2) {
        colors.clear();
        for (const char* text : {"#d4af37", "#3cf2a0", "#19c9c0", "#2f86ff"}) {
            colors.append(QColor::fromString(QLatin1String(text)));
        }
    }
    return colors.mid(0, 8);
}

void AuroraSection::setPalette(const QList<QColor>& colors, const QString& label) {
    QJsonArray texts;
    for (const QColor& color : colors) {
        texts.append(color.name(QColor::HexRgb).toLower());
    }
    setProp("palette", typedOpaque(texts), label);
}

void AuroraSection::changeColor(int index) {
    QList<QColor> colors = readPalette();
    if (index < 0 || index >= colors.size()) {
        return;
    }
    ModalHold hold(this);
    const QColor chosen = QColorDialog::getColor(colors.at(index), this, tr("Aurora color"));
    if (!chosen.isValid()) {
        return;
    }
    colors[index] = chosen;
    setPalette(colors, tr("Aurora color"));
}

void AuroraSection::addColor() {
    QList<QColor> colors = readPalette();
    if (colors.size() >= 8) {
        return;
    }
    ModalHold hold(this);
    const QColor chosen = QColorDialog::getColor(
        colors.isEmpty() ? QColor(Qt::white) : colors.last(), this, tr("Add a color"));
    if (!chosen.isValid()) {
        return;
    }
    colors.append(chosen);
    setPalette(colors, tr("Add aurora color"));
}

void AuroraSection::removeColor(int index) {
    QList<QColor> colors = readPalette();
    if (colors.size() <= 2 || index < 0 || index >= colors.size()) {
        return;
    }
    colors.removeAt(index);
    setPalette(colors, tr("Remove aurora color"));
}

void AuroraSection::useGradient() {
    ModalHold hold(this);
    GradientLibraryDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const GradientEntry entry = dialog.chosen();
    QList<QColor> colors = entry.colors.mid(0, 8);
    if (colors.size() == 1) {
        colors.append(colors.first());
    }
    if (colors.size() > 1) {
        setPalette(colors, tr("Aurora palette %1").arg(entry.name));
    }
}

QStringList AuroraSection::audioList() const {
    QStringList ids;
    for (const QString& part :
         textValue("audio_list", {}).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString id = part.trimmed();
        if (!id.isEmpty()) {
            ids.append(id);
        }
    }
    return ids;
}

void AuroraSection::toggleAudio(const QString& id, bool on) {
    QStringList ids = audioList();
    ids.removeAll(id);
    if (on) {
        ids.append(id);
    }
    setProp("audio_list", typedText(ids.join(QLatin1Char(','))), tr("Aurora listens to"));
}

void AuroraSection::fillAudioMenu() {
    listensMenu_->clear();
    const QStringList ids = audioList();
    QAction* onAir = listensMenu_->addAction(ThemeManager::instance().icon("audio-lines", false),
                                             tr("Everything on air (what viewers hear)"));
    onAir->setCheckable(true);
    onAir->setChecked(ids.contains(QStringLiteral("stream_mix")));
    connect(onAir, &QAction::toggled, this,
            [this](bool on) { toggleAudio(QStringLiteral("stream_mix"), on); });
    listensMenu_->addSeparator();
    QList<std::pair<QString, QString>> found;
    const QJsonObject sources = sourcesById(core_->readers().collection());
    for (auto it = sources.begin(); it != sources.end(); ++it) {
        const QJsonObject record = it->toObject();
        if (record.value("audio").isObject() && !isOwnedSource(record)) {
            found.append({core_->readers().displayName(it.key()), it.key()});
        }
    }
    std::ranges::stable_sort(found, [](const auto& a, const auto& b) {
        return QString::localeAwareCompare(a.first, b.first) < 0;
    });
    if (found.isEmpty()) {
        listensMenu_->addAction(tr("No sound sources yet"))->setEnabled(false);
        return;
    }
    for (const auto& [name, id] : found) {
        QAction* action = listensMenu_->addAction(
            sourceTypeIcon(core_->readers().source(id).value("type_id").toString()), name);
        action->setCheckable(true);
        action->setChecked(ids.contains(id));
        connect(action, &QAction::toggled, this, [this, id = id](bool on) { toggleAudio(id, on); });
    }
}

}  // namespace tandra
