// The lock check in the real program under an X server: a free colour layer locked and unlocked
// from the inspector, the set-up's exits before any line of the check, and the window picker's
// click on a locked window capture.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"
#include "testing/studio_fixture.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

const QString kLockedLayer = QStringLiteral("Lock card");

bool addFreeLayer(StudioRun& studio) {
    return studio.edit("Lock card", [](const StateReaders& state) {
        const QString source = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e101");
        QJsonObject add = testing_support::fullLayer(state.editScene(), state.mainCanvas().value("id").toString(),
                                                     QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e201"), source);
        QJsonObject item = add.value("item").toObject();
        item.insert("scene_item_id", 70);
        item.insert("placement", testing_support::freePlacement({0.2, 0.2}, 0.4));
        add.insert("item", item);
        return QJsonArray{testing_support::colourSource(source, kLockedLayer, 0.2, 0.6, 0.9), add};
    });
}

const QString kWindowLayer = QStringLiteral("Lock window");

bool addWindowCapture(StudioRun& studio) {
    return studio.edit("Lock window", [](const StateReaders& state) {
        const QString source = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e102");
        QJsonObject add = testing_support::fullLayer(state.editScene(), state.mainCanvas().value("id").toString(),
                                                     QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e202"), source);
        QJsonObject item = add.value("item").toObject();
        item.insert("scene_item_id", 71);
        item.insert("placement", testing_support::freePlacement({0.2, 0.2}, 0.4));
        add.insert("item", item);
        const QJsonObject create{{"cmd", "create_source"},
                                 {"id", source},
                                 {"type_id", "tandra.window_capture"},
                                 {"name", kWindowLayer},
                                 {"props", QJsonObject{{"values", QJsonObject{}}}}};
        return QJsonArray{create, add};
    });
}

// The studio has no window picker of its own to ask yet: the choose check says so by name.
TEST(InspectorLockRuns, TheChooseFlagClicksTheLockedWindowCapturesPickerAndCountsTheDialogs) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(addWindowCapture(studio));
    const QString folder = studio.scratch("pictures/lock-choose");
    const StudioEnded ended =
        studio.run({"--inspector-lock", folder, "--select", kWindowLayer, "--inspector-lock-choose"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 11) << ended.output.toStdString();
    const QString summary = testing::summaryLine(ended.output, "inspector-lock");
    EXPECT_TRUE(summary.startsWith("inspector-lock: FAIL")) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("\n  no Choose window… button while locked\n")) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("\n  a click on Choose window… while locked asked 0 dialogs, not 1"))
        << ended.output.toStdString();
    testing::expectPictures(folder, {"unlocked.png", "locked.png", "locked-inspector.png"});
}

TEST(InspectorLockRuns, LockingALayerGreysOnlyItsLayoutAndUnlockIsOneUndoStep) {
    const struct {
        const char* name;
        QStringList arguments;
        int code;
    } cases[] = {
        {"the free layer", {"--select", kLockedLayer}, 0},
        {"no layer named", {}, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StudioRun studio;
        ASSERT_TRUE(studio.ready());
        ASSERT_TRUE(addFreeLayer(studio));
        const QString folder = studio.scratch("pictures/lock");
        const StudioEnded ended = studio.run(QStringList{"--inspector-lock", folder} + c.arguments);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, c.code) << ended.output.toStdString();
        if (c.code != 0) {
            // The set-up's exit comes before any line of the check.
            EXPECT_FALSE(ended.output.contains("inspector-lock: ")) << ended.output.toStdString();
            continue;
        }
        static const QRegularExpression verdict(
            QStringLiteral(R"(^inspector-lock: ok, (\d+) editors live while locked, Layout greyed and back$)"));
        const QRegularExpressionMatch found = verdict.match(testing::summaryLine(ended.output, "inspector-lock"));
        ASSERT_TRUE(found.hasMatch()) << ended.output.toStdString();
        EXPECT_GE(found.captured(1).toInt(), 6) << ended.output.toStdString();
        testing::expectPictures(folder, {"unlocked.png", "locked.png", "locked-inspector.png"});
    }
}

}  // namespace
}  // namespace tandra::selftest
