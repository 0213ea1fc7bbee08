// Long unbroken words in chat rows: where they may break, and the row they lay out to.

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QJsonArray>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "chat/chat_delegate.h"
#include "chat/rows/long_words.h"
#include "testing/scratch_settings.h"

using namespace tandra::chat;

namespace {

const QChar zwsp(0x200B);

}  // namespace

TEST(LongWords, OnlyRunsLongerThanTheBoundBreakAndNeverInsideACharacter) {
    const QString run32(32, QLatin1Char('a'));
    const QString run33(33, QLatin1Char('b'));
    QString brokenRun33;
    for (int i = 0; i < 33; ++i) {
        brokenRun33 += QLatin1Char('b');
        if (i < 32) {
            brokenRun33 += zwsp;
        }
    }
    const QString accented = QString::fromUtf8("e\u0301").repeated(40);  // e and a combining acute
    const QString faces = QString::fromUtf8("\U0001F600").repeated(40);  // surrogate pairs
    struct Case {
        QString text;
        QString broken;
    };
    const Case cases[] = {
        {QStringLiteral("hello world"), QStringLiteral("hello world")},
        {run32, run32},
        {run33, brokenRun33},
        {QStringLiteral("say ") + run33 + QStringLiteral("\n") + run32,
         QStringLiteral("say ") + brokenRun33 + QStringLiteral("\n") + run32},
        {accented, QString::fromUtf8("e\u0301\u200B").repeated(40).chopped(1)},
        {faces, QString::fromUtf8("\U0001F600\u200B").repeated(40).chopped(1)},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(breakableText(c.text), c.broken) << c.text.left(40).toStdString();
    }
    // Escaped after it is broken: the marks' characters stay whole.
    EXPECT_EQ(wrappingHtml(QStringLiteral("<b>") + run33),
              QStringLiteral("&lt;") + zwsp + QStringLiteral("b") + zwsp + QStringLiteral("&gt;") +
                  zwsp + brokenRun33);
}

class LongWordRow : public ::testing::Test {
  protected:
    void SetUp() override {
        tandra::testing_support::keepSettingsIn(folder.path());
        QSettings().clear();
    }
    QTemporaryDir folder;
};

// A word of thousands of characters fills each line of its row to the width and goes on on the
// next: no line is wider than the row's text, none but the last is short of it by more than a
// character or two, and the text is the word itself.
TEST_F(LongWordRow, AnUnbrokenWordWrapsAnywhereAndFillsItsLines) {
    const QString word = QStringLiteral("ab").repeated(1500);
    for (const bool asParts : {false, true}) {
        SCOPED_TRACE(asParts ? "parts" : "text");
        QJsonObject row{{"eid", asParts ? 2 : 1},
                        {"kind", "message"},
                        {"platform", "twitch"},
                        {"text", word},
                        {"author", QJsonObject{{"login", "ann"}, {"display", "Ann"}}}};
        if (asParts) {
            row["parts"] = QJsonArray{QJsonObject{{"t", "text"}, {"text", word}}};
        }
        ChatDelegate delegate;
        const RowLayout& layout = delegate.rowLayout(row, 300);
        QTextDocument& document = *layout.document;
        const double width = document.textWidth();
        EXPECT_TRUE(document.toPlainText().remove(zwsp).contains(word));
        int lines = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            QTextLayout* text = block.layout();
            for (int i = 0; i < text->lineCount(); ++i) {
                const QTextLine line = text->lineAt(i);
                EXPECT_LE(line.naturalTextWidth(), width + 0.5) << "line " << lines;
                if (block.next().isValid() || i + 1 < text->lineCount()) {
                    EXPECT_GT(line.naturalTextWidth(), width - 2.5 * delegate.fontPx())
                        << "line " << lines;
                }
                ++lines;
            }
        }
        EXPECT_GT(lines, 20);
    }
}
