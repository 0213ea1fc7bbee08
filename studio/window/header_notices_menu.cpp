// The "On-screen notices" submenu of the settings menu: it shows the notice centre's settings
// and hands edited copies back, saved at once.

#include <QActionGroup>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <functional>

#include "window/header_bar.h"
#include "window/notices/notice_center.h"

namespace tandra {
namespace {

// Edits a fresh copy of the current settings, saves it and hands it to the centre.
void editNotices(const std::function<void(notices::Settings&)>& change, bool showTest) {
    notices::Center* center = notices::Center::instance();
    notices::Settings settings = center->settings();
    change(settings);
    settings.save();
    center->setSettings(settings);
    if (showTest) {
        center->showTest();
    }
}

}  // namespace

void HeaderBar::addNoticesMenu(QMenu* menu) {
    menu->setToolTipsVisible(true);
    const notices::Settings shown = notices::Center::instance()->settings();
    QAction* on = menu->addAction(tr("Show notices on screen"));
    on->setCheckable(true);
    on->setChecked(shown.enabled);
    on->setToolTip(
        tr("Small popups in a corner of your screen when the scene changes, the "
           "stream starts or ends, a recording is saved and more. They show over "
           "windowed and borderless games and are never in your stream."));
    connect(on, &QAction::toggled, on, [](bool enabled) {
        editNotices([enabled](notices::Settings& s) { s.enabled = enabled; }, enabled);
    });
    menu->addSeparator();

    QMenu* cornerMenu = menu->addMenu(tr("Corner"));
    auto* corners = new QActionGroup(cornerMenu);
    const QStringList labels{tr("Top right"), tr("Top left"), tr("Bottom right"),
                             tr("Bottom left")};
    const QStringList keys = notices::corners();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString key = keys[i];
        QAction* corner = cornerMenu->addAction(i < labels.size() ? labels[i] : QString());
        corner->setCheckable(true);
        corner->setChecked(key == shown.corner);
        corners->addAction(corner);
        connect(corner, &QAction::triggered, corner,
                [key] { editNotices([key](notices::Settings& s) { s.corner = key; }, true); });
    }

    QMenu* screenMenu = menu->addMenu(tr("Screen"));
    auto* screens = new QActionGroup(screenMenu);
    QAction* main = screenMenu->addAction(tr("Main screen"));
    main->setCheckable(true);
    main->setChecked(shown.screen.isEmpty());
    screens->addAction(main);
    connect(main, &QAction::triggered, main,
            [] { editNotices([](notices::Settings& s) { s.screen.clear(); }, true); });
    for (QScreen* screen : QGuiApplication::screens()) {
        const QString name = screen->name();
        QString model = screen->model().isEmpty() ? name : screen->model();
        model.replace(QLatin1String("&"), QLatin1String("&&"));
        QAction* entry =
            screenMenu->addAction(tr("%1 (%2 × %3)")
                                      .arg(model, QString::number(screen->geometry().width()),
                                           QString::number(screen->geometry().height())));
        entry->setCheckable(true);
        entry->setChecked(name == shown.screen);
        screens->addAction(entry);
        connect(entry, &QAction::triggered, entry,
                [name] { editNotices([name](notices::Settings& s) { s.screen = name; }, true); });
    }

    QMenu* events = menu->addMenu(tr("Show a notice when"));
    for (const QString& key : notices::eventKeys()) {
        QAction* entry = events->addAction(notices::eventLabel(key));
        entry->setCheckable(true);
        entry->setChecked(!shown.off.contains(key, Qt::CaseSensitive));
        connect(entry, &QAction::toggled, entry, [key](bool wanted) {
            editNotices(
                [key, wanted](notices::Settings& s) {
                    s.off.removeAll(key);
                    if (!wanted) {
                        s.off.append(key);
                    }
                },
                false);
        });
    }
    menu->addSeparator();
    connect(menu->addAction(tr("Show a test notice")), &QAction::triggered, menu,
            [] { notices::Center::instance()->showTest(); });
}

}  // namespace tandra
