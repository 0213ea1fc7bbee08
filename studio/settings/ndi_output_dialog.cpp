#include "settings/ndi_output_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "settings/dialog_fit.h"
#include "settings/home_network_prompt.h"

namespace tandra {
namespace {

const QString ndiNameKey = QStringLiteral("ndi/output_name");
const QString ndiAudioKey = QStringLiteral("ndi/output_audio");
const QString ndiExtraKey = QStringLiteral("ndi/output_extra");
const QString ndiExtraSceneKey = QStringLiteral("ndi/output_extra_scene");
const QString ndiExtraNameKey = QStringLiteral("ndi/output_extra_name");
const QString ndiOnKey = QStringLiteral("ndi/output_on");
const QString ndiDefaultName = QStringLiteral("Tandra Studio");
const QString ndiDefaultExtraName = QStringLiteral("Tandra Studio (Preview)");
const QString ndiScenePrefix = QStringLiteral("scene:");
const QString ndiToolsPage = QStringLiteral("https://ndi.video/tools/");

QLabel* ndiLabel(const QString& text, const char* objectName) {
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setWordWrap(true);
    return label;
}

QLabel* ndiLinkLabel(const QString& html, const char* objectName) {
    QLabel* label = ndiLabel(html, objectName);
    label->setTextFormat(Qt::RichText);
    label->setOpenExternalLinks(true);
    return label;
}

QString trimmedOr(const QString& text, const QString& fallback) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

void selectByData(QComboBox* box, const QString& data) {
    const int found = box->findData(data);
    box->setCurrentIndex(found >= 0 ? found : 0);
}

QString receiversText(int connections) {
    if (connections == 0) {
        return NdiOutputDialog::tr("no receivers yet");
    }
    if (connections == 1) {
        return NdiOutputDialog::tr("1 receiver");
    }
    return NdiOutputDialog::tr("%1 receivers").arg(connections);
}

}  // namespace

QString ndiTrademarkNotice() {
    return QCoreApplication::translate(
        "QObject",
        "<a href=\"https://ndi.video\">About NDI® (ndi.video)</a>. NDI® is a registered "
        "trademark of Vizrt NDI AB.");
}

QJsonObject ndiRuntimeFromCore() {
    return parseObject(takeCoreString(core_ndi_runtime_status()));
}

QJsonObject NdiOutputDialog::outputSettings() {
    const QSettings settings;
    QJsonObject out{
        {QStringLiteral("name"), settings.value(ndiNameKey, ndiDefaultName).toString()},
        {QStringLiteral("audio"), settings.value(ndiAudioKey, QStringLiteral("program")).toString()},
        {QStringLiteral("extra"), settings.value(ndiExtraKey, QStringLiteral("none")).toString()},
        {QStringLiteral("extra_name"), settings.value(ndiExtraNameKey, ndiDefaultExtraName).toString()},
    };
    const QString scene = settings.value(ndiExtraSceneKey).toString();
    if (!scene.isEmpty()) {
        out.insert(QStringLiteral("extra_scene"), scene);
    }
    return out;
}

void NdiOutputDialog::rememberOutputOn(bool on) {
    QSettings().setValue(ndiOnKey, on);
}

bool NdiOutputDialog::outputWasOn() {
    return QSettings().value(ndiOnKey, false).toBool();
}

QString NdiOutputDialog::bringOutputBack(const Switch& switchOutput) {
    if (!outputWasOn() || !switchOutput) {
        return {};
    }
    return switchOutput(true);
}

NdiOutputDialog::NdiOutputDialog(const CoreClient* core, Switch switchOutput, Status status,
                                 QWidget* parent, RuntimeStatus runtime)
    : QDialog(parent), switch_(std::move(switchOutput)), status_(std::move(status)) {
    setWindowTitle(tr("NDI® output"));
    // At least that wide, and as large as its contents ask at any type size.
    keepFittingContents(this, 500);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(12);

    const QJsonObject ndi = runtime ? runtime() : QJsonObject();
    const bool available = ndi.value(QStringLiteral("available")).toBool();
    const QJsonObject stored = outputSettings();

    layout->addWidget(ndiLabel(tr("Sends your program over your network as an NDI® sender, so a second "
                                  "PC (a streaming PC, another Tandra Studio, OBS) or any NDI app can "
                                  "take your picture and sound."),
                               "Muted"));
    if (!available) {
        QString page = ndi.value(QStringLiteral("install_url")).toString();
        if (page.isEmpty()) {
            page = ndiToolsPage;
        }
        const QUrl url(page);
        const QString shown = page.mid(url.scheme().isEmpty() ? 0 : url.scheme().size() + 3);
        layout->addWidget(ndiLinkLabel(ndi.value(QStringLiteral("message")).toString().toHtmlEscaped() +
                                           QStringLiteral(" <a href=\"%1\">%2</a>")
                                               .arg(page.toHtmlEscaped(), shown.toHtmlEscaped()),
                                       "Warning"));
    }
    send_ = new QCheckBox(tr("Send the program over NDI"));
    send_->setEnabled(available);
    layout->addWidget(send_);
    prompt_ = new HomeNetworkPrompt(QStringLiteral("ndi/firewall_not_now_output"), this);
    layout->addWidget(prompt_);

    auto* form = new QFormLayout;
    name_ = new QLineEdit(stored.value(QStringLiteral("name")).toString());
    name_->setPlaceholderText(ndiDefaultName);
    name_->setToolTip(tr("Other computers see it as this computer's name followed by this one."));
    form->addRow(tr("Name"), name_);
    sound_ = new QComboBox;
    sound_->addItem(tr("Program mix (stereo: track 1)"), QStringLiteral("program"));
    sound_->addItem(tr("Every track, apart (12 channels)"), QStringLiteral("tracks"));
    sound_->setToolTip(
        tr("Every track: your six mixer tracks go as channel pairs, 1–2 track 1, 3–4 track 2 … 11–12 "
           "track 6. On the receiving PC add one NDI source per track (Channels in its settings) to "
           "keep mic, game and music apart."));
    selectByData(sound_, stored.value(QStringLiteral("audio")).toString());
    form->addRow(tr("Sound"), sound_);
    extra_ = new QComboBox;
    extra_->addItem(tr("Nothing else"), QStringLiteral("none"));
    extra_->addItem(tr("Also the preview (Studio mode's next scene)"), QStringLiteral("preview"));
    if (core != nullptr) {
        for (const QJsonValue& entry : core->readers().collection().value(QStringLiteral("scenes")).toArray()) {
            const QJsonObject scene = entry.toObject();
            extra_->addItem(tr("Also the scene “%1”").arg(scene.value(QStringLiteral("name")).toString()),
                            ndiScenePrefix + scene.value(QStringLiteral("id")).toString());
        }
    }
    extra_->setToolTip(
        tr("A second NDI sender beside the program. Composing it costs about as much as another preview."));
    const QString storedExtra = stored.value(QStringLiteral("extra")).toString();
    selectByData(extra_, storedExtra == QLatin1String("scene")
                             ? ndiScenePrefix + stored.value(QStringLiteral("extra_scene")).toString()
                             : storedExtra);
    form->addRow(tr("Also send"), extra_);
    extraName_ = new QLineEdit(stored.value(QStringLiteral("extra_name")).toString());
    form->addRow(tr("Its name"), extraName_);
    layout->addLayout(form);

    restartNote_ = ndiLabel(tr("Changes apply the next time NDI output starts (turn it off and on)."), "Caption");
    restartNote_->hide();
    layout->addWidget(restartNote_);
    statusLine_ = ndiLabel(QString(), "Muted");
    layout->addWidget(statusLine_);
    firewallHint_ = ndiLabel(HomeNetworkPrompt::hintText(), "Caption");
    firewallHint_->hide();
    layout->addWidget(firewallHint_);
    QLabel* runtimeLine = ndiLabel(tr("NDI runtime %1, from %2")
                                       .arg(ndi.value(QStringLiteral("version")).toString(),
                                            ndi.value(QStringLiteral("path")).toString()),
                                   "Caption");
    runtimeLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    runtimeLine->setVisible(available);
    layout->addWidget(runtimeLine);
    layout->addWidget(ndiLinkLabel(ndiTrademarkNotice(), "Caption"));
    auto* buttons = new QDialogButtonBox;
    QPushButton* done = buttons->addButton(tr("Done"), QDialogButtonBox::AcceptRole);
    done->setDefault(true);
    layout->addWidget(buttons);

    connect(name_, &QLineEdit::editingFinished, this, &NdiOutputDialog::save);
    connect(extraName_, &QLineEdit::editingFinished, this, &NdiOutputDialog::save);
    connect(sound_, &QComboBox::activated, this, &NdiOutputDialog::save);
    connect(extra_, &QComboBox::activated, this, &NdiOutputDialog::save);
    connect(send_, &QCheckBox::toggled, this, &NdiOutputDialog::switchOutput);
    connect(prompt_, &HomeNetworkPrompt::changed, this, &NdiOutputDialog::refreshStatus);
    connect(done, &QPushButton::clicked, this, [this] {
        save();
        accept();
    });
    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &NdiOutputDialog::refreshStatus);
    timer_->start();
    refreshStatus();
    if (status_ && status_().value(QStringLiteral("on")).toBool()) {
        prompt_->offer();
    }
}

