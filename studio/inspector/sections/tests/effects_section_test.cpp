// The effects section over a client in memory: each tile's exact batch, folding, and previews
// rendered off the GUI thread through a stand-in renderer.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QMutex>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>

#include "core/core_client.h"
#include "inspector/sections/effect_catalogue.h"
#include "inspector/sections/effects_section.h"
#include "inspector/tests/inspector_fixture.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

using testing_support::eventually;
using testing_support::redSource;

QJsonArray filtersOf(const CoreClient& client) {
    return client.readers().source(redSource).value("filters").toArray();
}

int tileOf(const QString& key) {
    return static_cast<int>(effectKeys().indexOf(key)) + 1;
}

QList<QJsonArray> batches(CoreClient& client, const std::function<void()>& act) {
    QSignalSpy spy(&client, &CoreClient::committed);
    act();
    QList<QJsonArray> sent;
    for (const QList<QVariant>& args : spy) {
        sent.append(args.at(0).toJsonArray());
    }
    return sent;
}

TEST(EffectsSection, APickAddsChangesAndRemovesTheOneEffectFilter) {
    CoreClient client;
    testing_support::openWithText(client);
    EffectsSection section(client, redSource, {});
    ASSERT_EQ(section.tiles().size(), 24);
    EXPECT_TRUE(section.tiles().first()->isChecked());
    EXPECT_EQ(section.tiles().at(1)->text(), "B&&W");
    EXPECT_EQ(section.tiles().at(1)->toolTip(), "Apply B&W");

    QList<QJsonArray> sent = batches(client, [&] { section.tiles().at(tileOf("sepia"))->click(); });
    ASSERT_EQ(sent.size(), 1);
    ASSERT_EQ(sent.first().size(), 1);
    QJsonObject added = sent.first().at(0).toObject();
    EXPECT_FALSE(added.take("id").toString().isEmpty());
    EXPECT_EQ(added, (QJsonObject{{"cmd", "add_filter"},
                                  {"source", redSource},
                                  {"type_id", "tandra.filter.effect"},
                                  {"name", "Effect"},
                                  {"props", QJsonObject{{"values", QJsonObject{{"effect",
                                       QJsonObject{{"t", "enum"}, {"v", "sepia"}}}}}}},
                                  {"enabled", true}}));
    EXPECT_EQ(client.undoLabel(), "Effect: Sepia");
    EXPECT_TRUE(section.tiles().at(tileOf("sepia"))->isChecked());
    const QString filter = filtersOf(client).at(0).toObject().value("id").toString();

    sent = batches(client, [&] { section.tiles().at(tileOf("invert"))->click(); });
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first(), (QJsonArray{QJsonObject{{"cmd", "set_filter_property"},
                                                    {"filter", filter},
                                                    {"key", "effect"},
                                                    {"value", QJsonObject{{"t", "enum"},
                                                                          {"v", "invert"}}}}}));

    ASSERT_TRUE(client.transact("Off", QJsonArray{QJsonObject{
        {"cmd", "set_filter_enabled"}, {"filter", filter}, {"enabled", false}}}));
    section.refresh();
    EXPECT_TRUE(section.tiles().first()->isChecked());
    sent = batches(client, [&] { section.tiles().at(tileOf("glitch"))->click(); });
    ASSERT_EQ(sent.size(), 1);
    ASSERT_EQ(sent.first().size(), 2);
    EXPECT_EQ(sent.first().at(1).toObject(),
              (QJsonObject{{"cmd", "set_filter_enabled"}, {"filter", filter}, {"enabled", true}}));

    sent = batches(client, [&] { section.tiles().first()->click(); });
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first(),
              (QJsonArray{QJsonObject{{"cmd", "remove_filter"}, {"filter", filter}}}));
    EXPECT_EQ(client.undoLabel(), "Remove effect");
    EXPECT_TRUE(batches(client, [&] { section.tiles().first()->click(); }).isEmpty());
    EXPECT_TRUE(section.tiles().first()->isChecked());
}

