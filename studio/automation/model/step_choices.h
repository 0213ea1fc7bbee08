#pragma once
// The choice lists of step fields, built from one state snapshot, and the process-wide index of
// the collection's layers (on the main canvas) and filters that the lists, the step sentences and
// the framing chooser share. Only reads the snapshot; GUI thread only.

#include <QJsonObject>
#include <QList>
#include <QString>

#include "core/state_readers.h"

namespace tandra {

struct LayerInfo {
    QString sceneId;
    QString sceneName;
    QString label;
    // The layout item as the snapshot holds it, "framings" included.
    QJsonObject item;
};

// One entry of a choice list. `value` is what the step stores (an id, "program", "scene:" + id,
// "new:", "tile"...; empty for a placeholder). The icon is a themed icon name ("layers",
// "layout-grid") or, for a source entry, that source's type id.
struct ChoiceEntry {
    QString text;
    QString value;
    QString icon;
    QString sourceType;
    bool operator==(const ChoiceEntry&) const = default;
};

struct FadeSetting {
    const char* key;
    const char* label;
};

class StepChoiceIndex {
  public:
    // The index, rebuilt first when the snapshot (or its revision) differs from the one it holds.
    static const StepChoiceIndex& of(const StateReaders& state);

    const QList<LayerInfo>& layers() const { return layers_; }
    const QList<std::pair<QString, QString>>& filters() const { return filters_; }
    // The empty LayerInfo for an item the index has not.
    LayerInfo layer(const QString& itemId) const;
    // Empty for a filter the index has not.
    QString filterLabel(const QString& filterId) const;

  private:
    void build(const StateReaders& state);

    QJsonObject collection_;
    qint64 revision_ = -1;
    QList<LayerInfo> layers_;
    QHash<QString, qsizetype> layerRow_;
    QList<std::pair<QString, QString>> filters_;
    QHash<QString, QString> filterLabel_;
};

LayerInfo layerInfo(const StateReaders& state, const QString& itemId);
// The filter's label, "(deleted filter)" for a filter that is gone.
QString filterName(const StateReaders& state, const QString& filterId);

// The entries of the named list ("layers", "waits", "filters", "scenes", "shots", "stillShots",
// "stillTargets", "showables", "freezables", "shown", "plugins", "mirrors", "texts", "timers",
// "walls", "neons", "audio"; any other name is "media").
QList<ChoiceEntry> stepChoices(const StateReaders& state, const QString& list);
// A layer's framings, or the placeholder "No framings on this layer yet".
QList<ChoiceEntry> framingChoices(const StateReaders& state, const QString& itemId);
// The entry text of a stored id its list no longer holds: "%1 (not available)".
QString unavailableChoiceText(const StateReaders& state, const QString& id);

// The filter settings a "fade_filter" step fades, in the order its chooser lists them.
const QList<FadeSetting>& fadeSettings();
// A key's label word for the step sentences; the key itself for a key the table lacks.
QString fadeSettingLabel(const QString& key);

}  // namespace tandra
