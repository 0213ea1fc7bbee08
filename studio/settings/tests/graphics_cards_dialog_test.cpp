// The graphics cards dialog over a card report as the core gives it, and over the core's own
// report of this machine.

#include <gtest/gtest.h>

#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>

#include "ffi/tandra_core.h"
#include "settings/graphics_cards_dialog.h"

namespace tandra {
namespace {

QStringList entries(const QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) {
        texts << box->itemText(i);
    }
    return texts;
}

TEST(GraphicsCardsDialog, VideoMemoryReadsInGigabytesOrMegabytes) {
    const struct {
        double bytes;
        const char* text;
    } cases[] = {{0, ""},
                 {double(1LL << 33), "8.0 GB"},
                 {24.0 * (1LL << 30), "24 GB"},
                 {double(1 << 29), "512 MB"}};
    for (const auto& c : cases) {
        EXPECT_EQ(formatVideoMemory(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
    }
}

TEST(GraphicsCardsDialog, ListsEveryCardAndKeepsAChoiceThatIsntHere) {
    GraphicsCardsDialog dialog(nullptr, nullptr);
    const QJsonObject answer = QJsonDocument::fromJson(R"({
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
        "monitors_unplaced": ["HDMI-2"], "stalled_encoders": [{"card": "Radeon RX 7600"}, {"card": "Radeon RX 7600"}]})")
                                   .object();
    dialog.rebuild(answer);
    EXPECT_TRUE(dialog.loaded());
    EXPECT_EQ(entries(dialog.drawBox()),
              QStringList({"Automatic (now Radeon RX 7600)", "Radeon RX 7600 · drives DELL",
                           "Intel UHD 770 (integrated)", "GeForce GTX 1060 (not here now)"}));
    EXPECT_EQ(dialog.drawBox()->currentText(), "GeForce GTX 1060 (not here now)");
    EXPECT_EQ(entries(dialog.encodeBox()),
              QStringList({"Automatic", "Radeon RX 7600 · AMF",
                           "Intel UHD 770 (integrated) · no hardware encoder",
                           "Software (x264, on the processor)"}));
    EXPECT_EQ(dialog.encodeBox()->currentText(), "Software (x264, on the processor)");
    auto* model = qobject_cast<QStandardItemModel*>(dialog.encodeBox()->model());
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->item(2)->isEnabled());
    EXPECT_EQ(dialog.encodeBox()->itemData(2, Qt::ToolTipRole).toString(), "its driver is too old");
    EXPECT_EQ(dialog.cardTitles(),
              QStringList({"Radeon RX 7600  ·  Drawing now", "Intel UHD 770"}));

    QStringList captions;
    for (const QLabel* label : dialog.findChildren<QLabel*>("Caption")) {
        captions << label->text();
    }
    EXPECT_TRUE(captions.contains("Monitors whose card this system doesn't say: HDMI-2"))
        << captions.join('|').toStdString();

    const QString stalled = QString::fromUtf8(
        "Radeon RX 7600: this card's encoder didn't produce video last time (its driver may need "
        "a fresh install). Tandra uses software encoding instead.");
    EXPECT_TRUE(captions.contains(stalled)) << captions.join('|').toStdString();
    auto* retry = dialog.findChild<QPushButton*>("RetryEncoders");
    ASSERT_NE(retry, nullptr);
    retry->click();
    EXPECT_FALSE(retry->isEnabled());
    captions.clear();
    for (const QLabel* label : dialog.findChildren<QLabel*>("Caption")) {
        captions << label->text();
    }
    EXPECT_TRUE(captions.contains("The next Go Live tries the card's encoder again."));

    dialog.drawBox()->setCurrentIndex(0);
    EXPECT_TRUE(dialog.drawNote().startsWith("Applies when you save:"))
        << dialog.drawNote().toStdString();
}

// The dialog speaks of this system: no other system's graphics preference is named.
TEST(GraphicsCardsDialog, NamesNoOtherSystemsSettings) {
    GraphicsCardsDialog dialog(nullptr, nullptr);
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        texts << label->text();
    }
    ASSERT_TRUE(texts.contains("Choose the graphics card that draws your scenes and the one that "
                               "encodes your stream and recordings, separately. Automatic is what "
                               "Studio picks by itself."))
        << texts.join(" | ").toStdString();
    for (const QString& text : texts) {
        EXPECT_FALSE(text.contains("Windows")) << text.toStdString();
    }
}

TEST(GraphicsCardsDialog, ShowsTheCardsTheCoreFinds) {
    char* text = core_gpu_cards(nullptr);
    const QJsonObject report = QJsonDocument::fromJson(QByteArray(text ? text : "")).object();
    core_free_string(text);
    const QJsonArray cards = report.value("cards").toArray();
    ASSERT_FALSE(cards.isEmpty()) << "this machine draws on some card, llvmpipe at least";

    GraphicsCardsDialog dialog(nullptr, nullptr);
    ASSERT_TRUE(testing_support::eventually([&] { return dialog.loaded(); }));
    const QStringList titles = dialog.cardTitles();
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_EQ(titles.first(), cards.first().toObject().value("label").toString());
}

}  // namespace
}  // namespace tandra
