// The plug-in runtime check over a core whose gallery answers from a script: the offer worked
// through as a user would (terms, acceptance, progress, the end and the receipt), each way it can
// fail named in the report line, and in the real program the refusal without test hooks and the
// failure a studio without the plug-in gives.

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "library/gallery_window/tests/scripted_gallery.h"
#include "selftest/hooks/gallery/plugin_runtime_check.h"
#include "selftest/tests/studio_run.h"
#include "testing/qt_eventually.h"

namespace tandra::selftest {
namespace {

using gallery_testing::ScriptedGallery;

QStringList* reported = nullptr;

void keepReport(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (reported != nullptr && message.startsWith(QLatin1String("plugin-runtime:"))) {
        reported->append(message);
    }
}

QJsonObject package(const QString& name, const QString& licenseFile) {
    return QJsonObject{{"name", name},          {"version", "1.0"},
                       {"license_file", licenseFile}, {"license_name", licenseFile.toUpper()},
                       {"license_text", "text of " + licenseFile}};
}

QJsonObject hardware(const QJsonValue& installed) {
    return QJsonObject{{"ok", true},           {"declared", true},
                       {"verdict", "may"},     {"backend_name", "Processor"},
                       {"runtime", QJsonObject{{"id", "cpu"}, {"bytes", 1536}}},
                       {"runtime_installed", installed}};
}

const QJsonObject receipt{{"runtime", "cpu"}, {"files", QJsonArray{"lib/onnx.so"}}};

TEST(PluginRuntimeCheck, TheOfferIsWorkedThroughAndEveryFailureIsNamed) {
    const struct {
        const char* name;
        QJsonValue installedBefore;
        QJsonObject fetched;
        QJsonObject receiptAfter;
        int code;
        QString line;
    } cases[] = {
        {"installed", QJsonValue::Null, {{"ok", true}}, receipt, 0, "plugin-runtime: ok"},
        {"download fails", QJsonValue::Null, {{"ok", false}, {"error", "disk full"}}, {}, 7,
         "plugin-runtime: FAIL the download didn't finish: Couldn't install the runtime: disk full; "
         "the screen doesn't say it's installed; no receipt after: "},
        {"no receipt", QJsonValue::Null, {{"ok", true}}, {{"runtime", "cpu"}, {"files", QJsonArray{}}}, 7,
         "plugin-runtime: FAIL no receipt after: "},
        {"installed before", receipt, {{"ok", true}}, receipt, 7,
         "plugin-runtime: FAIL the runtime was already installed before the check"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir shots;
        ASSERT_TRUE(shots.isValid());
        ScriptedGallery script;
        auto checks = std::make_shared<int>(0);
        script.answers.insert("hardware_check", [&c, checks](const QJsonObject&) {
            return ++*checks == 1 ? hardware(c.installedBefore) : hardware(c.receiptAfter);
        });
        script.answer("runtime_terms",
                      QJsonObject{{"ok", true},
                                  {"terms", QJsonObject{{"runtime", "cpu"},
                                                        {"key", "terms-key"},
                                                        {"plugin_name", "Waves"},
                                                        {"plugin_version", "1.2.0"},
                                                        {"packages", QJsonArray{package("onnx", "mit"),
                                                                                package("onnx-extra", "mit"),
                                                                                package("gpu", "bsd")}}}}});
        script.answer("runtime_accept", QJsonObject{{"ok", true}});
        script.answer("runtime_progress", QJsonObject{{"running", true}, {"done", 512}, {"total", 2048}});
        script.answer("runtime_fetch", c.fetched);
        const GalleryServices all = script.services();
        pluginruntime::RuntimeServices services;
        services.galleryRequest = all.galleryRequest;
        services.pluginRequest = all.pluginRequest;
        services.offThread = all.offThread;
        services.liveActivity = all.liveActivity;
        services.poll = all.poll;
        // Once accepted, the fetch answers only after the check has seen its progress.
        const QString downloading = QDir(shots.path()).filePath("2-downloading.png");
        QTimer pump;
        QObject::connect(&pump, &QTimer::timeout, [&] {
            if (script.tick) {
                script.tick();
            }
            if (script.count("runtime_accept") == 0 || QFile::exists(downloading)) {
                script.runPending();
            }
        });
        pump.start(20);

        QStringList lines;
        reported = &lines;
        const QtMessageHandler before = qInstallMessageHandler(keepReport);
        QWidget parent;
        parent.show();
        QObject owner;
        QEventLoop loop;
        QTimer::singleShot(testing_support::hangLimitMs, &loop, [&loop] { loop.exit(-1); });
        QElapsedTimer clock;
        clock.start();
        startRuntimeCheck({&owner, &parent, "com.example.waves", shots.path(), all.galleryRequest, services,
                           [&clock] { return clock.elapsed(); }, [&loop](int end) { loop.exit(end); }});
        const int code = loop.exec();
        qInstallMessageHandler(before);
        reported = nullptr;

        EXPECT_EQ(code, c.code) << lines.join('\n').toStdString();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().startsWith(c.line)) << lines.join("\n").toStdString();
        if (c.installedBefore.isNull()) {
            EXPECT_EQ(lines.first(), "plugin-runtime: com.example.waves needs its cpu runtime: 3 package(s)");
            for (const char* picture : {"1-licenses.png", "2-downloading.png", "3-done.png"}) {
                EXPECT_FALSE(QImage(QDir(shots.path()).filePath(picture)).isNull()) << picture;
            }
            EXPECT_EQ(findPluginRuntimeDialog(), nullptr) << "closed at the end";
        }
    }
}

TEST(PluginRuntimeCheck, TheProgramRefusesWithoutTestHooksAndFailsWithoutThePlugin) {
    testing::StudioRun studio;
    ASSERT_TRUE(studio.ready());
    QProcessEnvironment env = studio.environment();
    // Nothing of the check may reach a real gallery.
    env.insert("TANDRA_GALLERY_BASE", "http://127.0.0.1:9/");
    const testing::StudioEnded refused = studio.run({"--plugin-runtime-check", "com.example.none"}, env);
    ASSERT_TRUE(refused.finished) << refused.output.toStdString();
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.output.contains("plugin-runtime-check: needs TANDRA_TEST_HOOKS=1")) << refused.output.toStdString();

    env.insert("TANDRA_TEST_HOOKS", "1");
    const testing::StudioEnded ended = studio.run({"--plugin-runtime-check", "com.example.none"}, env);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 7) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("plugin-runtime: FAIL the hardware check names no runtime: {"))
        << ended.output.toStdString();
}

}  // namespace
}  // namespace tandra::selftest
