#include "preview/projectors/projector_menu.h"

#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <numeric>

#include "theme/theme_manager.h"

namespace tandra {

QString escapeAmpersands(const QString& text) {
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString screenName(const QString& manufacturer, const QString& model, const QString& systemName) {
    const QString maker = manufacturer.trimmed();
    const QString product = model.trimmed();
    QString name = product;
    if (!maker.isEmpty() && !product.isEmpty() && !product.startsWith(maker, Qt::CaseInsensitive)) {
        name = maker + QLatin1Char(' ') + product;
    }
    if (name.isEmpty()) {
        name = systemName.trimmed();
    }
    return name;
}

QString screenLabelFor(const QStringList& names, int index, QSize pixels) {
    if (index < 0 || index >= names.size()) {
        return {};
    }
    QString label = names.at(index);
    if (label.isEmpty()) {
        label = QObject::tr("Screen %1").arg(index + 1);
    } else {
        int count = 0;
        int own = 0;
        for (int i = 0; i < names.size(); ++i) {
            if (names.at(i) == names.at(index)) {
                ++count;
                if (i == index) {
                    own = count;
                }
            }
        }
        if (count > 1) {
            label = QObject::tr("%1 %2").arg(label).arg(own);
        }
    }
    return QObject::tr("%1 (%2 \u00d7 %3)").arg(label).arg(pixels.width()).arg(pixels.height());
}

QString screenLabel(QScreen* screen) {
    if (!screen) {
        return {};
    }
    const QList<QScreen*> screens = QGuiApplication::screens();
    QStringList names;
    for (QScreen* s : screens) {
        names << screenName(s->manufacturer(), s->model(), s->name());
    }
    const double ratio = screen->devicePixelRatio();
    const QSize pixels(qRound(screen->geometry().width() * ratio),
                       qRound(screen->geometry().height() * ratio));
    return screenLabelFor(names, static_cast<int>(screens.indexOf(screen)), pixels);
}

QList<int> screenMenuOrder(const QList<QPoint>& topLefts) {
    QList<int> order(topLefts.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QPoint pa = topLefts.at(a);
        const QPoint pb = topLefts.at(b);
        return pa.x() != pb.x() ? pa.x() < pb.x() : pa.y() < pb.y();
    });
    return order;
}

void addProjectorMenu(QMenu* menu, ProjectorKind kind, const QString& target, const QString& label,
                      std::function<void()> opened) {
    const QString title = label.isEmpty() ? QObject::tr("Fullscreen projector")
                                          : QObject::tr("Fullscreen projector (%1)").arg(label);
    const QString windowed = label.isEmpty() ? QObject::tr("Windowed projector")
                                             : QObject::tr("Windowed projector (%1)").arg(label);
    const bool available = ProjectorWindow::available();

    QMenu* screensMenu =
        menu->addMenu(ThemeManager::instance().icon(QStringLiteral("monitor")), title);
    screensMenu->setObjectName(QStringLiteral("ProjectorScreens"));
    const QList<QScreen*> screens = QGuiApplication::screens();
    QList<QPoint> corners;
    for (QScreen* screen : screens) {
        corners << screen->geometry().topLeft();
    }
    for (int index : screenMenuOrder(corners)) {
        QPointer<QScreen> screen = screens.at(index);
        QAction* action = screensMenu->addAction(escapeAmpersands(screenLabel(screen)));
        QObject::connect(action, &QAction::triggered, menu, [screen, kind, target, opened] {
            if (!screen) {
                return;
            }
            if (ProjectorWindow::open(kind, target, screen) && opened) {
                opened();
            }
        });
    }
    screensMenu->setEnabled(available && !screens.isEmpty());

    QAction* window = menu->addAction(windowed);
    QObject::connect(window, &QAction::triggered, menu, [kind, target, opened] {
        if (ProjectorWindow::open(kind, target, nullptr) && opened) {
            opened();
        }
    });
    window->setEnabled(available);
}

}  // namespace tandra
