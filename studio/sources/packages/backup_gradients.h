#pragma once
// The saved gradients a backup carries: written as {"name", "colors"} with colour texts, and
// read back from a restored backup's extras.

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace tandra {

struct SavedGradient {
    QString name{};
    QList<QColor> colors{};
    friend bool operator==(const SavedGradient&, const SavedGradient&) = default;
};

QJsonArray gradientsJson(const QList<SavedGradient>& gradients);
// The named gradients with at least one colour among the reply's "extras" "gradients"; colour
// texts that name no colour are passed over.
QList<SavedGradient> restoredGradients(const QJsonObject& reply);

}  // namespace tandra
