// The scrub check's figures line on its own: numbers to six significant digits, the field as -1
// once it went away, and the theme file's token as it is written, or nothing when it is missing.

#include <gtest/gtest.h>

#include "selftest/hooks/theme/theme_scrub_hook.h"

namespace tandra::selftest {
namespace {

TEST(ThemeScrubReport, TheFiguresLineShowsEachValueAsTheRunFoundIt) {
    const struct {
        const char* mode;
        double before;
        double expected;
        double field;
        double app;
        QJsonValue file;
        const char* line;
    } cases[] = {
        {"drag", 13, 17, 17, 17, QJsonValue(17), "theme-studio-scrub: drag | Body size 13 -> 17 | field 17 | app 17 | file 17"},
        {"rest", 13, 17, 16, 13, QJsonValue(QStringLiteral("17px")),
         "theme-studio-scrub: rest | Body size 13 -> 17 | field 16 | app 13 | file 17px"},
        {"unbased", 13.5, 17.25, 17.25, 13, QJsonValue(QJsonValue::Undefined),
         "theme-studio-scrub: unbased | Body size 13.5 -> 17.25 | field 17.25 | app 13 | file "},
        {"plain", 1.0 / 3, 1234567.0, -1, 0, QJsonValue(0.1 + 0.2),
         "theme-studio-scrub: plain | Body size 0.333333 -> 1.23457e+06 | field -1 | app 0 | file 0.3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ScrubFigures figures;
        figures.mode = QString::fromLatin1(c.mode);
        figures.before = c.before;
        figures.expected = c.expected;
        figures.field = c.field;
        figures.app = c.app;
        figures.file = c.file;
        EXPECT_EQ(scrubReportLine(figures).toStdString(), c.line);
    }
}

}  // namespace
}  // namespace tandra::selftest
