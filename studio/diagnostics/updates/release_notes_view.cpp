#include "diagnostics/updates/release_notes_view.h"

#include <QRegularExpression>
#include <QScrollBar>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace tandra {
namespace {

constexpr auto kMarkdown = QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                           QTextDocument::MarkdownNoHTML);

// Headings at body size and semi-bold, with small margins; a release's own heading with the
// margins that separate releases.
void quietHeadings(QTextDocument* document, bool releases) {
    bool first = true;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 0) {
            continue;
        }
        const bool release = releases && block.blockFormat().headingLevel() == 2;
        QTextCursor cursor(block);
        QTextBlockFormat format = block.blockFormat();
        format.setTopMargin(release ? (first ? 0 : 18) : 8);
        format.setBottomMargin(4);
        cursor.setBlockFormat(format);
        if (release) {
            first = false;
        }
        cursor.select(QTextCursor::BlockUnderCursor);
        QTextCharFormat text;
        text.setProperty(QTextFormat::FontSizeAdjustment, 0);
        text.setFontWeight(600);
        cursor.mergeCharFormat(text);
    }
}

void toTop(QTextEdit* viewer) {
    viewer->moveCursor(QTextCursor::Start);
    viewer->verticalScrollBar()->setValue(0);
}

}  // namespace

QString escapeMarkdown(const QString& text) {
    static const QString special = QStringLiteral("\\`*_{}[]()#+!<>|~");
    QString out;
    for (const QChar c : text) {
        if (special.contains(c)) {
            out += QLatin1Char('\\');
        }
        out += c;
    }
    return out;
}

QString stripVersionHeading(const QString& notes, const QString& version) {
    static const QRegularExpression title(QStringLiteral("^\\s{0,3}#\\s+\\S"));
    QStringList lines = notes.split(QLatin1Char('\n'));
    qsizetype first = 0;
    while (first < lines.size() && lines.at(first).trimmed().isEmpty()) {
        ++first;
    }
    if (first == lines.size() || !title.match(lines.at(first)).hasMatch() ||
        !lines.at(first).contains(version)) {
        return notes;
    }
    lines.erase(lines.begin(), lines.begin() + first + 1);
    while (!lines.isEmpty() && lines.first().trimmed().isEmpty()) {
        lines.removeFirst();
    }
    return lines.join(QLatin1Char('\n'));
}

void showReleaseNotes(QTextEdit* viewer, const QString& notes) {
    viewer->document()->setMarkdown(notes, kMarkdown);
    quietHeadings(viewer->document(), false);
    toTop(viewer);
}

void showReleaseHistory(QTextEdit* viewer, const QList<ReleaseNotesEntry>& entries,
                        const QString& footer) {
    QString markdown;
    for (const ReleaseNotesEntry& entry : entries) {
        markdown += QStringLiteral("## ") + escapeMarkdown(entry.heading.simplified()) +
                    QStringLiteral("\n\n");
        const QString notes = stripVersionHeading(entry.notes, entry.version).trimmed();
        if (!notes.isEmpty()) {
            // The release's own headings sit below its heading.
            static const QRegularExpression heading(QStringLiteral("^(\\s{0,3})(#{1,5})(\\s)"),
                                                    QRegularExpression::MultilineOption);
            QString lowered = notes;
            lowered.replace(heading, QStringLiteral("\\1#\\2\\3"));
            markdown += lowered + QStringLiteral("\n\n");
        }
    }
    if (!footer.isEmpty()) {
        markdown += escapeMarkdown(footer) + QStringLiteral("\n");
    }
    viewer->document()->setMarkdown(markdown, kMarkdown);
    quietHeadings(viewer->document(), true);
    if (!footer.isEmpty()) {
        QTextBlock last = viewer->document()->lastBlock();
        while (last.isValid() && last.text().isEmpty()) {
            last = last.previous();
        }
        if (last.isValid()) {
            QTextCursor cursor(last);
            QTextBlockFormat format = last.blockFormat();
            format.setTopMargin(12);
            cursor.setBlockFormat(format);
        }
    }
    toTop(viewer);
}

}  // namespace tandra
