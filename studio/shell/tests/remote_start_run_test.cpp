// Remote control as the real program runs it under an X server: a client of the compatibility
// port whose first requests need the program's renderer (a SerialFrame batch that sleeps 60
// frames, the recording folder) gets them answered, without any window request before them.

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

// The first message of the kind `op` (its "d"); empty when none came.
QJsonObject messageOfKind(const QJsonArray& messages, int op) {
    for (const QJsonValue& message : messages) {
        if (message.toObject().value("op").toInt() == op) {
            return message.toObject().value("d").toObject();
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
    const QJsonObject lone{{"op", 6}, {"d", QJsonObject{{"requestType", "GetRecordDirectory"}, {"requestId", "lone"}}}};
    const CompatAnswers answers =
        askCompatPort(*run.compat, {QJsonObject{{"send", batch}}, QJsonObject{{"send", lone}}, QJsonObject{{"receive", 2}}});
    const QJsonObject answered{{"code", 100}, {"result", true}};
    const QJsonArray results = messageOfKind(answers.messages, 9).value("results").toArray();
    ASSERT_EQ(results.size(), 2) << answers.output.toStdString();
    for (const QJsonValue& result : results) {
        EXPECT_EQ(result.toObject().value("requestStatus").toObject(), answered) << answers.output.toStdString();
    }
    EXPECT_EQ(results.at(1).toObject().value("responseData").toObject().value("recordDirectory").toString(), run.media)
        << answers.output.toStdString();
    const QJsonObject loneAnswer = messageOfKind(answers.messages, 7);
    EXPECT_EQ(loneAnswer.value("requestStatus").toObject(), answered) << answers.output.toStdString();
    EXPECT_EQ(loneAnswer.value("responseData").toObject().value("recordDirectory").toString(), run.media)
        << answers.output.toStdString();
    EXPECT_TRUE(run.endWith(SIGTERM).finished);
}

}  // namespace
}  // namespace tandra
