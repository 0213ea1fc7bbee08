// Remote control as the real program runs it under an X server: a client of the compatibility
// port whose first requests need the program's renderer (a SerialFrame batch that sleeps 60
// frames, the recording folder, the program's frame counts) gets them answered, without any
// window request before them.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <signal.h>

#include "shell/tests/remote_run.h"

namespace tandra {
namespace {

using testing_support::askCompatPort;
using testing_support::CompatAnswers;
using testing_support::RemoteRun;

// The answer's "d" to the request or batch `id`; empty when none came.
QJsonObject answerTo(const QJsonArray& messages, const QString& id) {
    for (const QJsonValue& message : messages) {
        const QJsonObject d = message.toObject().value("d").toObject();
        if (d.value("requestId").toString() == id) {
            return d;
        }
    }
    return {};
}

TEST(RemoteStartRun, TheFirstRequestsThatNeedTheRendererAreAnswered) {
    RemoteRun run;
    ASSERT_TRUE(run.startDrawing());
    // Nothing has asked the window anything yet: the batch and the lone request come first.
    const QJsonObject batch{
        {"op", 8},
        {"d", QJsonObject{{"requestId", "first"},
                          {"executionType", 1},
                          {"requests", QJsonArray{QJsonObject{{"requestType", "Sleep"},
                                                              {"requestData", QJsonObject{{"sleepFrames", 60}}}},
                                                  QJsonObject{{"requestType", "GetRecordDirectory"}}}}}}};
    const auto lone = [](const char* type) {
        return QJsonObject{{"send", QJsonObject{{"op", 6}, {"d", QJsonObject{{"requestType", type}, {"requestId", type}}}}}};
    };
    const CompatAnswers answers = askCompatPort(
        *run.compat, {QJsonObject{{"send", batch}}, lone("GetRecordDirectory"), lone("GetStats"), QJsonObject{{"receive", 3}}});
    const QJsonObject answered{{"code", 100}, {"result", true}};
    const QJsonArray results = answerTo(answers.messages, "first").value("results").toArray();
    ASSERT_EQ(results.size(), 2) << answers.output.toStdString();
    for (const QJsonValue& result : results) {
        EXPECT_EQ(result.toObject().value("requestStatus").toObject(), answered) << answers.output.toStdString();
    }
    EXPECT_EQ(results.at(1).toObject().value("responseData").toObject().value("recordDirectory").toString(), run.media)
        << answers.output.toStdString();
    const QJsonObject folder = answerTo(answers.messages, "GetRecordDirectory");
    EXPECT_EQ(folder.value("requestStatus").toObject(), answered) << answers.output.toStdString();
    EXPECT_EQ(folder.value("responseData").toObject().value("recordDirectory").toString(), run.media)
        << answers.output.toStdString();
    // The program's frames are counted from the renderer the window attached.
    EXPECT_GT(answerTo(answers.messages, "GetStats").value("responseData").toObject().value("renderTotalFrames").toDouble(),
              0)
        << answers.output.toStdString();
    EXPECT_TRUE(run.endWith(SIGTERM).finished);
}

}  // namespace
}  // namespace tandra
