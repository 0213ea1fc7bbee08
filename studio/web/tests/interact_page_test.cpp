// The Interact window over the real core: the page of a hidden web page layer, kept running by
// the window alone and drawn by the browser helper, reaches the window through the renderer's
// page entries, and a click in the window reaches the page, which answers by changing its colour.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cstdlib>
#include <vector>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "sources/typed_values.h"
#include "testing/studio_fixture.h"
#include "web/core_page_handlers.h"
#include "web/interact_window.h"

namespace tandra {
namespace {

constexpr int kPageHang = 90000;  // ms: the browser's first page on a loaded machine stays well below

// The centre pixel of the picture as red, green and blue.
QRgb centreOf(const QImage& picture) {
    return picture.isNull() ? 0 : picture.pixel(picture.width() / 2, picture.height() / 2) & 0xFFFFFF;
}

TEST(InteractPage, ThePagesPictureAndAClickGoThroughTheRealCore) {
    // The helper this build made; tests run as root, where its sandbox can't start.
    ::setenv("TANDRA_WEB_HELPER", TANDRA_WEB_HELPER_TEST_PROGRAM, 1);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile page(folder.filePath("press.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<!doctype html><html style=\"height:100%\"><head><meta charset=\"utf-8\"></head>"
               "<body style=\"margin:0;height:100%;background:rgb(255,0,0);cursor:pointer\">"
               "<script>document.addEventListener('mousedown', () => "
               "document.body.style.background = 'rgb(0,255,0)');</script></body></html>");
    page.close();

    CoreClient client;
    const QJsonObject source{
        {"cmd", "create_source"},
        {"id", testing_support::redSource},  // the layer of the program's scene shows it
        {"type_id", "tandra.browser"},
        {"name", "Press"},
        {"props", QJsonObject{{"values", QJsonObject{{"url", typedText(QUrl::fromLocalFile(page.fileName()).toString())},
                                                     {"width", typedInt(320)},
                                                     {"height", typedInt(180)}}}}}};
    testing_support::openTwoScenesOf(
        client, source, testing_support::colourSource(testing_support::blueSource, "Blue", 0, 0, 1));
    TandraRenderer* renderer = core_renderer_new(nullptr);
    ASSERT_NE(renderer, nullptr);
    core_renderer_set_cpu_frames(renderer, 1);
    ASSERT_EQ(core_renderer_want(renderer, client.handle(), 0, 64, 36), 1);
    // The program keeps being drawn, as the preview would draw it.
    std::vector<uint8_t> frame(64 * 36 * 4);
    QTimer drawing;
    QObject::connect(&drawing, &QTimer::timeout, [&] {
        core_frame_copy_main(renderer, client.handle(), 64, 36, frame.data(), frame.size());
    });
    drawing.start(16);
    webinteract::setHandlers(webinteract::rendererHandlers([renderer] { return renderer; }));
    // Hidden: the window alone keeps its page running.
    ASSERT_TRUE(client.transact(QStringLiteral("Hide"),
                                QJsonArray{QJsonObject{{"cmd", "set_item_visible"},
                                                       {"item", testing_support::redLayer},
                                                       {"visible", false},
                                                       {"animate", false}}}));

    webinteract::open(testing_support::redSource, "Press", nullptr);
    WebInteractWindow* window = webinteract::findWindow(testing_support::redSource);
    ASSERT_NE(window, nullptr);
    WebInteractView* view = window->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasPicture(); }, kPageHang))
        << "the page's picture never came: "
        << takeCoreString(core_web_page_info(renderer, testing_support::redSource.toUtf8().constData()))
               .toStdString();
    EXPECT_EQ(view->pageSize(), QSize(320, 180));
    const auto picture = [&] {
        quint64 number = 0;
        return webinteract::handlers().picture(testing_support::redSource, 0, &number);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return centreOf(picture()) == 0xFF0000; }, kPageHang))
        << std::hex << centreOf(picture());
    const QPoint centre = view->pictureRect().center().toPoint();
    QTest::mouseMove(view, centre);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->cursor().shape() == Qt::PointingHandCursor; }, kPageHang))
        << "the page's pointer";
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_TRUE(QTest::qWaitFor([&] { return centreOf(picture()) == 0x00FF00; }, kPageHang))
        << "the click reached the page: " << std::hex << centreOf(picture());

    QPointer<WebInteractWindow> guard(window);
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, kPageHang));
    drawing.stop();
    webinteract::setHandlers({});
    core_renderer_free(renderer);
}

}  // namespace
}  // namespace tandra
