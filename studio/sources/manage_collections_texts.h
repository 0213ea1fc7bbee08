#pragma once
// The texts of the collections dialog that depend on a collection alone, so that tests read them
// as tables without the dialog. Translated in the dialog's own context.

#include <QDateTime>
#include <QString>

#include "sources/collection_removal.h"
#include "sources/collection_summaries.h"

namespace tandra {

// Two lines: the name (with "(open now)" for the open one), then the scene count and, when the
// change time is known, how long ago it changed.
QString collectionRowText(const CollectionSummary& summary, bool isOpen, const QDateTime& now);
// "1 scene" or "%1 scenes".
QString sceneCountText(qint32 count);
// Why the open collection's Delete is disabled.
QString openCollectionDeleteTip();
// "Another collection is already called "%1"."
QString nameTakenText(const QString& name);
// Where a removed collection went.
QString removalStatusText(const QString& name, const CollectionRemoval& removal);

}  // namespace tandra
