#pragma once
// The Layer section's Move-transition glide (path, bend, settle) and clipping rows as pure
// descriptions, and the one command each edit sends.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "inspector/form_field.h"

namespace tandra {

// The layer's move settings in the scene that holds it (empty when it has none).
QJsonObject moveSettingsOf(const QJsonObject& scene, const QString& itemId);
// "glide", "glide_path", "glide_bend" and "settle".
QList<FormField> glideRows(const QJsonObject& settings);

// The layer the one at `index` is (or would be) clipped to, walking down past divider rows and
// clipped layers; -1 for none. `items` in drawing order, the first drawn lowest.
int clipMaskIndex(const QJsonArray& items, int index);
// Whether the nearest layer above that is not a divider row is clipped to this unclipped one.
bool isClipMask(const QJsonArray& items, int index);
// "clip_to_below" (greyed with nothing below to clip to) and "keep_inside" (hidden unless the
// layer is a clip mask).
QList<FormField> clipRows(const QJsonObject& item, const QJsonArray& sceneItems);

struct LayerEdit {
    QString label;
    QJsonObject command;
    QString coalesce{};
};
// The edit of one glide or clip row; an empty command for a key these rows don't have.
LayerEdit glideClipEdit(const QJsonObject& item, const QJsonObject& settings, const QString& key,
                        const QJsonValue& shown, double bendShown = 0);

}  // namespace tandra
