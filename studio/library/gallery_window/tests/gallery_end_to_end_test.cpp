// The gallery window over the core's own gallery entry, against the gallery stand-in on
// 127.0.0.1: an index signed by a key the studio doesn't trust is refused by the core, and the
// window, which has no cached copy, tells the core's reason and offers "Try again", which asks the
// core again.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

#include "core/core_jobs.h"
#include "gallery_stand_in.h"
#include "gallery_test_support.h"
#include "library/gallery_window/gallery_dialog.h"
#include "scripted_gallery.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"

namespace tandra {
namespace {

using gallery_testing::envelope_text;
using gallery_testing::GalleryStandIn;
using gallery_testing::signed_parts;
using gallery_testing::TestSigner;
using testing_support::eventually;

// What the gallery's index signature covers before the manifest: the format's own words.
constexpr auto indexDomain = "tandra-studio gallery index v1\n";

QStringList pageTexts(const GalleryDialog& dialog) {
    QStringList texts;
    for (const QLabel* label : dialog.currentPage()->findChildren<QLabel*>()) {
        texts << label->text();
    }
    return texts;
}

TEST(GalleryEndToEnd, AnIndexSignedByAKeyTheStudioDoesntTrustIsRefusedByTheCore) {
    GalleryStandIn server;
    ASSERT_TRUE(server.running());
    QTemporaryDir settingsDir;
    QTemporaryDir cacheDir;
    ASSERT_TRUE(settingsDir.isValid() && cacheDir.isValid());
    testing_support::keepSettingsIn(settingsDir.path());
    ::setenv("XDG_CACHE_HOME", cacheDir.path().toUtf8().constData(), 1);
    ::setenv("TANDRA_GALLERY_BASE", server.address("").c_str(), 1);
    // The process's one configuration, then this test's cache folder and the stand-in.
    configureGallery(&galleryRequest);
    ASSERT_EQ(galleryRequest(QJsonObject{{"op", "configure"}, {"cache_dir", cacheDir.filePath("gallery")}})
                  .value("index_url")
                  .toString()
                  .toStdString(),
              server.address("/gallery/index.json"));

    const QJsonObject index{{"schema", 1},
                            {"product", "tandra-gallery"},
                            {"sequence", 7},
                            {"published_at", "2026-12-01T00:00:00Z"},
                            {"items", QJsonArray{}}};
    TestSigner stranger{0x33};
    server.put("/gallery/index.json",
               envelope_text(signed_parts(stranger, QJsonDocument(index).toJson(QJsonDocument::Compact).toStdString(),
                                          indexDomain)));

    gallery_testing::ScriptedGallery script;
    GalleryServices services = script.services();
    services.galleryRequest = &galleryRequest;
    services.offThread = [](QObject* guard, std::function<QJsonObject()> job,
                            std::function<void(const QJsonObject&)> done) {
        offThread(guard, nullptr, std::move(job), std::move(done));
    };
    GalleryDialog dialog(services);
    EXPECT_EQ(dialog.loadState(), "loading");
    ASSERT_TRUE(eventually([&dialog] { return dialog.loadState() == "error"; }));
    EXPECT_TRUE(dialog.index().isEmpty());
    const QString reason = dialog.loadMessage();
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(pageTexts(dialog).contains("Couldn't reach the gallery"));
    EXPECT_TRUE(pageTexts(dialog).contains(reason));
    const std::vector<std::string> asked = server.requests();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "/gallery/index.json"), 1);

    QPushButton* again = nullptr;
    for (QPushButton* button : dialog.currentPage()->findChildren<QPushButton*>()) {
        again = button->text() == "Try again" ? button : again;
    }
    ASSERT_NE(again, nullptr);
    again->click();
    ASSERT_TRUE(eventually([&dialog] { return dialog.loadState() == "error"; }));
    EXPECT_EQ(dialog.loadMessage(), reason);
    const std::vector<std::string> askedAgain = server.requests();
    EXPECT_EQ(std::count(askedAgain.begin(), askedAgain.end(), "/gallery/index.json"), 2);
    ::unsetenv("TANDRA_GALLERY_BASE");
    QSettings().clear();
}

}  // namespace
}  // namespace tandra