TEST(EffectsSection, FoldedItShowsOnlyTheAppliedEffect) {
    CoreClient client;
    testing_support::openWithText(client);
    EffectsSection section(client, redSource, {});
    section.tiles().at(tileOf("vhs"))->click();
    section.setFolded(true);
    for (int i = 0; i < section.tiles().size(); ++i) {
        EXPECT_EQ(section.tiles().at(i)->isHidden(), i != tileOf("vhs")) << i;
    }
    section.tiles().at(tileOf("vhs"))->setChecked(false);
    section.tiles().first()->click();
    section.setFolded(false);
    section.setFolded(true);
    for (QToolButton* tile : section.tiles()) {
        EXPECT_TRUE(tile->isHidden());
    }
}

// Stands in for the preview's thumbnails: a flat colour, noting the thread it was called on.
struct FakeRenderer {
    std::atomic<int> calls{0};
    std::atomic<int> effectCalls{0};
    std::atomic<bool> onGuiThread{false};
    QThread* gui = QThread::currentThread();
    ThumbnailRenderer renderer() {
        return [this](const QString&, const QJsonObject& request, QSize size) {
            ++calls;
            if (request.contains("type_id")) {
                ++effectCalls;
            }
            if (QThread::currentThread() == gui) {
                onGuiThread = true;
            }
            QImage picture(size, QImage::Format_ARGB32_Premultiplied);
            picture.fill(QColor(200, 30, 30));
            return picture;
        };
    }
};

TEST(EffectsSection, PreviewsRenderOffTheGuiThreadAndAStillSourceOnlyItsPlainTile) {
    CoreClient client;
    testing_support::openWithText(client);
    FakeRenderer fake;
    QScrollArea scroll;
    scroll.resize(400, 2000);
    auto* section = new EffectsSection(client, redSource, fake.renderer());
    scroll.setWidget(section);
    scroll.setWidgetResizable(true);
    scroll.show();
    ASSERT_TRUE(testing_support::exposed(&scroll));
    ASSERT_TRUE(eventually([&] { return !section->tilePicture(tileOf("reveal")).isNull(); }));
    EXPECT_FALSE(fake.onGuiThread.load());
    EXPECT_FALSE(section->tilePicture(0).isNull());
    EXPECT_EQ(section->tilePicture(0).size(), previewPixelSize(section->devicePixelRatioF()));
    // Nothing changed: later passes render tile 0 alone.
    ASSERT_TRUE(eventually([&] { return !section->busy(); }));
    const int effects = fake.effectCalls.load();
    const int before = fake.calls.load();
    ASSERT_TRUE(eventually([&] { return fake.calls.load() >= before + 2 && !section->busy(); }));
    EXPECT_EQ(fake.effectCalls.load(), effects);
}

TEST(EffectsSection, NothingRendersWhileAButtonIsHeld) {
    CoreClient client;
    testing_support::openWithText(client);
    FakeRenderer fake;
    EffectsSection section(client, redSource, fake.renderer());
    section.resize(300, 1200);
    section.show();
    ASSERT_TRUE(testing_support::exposed(&section));
    // A press anywhere in the application, never released.
    QTest::mousePress(section.tiles().first(), Qt::LeftButton);
    QTest::mouseMove(section.tiles().first(), QPoint(5, 5));
    ASSERT_TRUE(eventually([&] { return !effectJobRunning(); }));
    const int before = fake.calls.load();
    // Three ticks of the section's preview timer pass with the button held.
    auto* timer = section.findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    QSignalSpy ticks(timer, &QTimer::timeout);
    ASSERT_TRUE(eventually([&] { return ticks.count() >= 3; }));
    EXPECT_EQ(fake.calls.load(), before);
    QTest::mouseRelease(section.tiles().first(), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return fake.calls.load() > before; }));
}

}  // namespace
}  // namespace tandra
