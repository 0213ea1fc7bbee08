#include "diagnostics/updates/release_notes_view.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>

namespace tandra {
namespace {

constexpr auto kMarkdown = QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub |
                                                           QTextDocument::MarkdownNoHTML);
const QColor kImportantGold(212, 175, 55);

const QRegularExpression kImportantHeading(
    QStringLiteral("^\\s{0,3}(?:#{1,6}\\s+)?(?:\\*\\*|__)?\\s*(important(?:\\s+fixes)?)\\s*:?\\s*(?:\\*\\*|__)?\\s*:?\\s*$"),
    QRegularExpression::CaseInsensitiveOption);
const QRegularExpression kSectionEnd(
    QStringLiteral("^\\s{0,3}(?:#{1,6}\\s+\\S.*|(?:\\*\\*|__)[^*_].*(?:\\*\\*|__)\\s*:?)\\s*$"));
const QRegularExpression kListItem(QStringLiteral("^ ?(?:[-*+]|\\d+[.)])\\s+(.*)$"));
const QRegularExpression kImportantPrefix(
    QStringLiteral("^(?:\\*\\*|__)?important(?:\\*\\*|__)?\\s*:\\s*(?:\\*\\*|__)?\\s*"),
    QRegularExpression::CaseInsensitiveOption);
const QRegularExpression kTitleHeading(QStringLiteral("^\\s{0,3}#\\s+\\S"));

QString noNotes() {
    return QCoreApplication::translate("ReleaseNotes", "No notes for this release.");
}

struct Hoisted {
    QString text;
    int count = 0;
    QString title;
};

bool blank(const QString& line) { return line.trimmed().isEmpty(); }

void dropLeadingBlanks(QStringList& lines) {
    while (!lines.isEmpty() && blank(lines.first())) {
        lines.removeFirst();
    }
}

// The items the notes mark as important, lifted to the top of the notes under a bold title.
Hoisted hoistImportantItems(const QString& notes) {
    bool inSection = false;
    bool afterItem = false;
    QString title;
    QList<QStringList> items;
    QStringList remaining;
    for (const QString& line : notes.split(QLatin1Char('\n'))) {
        if (const auto heading = kImportantHeading.match(line); heading.hasMatch()) {
            if (title.isEmpty()) {
                title = heading.captured(1).simplified();
                if (!title.isEmpty()) {
                    title[0] = title[0].toUpper();
                }
            }
            inSection = true;
            afterItem = false;
            continue;
        }
        if (inSection && kSectionEnd.match(line).hasMatch()) {
            inSection = false;
        }
        if (const auto item = kListItem.match(line); item.hasMatch()) {
            QString text = item.captured(1);
            const auto prefix = kImportantPrefix.match(text);
            if (inSection || prefix.hasMatch()) {
                if (prefix.hasMatch()) {
                    text.remove(0, prefix.capturedLength());
                }
                items.append(QStringList{QStringLiteral("- ") + text});
                afterItem = true;
            } else {
                remaining << line;
                afterItem = false;
            }
            continue;
        }
        if (blank(line)) {
            if (!inSection) {
                remaining << line;
            }
            continue;
        }
        if (afterItem && (line.startsWith(QLatin1Char(' ')) || line.startsWith(QLatin1Char('\t')))) {
            items.last() << line;
            continue;
        }
        if (inSection) {
            if (items.isEmpty()) {
                items.append(QStringList{QStringLiteral("- ") + line.trimmed()});
            } else {
                items.last() << QStringLiteral("  ") + line.trimmed();
            }
            afterItem = true;
            continue;
        }
        remaining << line;
        afterItem = false;
    }
    Hoisted out;
    out.count = static_cast<int>(items.size());
    if (items.isEmpty()) {
        out.text = notes;
        return out;
    }
    out.title = title.isEmpty() ? QCoreApplication::translate("ReleaseNotes", "Important") : title;
    QStringList lines;
    dropLeadingBlanks(remaining);
    if (!remaining.isEmpty() && kTitleHeading.match(remaining.first()).hasMatch()) {
        lines << remaining.takeFirst() << QString();
        dropLeadingBlanks(remaining);
    }
    lines << QStringLiteral("**") + out.title + QStringLiteral("**") << QString();
    for (const QStringList& item : items) {
        lines << item;
    }
    lines << QString();
    lines << remaining;
    out.text = lines.join(QLatin1Char('\n'));
    return out;
}

void styleNotesHeading(const QTextBlock& block, qreal topMargin) {
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat text;
    text.setProperty(QTextFormat::FontSizeAdjustment, 0);
    text.setFontWeight(600);
    cursor.mergeCharFormat(text);
    QTextBlockFormat format = block.blockFormat();
    format.setTopMargin(topMargin);
    format.setBottomMargin(4);
    cursor.setBlockFormat(format);
}

// Paints every list block after the title block; the first block after them.
QTextBlock emphasiseImportantList(const QTextBlock& titleBlock) {
    QTextBlock block = titleBlock.next();
    while (block.isValid() && block.textList() != nullptr) {
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::StartOfBlock);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat paint;
        paint.setFontWeight(700);
        paint.setForeground(QBrush(kImportantGold));
        cursor.mergeCharFormat(paint);
        block = block.next();
    }
    return block;
}

