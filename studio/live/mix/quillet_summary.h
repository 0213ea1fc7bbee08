#pragma once
// A small card that says, outside the viewer-mix window, what Orbisk viewers can mix over
// Quillet and what the VOD keeps, with a "Change…" link to that window. It follows every change
// of the collection.

#include <QJsonObject>
#include <QPair>
#include <QString>

#include <functional>

class QFrame;
class QLabel;
class QWidget;

namespace tandra {

class CoreClient;

// The card's two lines for a viewer-mix plan: what viewers can mix, and what the VOD keeps.
QPair<QString, QString> quilletSummaryText(const QJsonObject& plan);
// Writes the card's two lines from a fresh viewer-mix plan.
void updateQuilletSummary(CoreClient& core, QLabel* summary, QLabel* detail);
QFrame* makeQuilletSummary(CoreClient& core, std::function<void()> change, QWidget* parent);

}  // namespace tandra
