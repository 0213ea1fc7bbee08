// The plug-in runtime offer over a scripted core: a tab per licence, acceptance, the download's
// progress through the injected poll, the end told with the activity that keeps the studio on air,
// and the caller answered once, also when the window is closed during the download.

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "library/gallery_window/runtime_offer.h"
#include "scripted_gallery.h"

namespace tandra {
namespace {

using gallery_testing::ScriptedGallery;

QJsonObject package(const QString& name, const QString& licenseFile, const QString& url) {
    return QJsonObject{{"name", name},
                       {"version", "1.0"},
                       {"vendor_host", "downloads.example.com"},
                       {"license_file", licenseFile},
                       {"license_name", licenseFile.toUpper()},
                       {"license_url", url},
                       {"license_text", "text of " + licenseFile}};
}

const QJsonObject check{{"ok", true},
                        {"declared", true},
                        {"verdict", "may"},
                        {"backend_name", "Processor"},
                        {"card", ""},
                        {"runtime", QJsonObject{{"id", "cpu"}, {"bytes", 1536}}},
                        {"runtime_installed", QJsonValue::Null}};

class RuntimeOfferTest : public ::testing::Test {
  protected:
    void SetUp() override {
        script.answer("runtime_terms",
                      QJsonObject{{"ok", true},
                                  {"terms", QJsonObject{{"runtime", "cpu"},
                                                        {"key", "terms-key"},
                                                        {"plugin_version", "1.2.0"},
                                                        {"bytes", 1536},
                                                        {"unpackedBytes", 0},
                                                        {"packages", QJsonArray{package("onnx", "mit", "https://x/?a=1&b=2"),
                                                                                package("onnx-extra", "mit", ""),
                                                                                package("gpu", "bsd", "")}}}}});
        script.answer("runtime_accept", QJsonObject{{"ok", true}});
        services = pluginruntime::RuntimeServices{};
        const GalleryServices all = script.services();
        services.galleryRequest = all.galleryRequest;
        services.pluginRequest = all.pluginRequest;
        services.offThread = all.offThread;
        services.warn = all.warn;
        services.liveActivity = all.liveActivity;
        services.poll = all.poll;
    }

    QDialog* offer() {
        pluginruntime::offer(&parent, services, "com.example.waves", "Waves", check,
                             [this](bool installed) { answers.append(installed); });
        script.runPending();
        const QList<QDialog*> shown = parent.findChildren<QDialog*>("PluginRuntime");
        return shown.isEmpty() ? nullptr : shown.last();
    }

    QString status(QDialog* dialog) const {
        return dialog->findChild<QLabel*>("PluginRuntimeStatus")->text();
    }

    QPushButton* button(QDialog* dialog, const QString& text) const {
        for (QPushButton* one : dialog->findChildren<QPushButton*>()) {
            if (one->text() == text) {
                return one;
            }
        }
        return nullptr;
    }

    QWidget parent;
    ScriptedGallery script;
    pluginruntime::RuntimeServices services;
    QList<bool> answers;
};

TEST_F(RuntimeOfferTest, AnAcceptedDownloadShowsItsProgressAndEndsOnAirWithoutAReload) {
    QDialog* dialog = offer();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Waves: the Processor runtime");
    auto* tabs = dialog->findChild<QTabWidget*>("PluginRuntimeLicenses");
    ASSERT_EQ(tabs->count(), 2) << "packages sharing a licence share its tab";
    EXPECT_EQ(tabs->tabText(0), "MIT");
    EXPECT_TRUE(tabs->widget(0)->findChild<QLabel*>()->text() == "Covers: onnx, onnx-extra");
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        texts << label->text();
    }
    EXPECT_TRUE(texts.contains("Waves runs with Processor. That needs the Processor runtime: 1.5 kB to download, "
                               "size not listed on disk."))
        << texts.join("\n").toStdString();
    EXPECT_TRUE(texts.contains("<a href=\"https://x/?a=1&amp;b=2\">The license on the maker's site</a>"));

