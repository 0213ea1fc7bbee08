#pragma once
// The core's sources report as the sources window keeps it: the parsed report and its raw text,
// and the names, usages and same-capture entries by id. A report whose text equals the last one
// changes nothing.

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace tandra {

// The elements of a JSON array as texts (an element that is no text gives an empty one); a
// value that is no array gives an empty list.
QStringList jsonStringList(const QJsonValue& value);

// "%1 %2": the count with the singular word when it is 1, else with the plural word.
QString countPhrase(int count, const QString& singular, const QString& plural);

class SourcesReportIndex {
public:
    // Takes the report text and the collection the names come from; false (and nothing
    // changed) when the text is the last applied one, byte for byte.
    bool apply(const QByteArray& text, const QJsonObject& collection);

    const QJsonObject& report() const { return report_; }
    const QByteArray& raw() const { return raw_; }
    const QHash<QString, QString>& namesById() const { return namesById_; }
    // The source's usage; an empty object when the report has none.
    QJsonObject usage(const QString& sourceId) const { return usageById_.value(sourceId); }
    // The source's same-capture entry; an empty object when it captures nothing twice.
    QJsonObject capture(const QString& sourceId) const { return captureById_.value(sourceId); }
    bool capturedTwice(const QString& sourceId) const { return captureById_.contains(sourceId); }
    int layerCount(const QString& sourceId) const;
    bool isUnused(const QString& sourceId) const;
    int aliasCount(const QString& sourceId) const;

    // The name kept for the id (even an empty one), else its first 8 characters.
    QString displayName(const QString& id) const;

    // Every "id" to its "name" of the collection's sources, scenes, rules, detectors, canvases
    // and audio folders, a later list winning.
    static QHash<QString, QString> namesOf(const QJsonObject& collection);

private:
    QJsonObject report_;
    QByteArray raw_;
    QHash<QString, QString> namesById_;
    QHash<QString, QJsonObject> usageById_;
    QHash<QString, QJsonObject> captureById_;
    QHash<QString, int> aliasCounts_;
    QSet<QString> unused_;
};

}  // namespace tandra
