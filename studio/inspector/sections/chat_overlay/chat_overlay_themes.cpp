// The chat overlay's Theme and Look rows: the built-in and saved chat themes, applying one in a
// single step, and saving, importing, exporting and deleting them.

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QJsonArray>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QToolButton>

#include "core/core_client.h"
#include "inspector/sections/chat_overlay/chat_overlay_section.h"
#include "inspector/sections/chat_overlay/chat_themes_built_in.h"
#include "looks/chat_look_keys.h"
#include "looks/chat_theme_file.h"
#include "looks/chat_theme_store.h"
#include "preview/geometry/scene_geometry.h"
#include "sources/typed_values.h"
#include "theme/theme_manager.h"
#include "widgets/modal_hold.h"

namespace tandra {

namespace {

QString themeFilter() {
    return QCoreApplication::translate("tandra::ChatOverlaySection",
                                       "Tandra chat themes (*.tandrachat)");
}

}  // namespace

void ChatOverlaySection::buildThemeRows() {
    auto* themeRow = new QHBoxLayout;
    themeRow->setSpacing(4);
    theme_ = new QComboBox(this);
    theme_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* more = new QToolButton(this);
    more->setIcon(ThemeManager::instance().icon(QStringLiteral("ellipsis"), false));
    more->setAutoRaise(true);
    more->setPopupMode(QToolButton::InstantPopup);
    more->setToolTip(tr("Save, import or export themes"));
    auto* menu = new QMenu(more);
    connect(menu->addAction(tr("Save as theme…")), &QAction::triggered, this,
            &ChatOverlaySection::saveAsTheme);
    connect(menu->addAction(tr("Import theme…")), &QAction::triggered, this,
            &ChatOverlaySection::importTheme);
    connect(menu->addAction(tr("Export this look…")), &QAction::triggered, this,
            &ChatOverlaySection::exportLook);
    deleteTheme_ = menu->addAction(tr("Delete this theme"));
    connect(deleteTheme_, &QAction::triggered, this, &ChatOverlaySection::deleteTheme);
    more->setMenu(menu);
    themeRow->addWidget(theme_, 1);
    themeRow->addWidget(more);
    form_->addRow(tr("Theme"), themeRow);
    reloadThemes();
    connect(theme_, &QComboBox::activated, this, [this](int index) {
        const QJsonObject props = theme_->itemData(index).toJsonObject();
        if (!props.isEmpty()) {
            applyTheme(theme_->itemText(index), props);
        }
    });

    auto* lookRow = new QHBoxLayout;
    lookRow->setContentsMargins(0, 0, 0, 0);
    lookRow->setSpacing(4);
    lookGroup_ = new QButtonGroup(this);
    lookGroup_->setExclusive(true);
    // QString keys: the icon check takes a braced text key before a tr() text for an icon name.
    const struct {
        QString key;
        QString label;
        QString tip;
    } looks[] = {
        {QStringLiteral("bubbles"), tr("Bubbles"), tr("Each message in its own rounded bubble")},
        {QStringLiteral("lines"), tr("Lines"), tr("Plain text with a soft shadow, for over gameplay")},
        {QStringLiteral("panel"), tr("Panel"), tr("One panel behind the whole chat")},
    };
    for (const auto& look : looks) {
        auto* button = new QToolButton(this);
        button->setText(look.label);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setCheckable(true);
        button->setObjectName(look.key);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setToolTip(look.tip);
        lookGroup_->addButton(button);
        lookRow->addWidget(button);
        looks_.insert(look.key, button);
        const QString key = look.key;
        const QString label = look.label;
        connect(button, &QToolButton::clicked, this, [this, key, label] {
            setProp("look", typedEnum(key), tr("Chat look: %1").arg(label), {});
        });
    }
    form_->addRow(tr("Look"), lookRow);
}

void ChatOverlaySection::refreshThemeRows() {
    QString look = valueText(sourceRecord(), QStringLiteral("look"));
    if (look.isEmpty()) {
        look = QStringLiteral("bubbles");
    }
    // Exclusive only while none is being set, so that an unknown look leaves all three off.
    lookGroup_->setExclusive(false);
    for (auto it = looks_.begin(); it != looks_.end(); ++it) {
        const QSignalBlocker block(it.value());
        it.value()->setChecked(it.key() == look);
    }
    lookGroup_->setExclusive(true);
    reloadThemes();
}

void ChatOverlaySection::reloadThemes() {
    const QSignalBlocker block(theme_);
    theme_->clear();
    theme_->addItem(tr("Custom"));
    for (const ChatTheme& theme : builtInChatThemes()) {
        theme_->addItem(theme.first, theme.second);
    }
    const QJsonArray saved = loadChatThemes();
    if (!saved.isEmpty()) {
        theme_->insertSeparator(theme_->count());
    }
    const QString current = valueText(sourceRecord(), QStringLiteral("theme"));
    bool ownTheme = false;
    for (const QJsonValue& element : saved) {
        const QJsonObject theme = element.toObject();
        const QString name = theme.value("name").toString();
        theme_->addItem(name, theme.value("props").toObject());
        ownTheme = ownTheme || name == current;
    }
    int at = 0;
    for (int i = 0; i < theme_->count() && !current.isEmpty(); ++i) {
        if (theme_->itemText(i) == current) {
            at = i;
            break;
        }
    }
    theme_->setCurrentIndex(at);
    deleteTheme_->setEnabled(ownTheme);
}

void ChatOverlaySection::applyTheme(const QString& name, const QJsonObject& props) {
    QJsonObject look = props;
    if (!look.contains("badges") && look.contains("show_roles")) {
        look.insert("badges",
                    typedEnum(look.value("show_roles").toObject().value("v").toBool()
                                  ? QStringLiteral("compact")
                                  : QStringLiteral("none")));
    }
    QJsonArray commands;
    const auto set = [this](const QString& key, const QJsonValue& value) {
        return QJsonObject{
            {"cmd", "set_property"}, {"node", sourceId_}, {"key", key}, {"value", value}};
    };
    for (auto it = look.begin(); it != look.end(); ++it) {
        commands.append(set(it.key(), it.value()));
    }
    commands.append(set(QStringLiteral("theme"), typedText(name)));
    const ModalHold hold(this);
    core_->transact(tr("Chat theme: %1").arg(name), commands, {});
}

QJsonObject ChatOverlaySection::currentLook() const {
    const QJsonObject stored = values();
    QJsonObject look;
    for (const QString& key : chatLookKeys()) {
        if (stored.contains(key)) {
            look.insert(key, stored.value(key));
        }
    }
    return look;
}

void ChatOverlaySection::saveAsTheme() {
    const ModalHold hold(this);
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("Save as theme"), tr("Name"),
                                               QLineEdit::Normal, QString(), &ok);
    if (ok) {
        saveThemeNamed(name);
    }
}

