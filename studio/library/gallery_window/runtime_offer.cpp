#include "library/gallery_window/runtime_offer.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "library/gallery/gallery_texts.h"

namespace tandra::pluginruntime {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::pluginruntime", text);
}

QLabel* selectable(const QString& text, const char* objectName = nullptr) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (objectName != nullptr) {
        label->setObjectName(QString::fromLatin1(objectName));
    }
    return label;
}

// What the dialog's handlers share; lives as long as the longest of them.
struct OfferState {
    bool answered = false;
    bool running = false;
    std::function<void(bool)> done;
    std::function<void()> stopPolling;

    void answer(bool installed) {
        if (!answered) {
            answered = true;
            if (done) {
                done(installed);
            }
        }
    }
};

void showTerms(QWidget* parent, const RuntimeServices& services, const QString& id, const QString& name,
               const QJsonObject& check, const QJsonObject& terms, std::function<void(bool)> done) {
    const QString runtimeId = terms.value("runtime").toString();
    const QString backend =
        check.contains("backend_name") ? check.value("backend_name").toString() : runtimeId;
    const QString card = check.value("card").toString();
    const QJsonArray packages = terms.value("packages").toArray();
    auto state = std::make_shared<OfferState>();
    state->done = std::move(done);

    auto* dialog = new QDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("PluginRuntime"));
    dialog->setWindowTitle(tr("%1: the %2 runtime").arg(name, backend));
    dialog->resize(720, 640);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(12);
    auto* stack = new QStackedWidget;
    layout->addWidget(stack, 1);

    auto* termsPage = new QWidget;
    auto* termsColumn = new QVBoxLayout(termsPage);
    termsColumn->setContentsMargins(0, 0, 0, 0);
    termsColumn->setSpacing(10);
    QStringList hosts;
    for (const QJsonValue& value : packages) {
        const QString host = value.toObject().value("vendor_host").toString();
        if (!hosts.contains(host)) {
            hosts << host;
        }
    }
    const QString runsWith = card.isEmpty() ? backend : tr("%1 on the %2").arg(backend, card);
    termsColumn->addWidget(selectable(tr("%1 runs with %2. That needs the %3 runtime: %4 to download, %5 on disk.")
                                          .arg(name, runsWith, backend, sizeText(terms.value("bytes").toDouble()),
                                               sizeText(terms.value("unpackedBytes").toDouble()))));
    termsColumn->addWidget(selectable(tr("Studio downloads it straight from its makers (%1), checks every file "
                                         "against the checksum the plugin pins, and keeps it with the plugin. Tandra "
                                         "never hosts these files.")
                                          .arg(hosts.join(QStringLiteral(", "))),
                                      "Muted"));
    if (terms.value("installed").isObject()) {
        termsColumn->addWidget(
            selectable(tr("This runtime is already installed; downloading it again replaces it."), "Caption"));
    }
    termsColumn->addWidget(selectable(
        tr("Read each license below. Downloading means you accept them, as the makers' own installers ask."), "Caption"));
    auto* tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("PluginRuntimeLicenses"));
    QStringList files;
    for (const QJsonValue& value : packages) {
        const QJsonObject package = value.toObject();
        const QString file = package.value("license_file").toString();
        if (files.contains(file)) {
            continue;
        }
        files << file;
        QStringList covers;
        for (const QJsonValue& other : packages) {
            if (other.toObject().value("license_file").toString() == file) {
                covers << other.toObject().value("name").toString();
            }
        }
        auto* tab = new QWidget;
        auto* column = new QVBoxLayout(tab);
        column->setContentsMargins(8, 8, 8, 8);
        column->setSpacing(6);
        column->addWidget(selectable(tr("Covers: %1").arg(covers.join(QStringLiteral(", "))), "Caption"));
        const QString url = package.value("license_url").toString();
        if (!url.isEmpty()) {
            auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                        .arg(url.toHtmlEscaped(), tr("The license on the maker's site")));
            link->setWordWrap(true);
            link->setTextFormat(Qt::RichText);
            link->setOpenExternalLinks(true);
            link->setToolTip(url);
            column->addWidget(link);
        }
        auto* text = new QPlainTextEdit(package.value("license_text").toString());
        text->setReadOnly(true);
        text->setAccessibleName(package.value("license_name").toString());
        column->addWidget(text, 1);
        tabs->addTab(tab, package.value("license_name").toString());
    }
    termsColumn->addWidget(tabs, 1);
    stack->addWidget(termsPage);

    auto* progressPage = new QWidget;
    auto* progressColumn = new QVBoxLayout(progressPage);
    progressColumn->setContentsMargins(0, 0, 0, 0);
    progressColumn->setSpacing(10);
    QLabel* status = selectable(tr("Starting\u2026"));
    status->setObjectName(QStringLiteral("PluginRuntimeStatus"));
    progressColumn->addWidget(status);
    auto* bar = new QProgressBar;
    bar->setRange(0, 1000);
    bar->setValue(0);
    bar->setTextVisible(false);
    progressColumn->addWidget(bar);
    QLabel* detail = selectable({}, "Caption");
    progressColumn->addWidget(detail);
    progressColumn->addStretch();
    stack->addWidget(progressPage);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* decline = new QPushButton(tr("Decline"));
    auto* cancel = new QPushButton(tr("Cancel download"));
    cancel->hide();
    auto* close = new QPushButton(tr("Close"));
    close->hide();
    auto* accept = new QPushButton(tr("Accept and download"));
    accept->setProperty("variant", QStringLiteral("primary"));
    accept->setDefault(true);
    for (QPushButton* button : {decline, cancel, close, accept}) {
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    const QJsonObject plugin{{"id", id}, {"runtime", runtimeId}};
    const auto with = [plugin](const char* op) {
        QJsonObject request = plugin;
        request.insert("op", QString::fromLatin1(op));
        return request;
    };
    QObject::connect(decline, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(dialog, &QDialog::rejected, dialog, [state, services, with] {
        if (state->running) {
            services.galleryRequest(with("runtime_cancel"));
        }
        state->answer(false);
    });
    QObject::connect(cancel, &QPushButton::clicked, dialog, [cancel, status, services, with] {
        cancel->setEnabled(false);
        status->setText(tr("Cancelling\u2026"));
        services.galleryRequest(with("runtime_cancel"));
    });
    const auto pollProgress = [services, with, status, bar, detail] {
        const QJsonObject progress = services.galleryRequest(with("runtime_progress"));
        if (!progress.value("running").toBool()) {
            return;
        }
        const QString phase = progress.value("phase").toString();
        if (phase == QLatin1String("downloading")) {
            status->setText(tr("Downloading %1\u2026").arg(progress.value("package").toString()));
        } else if (phase == QLatin1String("unpacking")) {
            status->setText(tr("Checking and unpacking\u2026"));
        }
        const double doneBytes = progress.value("done").toDouble();
        const double total = progress.value("total").toDouble();
        if (total > 0) {
            bar->setRange(0, 1000);
            bar->setValue(static_cast<int>(std::clamp(doneBytes / total, 0.0, 1.0) * 1000));
            detail->setText(tr("%1 of %2").arg(sizeText(doneBytes), sizeText(total)));
        } else {
            bar->setRange(0, 0);
            detail->setText(sizeText(doneBytes));
        }
    };
    const auto finished = [state, services, id, name, backend, status, bar, detail, cancel,
                           close](const QJsonObject& reply) {
        state->running = false;
        if (state->stopPolling) {
            state->stopPolling();
        }
        cancel->hide();
        close->show();
        close->setDefault(true);
        if (reply.value("ok").toBool()) {
            bar->setRange(0, 1000);
            bar->setValue(1000);
            detail->clear();
            const QString activity = services.liveActivity ? services.liveActivity() : QString();
            if (activity.isEmpty()) {
                if (services.pluginRequest) {
                    services.pluginRequest(QJsonObject{{"op", "reload"}, {"id", id}});
                }
                status->setText(tr("The %1 runtime is installed. %2 restarted and uses it now.").arg(backend, name));
            } else {
                status->setText(tr("The %1 runtime is installed. %2 starts using it after %3 ends, or the next time "
                                   "Studio starts.")
                                    .arg(backend, name, activity));
            }
            state->answer(true);
            return;
        }
        if (reply.value("error_kind").toString() == QLatin1String("cancelled")) {
            status->setText(tr("Cancelled. Nothing was kept."));
            bar->setRange(0, 1000);
            bar->setValue(0);
            detail->clear();
        } else {
            status->setText(tr("Couldn't install the runtime: %1").arg(reply.value("error").toString()));
            detail->setText(
                tr("Nothing half-finished was kept. You can try again from the plugin's page in the Gallery."));
        }
        state->answer(false);
    };
    QObject::connect(accept, &QPushButton::clicked, dialog,
                     [dialog, state, services, with, terms, stack, accept, decline, cancel, pollProgress, finished] {
                         QJsonObject request = with("runtime_accept");
                         request.insert("key", terms.value("key"));
                         const QJsonObject reply = services.galleryRequest(request);
                         if (!reply.value("ok").toBool()) {
                             if (services.warn) {
                                 services.warn(dialog, dialog->windowTitle(), reply.value("error").toString());
                             }
                             return;
                         }
                         stack->setCurrentIndex(1);
                         accept->hide();
                         decline->hide();
                         cancel->show();
                         state->running = true;
                         if (services.poll) {
                             state->stopPolling = services.poll(dialog, pollProgress);
                         }
                         QJsonObject fetch = with("runtime_fetch");
                         fetch.insert("version", terms.value("plugin_version"));
                         auto ask = services.galleryRequest;
                         services.offThread(dialog, [ask, fetch] { return ask(fetch); }, finished);
                     });
    dialog->open();
}

}  // namespace

void offer(QWidget* parent, const RuntimeServices& services, const QString& id, const QString& name,
           const QJsonObject& check, std::function<void(bool)> done) {
    const QString runtimeId = check.value("runtime").toObject().value("id").toString();
    if (runtimeId.isEmpty()) {
        if (done) {
            done(false);
        }
        return;
    }
    auto ask = services.galleryRequest;
    const QJsonObject request{{"op", "runtime_terms"}, {"id", id}, {"runtime", runtimeId}};
    QPointer<QWidget> guarded(parent);
    services.offThread(parent, [ask, request] { return ask(request); },
                       [guarded, services, id, name, check, done](const QJsonObject& reply) {
                           if (!guarded) {
                               return;
                           }
                           if (reply.value("ok").toBool()) {
                               showTerms(guarded, services, id, name, check, reply.value("terms").toObject(), done);
                               return;
                           }
                           if (services.warn) {
                               services.warn(guarded, tr("Plugin runtime"),
                                             tr("Couldn't read what %1 needs:\n%2")
                                                 .arg(name, reply.value("error").toString()));
                           }
                           if (done) {
                               done(false);
                           }
                       });
}

}  // namespace tandra::pluginruntime
