// Each pull's text read reusing the pull before: what comes out is what a whole parse gives, and
// the parts whose text stayed the same are not read again.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include "core/snapshot_parser.h"

namespace tandra {
namespace {

QJsonObject source(int n) {
    return {{"id", QStringLiteral("source-%1").arg(n)},
            {"name", QStringLiteral("Colour \"%1\" \u00e9\u2603").arg(n)},
            {"type_id", "tandra.color"},
            {"props", QJsonObject{{"values", QJsonObject{{"color", QJsonObject{
                                                            {"r", n / 7.0},
                                                            {"g", 0.25},
                                                            {"b", 1e-7},
                                                            {"a", 1}}}}}}}};
}

QJsonObject item(int n) {
    return {{"id", QStringLiteral("item-%1").arg(n)},
            {"content", QJsonObject{{"kind", "source"}, {"source", QStringLiteral("source-%1").arg(n)}}},
            {"placement",
             QJsonObject{{"kind", "free"},
                         {"transform", QJsonObject{{"pos", QJsonArray{0.05 * n, -3}},
                                                   {"scale", QJsonArray{0.2, 0.2}},
                                                   {"rotation", 0}}}}},
            {"visible", n % 2 == 0},
            {"scene_item_id", qint64(9007199254740993LL) - n}};
}

QJsonObject state(int scenes, int layers, qint64 rev, const QString& program) {
    QJsonArray sceneList;
    QJsonArray sources;
    for (int s = 0; s < scenes; ++s) {
        QJsonArray items;
        for (int l = 0; l < layers; ++l) {
            items.append(item(s * layers + l));
            sources.append(source(s * layers + l));
        }
        sceneList.append(QJsonObject{
            {"id", QStringLiteral("scene-%1").arg(s)},
            {"name", QStringLiteral("Scene %1").arg(s)},
            {"layouts", QJsonObject{{"main", QJsonObject{{"items", items}}}}}});
    }
    return {{"rev", rev},
            {"collection", QJsonObject{{"scenes", sceneList},
                                       {"sources", sources},
                                       {"program", QJsonObject{{"main", program}}},
                                       {"preview", QJsonValue::Null},
                                       {"with \\ and \"quotes\"", QJsonArray{sources.at(0)}}}},
            {"loaded_from", QJsonObject{{"kind", "file"}}}};
}

QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The value a whole parse gives.
QJsonObject whole(const QByteArray& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text);
    return document.isObject() ? document.object() : QJsonObject();
}

TEST(SnapshotParser, ReadsWhatAWholeParseReads) {
    SnapshotParser parser;
    for (const QByteArray& text :
         {compact(state(3, 4, 1, "scene-0")),
          QJsonDocument(state(2, 3, 2, "scene-1")).toJson(QJsonDocument::Indented),
          QByteArray("  {\"a\" : [ 1 , 2.5e3 , \"x\\u00e9\\n\" , true , null ] , \"b\":{}}  "),
          QByteArray("{}")}) {
        EXPECT_EQ(parser.parse(text), whole(text)) << text.left(200).toStdString();
    }
}

TEST(SnapshotParser, TheSameTextAgainReadsNothingAnew) {
    SnapshotParser parser;
    const QByteArray text = compact(state(3, 5, 1, "scene-0"));
    const QJsonObject first = parser.parse(text);
    EXPECT_GT(parser.parsedLast(), 0);
    const QJsonObject second = parser.parse(QByteArray(text.constData(), text.size()));
    EXPECT_EQ(second, first);
    EXPECT_EQ(parser.parsedLast(), 0);
    EXPECT_GT(parser.reusedLast(), 0);
}

TEST(SnapshotParser, AnotherSceneOnAirReadsOnlyTheCollectionsTopAgain) {
    SnapshotParser parser;
    parser.parse(compact(state(4, 6, 1, "scene-0")));
    const QByteArray next = compact(state(4, 6, 2, "scene-1"));
    EXPECT_EQ(parser.parse(next), whole(next));
    // The state and its collection are broken up; the scenes and the sources come whole.
    EXPECT_EQ(parser.parsedLast(), 2);
    EXPECT_GT(parser.reusedLast(), 0);
}

TEST(SnapshotParser, FollowsChangedAddedRemovedAndReorderedRecords) {
    SnapshotParser parser;
    QJsonObject now = state(3, 4, 1, "scene-0");
    parser.parse(compact(now));
    auto edit = [&](auto change) {
        QJsonObject collection = now.value("collection").toObject();
        QJsonArray sources = collection.value("sources").toArray();
        QJsonArray scenes = collection.value("scenes").toArray();
        change(sources, scenes);
        collection.insert("sources", sources);
        collection.insert("scenes", scenes);
        now.insert("collection", collection);
        now.insert("rev", now.value("rev").toInteger() + 1);
        const QByteArray text = compact(now);
        EXPECT_EQ(parser.parse(text), whole(text));
    };
    // One layer moved, deep in a scene.
    edit([](QJsonArray&, QJsonArray& scenes) {
        QJsonObject scene = scenes.at(1).toObject();
        QJsonObject layouts = scene.value("layouts").toObject();
        QJsonObject main = layouts.value("main").toObject();
        QJsonArray items = main.value("items").toArray();
        QJsonObject moved = items.at(2).toObject();
        moved.insert("visible", false);
        items.replace(2, moved);
        main.insert("items", items);
        layouts.insert("main", main);
        scene.insert("layouts", layouts);
        scenes.replace(1, scene);
    });
    // A source renamed, one added at the front, one removed.
    edit([](QJsonArray& sources, QJsonArray&) {
        QJsonObject renamed = sources.at(5).toObject();
        renamed.insert("name", "Renamed \\ \u00fc");
        sources.replace(5, renamed);
        sources.prepend(source(99));
        sources.removeAt(8);
    });
    // The scenes in another order, one of them twice.
    edit([](QJsonArray&, QJsonArray& scenes) {
        const QJsonValue first = scenes.at(0);
        scenes.removeAt(0);
        scenes.append(first);
        scenes.append(first);
    });
    // Everything back as it was first.
    const QByteArray first = compact(state(3, 4, 1, "scene-0"));
    EXPECT_EQ(parser.parse(first), whole(first));
}

TEST(SnapshotParser, TextThatIsNoObjectReadsAsEmptyAndIsForgotten) {
    SnapshotParser parser;
    const QByteArray text = compact(state(2, 3, 1, "scene-0"));
    parser.parse(text);
    for (const QByteArray& broken :
         {text.left(text.size() / 2), text + "x", QByteArray("[1,2]"), QByteArray(""),
          QByteArray("{\"a\":[1,}"), QByteArray("{\"a\" 1}"), QByteArray("{\"a\":nul}"),
          QByteArray(text).replace("\"Scene 1\"", "\"Scene 1\" 2")}) {
        EXPECT_EQ(parser.parse(broken), QJsonObject()) << broken.left(120).toStdString();
    }
    EXPECT_EQ(parser.parse(text), whole(text));
    // Read as a parser that never read anything reads it.
    SnapshotParser fresh;
    fresh.parse(text);
    EXPECT_EQ(parser.parsedLast(), fresh.parsedLast());
    EXPECT_EQ(parser.reusedLast(), fresh.reusedLast());
}

TEST(SnapshotParser, RandomEditsReadAsAWholeParse) {
    SnapshotParser parser;
    QRandomGenerator random(7);
    QJsonObject now = state(3, 5, 1, "scene-0");
    for (int round = 0; round < 60; ++round) {
        QJsonObject collection = now.value("collection").toObject();
        QJsonArray sources = collection.value("sources").toArray();
        const int at = int(random.bounded(sources.size()));
        switch (random.bounded(4)) {
            case 0: {
                QJsonObject changed = sources.at(at).toObject();
                changed.insert("name", QStringLiteral("n%1").arg(random.generate()));
                sources.replace(at, changed);
                break;
            }
            case 1:
                sources.insert(at, source(int(random.bounded(1000))));
                break;
            case 2:
                if (sources.size() > 1) {
                    sources.removeAt(at);
                }
                break;
            default:
                collection.insert("program", QJsonObject{{"main", QStringLiteral("scene-%1")
                                                                      .arg(random.bounded(3))}});
        }
        collection.insert("sources", sources);
        now.insert("collection", collection);
        now.insert("rev", round + 2);
        const QByteArray text = compact(now);
        ASSERT_EQ(parser.parse(text), whole(text)) << "round " << round;
    }
}

}  // namespace
}  // namespace tandra
