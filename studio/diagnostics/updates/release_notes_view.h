#pragma once
// Release notes in the update sheet's viewer: one release's Markdown, or several releases one
// below the other under their headings with a footer line; headings kept at body size, the
// viewer scrolled back to the top.

#include <QList>
#include <QString>

class QTextEdit;

namespace tandra {

struct ReleaseNotesEntry {
    QString version;
    QString heading;
    QString notes;  // Markdown; may be empty
};

void showReleaseNotes(QTextEdit* viewer, const QString& notes);
void showReleaseHistory(QTextEdit* viewer, const QList<ReleaseNotesEntry>& entries,
                        const QString& footer);

// Each of \ ` * _ { } [ ] ( ) # + ! < > | ~ with a backslash before it.
QString escapeMarkdown(const QString& text);
// The notes without a leading level-1 heading that names the version (and the blank lines after
// it); other notes unchanged.
QString stripVersionHeading(const QString& notes, const QString& version);

}  // namespace tandra
