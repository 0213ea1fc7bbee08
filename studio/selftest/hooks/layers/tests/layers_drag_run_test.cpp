// The layers drag check in the real program under an X server the test starts: rows dragged with
// the platform's own drag and drop, layers moved on the preview, every step and its undo checked
// against the collection, one picture per check; refused on the offscreen platform. The report
// line's form is tried on verdicts made by hand.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QRegularExpression>

#include "panels/layers_panel.h"
#include "selftest/harness/pointer_input.h"
#include "selftest/hooks/layers/layers_drag_rows.h"
#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest {
namespace {

using testing::expectPictures;
using testing::StudioEnded;
using testing::StudioRun;

TEST(LayersDragCheck, TheStepLineCarriesOnlyThePartsThatWentWrong) {
    RowsVerdict held;
    held.shown = 9;
    held.expected = 9;
    RowsVerdict reordered = held;
    reordered.problems << "rows out of the model's order";
    RowsVerdict lost;
    lost.shown = 8;
    lost.expected = 9;
    lost.missing << "A" << "In 1";
    lost.extra << "?0a1b2c";
    lost.problems << "C is in Folder" << "selection: ";
    const struct {
        const RowsVerdict& verdict;
        const char* line;
    } cases[] = {
        {held, "layers-drag: C dragged up, above A | ok | rows 9 of 9"},
        {reordered, "layers-drag: C dragged up, above A | FAILED | rows 9 of 9 | rows out of the model's order"},
        {lost, "layers-drag: C dragged up, above A | FAILED | rows 8 of 9 | missing: A, In 1 | extra: ?0a1b2c | C is "
               "in Folder; selection: "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(layersDragLine("C dragged up, above A", c.verdict), QString::fromUtf8(c.line));
    }
    EXPECT_EQ(layersDragPictureName(1), "01.png");
    EXPECT_EQ(layersDragPictureName(12), "12.png");
    EXPECT_EQ(layersDragPictureName(100), "100.png");
}

// Every check's line in the order the check runs them.
const char* const kChecks[] = {
    "start (Folder open)",
    "C dragged up, above A",
    "C dragged up, undone",
    "A dragged down, below Bottom",
    "A dragged down, undone",
    "B dropped back where it was",
    "D dragged into Folder (open)",
    "D into Folder, undone",
    "In 1 dragged out of Folder, above A",
    "In 1 out of Folder, undone",
    "In 1 dragged up inside Folder",
    "In 1 up inside Folder, undone",
    "A dragged onto Nest (closed: opens)",
    "A onto Nest, undone",
    "B dragged below the rows",
    "B below the rows, undone",
    "A and C dragged up together, above D",
    "A and C up together, undone",
    "A and B dragged into Folder together",
    "A and B into Folder, undone",
    "Folder closed: D dragged down, above Bottom",
    "Folder closed: D down, undone",
    "Folder closed: D dragged onto it (opens)",
    "Folder closed: D into it, undone",
    "Folder closed: A and B dragged onto it together (opens)",
    "Folder closed: A and B into it, undone",
    "A dragged on the preview (snapping)",
    "A dragged on the preview (snapping), undone",
    "A dragged on the preview (no snapping)",
    "A dragged on the preview (no snapping), undone",
    "A nudged with the arrow key",
    "A nudged, undone",
    "A and C moved together on the preview",
    "A and C moved together, undone",
    "B placed from the Inspector's Position",
    "B placed from the Inspector, undone",
};

// A row without an id reads as an empty id, and looking for the empty id finds that row.
TEST(LayersDragCheck, ARowWithoutAnIdReadsAsTheEmptyId) {
    QListWidget list;
    auto* first = new QListWidgetItem(&list);
    first->setData(LayersPanel::kIdRole, QStringLiteral("a"));
    auto* bare = new QListWidgetItem(&list);
    auto* last = new QListWidgetItem(&list);
    last->setData(LayersPanel::kIdRole, QStringLiteral("c"));
    last->setSelected(true);
    EXPECT_EQ(shownLayerRows(&list), (QStringList{"a", "", "c"}));
    EXPECT_EQ(pickedLayerRows(&list), QStringList{"c"});
    EXPECT_EQ(findListRow(&list, QString()), bare);
    EXPECT_EQ(findListRow(&list, QStringLiteral("c")), last);
    EXPECT_EQ(findListRow(&list, QStringLiteral("b")), nullptr);
    EXPECT_TRUE(shownLayerRows(nullptr).isEmpty());
}

TEST(LayersDragCheck, EveryDragAndUndoKeepsTheRowsOnTheModelOnARealDisplay) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("pictures/drag");
    const StudioEnded ended = studio.run({"--layers-drag", folder});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    const std::string output = ended.output.toStdString();
    QStringList lines;
    // The report lines from their name on (the log's level mark comes before it).
    for (const QString& line : ended.output.split('\n')) {
        const qsizetype at = line.indexOf("layers-drag: ");
        if (at >= 0) {
            lines << line.mid(at);
        }
    }
    // The set-up's nine rows with Folder open: its two layers under it.
    EXPECT_TRUE(lines.contains("layers-drag: start (Folder open) | ok | rows 9 of 9")) << output;
    const QRegularExpression held("^ \\| ok \\| rows (\\d+) of (\\d+)$");
    qsizetype from = 0;
    for (const char* check : kChecks) {
        const QString start = QStringLiteral("layers-drag: ") + QString::fromUtf8(check) + " |";
        qsizetype at = from;
        while (at < lines.size() && !lines.at(at).startsWith(start)) {
            ++at;
        }
        ASSERT_LT(at, lines.size()) << check << "\n" << output;
        const QRegularExpressionMatch match = held.match(lines.at(at).mid(start.size() - 2));
        EXPECT_TRUE(match.hasMatch() && match.captured(1) == match.captured(2)) << lines.at(at).toStdString();
        from = at + 1;
    }
    EXPECT_EQ(lines.value(lines.size() - 1), "layers-drag: every step held") << output;
    EXPECT_FALSE(ended.output.contains("layers-drag: refused:")) << output;
    EXPECT_EQ(ended.code, 0) << output;
    QStringList pictures;
    for (int i = 1; i <= 36; ++i) {
        pictures << layersDragPictureName(i);
    }
    expectPictures(folder, pictures);
}

TEST(LayersDragCheck, TheOffscreenPlatformIsRefusedBeforeAnythingIsAdded) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    QProcessEnvironment env = studio.environment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const StudioEnded ended = studio.run({"--layers-drag", studio.scratch("pictures/offscreen")}, env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 3) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("layers-drag: run with QT_QPA_PLATFORM=minimal, or on a display (the offscreen "
                                      "platform has no drag and drop)"))
        << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("layers-drag: start")) << ended.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
