#include "panels/rebuild_counts.h"

namespace tandra {

QHash<QString, int>& rebuildCounts() {
    static QHash<QString, int> counts;
    return counts;
}

void countRebuild(const char* key) {
    ++rebuildCounts()[QString::fromLatin1(key)];
}

}  // namespace tandra
