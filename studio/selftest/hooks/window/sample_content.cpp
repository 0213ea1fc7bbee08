#include "selftest/hooks/window/sample_content.h"

#include <QJsonArray>
#include <QJsonObject>

#include "core/core_client.h"
#include "selftest/harness/fixture_commands.h"
#include "selftest/harness/report.h"
#include "selftest/harness/switches.h"
#include "sources/source_names.h"
#include "sources/typed_values.h"

namespace tandra::selftest {
namespace {

const QString kSampleClip = QStringLiteral("--sample-clip");
const QString kSampleNested = QStringLiteral("--sample-nested");

QJsonObject lookCommand(const QString& item, double radius) {
    return {{"cmd", "set_item_look"}, {"item", item}, {"look", QJsonObject{{"radius", radius}}}};
}

QJsonObject clipCommand(const QString& item, double keepInside) {
    return {{"cmd", "set_item_clip"},
            {"item", item},
            {"clip", QJsonObject{{"to_below", true}, {"keep_inside", keepInside}}}};
}

QJsonObject addItem(const QString& scene, const QString& canvas, const QJsonObject& item) {
    return {{"cmd", "add_item"}, {"scene", scene}, {"canvas", canvas}, {"item", item}};
}

// A new empty scene under a free name, with its layout on the main canvas; its id.
QString addScene(CoreClient& client, const QString& wanted) {
    const QString id = CoreClient::newId();
    QJsonArray commands{QJsonObject{{"cmd", "create_scene"}, {"id", id}, {"name", uniqueName(client.readers(), wanted)}}};
    client.transact(QStringLiteral("Add scene"), commands);
    const QJsonArray layout = client.ensureLayoutCommand(id);
    if (!layout.isEmpty()) {
        client.transact(QStringLiteral("Add scene"), layout);
    }
    return id;
}

HookRow sampleRow(const QString& name) {
    HookRow row;
    row.name = name;
    row.value = ValueKind::Flag;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.combinable = true;
    // The content is added with the session's options, ahead of every hook's own set-up.
    return row;
}

}  // namespace

void addSampleClip(CoreClient& client) {
    const double h = editedCanvasHeight(client);
    const auto colour = [h](int r, int g, int b, double width, double height) {
        return QJsonObject{{"color", typedColor(QColor(r, g, b))}, {"size", typedVec2(width / h, height / h)}};
    };
    const QString color = QStringLiteral("tandra.color");
    addItemAt(client, h, color, QStringLiteral("Backdrop"),
              {{"color", typedColor(QColor(27, 27, 34))}, {"size", typedVec2(16.0 / 9.0, 1)}}, 0, 0);
    const QString frame = addItemAt(client, h, color, QStringLiteral("Frame"), colour(48, 48, 58, 900, 560), 160, 180);
    const QString picture =
        addItemAt(client, h, color, QStringLiteral("Picture"), colour(46, 134, 193, 1300, 700), 420, 420);
    addItemAt(client, h, QStringLiteral("tandra.text"), QStringLiteral("Caption"),
              {{"text", typedText(QStringLiteral("Clipped to the frame"))}, {"size", typedFloat(0.09)}}, 120, 560);
    const QString badge = addItemAt(client, h, color, QStringLiteral("Badge"), colour(212, 175, 55, 220, 220), 1500, 760);
    // The frame's rounded corners, the picture shown only inside the frame below it, a round badge.
    QJsonArray looks;
    if (!frame.isEmpty()) {
        looks.append(lookCommand(frame, 28));
    }
    if (!picture.isEmpty()) {
        looks.append(clipCommand(picture, 24));
    }
    if (!badge.isEmpty()) {
        looks.append(lookCommand(badge, 110));
    }
    if (!looks.isEmpty()) {
        client.transact(QStringLiteral("Clip"), looks);
    }
}

void addSampleNested(CoreClient& client) {
    const double h = editedCanvasHeight(client);
    const QString top = client.readers().editScene();
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    const QString card = addScene(client, QStringLiteral("Card"));
    const QString other = addScene(client, QStringLiteral("Other"));
    // Under free names: "--sample-clip" beside it has made its own Backdrop, and a source whose name
    // is taken is refused, which would take the whole nesting with it.
    const QString backdrop =
        addColorSource(client, h, uniqueName(client.readers(), QStringLiteral("Backdrop")), QColor(27, 27, 34), 1920, 1080);
    const QString inner =
        addColorSource(client, h, uniqueName(client.readers(), QStringLiteral("Inner")), QColor(46, 134, 193), 400, 200);
    client.transact(QStringLiteral("Nest"),
                    QJsonArray{addItem(card, canvas, itemJson("source", inner, 100 / h, 0, 1, 0)),
                               addItem(top, canvas, itemJson("source", backdrop, 0, 0, 1, 0)),
                               addItem(top, canvas, itemJson("scene", card, 1200 / h, 200 / h, 1, 0)),
                               addItem(other, canvas, itemJson("source", backdrop, 0, 0, 1, 0)),
                               addItem(other, canvas, itemJson("scene", card, 160 / h, 180 / h, 1, 0))});
}

void armSampleContent(const HookFrame& frame) {
    const bool clip = hasSwitch(frame.arguments, kSampleClip);
    const bool nested = hasSwitch(frame.arguments, kSampleNested);
    if ((!clip && !nested) || frame.client == nullptr) {
        return;
    }
    // A picture run's own check: the normal run's refusal has already ended an unnamed one.
    if (!collectionNamed(frame.arguments, qEnvironmentVariable("TANDRA_COLLECTION_DIR"))) {
        reportLine((clip ? kSampleClip : kSampleNested).mid(2) +
                   QStringLiteral(": needs a collection named on the command line"));
        return;
    }
    if (clip) {
        addSampleClip(*frame.client);
    }
    if (nested) {
        addSampleNested(*frame.client);
    }
}

std::vector<HookRow> sampleContentHooks() {
    return {sampleRow(kSampleClip), sampleRow(kSampleNested)};
}

}  // namespace tandra::selftest
