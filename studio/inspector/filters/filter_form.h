#pragma once
// The rows of a filter's card below its header, as pure descriptions: a caption that explains the
// filter, the special rows of its type (choices, switches, colours, files), then its knobs.

#include <QJsonObject>
#include <QList>
#include <QString>

#include "inspector/filters/filter_knobs.h"
#include "inspector/form_field.h"

namespace tandra {

struct FilterFormContext {
    // The source or scene whose chain holds the filter.
    QString ownerId{};
    // The collection's sources by id (a compressor lists those with sound to follow).
    QJsonObject sources{};
    // The core's description of a shader filter's shader.
    QJsonObject shader{};
};

// The explanation shown first on the card of that type; empty when it has none.
QString filterCaption(const QString& typeId);
QList<FormField> filterForm(const QJsonObject& filter, const FilterFormContext& context = {});

// The word that picks a type's knob list: the effect kind, the develop look, "absolute" for a
// crop given in pixels.
QString filterVariant(const QJsonObject& filter);
// The card's knobs: `choice` is the card's shown channel of a colour grade.
QList<Knob> filterKnobs(const QJsonObject& filter, const QString& choice = {},
                        const QJsonObject& shader = {});

}  // namespace tandra
