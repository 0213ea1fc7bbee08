// Clicks that walk down a stack of layers and Escape that lets go step by step, on the real
// preview of the program under an X server.

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include "selftest/harness/fixture_commands.h"
#include "selftest/hooks/preview/esc_cycle_hook.h"
#include "selftest/tests/studio_run.h"
#include "testing/studio_fixture.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

// The check's last word: its "ok" or "FAIL" line (the lines before it begin the same way).
QString verdictIn(const QString& output) {
    QString verdict;
    for (const QString& line : output.split('\n')) {
        if (line.startsWith("esc-cycle: ok") || line.startsWith("esc-cycle: FAIL")) {
            verdict = line;
        }
    }
    return verdict;
}

// Off the stack's spot, a nested scene "Card" holding "Inner"; then, added the way a user adds a
// layer (on top), a "Backdrop" over the whole canvas, so that the check's layers go above it.
bool addCardAndBackdrop(StudioRun& studio) {
    const bool nested = studio.edit("Card", [](const StateReaders& state) {
        const QString canvas = state.mainCanvas().value("id").toString();
        const QString inner = CoreClient::newId();
        const QString card = CoreClient::newId();
        QJsonObject nest = testing_support::fullLayer(state.programScene(), canvas, CoreClient::newId(), QString());
        QJsonObject item = nest.value("item").toObject();
        item.insert("content", QJsonObject{{"kind", "scene"}, {"scene", card}});
        item.insert("placement", testing_support::freePlacement(QPointF(1.0, 0.05), 0.3));
        nest.insert("item", item);
        return QJsonArray{QJsonObject{{"cmd", "create_scene"}, {"id", card}, {"name", "Card"}},
                          testing_support::colourSource(inner, "Inner", 0.9, 0.9, 0.2),
                          testing_support::fullLayer(card, canvas, CoreClient::newId(), inner), nest};
    });
    CoreClient core;
    QString error;
    if (!nested || !core.open(studio.collection(), &error)) {
        ADD_FAILURE() << error.toStdString();
        return false;
    }
    const double height = editedCanvasHeight(core);
    const bool added = !addColorLayer(core, height, "Backdrop", QColor(27, 27, 34), 0, 0, height * 16 / 9, height)
                            .isEmpty();
    return added && core.saveNow(testing_support::hangLimitMs);
}

TEST(EscCycleRun, ClicksWalkTheStackAndEscapeLetsGoAStepAtATime) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(addCardAndBackdrop(studio));
    const QString folder = studio.scratch("shots/esc");
    const StudioEnded ended = studio.run({"--esc-cycle-check", folder});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(verdictIn(ended.output), "esc-cycle: ok") << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    for (const char* line : {"esc-cycle: clicks on one spot picked C → B → A → Backdrop → C\n",
                             "esc-cycle: click-through off, clicks picked C → L → B → A → Backdrop → C\n",
                             "esc-cycle: click-through on again, from L: C then B\n",
                             "esc-cycle: menu shown true after Esc false layer B\n",
                             "esc-cycle: crop mode true first Esc leaves it true second lets go true\n",
                             "esc-cycle: Layers list Esc on Inner: Card then (nothing) rows picked 0\n"}) {
        EXPECT_TRUE(ended.output.contains(line)) << line << ended.output.toStdString();
    }
    EXPECT_FALSE(QImage(QDir(folder).filePath("after.png")).isNull());
}

TEST(EscCycleRun, WithoutItsFixtureEveryMissingPieceIsNamedAndAFolderIsNeeded) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const StudioEnded ended = studio.run({"--esc-cycle-check", studio.scratch("bare")});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 8) << ended.output.toStdString();
    const QString verdict = verdictIn(ended.output);
    EXPECT_TRUE(verdict.startsWith("esc-cycle: FAIL ")) << verdict.toStdString();
    // No Backdrop under the spot: the fourth click wraps round to the top; no nested scene.
    EXPECT_TRUE(verdict.contains("click 4 on the stack picked C")) << verdict.toStdString();
    EXPECT_TRUE(verdict.contains("no Inner layer")) << verdict.toStdString();

    const StudioEnded bare = studio.run({"--esc-cycle-check"});
    ASSERT_TRUE(bare.finished) << bare.output.toStdString();
    EXPECT_EQ(bare.code, 2) << bare.output.toStdString();
    EXPECT_FALSE(bare.output.contains("esc-cycle:")) << bare.output.toStdString();
}

TEST(EscCycleRun, TheVerdictJoinsEveryFailure) {
    EXPECT_EQ(escCycleVerdict({}), "esc-cycle: ok");
    EXPECT_EQ(escCycleVerdict({"no Layers list", "no Inner layer"}), "esc-cycle: FAIL no Layers list; no Inner layer");
}

}  // namespace
}  // namespace tandra::selftest
