// The inspector's fold check in the real program under an X server: a first run and a relaunch on
// the same settings over two free colour layers, and the set-up's failures.

#include <gtest/gtest.h>

#include "selftest/hooks/inspector/inspector_fold_hook.h"
#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"
#include "testing/studio_fixture.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

bool addFoldLayers(StudioRun& studio, const QStringList& names) {
    return studio.edit("Fold layers", [&names](const StateReaders& state) {
        QJsonArray commands;
        for (int i = 0; i < names.size(); ++i) {
            const QString source = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f10%1").arg(i);
            QJsonObject add = testing_support::fullLayer(state.editScene(), state.mainCanvas().value("id").toString(),
                                                         QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f20%1").arg(i), source);
            QJsonObject item = add.value("item").toObject();
            item.insert("scene_item_id", 80 + i);
            item.insert("placement", testing_support::freePlacement({0.2 + 0.3 * i, 0.3}, 0.3));
            add.insert("item", item);
            commands << testing_support::colourSource(source, names.at(i), 0.2, 0.5 + 0.2 * i, 0.8) << add;
        }
        return commands;
    });
}

TEST(InspectorFoldRuns, FoldsHoldThroughAFirstRunAndARelaunch) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(addFoldLayers(studio, {"Backdrop", "Card"}));
    const QString folder = studio.scratch("pictures/fold");
    const struct {
        const char* run;
        QStringList pictures;
    } runs[] = {
        {"first", {"first-start.png", "first-effect.png", "first-other-layer.png", "first-fold-all.png"}},
        // The first run left Filters and Effects folded in the settings this launch reads.
        {"again", {"again.png"}},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.run);
            const StudioEnded ended = studio.run({"--inspector-fold-check", folder, r.run});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains(QStringLiteral("inspector-fold: %1 ok\n").arg(r.run))) << ended.output.toStdString();
        // Every foldable section, in the page's order (the show-and-hide and source sections once had no fold).
        EXPECT_TRUE(ended.output.contains(
            QStringLiteral("inspector-fold: %1 sections layout,framings,look,show-hide,effects,layer,source,filters\n")
                .arg(r.run)))
            << ended.output.toStdString();
        testing::expectPictures(folder, r.pictures);
    }
}

TEST(InspectorFoldRuns, ARunWithoutItsLayerOrItsNameEndsAtOnce) {
    const struct {
        const char* name;
        QStringList arguments;
        int code;
        QString line;
    } cases[] = {
        {"no Backdrop layer", {"--inspector-fold-check", "pictures", "first"}, 8,
         "inspector-fold: FAIL first no Inspector, or no Backdrop layer\n"},
        {"no run name", {"--inspector-fold-check", "pictures"}, 2, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StudioRun studio;
        ASSERT_TRUE(studio.ready());
        QStringList arguments = c.arguments;
        arguments[1] = studio.scratch(arguments.at(1));
        const StudioEnded ended = studio.run(arguments);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, c.code) << ended.output.toStdString();
        if (!c.line.isEmpty()) {
            EXPECT_TRUE(ended.output.contains(c.line)) << ended.output.toStdString();
        }
        EXPECT_EQ(ended.output.contains("inspector-fold: first sections"), false) << ended.output.toStdString();
    }
}

TEST(InspectorFold, TheVerdictRepeatsTheRunAndJoinsItsFailures) {
    EXPECT_EQ(inspectorFoldVerdict("first", {}), "inspector-fold: first ok");
    EXPECT_EQ(inspectorFoldVerdict("again", {"Layout came back folded", "Effects came back unfolded after a relaunch"}),
              "inspector-fold: FAIL again Layout came back folded; Effects came back unfolded after a relaunch");
}

}  // namespace
}  // namespace tandra::selftest
