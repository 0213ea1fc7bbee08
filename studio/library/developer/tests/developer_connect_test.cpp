// The developer dialog over the core's own publishing actions and a stand-in service on loopback:
// what the dialog reads is what the actions really answer, and what the service receives is what
// the dialog's requests become.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include <memory>
#include <string>

#include "connect_stand_in.h"
#include "library/developer/developer_dialog.h"
#include "scripted_service.h"

namespace tandra {
namespace {

using connect_testing::ConnectStandIn;
using connect_testing::ScriptedService;

struct Queued {
    QPointer<QObject> guard;
    std::function<QJsonObject()> job;
    std::function<void(const QJsonObject&)> done;
};

TEST(DeveloperDialogOverConnect, TheAccountChainAndAListingsCancelReachTheServiceAsTheDialogMeantThem) {
    const std::string listings = R"({"listings": [{"item_id": "com.example.dusk", "name": "Dusk",
        "listed_version": "1.0.0", "requests": [
            {"id": 7, "kind": "edit", "status": "pending", "summary": "Calmer"},
            {"id": 9, "kind": "remove", "status": "pending"}]}]})";
    ScriptedService service({
        {"200 OK", R"({"account": {"display_name": "Example Studio", "email": "dev@example.com",
                      "profile_art": {"logo": {"status": "applied"}}}})"},
        {"200 OK", R"({"version": "3", "accepted": true})"},
        {"200 OK", R"({"submissions": [{"id": "s1", "status": "listed", "version": "1.0.0", "name": "Dusk",
                      "item_id": "com.example.dusk"}]})"},
        {"200 OK", listings},
        {"200 OK", R"({"ok": true})"},
        {"200 OK", R"({"listings": []})"},
    });
    ConnectStandIn core(service.address());

    QList<Queued> queue;
    DeveloperServices services;
    services.request = [&core](const QJsonObject& request) {
        const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
        const std::string answer = core.run(std::string_view(text.constData(), text.size()));
        return QJsonDocument::fromJson(QByteArray::fromStdString(answer)).object();
    };
    services.offThread = [&queue](QObject* guard, std::function<QJsonObject()> job,
                                  std::function<void(const QJsonObject&)> done) {
        queue.append({guard, std::move(job), std::move(done)});
    };
    services.now = [] { return qint64(0); };
    const auto settle = [&queue] {
        while (!queue.isEmpty()) {
            Queued next = queue.takeFirst();
            const QJsonObject reply = next.job();
            if (next.guard) {
                next.done(reply);
            }
        }
    };
    DeveloperDialog dialog(services, {});
    QCoreApplication::processEvents();
    settle();

    EXPECT_TRUE(dialog.signedIn());
    EXPECT_EQ(dialog.publisherName(), "Example Studio");
    EXPECT_FALSE(dialog.agreementPending());
    EXPECT_EQ(dialog.findChild<QLabel*>("connectAccountEmail")->text(), "dev@example.com");
    EXPECT_EQ(dialog.findChild<QLabel*>("connectLogoStatus")->text(), "Logo: live on your creator page");
    EXPECT_EQ(dialog.findChild<QLabel*>("connectFingerprint")->text(),
              "Studio creates your developer key when you first check a submission.")
        << "no key made yet";
    auto* submissions = dialog.findChild<QListWidget*>("gallerySubmissions");
    ASSERT_EQ(submissions->count(), 1);
    EXPECT_EQ(submissions->item(0)->text(), QString::fromUtf8("Listed in the gallery \u00B7 1.0.0 \u00B7 Dusk"));

    dialog.findChild<QTabWidget*>()->setCurrentIndex(3);
    settle();
    auto* list = dialog.findChild<QListWidget*>("galleryListings");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QString::fromUtf8("Dusk \u00B7 1.0.0 \u00B7 New text in review"));
    EXPECT_FALSE(dialog.findChild<QPushButton*>("galleryEditListing")->isEnabled());
    auto* cancel = dialog.findChild<QPushButton*>("galleryCancelListingRequest");
    ASSERT_TRUE(cancel->isEnabled());
    cancel->click();
    settle();
    EXPECT_EQ(dialog.findChild<QLabel*>("connectStatus")->text(), "Request canceled. The listing stays as it is.");
    EXPECT_EQ(list->count(), 0);

    const auto seen = service.requests();
    std::vector<std::string> lines;
    for (const auto& request : seen) {
        lines.push_back(request.line());
    }
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4], "POST /gallery/listing-requests/9/cancel") << "the last request, by its number";
    EXPECT_EQ(lines[3], "GET /gallery/listings");
}

}  // namespace
}  // namespace tandra
