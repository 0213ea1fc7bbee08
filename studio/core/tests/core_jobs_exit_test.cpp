// The application's end waits for a background job still running: a job left behind when main
// returns would call into the core while its statics are destroyed.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonObject>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "core/core_jobs.h"

namespace tandra {
namespace {

constexpr const char* kChildSwitch = "TANDRA_CORE_JOBS_EXIT_CHILD";

// The child run, before any test: an application that starts a slow job and ends at once, so the
// program ends with the job running.
int childRunIfAsked() {
    if (qEnvironmentVariableIsEmpty(kChildSwitch)) {
        return 0;
    }
    {
        int argc = 1;
        char name[] = "core-jobs-exit-child";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        offThread(nullptr, nullptr,
                  [] {
                      std::this_thread::sleep_for(std::chrono::milliseconds(500));
                      std::fputs("the slow job finished\n", stdout);
                      std::fflush(stdout);
                      return QJsonObject{};
                  },
                  {});
    }
    std::exit(0);
}
const int childRun = childRunIfAsked();

TEST(CoreJobsExit, TheEndWaitsForTheJobStillRunning) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildSwitch, "1");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(child.waitForFinished(60000)) << "the child program did not end";
    const QByteArray said = child.readAllStandardOutput();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("the slow job finished")) << said.toStdString();
}

}  // namespace
}  // namespace tandra
