#pragma once
// How every way out of the real program ends its session log: the quit ran to its end under the
// quit watch, which told the quit's length once the core had closed, and the log's one end line
// came after that.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

namespace tandra::testing_support {

inline void expectLogEndsAfterTheQuit(const QString& log) {
    EXPECT_FALSE(log.contains("the quit did not finish in time")) << log.toStdString();
    const QRegularExpressionMatch done =
        QRegularExpression(QStringLiteral("shutdown: done in [0-9]+ ms\n")).match(log);
    ASSERT_TRUE(done.hasMatch()) << log.toStdString();
    const qsizetype coreClosed = log.indexOf("shutdown: closing the core");
    EXPECT_GE(coreClosed, 0) << log.toStdString();
    EXPECT_GT(done.capturedStart(), coreClosed) << log.toStdString();
    EXPECT_EQ(log.count("Tandra Studio log, ended"), 1) << log.toStdString();
    EXPECT_GT(log.indexOf("Tandra Studio log, ended"), done.capturedStart()) << log.toStdString();
}

}  // namespace tandra::testing_support
