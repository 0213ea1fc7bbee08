// The number-field scrub in a picture run of the real program under an X server, over a colour
// layer picked by name: a drag across the first usable whole-number field and a click on it are
// told in one line (a distance that is no number drags nowhere and still tells it), and the
// window's picture is saved.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"
#include "sources/new_source_values.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

bool addColourLayer(StudioRun& studio) {
    CoreClient core;
    QString error;
    if (!core.open(studio.collection(), &error)) {
        return false;
    }
    const QJsonArray commands = newSourceValues(core, QStringLiteral("tandra.color"), QStringLiteral("Backdrop"), {}, false, {});
    return core.transact("Add Backdrop", commands) && core.saveNow(testing_support::hangLimitMs);
}

TEST(ScrubTestRuns, TheDragAndTheClickAreToldWithTheFieldsRange) {
    const struct {
        const char* distance;
        bool moves;
    } cases[] = {{"120", true}, {"far", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        StudioRun studio;
        ASSERT_TRUE(studio.ready());
        ASSERT_TRUE(addColourLayer(studio));
        const QString picture = studio.scratch("scrub.png");
        const StudioEnded ended = studio.run({"--scrub-test", c.distance, "--select", "Backdrop", "--snapshot", picture});
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
        static const QRegularExpression line(QStringLiteral(
            R"(scrub-test: \S* ?range (-?\d+) (-?\d+) before (-?\d+) after drag (-?\d+) click ready to type (true|false)\n)"));
        const QRegularExpressionMatch told = line.match(ended.output);
        ASSERT_TRUE(told.hasMatch()) << ended.output.toStdString();
        if (!c.moves) {
            EXPECT_EQ(told.captured(3), told.captured(4)) << "a drag that goes nowhere changes nothing";
        }
        testing::expectPictures(studio.scratch(""), {"scrub.png"});
    }
}

}  // namespace
}  // namespace tandra::selftest
