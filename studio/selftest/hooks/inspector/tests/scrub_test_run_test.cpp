// The number-field scrub in a picture run of the real program under an X server. The first
// usable whole-number field of the window is the transitions bar's duration (a fade of 300 ms at
// first, 0 to 20000 in steps of 50): a drag to the right raises it a step every 3 pixels, a
// distance that is no number leaves it where it was, and a click then leaves it ready to type.
// With a cut the duration is disabled and skipped: over a layer the first field is then the
// Inspector's corner radius (0 to 1000 px, in steps of 1), and with no layer selected the window
// offers none, which the run tells and ends with 5.

#include <gtest/gtest.h>

#include <QImage>

#include "selftest/tests/studio_run.h"
#include "sources/new_source_values.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

struct ScrubCase {
    const char* type;
    const char* layer;
    bool cut;
    const char* distance;
    int code;
    const char* line;
};

TEST(ScrubTestRuns, TheFirstUsableFieldIsDraggedAndLeftReadyToType) {
    const ScrubCase cases[] = {
        {"tandra.text", "Title", false, "24",
         0, "scrub-test: TransitionBar range 0 20000 before 300 after drag 700 click ready to type true\n"},
        {"tandra.text", "Title", false, "far",
         0, "scrub-test: TransitionBar range 0 20000 before 300 after drag 300 click ready to type true\n"},
        {"tandra.text", "Title", true, "24",
         0, "scrub-test: InspectorFoldBody range 0 1000 before 0 after drag 8 click ready to type true\n"},
        {"tandra.text", "", true, "24", 5, "scrub-test: no number field\n"},
    };
    for (const ScrubCase& scrub : cases) {
        SCOPED_TRACE(std::string(*scrub.layer != 0 ? scrub.layer : "no layer") + (scrub.cut ? " with a cut, " : " with a fade, ") + scrub.distance);
        StudioRun studio;
        ASSERT_TRUE(studio.ready());
        {
            CoreClient core;
            QString error;
            ASSERT_TRUE(core.open(studio.collection(), &error)) << error.toStdString();
            if (*scrub.layer != 0) {
                const QJsonArray commands =
                    newSourceValues(core, QString::fromLatin1(scrub.type), QString::fromLatin1(scrub.layer), {}, false, {});
                ASSERT_TRUE(core.transact("Add layer", commands));
            }
            if (scrub.cut) {
                ASSERT_TRUE(core.setDefaultTransition(QJsonObject{{"type", "cut"}}));
            }
            ASSERT_TRUE(core.saveNow(testing_support::hangLimitMs));
        }
        const QString picture = studio.scratch("scrub.png");
        QStringList arguments{"--scrub-test", scrub.distance, "--snapshot", picture};
        if (*scrub.layer != 0) {
            arguments << "--select" << scrub.layer;
        }
        const StudioEnded ended = studio.run(arguments);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, scrub.code) << ended.output.toStdString();
        EXPECT_TRUE(ended.output.contains(scrub.line)) << ended.output.toStdString();
        EXPECT_EQ(QImage(picture).isNull(), scrub.code != 0) << ended.output.toStdString();
    }
}

}  // namespace
}  // namespace tandra::selftest
