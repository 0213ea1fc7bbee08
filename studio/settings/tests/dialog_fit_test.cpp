// The settings dialogs open at least as large as their contents ask, at the default type size and
// three points larger: every shown widget lies inside the dialog (or inside a scroll area, which
// scrolls to it), no two laid-out neighbours overlap, and each wrapped label is as tall as its
// text needs at its width.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QApplication>
#include <QJsonDocument>

#include <functional>
#include <memory>
#include <string>

#include "settings/canvas_size_dialog.h"
#include "settings/frame_rate_dialog.h"
#include "settings/graphics_cards_dialog.h"
#include "testing/layout_fit.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

using testing_support::cutOrOverlapping;

// The graphics cards dialog with two cards and every note it can show.
void fillCards(GraphicsCardsDialog& dialog) {
    dialog.rebuild(QJsonDocument::fromJson(R"({
        "cards": [
          {"name": "Radeon", "label": "Radeon RX 7600", "vendor_name": "AMD", "kind": "discrete",
           "backend": "Vulkan", "memory": 8589934592, "drawing": true, "encoding": [],
           "monitors": [{"name": "DELL", "connector": "DP-1", "size": [2560, 1440]}],
           "encoder": {"ok": true, "label": "AMF"}},
          {"name": "Intel", "label": "Intel UHD 770", "vendor_name": "", "kind": "integrated",
           "backend": "Vulkan", "memory": null, "drawing": false, "encoding": [], "monitors": [],
           "encoder": {"ok": false, "why": "its driver is too old"}}],
        "draw": {"draw_on": {"key": "Gone", "name": "GeForce GTX 1060", "here": false},
                 "encode_on": "software"},
        "drawing": {"key": "Radeon", "name": "Radeon RX 7600", "fallback": ""},
        "draw_pending": false, "on_air": false, "monitors_known": true,
        "monitors_unplaced": ["HDMI-2"], "stalled_encoders": [{"card": "Radeon RX 7600"}]})")
                       .object());
}

// Each dialog is shown, then given what it shows later (a size typed in, the cards' answer that
// comes after the dialog opens), as a user meets it.
TEST(DialogFit, TheSettingsDialogsOpenAsLargeAsTheirContentsAskAtEveryTypeSize) {
    const struct {
        const char* what;
        std::function<std::unique_ptr<QWidget>()> make;
        std::function<void(QWidget&)> later;
    } cases[] = {
        {"canvas size over the limit",
         [] { return std::make_unique<CanvasSizeDialog>(QSize(1920, 1080), "Canvas size"); },
         [](QWidget& dialog) { static_cast<CanvasSizeDialog&>(dialog).setSize(QSize(7680, 4322)); }},
        {"canvas size with its warning",
         [] { return std::make_unique<CanvasSizeDialog>(QSize(1920, 1080), "Canvas size"); },
         [](QWidget& dialog) { static_cast<CanvasSizeDialog&>(dialog).setSize(QSize(7680, 4320)); }},
        {"frame rate", [] { return std::make_unique<FrameRateDialog>(CanvasRate{60, 1}); },
         [](QWidget&) {}},
        {"graphics cards", [] { return std::make_unique<GraphicsCardsDialog>(nullptr, nullptr); },
         [](QWidget& dialog) { fillCards(static_cast<GraphicsCardsDialog&>(dialog)); }},
    };
    const QFont normal = QApplication::font();
    for (const int larger : {0, 3}) {
        QFont font = normal;
        font.setPointSizeF(normal.pointSizeF() + larger);
        QApplication::setFont(font);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at +" + std::to_string(larger));
            std::unique_ptr<QWidget> dialog = c.make();
            dialog->show();
            ASSERT_TRUE(testing_support::exposed(dialog.get()));
            QApplication::processEvents();
            c.later(*dialog);
            QApplication::processEvents();
            QApplication::processEvents();
            EXPECT_EQ(cutOrOverlapping(*dialog), "");
        }
    }
    QApplication::setFont(normal);
}

}  // namespace
}  // namespace tandra