    button(dialog, "Accept and download")->click();
    EXPECT_EQ(script.requests.last(),
              (QJsonObject{{"op", "runtime_accept"}, {"id", "com.example.waves"}, {"runtime", "cpu"}, {"key", "terms-key"}}));
    ASSERT_TRUE(script.tick) << "the progress is polled while the fetch runs";
    const struct {
        QJsonObject progress;
        QString status;
        int minimum, maximum, value;
        QString detail;
    } polls[] = {
        {{{"running", true}, {"phase", "downloading"}, {"package", "onnx"}, {"done", 512}, {"total", 2048}},
         "Downloading onnx\u2026", 0, 1000, 250, "512 bytes of 2.0 kB"},
        {{{"running", true}, {"phase", "unpacking"}, {"done", 4096}, {"total", 0}},
         "Checking and unpacking\u2026", 0, 0, -1, "4.0 kB"},
        {{{"running", false}, {"phase", "downloading"}, {"package", "gpu"}},
         "Checking and unpacking\u2026", 0, 0, -1, "4.0 kB"},
        {{{"running", true}, {"phase", "other"}, {"done", 3000}, {"total", 2048}},
         "Checking and unpacking\u2026", 0, 1000, 1000, "2.9 kB of 2.0 kB"},
    };
    auto* bar = dialog->findChild<QProgressBar*>();
    for (const auto& poll : polls) {
        script.answer("runtime_progress", poll.progress);
        script.tick();
        EXPECT_EQ(status(dialog), poll.status);
        EXPECT_EQ(bar->minimum(), poll.minimum);
        EXPECT_EQ(bar->maximum(), poll.maximum);
        if (poll.value >= 0) {
            EXPECT_EQ(bar->value(), poll.value);
        }
        EXPECT_EQ(dialog->findChildren<QLabel*>("Caption").last()->text(), poll.detail);
    }

    script.activity = "recording";
    script.answer("runtime_fetch", QJsonObject{{"ok", true}});
    script.runPending();
    EXPECT_EQ(script.requests.last().value("op").toString(), "runtime_fetch");
    EXPECT_EQ(script.requests.last().value("version").toString(), "1.2.0");
    EXPECT_EQ(status(dialog), "The Processor runtime is installed. Waves starts using it after recording ends, or "
                              "the next time Studio starts.");
    EXPECT_TRUE(script.pluginRequests.isEmpty()) << "nothing is reloaded on air";
    EXPECT_FALSE(script.tick) << "the poll stops with the fetch";
    EXPECT_EQ(answers, QList<bool>{true});
    button(dialog, "Close")->click();
    EXPECT_EQ(answers, QList<bool>{true});
}

TEST_F(RuntimeOfferTest, ClosingDuringTheDownloadCancelsItAndAnswersOnceThatNothingWasInstalled) {
    QDialog* dialog = offer();
    ASSERT_NE(dialog, nullptr);
    button(dialog, "Accept and download")->click();
    dialog->reject();
    EXPECT_EQ(script.requests.last().value("op").toString(), "runtime_cancel");
    EXPECT_EQ(answers, QList<bool>{false});
    script.answer("runtime_fetch", QJsonObject{{"error", "cancelled"}, {"error_kind", "cancelled"}});
    script.runPending();
    EXPECT_EQ(answers, QList<bool>{false});
}

TEST_F(RuntimeOfferTest, OffAirTheRuntimeIsTakenAtOnceAndAFailureKeepsNothing) {
    QDialog* dialog = offer();
    button(dialog, "Accept and download")->click();
    script.answer("runtime_fetch", QJsonObject{{"ok", true}});
    script.runPending();
    EXPECT_EQ(script.pluginRequests, QList<QJsonObject>{QJsonObject({{"op", "reload"}, {"id", "com.example.waves"}})});
    EXPECT_EQ(status(dialog), "The Processor runtime is installed. Waves restarted and uses it now.");
    dialog->accept();

    QDialog* second = offer();
    button(second, "Accept and download")->click();
    script.answer("runtime_fetch", QJsonObject{{"error", "A file's checksum didn't match."}});
    script.runPending();
    EXPECT_EQ(status(second), "Couldn't install the runtime: A file's checksum didn't match.");
    EXPECT_EQ(answers, (QList<bool>{true, false}));
    second->reject();
    EXPECT_EQ(answers, (QList<bool>{true, false}));
}

TEST_F(RuntimeOfferTest, NoRuntimeIdAnswersAtOnceAndUnreadableTermsAreTold) {
    pluginruntime::offer(&parent, services, "com.example.waves", "Waves", QJsonObject{{"runtime", QJsonObject{}}},
                         [this](bool installed) { answers.append(installed); });
    EXPECT_EQ(answers, QList<bool>{false});
    EXPECT_TRUE(script.pending.isEmpty());
    script.answer("runtime_terms", QJsonObject{{"error", "That plugin isn't installed."}});
    pluginruntime::offer(&parent, services, "com.example.waves", "Waves", check,
                         [this](bool installed) { answers.append(installed); });
    script.runPending();
    EXPECT_EQ(script.informed, QStringList{"Plugin runtime|Couldn't read what Waves needs:\nThat plugin isn't installed."});
    EXPECT_EQ(answers, (QList<bool>{false, false}));
    EXPECT_EQ(parent.findChild<QDialog*>("PluginRuntime"), nullptr);
}

}  // namespace
}  // namespace tandra
