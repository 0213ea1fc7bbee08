#include "selftest/harness/sorted_lists.h"

#include <QWidget>

#include <algorithm>

namespace tandra::selftest {
namespace {

template <typename Number>
void largestFirst(QList<std::pair<Number, QString>>& pairs) {
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
}

}  // namespace

void sortLargestFirst(QList<std::pair<int, QString>>& pairs) {
    largestFirst(pairs);
}

void sortLargestFirst(QList<std::pair<qint64, QString>>& pairs) {
    largestFirst(pairs);
}

QList<int> heightsToTry(QList<int> heights) {
    std::sort(heights.begin(), heights.end(), std::greater<int>());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    return heights;
}

double gapPercentile(QList<double> gaps, double p) {
    if (gaps.isEmpty()) {
        return 0;
    }
    std::sort(gaps.begin(), gaps.end());
    const qsizetype n = gaps.size();
    return gaps.at(std::min<qsizetype>(n - 1, qsizetype(p * double(n))));
}

void sortLeftToRight(QList<QWidget*>& widgets) {
    std::sort(widgets.begin(), widgets.end(), [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
}

void sortTopToBottom(QList<QWidget*>& widgets) {
    std::sort(widgets.begin(), widgets.end(), [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
}

QSize effectiveMinimumSize(const QWidget& widget) {
    const QSize own = widget.minimumSize();
    if (own == QSize(0, 0)) {
        return widget.minimumSizeHint();
    }
    return own.expandedTo(QSize(0, 0));
}

int largerSide(QSize size) {
    return std::max(size.width(), size.height());
}

void sortByShownText(QList<std::pair<QString, QString>>& pairs) {
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
}

}  // namespace tandra::selftest