bool isImportantTitle(const QTextBlock& block, const QString& title) {
    return block.textList() == nullptr && block.text().trimmed() == title && block.next().isValid() &&
           block.next().textList() != nullptr;
}

void resetViewer(QTextEdit* viewer) {
    QTextCursor start(viewer->document());
    start.movePosition(QTextCursor::Start);
    viewer->setTextCursor(start);
    viewer->verticalScrollBar()->setValue(0);
    viewer->horizontalScrollBar()->setValue(0);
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
    QStringList lines = notes.split(QLatin1Char('\n'));
    qsizetype first = 0;
    while (first < lines.size() && blank(lines.at(first))) {
        ++first;
    }
    if (first == lines.size() || !kTitleHeading.match(lines.at(first)).hasMatch() ||
        !lines.at(first).contains(version)) {
        return notes;
    }
    lines.erase(lines.begin(), lines.begin() + first + 1);
    dropLeadingBlanks(lines);
    return lines.join(QLatin1Char('\n'));
}

void showReleaseNotes(QTextEdit* viewer, const QString& notes) {
    QTextDocument* document = viewer->document();
    const Hoisted hoisted = hoistImportantItems(notes);
    document->setMarkdown(hoisted.text, kMarkdown);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() != 0) {
            styleNotesHeading(block, 8);
        }
    }
    if (hoisted.count > 0) {
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            if (block.textList() == nullptr && block.text().trimmed() == hoisted.title) {
                if (block.next().isValid() && block.next().textList() != nullptr) {
                    emphasiseImportantList(block);
                }
                break;
            }
        }
    }
    resetViewer(viewer);
}

void showReleaseHistory(QTextEdit* viewer, const QList<ReleaseNotesEntry>& entries,
                        const QString& footer) {
    struct ReleaseKey {
        QString heading;
        QString title;
    };
    QList<ReleaseKey> keys;
    QStringList lines;
    for (const ReleaseNotesEntry& entry : entries) {
        const Hoisted hoisted = hoistImportantItems(stripVersionHeading(entry.notes, entry.version));
        lines << QStringLiteral("# ") + escapeMarkdown(entry.heading) << QString();
        lines << (blank(hoisted.text) ? noNotes() : hoisted.text) << QString();
        keys.append({entry.heading.simplified(), hoisted.count > 0 ? hoisted.title : QString()});
    }
    if (!footer.isEmpty()) {
        lines << QStringLiteral("*") + footer + QStringLiteral("*");
    }
    QTextDocument* document = viewer->document();
    document->setMarkdown(lines.join(QLatin1Char('\n')), kMarkdown);

    qsizetype release = -1;
    bool emphasised = false;
    QTextBlock block = document->begin();
    while (block.isValid()) {
        const int level = block.blockFormat().headingLevel();
        if (level == 1 && release + 1 < keys.size() &&
            block.text().simplified() == keys.at(release + 1).heading) {
            ++release;
            emphasised = false;
            styleNotesHeading(block, release == 0 ? 0 : 18);
            block = block.next();
            continue;
        }
        if (level != 0) {
            styleNotesHeading(block, 8);
        }
        if (release >= 0 && !emphasised && !keys.at(release).title.isEmpty() &&
            isImportantTitle(block, keys.at(release).title)) {
            emphasised = true;
            block = emphasiseImportantList(block);
            continue;
        }
        block = block.next();
    }
    if (!footer.isEmpty()) {
        QTextBlock last = document->lastBlock();
        while (last.isValid() && blank(last.text())) {
            last = last.previous();
        }
        if (last.isValid()) {
            QTextCursor cursor(last);
            QTextBlockFormat format = last.blockFormat();
            format.setTopMargin(12);
            cursor.setBlockFormat(format);
        }
    }
    resetViewer(viewer);
}

}  // namespace tandra
