#pragma once
// The lists the checks sort and then read by position, each on its one key: what the first few
// entries, the numbering and the percentiles of their reports rest on. Equal keys keep no order.

#include <QList>
#include <QSize>
#include <QString>

#include <utility>

class QWidget;

namespace tandra::selftest {

// (key, what it stands for), sorted on the key alone, largest first; a negative key comes after 0.
void sortLargestFirst(QList<std::pair<int, QString>>& pairs);
void sortLargestFirst(QList<std::pair<qint64, QString>>& pairs);
// The window heights a short-layout check tries: tallest first, each once.
QList<int> heightsToTry(QList<int> heights);
// The element at ⌊p × n⌋ (at most n - 1) of gaps sorted smallest first; 0 without gaps.
double gapPercentile(QList<double> gaps, double p);
// Widgets ordered left to right, or top to bottom, by their position in their parent.
void sortLeftToRight(QList<QWidget*>& widgets);
void sortTopToBottom(QList<QWidget*>& widgets);
// The widget's own minimum size (each side at least 0) unless it is (0, 0); then its minimum hint.
QSize effectiveMinimumSize(const QWidget& widget);
int largerSide(QSize size);
// (entry shown, what it stands for) A to Z on the entry shown, letter case aside.
void sortByShownText(QList<std::pair<QString, QString>>& pairs);

}  // namespace tandra::selftest
