#include "web/panel/panel_page.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <system_error>

#ifdef TANDRA_HAVE_WEB_ENGINE
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#endif

namespace tandra {

QString addressEvent(const QString& address) {
    QString quoted = QStringLiteral("{\"address\":\"");
    for (const QChar c : address) {
        if (c == u'"' || c == u'\\') {
            quoted.append(u'\\').append(c);
        } else if (c.unicode() < 0x20) {
            quoted.append(QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')));
        } else {
            quoted.append(c);
        }
    }
    return quoted.append(QStringLiteral("\"}"));
}

namespace {

QString t(const char* text) {
    return QCoreApplication::translate("tandra::WebView", text);
}

#ifdef TANDRA_HAVE_WEB_ENGINE

class EnginePanelPage final : public PanelPage {
  public:
    EnginePanelPage(const QString& address, const QString& profileFolder, QWidget* parent) {
        // One profile a panel, kept on disk in the panel's folder: its logins stay with it.
        profile_ = new QWebEngineProfile(QStringLiteral("web-panel-") +
                                         QString::number(reinterpret_cast<quintptr>(this), 16));
        profile_->setPersistentStoragePath(profileFolder);
        profile_->setCachePath(profileFolder + QStringLiteral("/cache"));
        profile_->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        view_ = new QWebEngineView(parent);
        auto* page = new QWebEnginePage(profile_, view_);
        view_->setPage(page);
        QObject::connect(page, &QWebEnginePage::urlChanged, view_,
                         [this](const QUrl& url) { events_.append(addressEvent(url.toString())); });
        QObject::connect(page, &QWebEnginePage::loadingChanged, view_,
                         [this](const QWebEngineLoadingInfo& info) { loadingChanged(info); });
        QObject::connect(page, &QWebEnginePage::renderProcessTerminated, view_,
                         [this](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                             if (status != QWebEnginePage::NormalTerminationStatus) {
                                 failure_ = t("the page's browser stopped (exit code %1)").arg(code);
                             }
                         });
        view_->setUrl(QUrl(address));
    }

    ~EnginePanelPage() override {
        // The page goes before its profile.
        delete view_.data();
        delete profile_;
    }

    QWidget* widget() override { return view_.data(); }

    QStringList takeEvents() override { return std::exchange(events_, {}); }

    std::optional<QString> failure() const override { return failure_; }

    void navigate(const QString& address) override {
        if (view_) {
            view_->setUrl(QUrl(address));
        }
    }

    void command(const QString& word) override {
        if (!view_) {
            return;
        }
        if (word == QLatin1String("back")) {
            view_->back();
        } else if (word == QLatin1String("forward")) {
            view_->forward();
        } else if (word == QLatin1String("reload")) {
            view_->reload();
        } else if (word == QLatin1String("stop")) {
            view_->stop();
        }
    }

    void setVisible(bool visible) override {
        if (view_ && view_->page() != nullptr) {
            view_->page()->setVisible(visible);
        }
    }

  private:
    void loadingChanged(const QWebEngineLoadingInfo& info) {
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
            events_.append(QStringLiteral("{\"loaded\":200}"));
        } else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
            events_.append(QStringLiteral("{\"load_error\":\"the page didn't load\",\"code\":%1}")
                               .arg(info.errorCode()));
        }
    }

    QWebEngineProfile* profile_ = nullptr;
    QPointer<QWebEngineView> view_;
    QStringList events_;
    std::optional<QString> failure_;
};

#endif

}  // namespace

OpenedPage openPanelPage(const QString& address, const QString& profileFolder, QWidget* parent) {
    if (address.trimmed().isEmpty()) {
        return {nullptr, t("No web address")};
    }
    std::error_code error;
    std::filesystem::create_directories(profileFolder.toStdString(), error);
    if (error) {
        return {nullptr, t("a folder for the web panel (%1): %2")
                             .arg(profileFolder, QString::fromStdString(error.message()))};
    }
#ifdef TANDRA_HAVE_WEB_ENGINE
    return {std::make_unique<EnginePanelPage>(address.trimmed(), profileFolder, parent), {}};
#else
    (void)parent;
    return {nullptr, t("This build of the studio has no web engine for panels (Qt WebEngine "
                       "wasn't found when it was built).")};
#endif
}

}  // namespace tandra