QString NdiOutputDialog::extraChoice() const {
    return extra_->currentData().toString();
}

void NdiOutputDialog::save() {
    QSettings settings;
    settings.setValue(ndiNameKey, trimmedOr(name_->text(), ndiDefaultName));
    settings.setValue(ndiAudioKey, sound_->currentData().toString());
    const QString extra = extraChoice();
    if (extra.startsWith(ndiScenePrefix)) {
        settings.setValue(ndiExtraKey, QStringLiteral("scene"));
        settings.setValue(ndiExtraSceneKey, extra.mid(ndiScenePrefix.size()));
    } else {
        settings.setValue(ndiExtraKey, extra);
        settings.remove(ndiExtraSceneKey);
    }
    settings.setValue(ndiExtraNameKey, trimmedOr(extraName_->text(), ndiDefaultExtraName));
    extraName_->setEnabled(extra != QLatin1String("none"));
    if (send_->isChecked()) {
        restartNote_->show();
    }
}

void NdiOutputDialog::switchOutput(bool on) {
    save();
    const QString error = switch_ ? switch_(on) : QString();
    if (error.isEmpty()) {
        restartNote_->hide();
        if (on) {
            prompt_->offer();
        }
        refreshStatus();
        return;
    }
    {
        const QSignalBlocker blocker(send_);
        send_->setChecked(!on);
    }
    statusLine_->setText(on ? tr("Couldn't start NDI output: %1").arg(error) : error);
}

