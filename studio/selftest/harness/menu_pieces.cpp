#include "selftest/harness/menu_pieces.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QTimer>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QFontMetricsF>
#include <QInputDialog>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QSettings>

#include <algorithm>
#include <cmath>

#include "core/state_readers.h"
#include "inspector/inspector_panel.h"
#include "inspector/sections/effects_section.h"
#include "theme/fold_sections.h"

namespace tandra::selftest {

QStringList menuTexts(const QMenu* menu) {
    QStringList texts;
    if (menu == nullptr) {
        return texts;
    }
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            texts << action->text() + (action->isChecked() ? QStringLiteral(" [x]") : QString());
        }
    }
    return texts;
}

QAction* actionByObjectName(const QMenu* menu, const QString& objectName) {
    if (menu == nullptr) {
        return nullptr;
    }
    for (QAction* action : menu->actions()) {
        if (action->objectName() == objectName) {
            return action;
        }
    }
    return nullptr;
}

bool pickLastFromPopup(QStringList& texts, const QString& text) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
        return false;
    }
    QAction* picked = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        texts << action->text();
        if (action->text() == text) {
            picked = action;
        }
    }
    menu->close();
    if (picked != nullptr) {
        picked->trigger();
    }
    return picked != nullptr;
}

bool answerTextDialog(const QString& expected, const QString& answer) {
    auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
        return false;
    }
    const bool asked = dialog->textValue() == expected;
    dialog->setTextValue(answer);
    dialog->accept();
    return asked;
}

bool pickFromSubmenu(const QString& submenu, const QString& entry) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
        return false;
    }
    QMenu* inner = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->menu() != nullptr && action->text() == submenu) {
            inner = action->menu();
        }
    }
    bool picked = false;
    if (inner != nullptr) {
        for (QAction* action : inner->actions()) {
            if (action->text() == entry) {
                action->trigger();
                picked = true;
            }
        }
    }
    menu->close();
    return picked;
}

QJsonObject libraryItemEnd(const StateReaders& state, const QString& librarySource, const QString& itemSource) {
    const QJsonArray items = state.source(librarySource)
                                 .value("props")
                                 .toObject()
                                 .value("values")
                                 .toObject()
                                 .value("library")
                                 .toObject()
                                 .value("v")
                                 .toObject()
                                 .value("items")
                                 .toArray();
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        if (item.value("source").toString() == itemSource) {
            return item.value("when").toObject().value("to").toObject();
        }
    }
    return {};
}

QStringList filesMatching(const QString& folder, const QString& pattern) {
    return QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
}

bool labelFitsText(const QLabel& label) {
    const double text = std::ceil(QFontMetricsF(label.font()).horizontalAdvance(label.text()));
    return label.contentsRect().width() >= text;
}

QJsonObject fixtureMember(const QJsonObject& fixture, const QString& key) {
    return fixture.value(key).toObject();
}

std::function<void(bool accepted)> answerRecorder(std::shared_ptr<int> answer) {
    return [answer = std::move(answer)](bool accepted) { *answer = accepted ? 1 : 0; };
}

void openFirstRowMenu(QListWidget* list) {
    if (list == nullptr || list->count() == 0) {
        return;
    }
    emit list->customContextMenuRequested(list->visualItemRect(list->item(0)).center());
}

double timeStyleSheetRestyle() {
    constexpr int kRows = 100;
    constexpr int kRounds = 3;
    QWidget panel;
    panel.setAttribute(Qt::WA_DontShowOnScreen);
    auto* grid = new QGridLayout(&panel);
    for (int row = 0; row < kRows; ++row) {
        grid->addWidget(new QLabel(QStringLiteral("Label %1").arg(row)), row, 0);
        grid->addWidget(new QLineEdit(QStringLiteral("Value %1").arg(row)), row, 1);
        grid->addWidget(new QPushButton(QStringLiteral("Button %1").arg(row)), row, 2);
    }
    panel.show();
    const QString sheet = qApp->styleSheet();
    double best = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        panel.setStyleSheet(sheet);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        panel.setStyleSheet(QString());
        best = std::min(best, ms);
    }
    return best;
}

