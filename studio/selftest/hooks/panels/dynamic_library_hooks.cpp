#include "selftest/hooks/panels/dynamic_library_hooks.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <functional>
#include <memory>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "library/dynamic/library_requests.h"
#include "library/dynamic/library_window.h"
#include "library/dynamic/model/library_record.h"
#include "library/dynamic/year_ribbon.h"
#include "panels/add_source_menu.h"
#include "panels/layers_panel.h"
#include "selftest/harness/report.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "sources/new_source_values.h"
#include "sources/source_names.h"
#include "sources/typed_values.h"
#include "theme/reorder_list.h"

namespace tandra::selftest {

namespace {

constexpr int kStartAfterMs = 1500;
constexpr int kBetweenStepsMs = 500;

// Lets the window and the panels follow what the last step changed, as a user's pause would.
void pause() {
    QEventLoop loop;
    QTimer::singleShot(kBetweenStepsMs, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Logo {
    const char* file;
    const char* slug;
    const char* name;
    QColor colour;
};

const Logo kLogos[] = {
    {"fh5", "forza-horizon-5", "Forza Horizon 5", QColor(230, 80, 20)},
    {"balatro", "balatro", "Balatro", QColor(200, 30, 60)},
    {"sts", "slay-the-spire", "Slay the Spire", QColor(40, 120, 200)},
    {"sims4", "the-sims-4", "The Sims 4", QColor(60, 200, 90)},
    {"civ7", "sid-meiers-civilization-vii", "Sid Meier's Civilization VII", QColor(220, 180, 40)},
};

struct Run {
    QStringList passed;
    QStringList failed;
    QString pictures;  // where the check writes
    QString images;    // where its input pictures are
    void record(bool ok, const QString& text) { (ok ? passed : failed) << text; }
};

// The input picture of that name: the images folder's, else one the check paints there.
QString picturePath(const Run& run, const QString& name, const QColor& colour) {
    const QString given = QDir(run.images).filePath(name + QStringLiteral(".png"));
    if (!run.images.isEmpty() && QFileInfo::exists(given)) {
        return given;
    }
    const QString made = QDir(run.pictures).filePath(name + QStringLiteral(".png"));
    QImage picture(160, 90, QImage::Format_ARGB32);
    picture.fill(colour);
    picture.save(made);
    return made;
}

QString sourceIdByName(const CoreClient& client, const QString& name) {
    const QJsonValue sources = client.readers().collection().value("sources");
    QJsonArray all = sources.toArray();
    for (const QJsonValue& source : sources.toObject()) {
        all.append(source);
    }
    for (const QJsonValue& source : all) {
        if (source.toObject().value("name").toString() == name) {
            return source.toObject().value("id").toString();
        }
    }
    return {};
}

QJsonObject filterCommand(const QString& source, const char* type, const char* name, int index) {
    return {{"cmd", "add_filter"},
            {"source", source},
            {"id", CoreClient::newId()},
            {"type_id", type},
            {"name", name},
            {"index", index},
            {"enabled", true},
            {"props", QJsonObject{{"values", QJsonObject{}}}}};
}

// Adds a library of that kind to the edited scene and opens it from the Layers panel, as its
// "Dynamic Source" entry of that text does (the entry itself may first ask which scenes, which a
// check cannot answer): the entry is there with its icon.
void addLibrary(CoreClient& client, QWidget* mainWindow, const QString& text,
                const QJsonObject& library, const QString& wanted, Run& run) {
    auto* panel = mainWindow->findChild<LayersPanel*>();
    QMenu* dynamic =
        panel == nullptr ? nullptr : panel->addMenu()->findChild<QMenu*>("DynamicSourceMenu");
    bool listed = false;
    QStringList texts;
    for (QAction* action : dynamic == nullptr ? QList<QAction*>() : dynamic->actions()) {
        listed = listed || (action->text() == text && !action->icon().isNull());
        texts << action->text();
    }
    run.record(listed, QStringLiteral("the Layers panel's \"%1\" entry (of %2)")
                           .arg(text, texts.join(QStringLiteral(", "))));
    const StateReaders& state = client.readers();
    const QString name = uniqueName(state, wanted);
    client.transact(
        QStringLiteral("Add %1").arg(name),
        newSourceValues(client, QStringLiteral("tandra.dynamic"), name,
                        {{"library", typedOpaque(library)}}, false, {state.editScene()}));
    if (panel != nullptr) {
        panel->openLibrary(sourceIdByName(client, name));
    }
}

// The last visible library window, of that source when one is named.
DynamicLibraryWindow* findLibraryWindow(const QString& id) {
    DynamicLibraryWindow* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<DynamicLibraryWindow*>(widget);
        if (window != nullptr && window->isVisible() &&
            (id.isEmpty() || window->sourceId() == id)) {
            found = window;
        }
    }
    return found;
}

// Saves a stream title and category for no platform, as the stream info editor would; whether
// the core took it.
bool setTestStreamInfo(const char* slug, const char* name) {
    const QJsonObject request{
        {"record", QJsonObject{{"title", "Racing tonight"},
                               {"category", QJsonObject{{"name", name}, {"slug", slug}}},
                               {"tags", QJsonArray()}}},
        {"platforms", QJsonArray()}};
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    const QByteArray reply = takeCoreString(core_stream_info_request("set", text.constData()));
    return !parseObject(reply.isEmpty() ? QByteArray("{}") : reply).contains("error");
}

// Whether `done` holds within `limitMs`, the events processed meanwhile.
bool waitUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return done();
}

// The category library's id; empty when its window did not open.
QString categoryLibrary(CoreClient& client, QWidget* parent, Run& run) {
    const StateReaders& state = client.readers();
    addLibrary(
        client, parent, QCoreApplication::translate("tandra::AddSourceMenu", "By game / category"),
        {{"changes_by", "category"}, {"on_air_change", "now"}}, QStringLiteral("Game logo"), run);
    DynamicLibraryWindow* window = findLibraryWindow(QString());
    run.record(window != nullptr && window->layoutMode() == QLatin1String("list"),
               QStringLiteral("category library opens as the list"));
    if (window == nullptr) {
        return {};
    }
    const QString id = window->sourceId();
    const QString name = state.source(id).value("name").toString();
    const auto items = [&] { return dynlib::libraryOf(client, id).value("items").toArray(); };
    run.record(dynlib::libraryOf(client, id).value("changes_by").toString() == "category",
               QStringLiteral("changes_by category"));
    QStringList paths;
    QList<QJsonObject> whens;
    for (const Logo& logo : kLogos) {
        paths << picturePath(run, QString::fromLatin1(logo.file), logo.colour);
        whens << QJsonObject{{"kind", "category"}, {"slug", logo.slug}, {"name", logo.name}};
    }
    const bool added = window->addItems(paths, whens);
    run.record(added && items().size() == 5,
               QStringLiteral("five logos added (%1)").arg(items().size()));
    const QString folder = QDir(client.folder()).filePath(QStringLiteral("libraries/%1").arg(id));
    bool copied = !items().isEmpty();
    for (const QJsonValue& item : items()) {
        const QJsonObject source = state.source(item.toObject().value("source").toString());
        const QString file = dynlib::itemFile(source);
        copied = copied && file.startsWith(folder) && QFileInfo::exists(file) &&
                 source.value("owner").toString() == id;
    }
    run.record(copied, QStringLiteral("copied into libraries/<id>/ and owned"));
    const bool undone = client.undo() && items().isEmpty();
    run.record(undone && client.redo() && items().size() == 5, QStringLiteral("one undo step"));
    run.record(window->setFallbackPicture(picturePath(run, QStringLiteral("default"), Qt::gray)) &&
                   !dynlib::fallbackOf(dynlib::libraryOf(client, id)).isEmpty(),
               QStringLiteral("a fallback of its own"));
    const QString balatro = sourceIdByName(client, name + QStringLiteral(": Balatro"));
    client.transact(QStringLiteral("Glow"),
                    {filterCommand(balatro, "tandra.filter.glow", "Glow", 0)});
    client.transact(QStringLiteral("Shadow"),
                    {filterCommand(balatro, "tandra.filter.shadow", "Drop shadow", 1)});
    run.record(state.source(balatro).value("filters").toArray().size() == 2,
               QStringLiteral("Balatro's own effects"));
    const QString forza = sourceIdByName(client, name + QStringLiteral(": Forza Horizon 5"));
    run.record(setTestStreamInfo("forza-horizon-5", "Forza Horizon 5"),
               QStringLiteral("category saved"));
    run.record(
        waitUntil([&] { return dynlib::shownItem(client.readers().source(id)) == forza; }, 5000),
        QStringLiteral("showing now: Forza Horizon 5"));
    run.record(window->previewCategory(QStringLiteral("balatro")) == QLatin1String("Balatro"),
               QStringLiteral("preview as Balatro"));
    run.record(window->previewCategory(QStringLiteral("hollow-knight")) == QLatin1String("default"),
               QStringLiteral("preview as another game: the fallback"));
    window->stopPreview();
    window->selectItem(sourceIdByName(client, name + QStringLiteral(": Forza Horizon 5")));
    return id;
}

QJsonObject datesRule(int fromMonth, int fromDay, int toMonth, int toDay) {
    return {{"kind", "dates"},
            {"from", QJsonObject{{"month", fromMonth}, {"day", fromDay}}},
            {"to", QJsonObject{{"month", toMonth}, {"day", toDay}}}};
}

// The rule's end of the library item of that source.
QJsonObject ruleEndOf(const CoreClient& client, const QString& library, const QString& item) {
    return dynlib::itemWhen(dynlib::libraryOf(client, library), item).value("to").toObject();
}

// Adds a library changing by `changesBy` through the add menu's entry and takes its window, which
// must be a new one (not `earlierId`'s) showing the year layout.
DynamicLibraryWindow* openNewLibrary(CoreClient& client, QWidget* parent, Run& run, const char* entry,
                                     const char* changesBy, const QString& name, const QString& earlierId,
                                     const QString& check) {
    addLibrary(client, parent, QCoreApplication::translate("tandra::AddSourceMenu", entry),
               {{"changes_by", changesBy}, {"on_air_change", "next_scene"}}, name, run);
    pause();
    DynamicLibraryWindow* window = findLibraryWindow(QString());
    run.record(window != nullptr && window->sourceId() != earlierId &&
                   window->layoutMode() == QLatin1String("year"),
               check);
    return window;
}

void dateLibrary(CoreClient& client, QWidget* parent, Run& run, const QString& categoryId) {
    DynamicLibraryWindow* window =
        openNewLibrary(client, parent, run, "By date && seasons", "date", QStringLiteral("Seasonal banner"),
                       categoryId, QStringLiteral("date library opens as the year"));
    if (window == nullptr) {
        return;
    }
    const QString id = window->sourceId();
    const QString name = client.readers().source(id).value("name").toString();
    const struct {
        const char* file;
        const char* renamed;
        QJsonObject when;
        QColor colour;
    } banners[] = {
        {"xmas",
         "Merry Christmas!",
         {{"kind", "holiday"}, {"holiday", "christmas"}, {"before", 5}, {"after", 1}},
         Qt::red},
        {"winter", "Winter streams", datesRule(12, 1, 3, 31), QColor(120, 170, 230)},
        {"flowers", "Spring is here", datesRule(4, 1, 5, 31), QColor(230, 120, 200)},
        {"summer", "Summer nights", datesRule(6, 1, 8, 31), QColor(250, 200, 40)},
        {"spooky",
         "Spooky season",
         {{"kind", "holiday"}, {"holiday", "halloween"}, {"before", 30}},
         QColor(240, 120, 0)},
    };
    QStringList paths;
    QList<QJsonObject> whens;
    for (const auto& banner : banners) {
        paths << picturePath(run, QString::fromLatin1(banner.file), banner.colour);
        whens << banner.when;
    }
    const bool added = window->addItems(paths, whens);
    run.record(added && window->setFallbackPicture(picturePath(run, "default", Qt::gray)),
               QStringLiteral("five banners and a fallback"));
    QJsonArray renames;
    const auto rename = [&](const QString& from, const QString& to) {
        renames.append(QJsonObject{{"cmd", "rename"},
                                   {"id", sourceIdByName(client, name + ": " + from)},
                                   {"name", name + ": " + to}});
    };
    for (const auto& banner : banners) {
        rename(QString::fromLatin1(banner.file), QString::fromUtf8(banner.renamed));
    }
    rename(QStringLiteral("default"), QStringLiteral("tandra"));
    run.record(client.transact(QStringLiteral("Rename banners"), renames),
               QStringLiteral("renamed"));
    const std::pair<QDate, QString> shows[] = {{QDate(2026, 12, 24), "Merry Christmas!"},
                                               {QDate(2026, 1, 15), "Winter streams"},
                                               {QDate(2026, 10, 20), "Spooky season"},
                                               {QDate(2026, 9, 10), "tandra"}};
    for (const auto& [date, expected] : shows) {
        run.record(window->previewDate(date) == expected,
                   QStringLiteral("%1 shows %2").arg(date.toString(Qt::ISODate), expected));
    }
    pause();
    // Spring's right end dragged from the end of 31 May to the middle of 15 June.
    dynlib::YearRibbon* ribbon = window->ribbon();
    run.record(ribbon != nullptr, QStringLiteral("the year"));
    if (ribbon == nullptr) {
        return;
    }
    const QString spring = sourceIdByName(client, name + QStringLiteral(": Spring is here"));
    int row = 0;
    while (row < ribbon->rows().size() && ribbon->rows()[row].source != spring) {
        ++row;
    }
    const QDate first(QDate::currentDate().year(), 1, 1);
    const double y = ribbon->rowTop(row) + 15;
    const QPointF from(ribbon->xForUnit(first.daysTo(QDate(first.year(), 5, 31)) + 1), y);
    const QPointF to(ribbon->xForUnit(first.daysTo(QDate(first.year(), 6, 15)) + 0.5), y);
    const auto mouse = [ribbon](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, ribbon->mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(ribbon, &event);
    };
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    mouse(QEvent::MouseMove, to, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    const QJsonObject end = ruleEndOf(client, id, spring);
    run.record(end == QJsonObject{{"month", 6}, {"day", 15}},
               QStringLiteral("dragged Spring's end to Jun 15 (%1)")
                   .arg(QString::fromUtf8(QJsonDocument(end).toJson(QJsonDocument::Compact))));
    run.record(
        client.undo() && ruleEndOf(client, id, spring) == QJsonObject{{"month", 5}, {"day", 31}},
        QStringLiteral("the drag is one undo step"));
    window->close();
}

void timeLibrary(CoreClient& client, QWidget* parent, Run& run, const QString& earlierId) {
    DynamicLibraryWindow* window =
        openNewLibrary(client, parent, run, "By time of day", "time", QStringLiteral("Time of day"), earlierId,
                       QStringLiteral("time library opens as the day"));
    if (window == nullptr) {
        return;
    }
    const QString id = window->sourceId();
    const QString name = client.readers().source(id).value("name").toString();
    const struct {
        const char* file;
        const char* renamed;
        QJsonObject when;
    } shows[] = {
        {"summer",
         "Weeknight late show",
         {{"kind", "times"}, {"from", 1200}, {"to", 120}, {"days", 31}}},
        {"spooky",
         "Weekend nights",
         {{"kind", "times"}, {"from", 1320}, {"to", 1440}, {"days", 96}}},
        {"flowers", "Morning coffee", {{"kind", "times"}, {"from", 360}, {"to", 720}, {"days", 0}}},
    };
    QStringList paths;
    QList<QJsonObject> whens;
    QJsonArray renames;
    for (const auto& show : shows) {
        paths << picturePath(run, QString::fromLatin1(show.file), Qt::darkCyan);
        whens << show.when;
    }
    run.record(window->addItems(paths, whens), QStringLiteral("three times of day"));
    for (const auto& show : shows) {
        renames.append(QJsonObject{
            {"cmd", "rename"},
            {"id", sourceIdByName(client, name + ": " + QString::fromLatin1(show.file))},
            {"name", name + ": " + QString::fromLatin1(show.renamed)}});
    }
    run.record(client.transact(QStringLiteral("Rename"), renames), QStringLiteral("times renamed"));
    pause();
    // Weeknights run past midnight: the ribbon shows the day with each span as its bars.
    run.record(window->ribbon() != nullptr && window->ribbon()->rows().size() == 4,
               QStringLiteral("the day's rows"));
    window->close();
}

// A double click on the library's layer in the Layers panel opens it, and so does its menu.
void openFromLayer(CoreClient& client, QWidget* mainWindow, Run& run, const QString& library) {
    const StateReaders& state = client.readers();
    QString layer;
    for (const QJsonValue& item : state.editItems(state.editScene())) {
        if (item.toObject().value("content").toObject().value("source").toString() == library) {
            layer = item.toObject().value("id").toString();
        }
    }
    bool clicked = false;
    for (ReorderList* list : mainWindow->findChildren<ReorderList*>()) {
        for (int i = 0; i < list->count() && !clicked; ++i) {
            if (list->item(i)->data(Qt::UserRole + 1).toString() == layer) {
                emit list->itemDoubleClicked(list->item(i));
                clicked = true;
            }
        }
    }
    DynamicLibraryWindow* window = findLibraryWindow(library);
    run.record(clicked && window != nullptr, QStringLiteral("double-click on its layer opens it"));
    if (window != nullptr) {
        window->close();
    }
    auto* panel = mainWindow->findChild<LayersPanel*>();
    QMenu menu(mainWindow);
    QAction* open = nullptr;
    if (panel != nullptr) {
        panel->fillLayerMenu(&menu, layer);
        for (QAction* action : menu.actions()) {
            if (action->text() == QCoreApplication::translate("QObject", "Open library\u2026")) {
                open = action;
            }
        }
    }
    if (open != nullptr) {
        open->trigger();
    }
    window = findLibraryWindow(library);
    run.record(open != nullptr && window != nullptr,
               QStringLiteral("layer menu: Open library\u2026"));
    if (window != nullptr) {
        window->close();
    }
}

}  // namespace

HookRow dynamicLibraryHook() {
    HookRow row;
    row.name = QStringLiteral("--dynamic-library");
    row.value = ValueKind::Path;
    row.run = RunKind::Picture;
    row.editsCollection = true;
    row.exitCodes = {0, 6};
    row.arm = [](HookFrame& frame, const QString& value) {
        auto run = std::make_shared<Run>();
        run->pictures = value;
        run->images = switchValue(frame.arguments, QStringLiteral("--dynamic-images"));
        QDir().mkpath(value);
        CoreClient* client = frame.client;
        QWidget* window = frame.window;
        window->show();
        QTimer::singleShot(kStartAfterMs, frame.app, [client, window, run] {
            const QString category = categoryLibrary(*client, window, *run);
            if (DynamicLibraryWindow* open = findLibraryWindow(category)) {
                open->close();
            }
            pause();
            dateLibrary(*client, window, *run, category);
            pause();
            timeLibrary(*client, window, *run, category);
            pause();
            openFromLayer(*client, window, *run, category);
            const bool ok = run->failed.isEmpty();
            reportLine(QStringLiteral("dynamic-library: %1 %2")
                           .arg(ok ? QStringLiteral("ok") : QStringLiteral("FAIL"),
                                (ok ? run->passed : run->failed).join(QStringLiteral("; "))));
            endRun(ok ? 0 : 6);
        });
    };
    return row;
}

}  // namespace tandra::selftest
