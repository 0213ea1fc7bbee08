// A web page source's live rows: the banners of what the page asked for (a camera or microphone,
// an app on this computer) with their "Allow", the note on the codecs it needs, and its status
// line with an alert and "Reload now" while the page has failed. They follow the window's
// page-state hook at each live-status refresh.

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QToolButton>

#include <utility>

#include "inspector/field_row.h"
#include "inspector/inspector_panel.h"
#include "inspector/typed_values.h"
#include "theme/theme_manager.h"
#include "web/interact_window.h"
#include "web/page_actions.h"
#include "widgets/flow_layout.h"

namespace tandra {
namespace {

// A muted line with an "Allow" button that ticks the page's own permission box.
QWidget* askBanner(QWidget* parent, const QString& name, const QString& text,
                   const QString& allowName) {
    auto* banner = new QWidget(parent);
    banner->setObjectName(name);
    auto* layout = new QHBoxLayout(banner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* words = new QLabel(text, banner);
    words->setObjectName(QStringLiteral("Muted"));
    words->setWordWrap(true);
    layout->addWidget(words, 1);
    auto* allow = new QToolButton(banner);
    allow->setObjectName(allowName);
    allow->setText(QCoreApplication::translate("tandra::InspectorPanel", "Allow"));
    layout->addWidget(allow, 0, Qt::AlignTop);
    banner->hide();
    return banner;
}

// The page's own permission box, when the form has it.
QCheckBox* permissionBox(const InspectorPanel& panel, const QString& key) {
    FieldRow* row = panel.sourceRow(key);
    return row != nullptr ? row->toggle() : nullptr;
}

// The object names the page's own check boxes go by.
constexpr std::pair<const char*, const char*> kPageBoxNames[] = {
    {"refresh_when_shown", "WebRefreshWhenShown"},
    {"keep_running_hidden", "WebKeepRunningHidden"},
    {"shut_down_when_hidden", "WebShutDownWhenHidden"},
    {"allow_media", "WebAllowMedia"},
    {"allow_local_apps", "WebAllowLocalApps"},
    {"private", "WebPrivate"},
};

// A local file's page keeps logins of its own; every web page shares one store.
bool namesLocalFile(const QString& address) {
    return address.startsWith(QLatin1String("file:")) ||
           (!address.isEmpty() && QDir::isAbsolutePath(address));
}

}  // namespace

void InspectorPanel::addClearLoginsRow(QFormLayout* block) {
    QCheckBox* privateBox = permissionBox(*this, QStringLiteral("private"));
    if (privateBox == nullptr) {
        return;
    }
    int row = -1;
    QFormLayout::ItemRole role = QFormLayout::FieldRole;
    block->getWidgetPosition(privateBox, &row, &role);
    if (row < 0) {
        return;
    }
    // "Private" and "Clear saved logins…" share one row that wraps when narrow.
    const QFormLayout::TakeRowResult taken = block->takeRow(row);
    delete taken.labelItem;  // the items only, never their widgets
    delete taken.fieldItem;
    auto* line = new QWidget(block->parentWidget());
    line->setObjectName(QStringLiteral("WebPrivateRow"));
    auto* flow = new FlowLayout(line, 6, -1);
    flow->setContentsMargins(0, 0, 0, 0);
    privateBox->setParent(line);
    flow->addWidget(privateBox);
    auto* clear = new QToolButton(line);
    clear->setObjectName(QStringLiteral("WebClearLogins"));
    clear->setText(tr("Clear saved logins…"));
    clear->setToolButtonStyle(Qt::ToolButtonTextOnly);
    clear->setToolTip(tr("Signs your web pages out: removes the logins, cookies and site data "
                         "they kept. Web pages share these, so it's all of them; a local file "
                         "page has its own."));
    flow->addWidget(clear);
    privateBox->show();
    block->insertRow(row, line);
    connect(clear, &QToolButton::clicked, this, [this] {
        const QString sourceId = currentNode().value("id").toString();
        FieldRow* addressRow = sourceRow(QStringLiteral("url"));
        const QString address = addressRow != nullptr && addressRow->lineBox() != nullptr
                                    ? addressRow->lineBox()->text().trimmed()
                                    : QString();
        const QString question =
            namesLocalFile(address)
                ? tr("Remove the logins, cookies and site data this page kept?")
                : tr("Sign all your web pages out? This removes the logins, cookies and site "
                     "data they kept.");
        if (QMessageBox::question(this, tr("Clear saved logins"), question,
                                  QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
            return;
        }
        const auto& clearLogins = webinteract::handlers().clearLogins;
        const bool cleared = clearLogins && clearLogins(sourceId, address);
        if (liveStatus_) {
            liveStatus_->setText(cleared ? tr("Saved logins cleared")
                                         : tr("Couldn't clear the saved logins (another Tandra "
                                              "Studio may have them open)"));
        }
    });
}

void InspectorPanel::setPageHooks(PageStateHook state, PageReloadHook reload) {
    pageStateHook_ = std::move(state);
    pageReloadHook_ = std::move(reload);
}

void InspectorPanel::addWebPageRows(QFormLayout* block) {
    QWidget* host = block->parentWidget();
    for (const auto& [key, name] : kPageBoxNames) {
        if (QCheckBox* box = permissionBox(*this, QString::fromLatin1(key))) {
            box->setObjectName(QString::fromLatin1(name));
        }
    }
    addClearLoginsRow(block);
    const auto allowing = [this](const QString& key) {
        return [this, key] {
            if (QCheckBox* box = permissionBox(*this, key); box != nullptr && !box->isChecked()) {
                box->click();
            }
        };
    };
    QWidget* media =
        askBanner(host, QStringLiteral("WebMediaAsk"),
                  tr("This page wants to use a camera or microphone"), "WebAllowMediaNow");
    connect(media->findChild<QToolButton*>(), &QToolButton::clicked, this,
            allowing(QStringLiteral("allow_media")));
    block->addRow(media);
    webMediaAsk_ = media;
    QWidget* apps =
        askBanner(host, QStringLiteral("WebLocalAppsAsk"),
                  tr("This page wants to reach an app on this computer"), "WebAllowLocalAppsNow");
    connect(apps->findChild<QToolButton*>(), &QToolButton::clicked, this,
            allowing(QStringLiteral("allow_local_apps")));
    block->addRow(apps);
    webLocalAppsAsk_ = apps;
    auto* codecs = new QLabel(host);
    codecs->setObjectName(QStringLiteral("Muted"));
    codecs->setWordWrap(true);
    codecs->setTextInteractionFlags(Qt::TextSelectableByMouse);
    codecs->hide();
    block->addRow(codecs);
    webCodecs_ = codecs;

    // "Reload page" and "Interact…" for the page shown, in a row of their own.
    auto* actions = new QWidget(host);
    actions->setObjectName(QStringLiteral("WebPageActions"));
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(6);
    QToolButton* reloadPage =
        webreload::button(ThemeManager::instance().icon(QStringLiteral("refresh-cw")), actions);
    connect(reloadPage, &QToolButton::clicked, this, [this] {
        if (pageReloadHook_ && pageReloadHook_(currentNode().value("id").toString())) {
            scheduleLiveStatus();
        }
    });
    QToolButton* interact = webinteract::button(actions);
    connect(interact, &QToolButton::clicked, this, [this] {
        const QJsonObject node = currentNode();
        webinteract::open(node.value("id").toString(), node.value("name").toString(), window());
    });
    actionRow->addWidget(reloadPage);
    actionRow->addWidget(interact);
    actionRow->addStretch(1);
    block->addRow(actions);

    auto* reload = new QToolButton;
    reload->setObjectName(QStringLiteral("WebReloadNow"));
    reload->setText(tr("Reload now"));
    connect(reload, &QToolButton::clicked, this, [this] {
        const QString sourceId = currentNode().value("id").toString();
        if (pageReloadHook_ && pageReloadHook_(sourceId)) {
            scheduleLiveStatus();
        }
    });
    QWidget* line = addStatusRow(block, reload);
    webReloadNow_ = reload;
    auto* alert = new QLabel(line);
    alert->setObjectName(QStringLiteral("WebPageAlert"));
    alert->setPixmap(ThemeManager::instance()
                         .tintedIcon(QStringLiteral("circle-alert"), QStringLiteral("color.warning"))
                         .pixmap(QSize(16, 16), QIcon::Normal, QIcon::On));
    alert->hide();
    static_cast<QHBoxLayout*>(line->layout())->insertWidget(0, alert, 0, Qt::AlignTop);
    webAlert_ = alert;
}

void InspectorPanel::refreshWebPageState() {
    if (!webReloadNow_ || !pageStateHook_) {
        return;
    }
    const QJsonObject page = pageStateHook_(currentNode().value("id").toString());
    const bool failed = page.value("state").toString() == QLatin1String("failed");
    if (webAlert_) {
        webAlert_->setVisible(failed);
    }
    webReloadNow_->setVisible(failed && page.value("can_reload").toBool(false));
    const auto asked = [&](QWidget* banner, const char* member, const QString& key) {
        if (banner == nullptr) {
            return;
        }
        const QCheckBox* box = permissionBox(*this, key);
        banner->setVisible(page.value(QLatin1String(member)).toBool(false) &&
                           !(box != nullptr && box->isChecked()));
    };
    asked(webMediaAsk_, "media_asked", QStringLiteral("allow_media"));
    asked(webLocalAppsAsk_, "local_apps_asked", QStringLiteral("allow_local_apps"));
    if (webCodecs_) {
        const QString hint = page.value("codecs_hint").toString();
        if (webCodecs_->text() != hint) {
            webCodecs_->setText(hint);
        }
        webCodecs_->setVisible(!hint.isEmpty());
    }
}

}  // namespace tandra
