// The visualizer section's list of sounds: reading the stored list, writing it with the first
// source as the plain "audio" reference, the add menu and removing the chosen row.

#include <QJsonArray>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <utility>

#include "core/core_client.h"
#include "inspector/sections/visualizer_section.h"
#include "sources/source_types.h"
#include "sources/typed_values.h"
#include "theme/theme_manager.h"

namespace tandra {

namespace {

const QString everythingOnAir = QStringLiteral("stream_mix");

}  // namespace

QStringList VisualizerSection::soundList() const {
    const QJsonObject stored = values();
    QStringList entries;
    if (stored.contains("audio_list")) {
        const QString joined = stored.value("audio_list").toObject().value("v").toString();
        for (const QString& part : joined.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString entry = part.trimmed();
            if (!entry.isEmpty()) {
                entries.append(entry);
            }
        }
        return entries;
    }
    const QString single = stored.value("audio").toObject().value("v").toString();
    if (!single.isEmpty()) {
        entries.append(single);
    }
    return entries;
}

void VisualizerSection::setSoundList(const QStringList& entries, const QString& label) {
    QString first;
    for (const QString& entry : entries) {
        if (entry != everythingOnAir) {
            first = entry;
            break;
        }
    }
    const auto command = [this](const char* key, const QJsonObject& value) {
        return QJsonObject{
            {"cmd", "set_property"}, {"node", sourceId_}, {"key", key}, {"value", value}};
    };
    core_->transact(label,
                    QJsonArray{command("audio_list", typedText(entries.join(QLatin1Char(',')))),
                               command("audio", typedNodeRef(first))},
                    {});
}

void VisualizerSection::rebuildAddMenu() {
    addMenu_->clear();
    const QStringList entries = soundList();
    QAction* onAir = addMenu_->addAction(ThemeManager::instance().icon("audio-lines"),
                                         entries.contains(everythingOnAir)
                                             ? tr("Everything on air (again)")
                                             : tr("Everything on air (what viewers hear)"));
    onAir->setToolTip(
        tr("Track 1, after every source's fader: the same sound viewers hear, "
           "whether or not anything is live"));
    connect(onAir, &QAction::triggered, this, [this] {
        setSoundList(soundList() << everythingOnAir, tr("Add everything on air to visualizer"));
    });
    addMenu_->addSeparator();
    QList<std::pair<QString, QString>> found;
    const QJsonObject sources = sourcesById(core_->readers().collection());
    for (auto it = sources.begin(); it != sources.end(); ++it) {
        const QJsonObject record = it->toObject();
        if (record.value("audio").isObject() && !isOwnedSource(record)) {
            const QString id = it.key();
            found.append({core_->readers().displayName(id), id});
        }
    }
    std::ranges::stable_sort(found, [](const auto& a, const auto& b) {
        return QString::localeAwareCompare(a.first, b.first) < 0;
    });
    if (found.isEmpty()) {
        addMenu_->addAction(tr("No sound sources yet"))->setEnabled(false);
        return;
    }
    for (const auto& [name, id] : found) {
        const QString type = core_->readers().source(id).value("type_id").toString();
        QString text = entries.contains(id) ? tr("%1 (again)").arg(name) : name;
        text.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* action = addMenu_->addAction(sourceTypeIcon(type), text);
        connect(action, &QAction::triggered, this,
                [this, id] { setSoundList(soundList() << id, tr("Add to visualizer")); });
    }
}

void VisualizerSection::removeChosen() {
    QStringList entries = soundList();
    const int row = sounds_->currentRow();
    if (row < 0 || row >= entries.size()) {
        return;
    }
    entries.removeAt(row);
    setSoundList(entries, tr("Remove from visualizer"));
}

void VisualizerSection::refreshSounds(const QStringList& entries) {
    const int chosen = sounds_->currentRow();
    sounds_->clear();
    for (const QString& entry : entries) {
        if (entry == everythingOnAir) {
            sounds_->addItem(new QListWidgetItem(ThemeManager::instance().icon("audio-lines"),
                                                 tr("Everything on air (what viewers hear)")));
            continue;
        }
        const QJsonObject source = core_->readers().source(entry);
        if (source.isEmpty()) {
            sounds_->addItem(new QListWidgetItem(sourceTypeIcon({}), tr("(deleted source)")));
        } else {
            sounds_->addItem(new QListWidgetItem(sourceTypeIcon(source.value("type_id").toString()),
                                                 core_->readers().displayName(entry)));
        }
    }
    sounds_->setCurrentRow(std::min(chosen, sounds_->count() - 1));
    minus_->setEnabled(sounds_->currentRow() >= 0);
}

}  // namespace tandra
