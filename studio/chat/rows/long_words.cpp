#include "chat/rows/long_words.h"

#include <QTextBoundaryFinder>

namespace tandra::chat {

namespace {

constexpr QChar zeroWidthSpace(0x200B);

// Appends the run, a zero-width space after each of its graphemes but the last.
void appendBroken(QString& out, QStringView run) {
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, run.data(), int(run.size()));
    qsizetype from = 0;
    for (qsizetype to = graphemes.toNextBoundary(); to > 0; to = graphemes.toNextBoundary()) {
        out += run.mid(from, to - from);
        if (to < run.size()) {
            out += zeroWidthSpace;
        }
        from = to;
    }
}

}  // namespace

QString breakableText(const QString& text) {
    QString out;
    qsizetype runStart = 0;
    const auto flush = [&](qsizetype end) {
        const QStringView run = QStringView(text).mid(runStart, end - runStart);
        if (run.size() > longWordRun) {
            appendBroken(out, run);
        } else {
            out += run;
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isSpace()) {
            flush(i);
            out += text.at(i);
            runStart = i + 1;
        }
    }
    flush(text.size());
    return out;
}

QString wrappingHtml(const QString& text) {
    return breakableText(text).toHtmlEscaped();
}

}  // namespace tandra::chat