void NdiOutputDialog::refreshStatus() {
    const QJsonObject status = status_ ? status_() : QJsonObject();
    const bool on = status.value(QStringLiteral("on")).toBool();
    if (on != send_->isChecked()) {
        const QSignalBlocker blocker(send_);
        send_->setChecked(on);
    }
    extraName_->setEnabled(extraChoice() != QLatin1String("none"));
    const int connections = status.value(QStringLiteral("connections")).toInt();
    firewallHint_->setVisible(on && connections == 0 && !firewallHint_->text().isEmpty() && prompt_->isHidden());
    if (on) {
        QString text = tr("Sending “%1” at %2 × %3 · %4")
                           .arg(status.value(QStringLiteral("name")).toString())
                           .arg(status.value(QStringLiteral("width")).toInt())
                           .arg(status.value(QStringLiteral("height")).toInt())
                           .arg(receiversText(connections));
        const QJsonObject extra = status.value(QStringLiteral("extra")).toObject();
        if (!extra.isEmpty()) {
            text += tr("\nAlso sending “%1” · %2 receiving")
                        .arg(extra.value(QStringLiteral("name")).toString())
                        .arg(extra.value(QStringLiteral("connections")).toInt());
        }
        const int dropped = status.value(QStringLiteral("dropped")).toInt();
        if (dropped > 0) {
            text += tr("\n%1 pictures skipped while the network was busy").arg(dropped);
        }
        statusLine_->setText(text);
    } else if (!statusLine_->text().startsWith(tr("Couldn't"))) {
        statusLine_->setText(tr("Off."));
    }
}

}  // namespace tandra
