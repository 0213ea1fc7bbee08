#include "web/panel/web_view.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "web/panel/panel_page.h"

// The browser engine's own allocations are kept for the life of the process, and its libraries
// free some blocks with another form of delete than they were made with.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "new_delete_type_mismatch=0:detect_leaks=0";
}

namespace tandra {
namespace {

constexpr int kHang = 60000;  // ms: a page load on a loaded machine stays far below this

class WebPanelView : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Tests run as root, where the browser's sandbox can't start.
        if (geteuid() == 0) {
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        }
    }
    QTemporaryDir data;
    QString folder() const { return data.filePath("web-panels/0123456789ab"); }
};

TEST_F(WebPanelView, PageEventsBecomeLoadsAndAddressesByTheirFirstMember) {
    WebView view("https://example.com", folder());
    QSignalSpy loaded(&view, &WebView::loaded);
    QSignalSpy moved(&view, &WebView::addressChanged);
    struct Case {
        const char* event;
        int loads;
        bool ok;
        QString message;
        QString address;
    };
    const Case cases[] = {
        {R"({"loaded":200})", 1, true, "", ""},
        {R"({"loaded":302})", 1, true, "", ""},
        {R"({"loaded":404})", 1, false, "", ""},
        {R"({"loaded":"x"})", 1, true, "", ""},  // a number of the wrong type reads as 0
        {R"({"load_error":"the page didn't load","code":-105})", 1, false, "the page didn't load", ""},
        {R"({"address":"https://example.com/b","loaded":500})", 0, false, "", "https://example.com/b"},
        {R"({"cursor":"hand"})", 0, false, "", ""},
    };
    for (const Case& c : cases) {
        loaded.clear();
        moved.clear();
        view.handlePageEvent(QJsonDocument::fromJson(c.event).object());
        ASSERT_EQ(loaded.size(), c.loads) << c.event;
        if (c.loads == 1) {
            EXPECT_EQ(loaded.at(0).at(0).toBool(), c.ok) << c.event;
            EXPECT_EQ(loaded.at(0).at(1).toString(), c.message) << c.event;
        }
        EXPECT_EQ(moved.size(), c.address.isEmpty() ? 0 : 1) << c.event;
        if (!c.address.isEmpty()) {
            EXPECT_EQ(view.currentAddress(), c.address);
        }
    }
    EXPECT_FALSE(view.pageOpen()) << "a view never shown never opens its page";
    view.reload();
    EXPECT_FALSE(view.pageOpen());
    EXPECT_FALSE(QDir(folder()).exists());
}

TEST_F(WebPanelView, AddressEventsEscapeQuotesBackslashesAndControlCharacters) {
    EXPECT_EQ(addressEvent(QStringLiteral("https://a/\"q\"\\\n\x1f")),
              QStringLiteral(R"({"address":"https://a/\"q\"\\\u000a\u001f"})"));
    const QJsonObject read =
        QJsonDocument::fromJson(addressEvent(QStringLiteral("https://a/é\t")).toUtf8()).object();
    EXPECT_EQ(read.value("address").toString(), QStringLiteral("https://a/é\t"));
}

TEST_F(WebPanelView, AFailedOpeningSaysWhyAndANewAddressTriesAgain) {
    WebView view("   ", folder());
    view.resize(300, 200);
    view.show();
    EXPECT_FALSE(view.pageOpen());
    EXPECT_EQ(view.errorText(), "No web address");
    view.hide();
    view.show();
    EXPECT_EQ(view.errorText(), "No web address") << "showing again does not retry";
    QFile blocker(data.filePath("web-panels"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << "a file where the folder should be";
    blocker.close();
    view.setAddress("https://example.com");
    EXPECT_FALSE(view.pageOpen());
    EXPECT_TRUE(view.errorText().startsWith("a folder for the web panel (" + folder() + "): "))
        << view.errorText().toStdString();
    const QImage shown = view.grab().toImage();
    EXPECT_FALSE(shown.isNull());
    QFile::remove(data.filePath("web-panels"));
    view.reload();
#ifdef TANDRA_HAVE_WEB_ENGINE
    EXPECT_TRUE(view.pageOpen()) << view.errorText().toStdString();
    EXPECT_TRUE(QDir(folder()).exists());
#else
    EXPECT_FALSE(view.pageOpen());
    EXPECT_TRUE(view.errorText().contains("no web engine")) << view.errorText().toStdString();
#endif
}

#ifdef TANDRA_HAVE_WEB_ENGINE

// A real page in the panel: its load and address come out of the view; a refused port is a
// failed load that keeps the page; Tab stays in the page.
TEST_F(WebPanelView, ThePanelsPageLoadsAndReportsItsFailures) {
    const QString pages = data.filePath("pages");
    ASSERT_TRUE(QDir().mkpath(pages));
    QFile page(pages + "/chat.html");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<!doctype html><title>chat</title><body>hello</body>");
    page.close();
    const QString address = QUrl::fromLocalFile(page.fileName()).toString(QUrl::FullyEncoded);

    QWidget window;
    auto* view = new WebView(address, folder(), &window);
    view->resize(320, 240);
    QSignalSpy loaded(view, &WebView::loaded);
    QSignalSpy moved(view, &WebView::addressChanged);
    window.resize(320, 240);
    window.show();
    ASSERT_TRUE(view->pageOpen()) << view->errorText().toStdString();
    ASSERT_NE(view->pageWidget(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loaded.isEmpty(); }, kHang));
    EXPECT_TRUE(loaded.at(0).at(0).toBool());
    ASSERT_FALSE(moved.isEmpty());
    EXPECT_EQ(view->currentAddress(), address);

    // A port nobody listens on.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort());
    closed.close();
    loaded.clear();
    view->setAddress(refused);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const QList<QVariant>& load : loaded) {
            if (!load.at(0).toBool()) {
                return true;
            }
        }
        return false;
    }, kHang));
    EXPECT_TRUE(view->pageOpen()) << "a failed load keeps the page";
    EXPECT_TRUE(view->errorText().isEmpty());
    loaded.clear();
    view->setAddress(refused);
    QTest::qWait(600);
    EXPECT_TRUE(loaded.isEmpty()) << "the same address navigates once";
}

#endif

TEST_F(WebPanelView, TabDoesNotLeaveTheView) {
    QWidget window;
    auto* view = new WebView("   ", folder(), &window);
    auto* next = new QWidget(&window);
    next->setFocusPolicy(Qt::StrongFocus);
    window.show();
    view->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasFocus(); }, kHang));
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_TRUE(view->hasFocus());
    EXPECT_FALSE(next->hasFocus());
}

}  // namespace
}  // namespace tandra