void ChatOverlaySection::saveThemeNamed(const QString& typed) {
    const QString name = typed.trimmed();
    if (name.isEmpty()) {
        return;
    }
    if (!saveChatThemes(withChatTheme(loadChatThemes(), name, currentLook()))) {
        const ModalHold hold(this);
        QMessageBox::warning(this, tr("Save as theme"),
                             tr("Tandra couldn't save the theme: the settings can't be written."));
        return;
    }
    setProp("theme", typedText(name), tr("Chat theme: %1").arg(name), {});
    reloadThemes();
}

void ChatOverlaySection::deleteTheme() {
    const QString name = theme_->currentText();
    if (!saveChatThemes(withoutChatTheme(loadChatThemes(), name))) {
        const ModalHold hold(this);
        QMessageBox::warning(this, tr("Delete this theme"),
                             tr("Tandra couldn't delete the theme: the settings can't be written."));
    }
    reloadThemes();
}

void ChatOverlaySection::exportLook() {
    const QString name = theme_->currentIndex() == 0 ? tr("Chat theme") : theme_->currentText();
    const ModalHold hold(this);
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Export chat theme"), name + QStringLiteral(".tandrachat"), themeFilter());
    if (path.isEmpty()) {
        return;
    }
    if (!exportLookTo(path, name)) {
        QMessageBox::warning(this, tr("Export chat theme"),
                             tr("Tandra couldn't write %1.").arg(path));
    }
}

bool ChatOverlaySection::exportLookTo(const QString& path, const QString& name) {
    // Written whole or not at all: a failed export leaves no half-written file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(chatThemeFileText(name, currentLook()));
    return file.commit();
}

void ChatOverlaySection::importTheme() {
    const ModalHold hold(this);
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Import chat theme"), QString(), themeFilter());
    if (!path.isEmpty()) {
        importThemeFile(path);
    }
}

void ChatOverlaySection::importThemeFile(const QString& path) {
    readChatThemeFileLater(path, this, [this](const ChatThemeImport& read) {
        const ModalHold hold(this);
        if (!read.ok) {
            QMessageBox::warning(this, tr("Import chat theme"),
                                 read.tooBig ? tr("That file is too big to be a Tandra chat theme.")
                                             : tr("That file isn't a Tandra chat theme."));
            return;
        }
        if (!saveChatThemes(withChatTheme(loadChatThemes(), read.name, read.props))) {
            QMessageBox::warning(this, tr("Import chat theme"),
                                 tr("Tandra couldn't keep the theme: the settings can't be "
                                    "written. It is applied to this overlay only."));
        }
        applyTheme(read.name, read.props);
        reloadThemes();
    });
}

}  // namespace tandra
