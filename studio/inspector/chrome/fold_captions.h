#pragma once
// What the fold headers of one layer's page say beside their titles, so a folded section still
// tells what it holds: the number of filters and of framings, the effect that is on, "Locked".

#include <QJsonObject>
#include <QList>
#include <QString>

namespace tandra {

struct FoldCaption {
    QString key{};
    QString text{};

    friend bool operator==(const FoldCaption&, const FoldCaption&) = default;
};

// The captions of the "filters", "effects", "framings" and "layout" headers for the layer record
// and the record of what it shows (a source or a scene); an empty text clears a caption.
QList<FoldCaption> foldCaptions(const QJsonObject& item, const QJsonObject& content);

}  // namespace tandra
