// Release notes as the update sheet shows them: items marked important lifted to the top of
// their release under a bold title and painted gold, headings kept quiet, several releases one
// below the other, and the viewer back at the top.

#include "diagnostics/updates/release_notes_view.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextList>

#include "testing/qt_printers.h"

namespace tandra {
namespace {

// Each block's text, with "*" before it when it is painted as an important item.
QStringList blocks(const QTextEdit& viewer) {
    QStringList out;
    for (QTextBlock block = viewer.document()->begin(); block.isValid(); block = block.next()) {
        const QTextCharFormat format = block.begin().atEnd() ? block.charFormat()
                                                             : block.begin().fragment().charFormat();
        const bool painted = format.fontWeight() == 700 &&
                             format.foreground().color() == QColor(212, 175, 55);
        out << (painted ? QStringLiteral("*") : QString()) + block.text();
    }
    return out;
}

TEST(ReleaseNotes, ImportantItemsGoToTheTopUnderTheirTitle) {
    struct Row {
        const char* what;
        QString notes;
        QStringList shown;
    };
    const std::vector<Row> rows = {
        {"an Important section",
         "## Important\n\n- a\n- b\n\n## Fixes\n\n- c",
         {"Important", "*a", "*b", "Fixes", "c"}},
        {"a bullet marked important among others",
         "Intro.\n\n- one\n- **Important:** back up first\n- two",
         {"Important", "*back up first", "Intro.", "one", "two"}},
        {"the bold closing after the colon, any case",
         "Text.\n\n- **IMPORTANT: **keep this",
         {"Important", "*keep this", "Text."}},
        {"a heading with its own words and a colon; numbers become bullets",
         "### Important fixes:\n\n1. first\n2) second\nwrapped\n## After\nx",
         {"Important fixes", "*first", "*second wrapped", "After", "x"}},
        {"an indented line travels with its item, across a blank line",
         "- **Important:** a\n\n  still a\n\nText.",
         {"Important", "*a still a", "Text."}},
        {"only the first letter is raised", "# IMPORTANT\n- z", {"IMPORTANT", "*z"}},
        {"a second section adds to the first title",
         "## Important\n- a\n## Other\n- o\n## important fixes\n- b",
         {"Important", "*a", "*b", "Other", "o"}},
        {"a paragraph in the section becomes an item, the next line joins it",
         "## Important\nfirst line\nsecond line\n## Rest\ntext",
         {"Important", "*first line second line", "Rest", "text"}},
        {"an empty section leaves the notes alone",
         "## Important\n\n## Fixes\n- c",
         {"Important", "Fixes", "c"}},
        {"the document's own title stays on top",
         "# Tandra Studio 2.0\n\nPlain.\n- **important:** read me",
         {"Tandra Studio 2.0", "Important", "*read me", "Plain."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QTextBrowser viewer;
        showReleaseNotes(&viewer, row.notes);
        EXPECT_EQ(blocks(viewer), row.shown);
    }
}

TEST(ReleaseNotes, HeadingsAreBodySizeAndTheViewerStartsAtTheTop) {
    QTextBrowser viewer;
    viewer.resize(200, 80);
    QString long_notes = "## Changes\n\n";
    for (int i = 0; i < 80; ++i) {
        long_notes += "- change " + QString::number(i) + "\n";
    }
    showReleaseNotes(&viewer, long_notes);
    viewer.verticalScrollBar()->setValue(viewer.verticalScrollBar()->maximum());
    showReleaseNotes(&viewer, long_notes);
    EXPECT_EQ(viewer.verticalScrollBar()->value(), 0);
    EXPECT_EQ(viewer.textCursor().position(), 0);
    const QTextBlock heading = viewer.document()->begin();
    EXPECT_EQ(heading.blockFormat().topMargin(), 8);
    EXPECT_EQ(heading.blockFormat().bottomMargin(), 4);
    EXPECT_EQ(heading.begin().fragment().charFormat().fontWeight(), 600);
    EXPECT_EQ(heading.begin().fragment().charFormat().property(QTextFormat::FontSizeAdjustment).toInt(), 0);
}

TEST(ReleaseNotes, SeveralReleasesEachUnderTheirHeadingWithTheirOwnImportantItems) {
    QTextBrowser viewer;
    showReleaseHistory(&viewer,
                       {{"2.0.0", "Tandra Studio 2.0.0  ·  *new*", "# Tandra Studio 2.0.0\n\nb\n- **Important:** a"},
                        {"1.5.0", "Tandra Studio 1.5.0", "   "},
                        {"1.4.0", "Tandra Studio 1.4.0", "Important\n\n- c\n\n## Important\n- d"},
                        {"1.3.0", "Tandra Studio 1.3.0", "# Other title\nImportant\n- e"}},
                       "And 3 earlier updates.");
    EXPECT_EQ(blocks(viewer),
              (QStringList{"Tandra Studio 2.0.0  ·  *new*", "Important", "*a", "b",
                           "Tandra Studio 1.5.0", "No notes for this release.",
                           "Tandra Studio 1.4.0", "Important", "*c", "*d",
                           "Tandra Studio 1.3.0", "Other title", "Important", "*e",
                           "And 3 earlier updates."}));
    QTextBlock block = viewer.document()->begin();
    EXPECT_EQ(block.blockFormat().topMargin(), 0) << "the first release";
    for (int i = 0; i < 4; ++i) {
        block = block.next();
    }
    EXPECT_EQ(block.text(), "Tandra Studio 1.5.0");
    EXPECT_EQ(block.blockFormat().topMargin(), 18);
    EXPECT_EQ(viewer.document()->lastBlock().blockFormat().topMargin(), 12);
    EXPECT_TRUE(viewer.document()->lastBlock().begin().fragment().charFormat().fontItalic());

    // Without a footer there is no last paragraph for it.
    showReleaseHistory(&viewer, {{"2.0.0", "Tandra Studio 2.0.0", "- a"}}, QString());
    EXPECT_EQ(blocks(viewer), (QStringList{"Tandra Studio 2.0.0", "a"}));
}

}  // namespace
}  // namespace tandra
