#pragma once
// The inspector's narrow check in the real program under an X server, run on a part of its kinds:
// the eleven kinds take longer than one test may, so each test file runs one row of the table.
// Every page of a kind must fit at each width and both type sizes, the Inspector as narrow as
// asked, and the pictured kinds' pictures written.

#include <gtest/gtest.h>

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include "selftest/tests/hook_output.h"
#include "selftest/tests/studio_run.h"

namespace tandra::selftest::testing {

struct NarrowKinds {
    const char* name;
    QStringList kinds;
};

// Every kind the check adds, in one row or another.
inline const QList<NarrowKinds>& narrowKindRows() {
    static const QList<NarrowKinds> rows{
        {"files", {"tandra.image", "tandra.browser", "tandra.media", "tandra.clip_wall"}},
        {"captures", {"tandra.game_capture", "tandra.window_capture", "tandra.display_capture", "tandra.camera"}},
        {"words and sound", {"tandra.text", "tandra.audio_input", "tandra.audio_output"}},
    };
    return rows;
}

inline QStringList narrowKindsOf(const char* row) {
    for (const NarrowKinds& kinds : narrowKindRows()) {
        if (QLatin1String(kinds.name) == QLatin1String(row)) {
            return kinds.kinds;
        }
    }
    ADD_FAILURE() << "no row " << row;
    return {};
}

inline void expectNarrowPagesFit(const QStringList& kinds) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString folder = studio.scratch("pictures/narrow");
    const StudioEnded ended =
        studio.run({"--inspector-narrow", folder, "--inspector-narrow-kinds", kinds.join(QLatin1Char(','))});
    const std::string output = ended.output.toStdString();
    ASSERT_TRUE(ended.finished) << output;
    EXPECT_EQ(ended.code, 0) << output;
    // Three widths at two type sizes for each kind.
    EXPECT_TRUE(ended.output.contains(QStringLiteral("inspector-narrow: ok (%1 pages)\n").arg(6 * kinds.size())))
        << output;
    static const QRegularExpression page(QStringLiteral(
        R"(inspector-narrow: (\S+) at (\d+) px, (\d+) px type (fits|DOESN'T FIT) \(Inspector (\d+) px, view (\d+) px\))"));
    QHash<QString, QSet<int>> sizes;
    QHash<QString, QStringList> verdicts;
    for (auto match = page.globalMatch(ended.output); match.hasNext();) {
        const QRegularExpressionMatch line = match.next();
        const QString key = line.captured(1) + " " + line.captured(2);
        sizes[key] << line.captured(3).toInt();
        verdicts[key] << line.captured(4);
        EXPECT_LE(line.captured(5).toInt(), line.captured(2).toInt() + 24) << line.captured(0).toStdString();
    }
    for (const QString& kind : kinds) {
        for (const int width : {600, 400, 320}) {
            const QString key = QStringLiteral("%1 %2").arg(kind).arg(width);
            EXPECT_EQ(sizes.value(key).size(), 2) << key.toStdString() << output;
            EXPECT_EQ(verdicts.value(key), QStringList({"fits", "fits"})) << key.toStdString() << output;
            if (kind != "tandra.image" && kind != "tandra.browser" && kind != "tandra.clip_wall") {
                continue;
            }
            for (const int size : sizes.value(key)) {
                const QString name = QStringLiteral("inspector-%1-%2px-type%3")
                                         .arg(QString(kind).remove(QStringLiteral("tandra.")))
                                         .arg(width)
                                         .arg(size);
                expectPictures(folder, {name + ".png", name + "-page.png"});
            }
        }
    }
    EXPECT_FALSE(ended.output.contains("inspector-narrow: FAIL")) << output;
}

}  // namespace tandra::selftest::testing
