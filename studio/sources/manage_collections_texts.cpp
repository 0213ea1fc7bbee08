// The collections dialog's texts of one collection.

#include "sources/manage_collections_texts.h"

#include <QCoreApplication>
#include <QDir>

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::ManageCollectionsDialog", text);
}

}  // namespace

QString sceneCountText(qint32 count) {
    return count == 1 ? tr("1 scene") : tr("%1 scenes").arg(count);
}

QString collectionRowText(const CollectionSummary& summary, bool isOpen, const QDateTime& now) {
    QString first = summary.name;
    if (isOpen) {
        first += QStringLiteral("  ") + tr("(open now)");
    }
    QString second = sceneCountText(summary.sceneCount);
    if (summary.changed.isValid()) {
        second += QStringLiteral(" \u00b7 ") +
                  tr("Changed %1").arg(relativeChangeTime(summary.changed, now));
    }
    return first + QLatin1Char('\n') + second;
}

QString openCollectionDeleteTip() {
    return tr("This is the collection that's open, so it can't be deleted. Open another one "
              "first.");
}

QString nameTakenText(const QString& name) {
    return tr("Another collection is already called \"%1\".").arg(name);
}

QString removalStatusText(const QString& name, const CollectionRemoval& removal) {
    if (removal.trashed) {
        return tr("\"%1\" was moved to the trash.").arg(name);
    }
    return tr("There's no trash here, so \"%1\" was moved to %2. Delete it from there when you're "
              "sure.")
        .arg(name, QDir::toNativeSeparators(removal.movedTo));
}

}  // namespace tandra
