// The gallery window over the gallery's own requests (the ones behind the core's gallery entry),
// against the gallery stand-in on 127.0.0.1 serving an index signed with a key the test trusts:
// the window lists it with its pictures, installs its theme through the import and applies it;
// an index signed by another key is refused and the cached one stays shown with the stale notice.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "core/core_jobs.h"
#include "gallery/gallery_client.h"
#include "gallery/gallery_fetch.h"
#include "gallery/gallery_index_rules.h"
#include "gallery/service/gallery_service.h"
#include "gallery_stand_in.h"
#include "gallery_test_support.h"
#include "json/text_reader.h"
#include "json/write.h"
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

// One request through the gallery's own answer, as the C entry hands it on.
QJsonObject askGallery(const QJsonObject& request) {
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    auto parsed = json::parse_json_value(std::string_view(text.constData(), static_cast<size_t>(text.size())));
    if (!parsed) {
        return {};
    }
    const std::string answer = json::to_compact_text(gallery_service_answer(*parsed));
    return QJsonDocument::fromJson(QByteArray::fromStdString(answer)).object();
}

json::Value assetValue(const std::string& url, const std::string& bytes) {
    json::Object asset;
    asset.emplace("url", url);
    asset.emplace("sha256", gallery_sha256_hex(bytes));
    asset.emplace("size", static_cast<uint64_t>(bytes.size()));
    return json::Value(std::move(asset));
}

class GalleryEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(server.running());
        ASSERT_TRUE(settingsDir.isValid() && cacheDir.isValid());
        testing_support::keepSettingsIn(settingsDir.path());
        QSettings().setValue("gallery/show_beta", false);
        // Whoever configures the process's gallery first, the client then trusts the test's key.
        configureGallery(&askGallery);
        set_gallery_client(std::make_shared<const GalleryClient>(GalleryClient::with_keys(
            server.address("/"), cacheDir.path().toStdString(), "TandraStudio/test", {signer.public_key()})));

        QImage picture(16, 10, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QBuffer buffer(&pictureBytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "PNG"));
        server.put("/art/cover.png", pictureBytes.toStdString());
        server.put("/files/dusk-2.0.0.zip", package);

        document = gallery_testing::good_index_document();
        json::Object& item = *(*document.if_object())["items"].if_array()->front().if_object();
        json::Object& art = *item["art"].if_object();
        art.erase("icon");
        art.erase("screenshots");
        art["cover"] = assetValue(server.address("/art/cover.png"), pictureBytes.toStdString());
        json::Object& newer = *item["versions"].if_array()->at(0).if_object();
        newer.erase("min_studio");
        newer["bundle"] = assetValue(server.address("/files/dusk-2.0.0.zip"), package);
    }
    void TearDown() override { QSettings().clear(); }

    void serve(const TestSigner& by) const {
        server.put("/gallery/index.json", envelope_text(signed_parts(by, json::to_compact_text(document),
                                                                     gallery_index_domain)));
    }

    // The scripted studio around the real gallery requests and the real pool.
    GalleryServices services() {
        GalleryServices s = script.services();
        s.galleryRequest = &askGallery;
        s.offThread = [](QObject* guard, std::function<QJsonObject()> job,
                         std::function<void(const QJsonObject&)> done) {
            offThread(guard, nullptr, std::move(job), std::move(done));
        };
        return s;
    }

    GalleryStandIn server;
    TestSigner signer{0x5a};
    QTemporaryDir settingsDir;
    QTemporaryDir cacheDir;
    QByteArray pictureBytes;
    const std::string package = "PK the dusk theme";
    json::Value document;
    gallery_testing::ScriptedGallery script;
};

TEST_F(GalleryEndToEnd, TheSignedIndexIsListedWithItsPicturesAndItsThemeInstalled) {
    serve(signer);
    script.sheet = QJsonObject{{"info", QJsonObject{{"kind", "tandra.theme"}}}, {"can_apply", true}};
    QByteArray imported;
    script.import = [&imported](const QString& path, const QJsonObject&) {
        QFile file(path);
        imported = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
        return QJsonObject{{"ok", true}, {"id", "dusk"}, {"name", "Dusk"}};
    };
    GalleryDialog dialog(services());
    ASSERT_TRUE(eventually([&dialog] { return dialog.loadState() == "ok"; })) << dialog.loadMessage().toStdString();
    EXPECT_EQ(dialog.index().value("sequence").toInt(), 7);
    const QJsonObject item = dialog.index().value("items").toArray().first().toObject();
    ASSERT_TRUE(eventually([&] { return !dialog.cardArt(item).isNull(); }));
    EXPECT_EQ(dialog.cardArt(item).size(), QSize(16, 10));
    EXPECT_EQ(dialog.actionLabel(item), "Install");

    dialog.openItem("com.example.dusk");
    dialog.install("com.example.dusk");
    ASSERT_TRUE(eventually([this] { return !script.sheetPaths.isEmpty(); }));
    EXPECT_EQ(imported.toStdString(), package) << "the import reads the package the index's checksum vouched for";
    EXPECT_EQ(script.applied, QStringList{"dusk"});
    EXPECT_EQ(script.toasts, QStringList{"Installed the theme \u201C""Dusk\u201D"});
    QSettings settings;
    const QJsonObject record =
        QJsonDocument::fromJson(settings.value("gallery/installed/com.example.dusk").toByteArray()).object();
    EXPECT_EQ(record.value("version").toString(), "2.0.0");
    EXPECT_EQ(record.value("sha256").toString().toStdString(), gallery_sha256_hex(package));
}

TEST_F(GalleryEndToEnd, AnIndexSignedByAnotherKeyIsRefusedAndTheCachedOneStaysWithTheNotice) {
    serve(signer);
    {
        GalleryDialog first(services());
        ASSERT_TRUE(eventually([&first] { return first.loadState() == "ok"; }));
    }
    TestSigner stranger{0x33};
    (*document.if_object())["sequence"] = 8;
    serve(stranger);
    GalleryDialog dialog(services());
    EXPECT_EQ(dialog.index().value("sequence").toInt(), 7) << "the cache shows at once";
    ASSERT_TRUE(eventually([&dialog] { return dialog.loadState() == "error"; }));
    EXPECT_EQ(dialog.index().value("sequence").toInt(), 7);
    EXPECT_TRUE(dialog.loadMessage().startsWith(
        "Couldn't reach the gallery just now, so this is what Studio saw last. "))
        << dialog.loadMessage().toStdString();
    bool shown = false;
    for (const QLabel* label : dialog.currentPage()->findChildren<QLabel*>()) {
        shown = shown || label->text() == dialog.loadMessage();
    }
    EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace tandra
