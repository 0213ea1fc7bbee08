// The keys the panels count their rebuilds under, as the self-test hooks read them.

#include <gtest/gtest.h>

#include <QString>

#include "panels/rebuild_counts.h"

namespace tandra {
namespace {

TEST(RebuildKeys, ThePanelsKeys) {
    const struct {
        const char* key;
        const char* text;
    } cases[] = {
        {rebuildKeys::layers, "layers"},        {rebuildKeys::inspector, "inspector"},
        {rebuildKeys::mixer, "mixer"},          {rebuildKeys::filterCard, "filter-card"},
        {rebuildKeys::viewerMix, "viewer-mix"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QString::fromLatin1(c.key), QString::fromLatin1(c.text));
        const int before = rebuildCounts().value(QString::fromLatin1(c.text));
        countRebuild(c.key);
        EXPECT_EQ(rebuildCounts().value(QString::fromLatin1(c.text)), before + 1) << c.text;
    }
}

}  // namespace
}  // namespace tandra
