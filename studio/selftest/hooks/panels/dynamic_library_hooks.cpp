#include "selftest/hooks/panels/dynamic_library_hooks.h"

#include <QApplication>
#include <QColor>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "library/dynamic/library_requests.h"
#include "library/dynamic/library_window.h"
#include "library/dynamic/model/library_record.h"
#include "library/dynamic/year_ribbon.h"
#include "panels/layers_panel.h"
#include "selftest/harness/report.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "theme/reorder_list.h"

namespace tandra::selftest {

namespace {

constexpr int kStartAfterMs = 1500;
constexpr int kBetweenStepsMs = 500;
constexpr int kMenuWalkAfterMs = 500;
constexpr int kMenuPictureAfterMs = 400;
// Far beyond the walk's 900 ms: only a menu that never opened reaches it.
constexpr int kMenuWalkLimitMs = 20000;
constexpr int kShowingNowLimitMs = 5000;
constexpr int kScenesAnswerAfterMs = 300;

struct Logo {
    const char* file;
    const char* slug;
    const char* name;
    QColor colour;
};

const Logo kLogos[] = {
    {"fh5", "forza-horizon-5", "Forza Horizon 5", QColor(24, 20, 30)},
    {"balatro", "balatro", "Balatro", QColor(200, 30, 60)},
    {"sts", "slay-the-spire", "Slay the Spire", QColor(40, 120, 200)},
    {"sims4", "the-sims-4", "The Sims 4", QColor(60, 200, 90)},
    {"civ7", "sid-meiers-civilization-vii", "Sid Meier's Civilization VII", QColor(220, 180, 40)},
};

struct Run;
// A step of the check; it runs to its end before the next is armed.
using LibraryStep = std::function<void(const std::shared_ptr<Run>&)>;

struct Run {
    QStringList passed;
    QStringList failed;
    QString pictures;  // where the check writes
    QString images;    // where its input pictures are
    QString categoryId;
    QString dateId;
    std::deque<LibraryStep> steps;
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

QString menuText(const char* text) {
    return QCoreApplication::translate("tandra::AddSourceMenu", text);
}

// The Layers panel's "Add layer" button: a visible one first, else any.
QToolButton* findAddLayerButton(QWidget* mainWindow) {
    const QString tip = QCoreApplication::translate("tandra::LayersPanel", "Add layer");
    QToolButton* hidden = nullptr;
    for (QToolButton* button : mainWindow->findChildren<QToolButton*>()) {
        if (button->toolTip() != tip) {
            continue;
        }
        if (button->isVisible()) {
            return button;
        }
        if (hidden == nullptr) {
            hidden = button;
        }
    }
    return hidden;
}

// The Add menu and its "Dynamic Source" submenu side by side, the submenu level with its entry
// and over the menu's last 4 pixels, as a user sees them.
bool saveAddMenuPicture(QMenu* menu, QMenu* submenu, int entryTop, const QString& path) {
    const QPixmap menuShot = menu->grab();
    const QPixmap submenuShot = submenu->grab();
    const qreal ratio = menu->devicePixelRatioF();
    const QSize size(menu->width() + submenu->width() - 4,
                     std::max(entryTop + submenu->height(), menu->height()));
    QImage picture(size * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.drawPixmap(QPoint(0, 0), menuShot);
    painter.drawPixmap(QPoint(menu->width() - 4, entryTop), submenuShot);
    painter.end();
    return picture.save(path);
}

// The open Add menu checked: its "Dynamic Source" entry, the entry's four ways of changing, and
// with `picture` the menu's picture; then the entry of `kind` is chosen, which adds the library
// to the edited scene and opens its window.
void walkAddMenu(const QString& kind, bool picture, const std::shared_ptr<Run>& run,
                 const std::shared_ptr<bool>& walked) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QAction* dynamic = nullptr;
    for (QAction* action : menu == nullptr ? QList<QAction*>() : menu->actions()) {
        if (action->text() == menuText("Dynamic Source") && action->menu() != nullptr) {
            dynamic = action;
        }
    }
    run->record(dynamic != nullptr && !dynamic->icon().isNull(),
                QStringLiteral("Add menu: Dynamic Source \u203a with its icon"));
    if (dynamic == nullptr) {
        if (menu != nullptr) {
            menu->close();
        }
        *walked = true;
        return;
    }
    QMenu* submenu = dynamic->menu();
    QStringList texts;
    bool icons = true;
    QAction* chosen = nullptr;
    for (QAction* action : submenu->actions()) {
        texts << action->text();
        icons = icons && !action->icon().isNull();
        if (action->text() == kind) {
            chosen = action;
        }
    }
    const QStringList expected{menuText("By game / category"), menuText("By stream title"),
                               menuText("By date && seasons"), menuText("By time of day")};
    run->record(texts == expected && icons,
                QStringLiteral("submenu: %1").arg(texts.join(QStringLiteral(", "))));
    const auto choose = [menu, chosen, walked] {
        menu->close();
        // With more than one scene the entry first asks where the library goes: answered as
        // offered, the edited scene.
        QTimer::singleShot(kScenesAnswerAfterMs, qApp, [] {
            auto* asked = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (asked == nullptr || asked->objectName() != QLatin1String("AddToScenesDialog")) {
                return;
            }
            if (auto* primary = asked->findChild<QPushButton*>(QStringLiteral("Primary"))) {
                primary->click();
            }
        });
        if (chosen != nullptr) {
            chosen->trigger();
        }
        *walked = true;
    };
    if (!picture) {
        choose();
        return;
    }
    const int entryTop = menu->actionGeometry(dynamic).top();
    menu->setActiveAction(dynamic);
    submenu->popup(menu->mapToGlobal(QPoint(menu->width() - 4, entryTop)));
    QTimer::singleShot(kMenuPictureAfterMs, qApp, [menu, submenu, entryTop, run, choose] {
        run->record(saveAddMenuPicture(menu, submenu, entryTop,
                                       QDir(run->pictures).filePath(QStringLiteral("add-menu.png"))),
                    QStringLiteral("add-menu.png"));
        submenu->hide();
        choose();
    });
}

// Adds a library of that kind as a user does: the Layers panel's Add button, then the kind's
// entry in its "Dynamic Source" submenu. Returns once the menu was walked.
void openDynamicKind(QWidget* mainWindow, const std::shared_ptr<Run>& run, const char* kind,
                     bool picture) {
    auto walked = std::make_shared<bool>(false);
    const QString text = menuText(kind);
    QTimer::singleShot(kMenuWalkAfterMs, qApp,
                       [text, picture, run, walked] { walkAddMenu(text, picture, run, walked); });
    if (QToolButton* add = findAddLayerButton(mainWindow)) {
        add->click();
    } else {
        run->record(false, QStringLiteral("the Layers panel's Add button"));
    }
    waitUntil([walked] { return *walked; }, kMenuWalkLimitMs);
}

bool savedAs(QWidget* widget, Run& run, const char* name) {
    const bool saved = savePicture(widget, QDir(run.pictures).filePath(QString::fromLatin1(name)));
    run.record(saved, QString::fromLatin1(name));
    return saved;
}

// The game-logo library the Add menu opened: five logos by category in one undo step, copied
// into the library's folder, a fallback of its own, one logo's own effects, the stream category
// switching the shown logo, and the window's previews of other games.
void categoryLibraryCheck(CoreClient& client, Run& run) {
    const StateReaders& state = client.readers();
    DynamicLibraryWindow* window = findLibraryWindow(QString());
    run.record(window != nullptr && window->layoutMode() == QLatin1String("list"),
               QStringLiteral("category library opens as the list"));
    if (window == nullptr) {
        return;
    }
    const QString id = window->sourceId();
    run.categoryId = id;
    const QString name = state.source(id).value("name").toString();
    const auto items = [&] { return dynlib::libraryOf(client, id).value("items").toArray(); };
    run.record(dynlib::libraryOf(client, id).value("changes_by").toString() == "category",
               QStringLiteral("changes_by category"));
    bool fit = false;
    for (const QJsonValue& value : state.editItems(state.editScene())) {
        const QJsonObject item = value.toObject();
        if (item.value("content").toObject().value("source").toString() == id) {
            fit = item.value("placement").toObject().value("transform").toObject().value("bounds")
                      .toObject().value("kind").toString() == QLatin1String("fit");
        }
    }
    run.record(fit, QStringLiteral("its layer has a Fit box"));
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
    run.record(waitUntil([&] { return dynlib::shownItem(client.readers().source(id)) == forza; },
                         kShowingNowLimitMs),
               QStringLiteral("showing now: Forza Horizon 5"));
    run.record(window->previewCategory(QStringLiteral("balatro")) == QLatin1String("Balatro"),
               QStringLiteral("preview as Balatro"));
    run.record(window->previewCategory(QStringLiteral("hollow-knight")) == QLatin1String("default"),
               QStringLiteral("preview as another game: the fallback"));
    window->stopPreview();
    window->selectItem(forza);
}

// The Forza logo shown with its dark-logo note, then Balatro's item chosen.
void listDetailStep(CoreClient& client, Run& run) {
    DynamicLibraryWindow* window = findLibraryWindow(run.categoryId);
    if (window == nullptr) {
        return;
    }
    bool noted = false;
    for (QLabel* label : window->findChildren<QLabel*>(QStringLiteral("DynamicWarning"))) {
        noted = noted || label->isVisible();
    }
    run.record(noted, QStringLiteral("dark-logo note on Forza Horizon 5"));
    savedAs(window, run, "a-list-detail.png");
    window->selectItem(sourceIdByName(client, QStringLiteral("Game logo: Balatro")));
}

void listEffectsStep(Run& run) {
    if (DynamicLibraryWindow* window = findLibraryWindow(run.categoryId)) {
        savedAs(window, run, "a-list-effects.png");
        window->close();
    }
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

// An item's source name: the library's name, a colon and the item's own name.
QString renamedItem(CoreClient& client, const QString& library, const QString& item) {
    return client.readers().source(library).value("name").toString() + QStringLiteral(": ") + item;
}

void dateLibraryCheck(CoreClient& client, Run& run) {
    DynamicLibraryWindow* window = findLibraryWindow(QString());
    run.record(window != nullptr && window->sourceId() != run.categoryId &&
                   window->layoutMode() == QLatin1String("year"),
               QStringLiteral("date library opens as the year"));
    if (window == nullptr) {
        return;
    }
    const QString id = window->sourceId();
    run.dateId = id;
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
                                   {"id", sourceIdByName(client, renamedItem(client, id, from))},
                                   {"name", renamedItem(client, id, to)}});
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
    window->previewDate(QDate(2026, 12, 24));
}

// Spring's right end dragged from the end of 31 May to the middle of 15 June, at the places the
// year is laid out at: from x 190 to 4 pixels before the ribbon's right edge, Spring's row (the
// third) around y 99.
void yearRibbonDragCheck(CoreClient& client, Run& run) {
    DynamicLibraryWindow* window = findLibraryWindow(run.dateId);
    if (window == nullptr) {
        return;
    }
    auto* ribbon = window->findChild<dynlib::YearRibbon*>();
    run.record(ribbon != nullptr, QStringLiteral("the year"));
    if (ribbon == nullptr) {
        return;
    }
    const QDate first(QDate::currentDate().year(), 1, 1);
    const double days = first.daysInYear();
    const double width = ribbon->width() - 194;
    const double y = 99;
    const QPointF from(190 + (first.daysTo(QDate(first.year(), 5, 31)) + 1) / days * width, y);
    const QPointF to(190 + (first.daysTo(QDate(first.year(), 6, 15)) + 0.5) / days * width, y);
    const auto mouse = [ribbon](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, ribbon->mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(ribbon, &event);
    };
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    mouse(QEvent::MouseMove, to, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    const QString spring =
        sourceIdByName(client, renamedItem(client, run.dateId, QStringLiteral("Spring is here")));
    const QJsonObject end = ruleEndOf(client, run.dateId, spring);
    run.record(end == QJsonObject{{"month", 6}, {"day", 15}},
               QStringLiteral("dragged Spring's end to Jun 15 (%1)")
                   .arg(QString::fromUtf8(QJsonDocument(end).toJson(QJsonDocument::Compact))));
    run.record(client.undo() &&
                   ruleEndOf(client, run.dateId, spring) == QJsonObject{{"month", 5}, {"day", 31}},
               QStringLiteral("the drag is one undo step"));
}

// The year and its cards pictured, then the Spooky season item opened in its own dialog.
void yearPictureStep(CoreClient& client, Run& run) {
    if (DynamicLibraryWindow* window = findLibraryWindow(run.dateId)) {
        savedAs(window, run, "b-year-gallery.png");
        window->openItem(
            sourceIdByName(client, renamedItem(client, run.dateId, QStringLiteral("Spooky season"))));
    }
}

void itemEditorPictureStep(Run& run) {
    DynamicLibraryWindow* window = findLibraryWindow(run.dateId);
    if (window == nullptr) {
        return;
    }
    QDialog* editor = nullptr;
    for (QDialog* dialog : window->findChildren<QDialog*>()) {
        if (dialog->isVisible() && dialog->windowTitle() == QLatin1String("Spooky season")) {
            editor = dialog;
        }
    }
    run.record(editor != nullptr &&
                   savePicture(editor, QDir(run.pictures).filePath(QStringLiteral("b-item-editor.png"))),
               QStringLiteral("b-item-editor.png"));
    window->close();
}

void timeLibraryCheck(CoreClient& client, Run& run) {
    DynamicLibraryWindow* window = findLibraryWindow(QString());
    run.record(window != nullptr && window->layoutMode() == QLatin1String("year") &&
                   window->sourceId() != run.dateId,
               QStringLiteral("time library opens as the day"));
    if (window == nullptr) {
        return;
    }
    const QString id = window->sourceId();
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
            {"id", sourceIdByName(client, renamedItem(client, id, QString::fromLatin1(show.file)))},
            {"name", renamedItem(client, id, QString::fromLatin1(show.renamed))}});
    }
    run.record(client.transact(QStringLiteral("Rename"), renames), QStringLiteral("times renamed"));
}