void answerMergeDialogs(QObject* context, const QString& base, bool managerSaved, std::function<void(int code)> end) {
    auto* timer = new QTimer(context);
    timer->setInterval(600);
    auto answered = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answered, base, managerSaved, end = std::move(end)] {
        QWidget* open = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<QDialog*>(open);
        if (dialog == nullptr) {
            return;
        }
        const bool first = *answered == 0;
        const bool saved =
            dialog->grab().save(base + (first ? QStringLiteral("-merge-pick.png") : QStringLiteral("-merge-confirm.png")));
        ++*answered;
        if (first) {
            dialog->accept();
            return;
        }
        timer->stop();
        timer->deleteLater();
        dialog->reject();
        const int code = managerSaved && saved ? 0 : 3;
        QTimer::singleShot(0, qApp, [end, code] { end(code); });
    });
    timer->start();
}

void checkSceneScreenshot(const QString& folder, const QString& name, QStringList& notes, QStringList& failures) {
    const QImage picture = name.isEmpty() ? QImage() : QImage(QDir(folder).filePath(name));
    if (picture.size() == QSize(1920, 1080)) {
        notes << QStringLiteral("scene ") + name;
    } else {
        failures << QStringLiteral("the scene's screenshot: ") + name;
    }
}

QJsonValue faderGain(const StateReaders& state, const QString& sourceId) {
    return state.source(sourceId).value("audio").toObject().value("gain_db");
}

QMenu* submenuTitled(const QMenu* menu, const QString& text) {
    if (menu == nullptr) {
        return nullptr;
    }
    for (QAction* action : menu->actions()) {
        if (action->menu() != nullptr && action->text() == text) {
            return action->menu();
        }
    }
    return nullptr;
}

void checkComingFromMenu(QStringList& failures) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    const QMenu* into =
        submenuTitled(menu, QCoreApplication::translate("tandra::ScenesPanel", "Transition into this scene"));
    if (submenuTitled(into, QCoreApplication::translate("tandra::ScenesPanel", "When coming from…")) == nullptr) {
        failures << QStringLiteral("no \"When coming from…\" in the scene's menu");
    }
    if (menu != nullptr) {
        menu->close();
    }
}

bool scrollSectionToTop(QWidget* section) {
    QWidget* parent = section != nullptr ? section->parentWidget() : nullptr;
    while (parent != nullptr && qobject_cast<QScrollArea*>(parent) == nullptr) {
        parent = parent->parentWidget();
    }
    auto* area = qobject_cast<QScrollArea*>(parent);
    if (area == nullptr || area->widget() == nullptr) {
        return false;
    }
    section->show();
    area->verticalScrollBar()->setValue(section->mapTo(area->widget(), QPoint(0, 0)).y());
    return true;
}

bool showEffectsSection(QWidget* window) {
    auto* section = window != nullptr ? window->findChild<EffectsSection*>() : nullptr;
    if (section == nullptr) {
        return false;
    }
    auto* inspector = window->findChild<InspectorPanel*>();
    if (inspector != nullptr && inspector->foldSections() != nullptr) {
        inspector->foldSections()->setFolded(QStringLiteral("effects"), false);
    }
    QWidget* parent = section->parentWidget();
    while (parent != nullptr && qobject_cast<QScrollArea*>(parent) == nullptr) {
        parent = parent->parentWidget();
    }
    if (auto* area = qobject_cast<QScrollArea*>(parent); area != nullptr && area->widget() != nullptr) {
        area->ensureWidgetVisible(section);
        // A section taller than the view shows from its top, where its header is.
        const int top = section->mapTo(area->widget(), QPoint(0, 0)).y();
        QScrollBar* bar = area->verticalScrollBar();
        if (top < bar->value() || top >= bar->value() + area->viewport()->height()) {
            bar->setValue(top);
        }
    }
    return true;
}

bool bannerFirstTitleShown(const QLineEdit* title) {
    return title != nullptr && title->text() == QLatin1String("Day 1");
}

bool bannerOwnTextKept(const QWidget* editor, const QLineEdit* title) {
    return editor != nullptr && editor->isEnabled() && title != nullptr && title->text() == QLatin1String("Mine again");
}

bool bannerLaterTitleShown(const QLineEdit* title) {
    return title != nullptr && title->text() == QLatin1String("Day 4 from Twitch");
}

QSettings* openSettingsStore(const QString& organisation) {
    return new QSettings(QSettings::IniFormat, QSettings::UserScope, organisation, QStringLiteral("Tandra Studio"));
}

}  // namespace tandra::selftest
