#include "selftest/hooks/panels/dynamic_library_hooks.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QTimer>

#include <memory>

#include "core/core_client.h"
#include "library/dynamic/library_requests.h"
#include "library/dynamic/library_window.h"
#include "library/dynamic/model/library_record.h"
#include "panels/add_source_menu.h"
#include "panels/layers_panel.h"
#include "sources/new_source_values.h"
#include "sources/source_names.h"
#include "sources/typed_values.h"
#include "selftest/harness/report.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"

namespace tandra::selftest {

namespace {

constexpr int kStartAfterMs = 1500;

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
    return {{"cmd", "add_filter"},       {"source", source},
            {"id", CoreClient::newId()}, {"type_id", type},
            {"name", name},              {"index", index},
            {"enabled", true},           {"props", QJsonObject{{"values", QJsonObject{}}}}};
}

// Adds a library of that kind to the edited scene and opens it from the Layers panel, as its
// "Dynamic Source" entry of that text does (the entry itself may first ask which scenes, which a
// check cannot answer): the entry is there with its icon.
void addLibrary(CoreClient& client, QWidget* mainWindow, const QString& text,
                const QJsonObject& library, const QString& wanted, Run& run) {
    auto* panel = mainWindow->findChild<LayersPanel*>();
    QMenu* dynamic = panel == nullptr ? nullptr
                                      : panel->addMenu()->findChild<QMenu*>("DynamicSourceMenu");
    bool listed = false;
    for (QAction* action : dynamic == nullptr ? QList<QAction*>() : dynamic->actions()) {
        listed = listed || (action->text() == text && !action->icon().isNull());
    }
    run.record(listed, QStringLiteral("the Layers panel's \"%1\" entry").arg(text));
    const StateReaders& state = client.readers();
    const QString name = uniqueName(state, wanted);
    client.transact(QStringLiteral("Add %1").arg(name),
                    newSourceValues(client, QStringLiteral("tandra.dynamic"), name,
                                    {{"library", typedOpaque(library)}}, false,
                                    {state.editScene()}));
    if (panel != nullptr) {
        panel->openLibrary(sourceIdByName(client, name));
    }
}

// The last visible library window, of that source when one is named.
DynamicLibraryWindow* findLibraryWindow(const QString& id) {
    DynamicLibraryWindow* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<DynamicLibraryWindow*>(widget);
        if (window != nullptr && window->isVisible() && (id.isEmpty() || window->sourceId() == id)) {
            found = window;
        }
    }
    return found;
}

void categoryLibrary(CoreClient& client, QWidget* parent, Run& run) {
    const StateReaders& state = client.readers();
    addLibrary(client, parent,
               QCoreApplication::translate("tandra::AddSourceMenu", "By game / category"),
               {{"changes_by", "category"}, {"on_air_change", "now"}}, QStringLiteral("Game logo"),
               run);
    DynamicLibraryWindow* window = findLibraryWindow(QString());
    run.record(window != nullptr && window->layoutMode() == QLatin1String("list"),
               QStringLiteral("category library opens as the list"));
    if (window == nullptr) {
        return;
    }
    const QString id = window->sourceId();
    const QString name = state.source(id).value("name").toString();
    const auto items = [&] {
        return dynlib::libraryOf(client, id).value("items").toArray();
    };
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
        const QJsonObject source =
            state.source(item.toObject().value("source").toString());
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
    run.record(window->previewCategory(QStringLiteral("balatro")) == QLatin1String("Balatro"),
               QStringLiteral("preview as Balatro"));
    run.record(window->previewCategory(QStringLiteral("hollow-knight")) == QLatin1String("default"),
               QStringLiteral("preview as another game: the fallback"));
    window->stopPreview();
    window->selectItem(sourceIdByName(client, name + QStringLiteral(": Forza Horizon 5")));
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
            categoryLibrary(*client, window, *run);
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