void dayPictureStep(Run& run) {
    if (DynamicLibraryWindow* window = findLibraryWindow(QString())) {
        savedAs(window, run, "b-day.png");
        window->close();
    }
}

// A double click on the library's layer in the Layers panel opens it, and so does its menu.
void openLibraryFromLayerCheck(CoreClient& client, QWidget* mainWindow, Run& run) {
    const StateReaders& state = client.readers();
    const QString library = run.categoryId;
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

// Runs the first step left, then the next one 500 ms after it returned; the verdict once none
// is left.
void runNextLibraryStep(const std::shared_ptr<Run>& run) {
    if (run->steps.empty()) {
        const bool ok = run->failed.isEmpty();
        reportLine(QStringLiteral("dynamic-library: %1 %2")
                       .arg(ok ? QStringLiteral("ok") : QStringLiteral("FAIL"),
                            (ok ? run->passed : run->failed).join(QStringLiteral("; "))));
        endRun(ok ? 0 : 6);
        return;
    }
    const LibraryStep step = std::move(run->steps.front());
    run->steps.pop_front();
    step(run);
    QTimer::singleShot(kBetweenStepsMs, qApp, [run] { runNextLibraryStep(run); });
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
        run->steps = {
            [window](const auto& run) { openDynamicKind(window, run, "By game / category", true); },
            [client](const auto& run) { categoryLibraryCheck(*client, *run); },
            [client](const auto& run) { listDetailStep(*client, *run); },
            [](const auto& run) { listEffectsStep(*run); },
            [window](const auto& run) { openDynamicKind(window, run, "By date && seasons", false); },
            [client](const auto& run) { dateLibraryCheck(*client, *run); },
            [client](const auto& run) { yearRibbonDragCheck(*client, *run); },
            [client](const auto& run) { yearPictureStep(*client, *run); },
            [](const auto& run) { itemEditorPictureStep(*run); },
            [window](const auto& run) { openDynamicKind(window, run, "By time of day", false); },
            [client](const auto& run) { timeLibraryCheck(*client, *run); },
            [](const auto& run) { dayPictureStep(*run); },
            [client, window](const auto& run) { openLibraryFromLayerCheck(*client, window, *run); },
        };
        QTimer::singleShot(kStartAfterMs, frame.app, [run] { runNextLibraryStep(run); });
    };
    return row;
}

}  // namespace tandra::selftest
