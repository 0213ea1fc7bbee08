// The inspector's rows of sources that show a picture made elsewhere (a Spout sender, an NDI
// sender, another source) and of dynamic sources: their lists with a button that asks again, the
// notes on NDI, and the library of a dynamic source.

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

#include "capture/exchange_lists.h"
#include "core/core_client.h"
#include "inspector/field_row.h"
#include "inspector/inspector_panel.h"
#include "settings/home_network_prompt.h"
#include "inspector/receivers/ndi_discovery.h"
#include "inspector/receivers/receiver_form.h"
#include "inspector/typed_values.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

// Where the NDI tools (with the runtime other apps use) are offered.
const char kNdiToolsPage[] = "https://ndi.video/tools/";

QToolButton* refreshButton(QWidget* parent, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("RefreshList"));
    button->setIcon(ThemeManager::instance().icon(QStringLiteral("refresh-cw")));
    button->setIconSize(QSize(14, 14));
    button->setAutoRaise(true);
    button->setToolTip(tip);
    return button;
}

QLabel* noteLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

}  // namespace

QList<FormField> InspectorPanel::receiverForm(const QJsonObject& node, quint32 waitMs,
                                              QJsonArray* seen) const {
    const QString type = node.value("type_id").toString();
    if (type == "tandra.spout") {
        return spoutRows(node, spoutSenders());
    }
    if (type == "tandra.ndi") {
        const QJsonObject values = recordValues(node);
        const QJsonArray senders = ndiSendersSeen(waitMs);
        if (seen != nullptr) {
            *seen = senders;
        }
        return ndiRows(node, senders,
                       ndiSenderInfo(storedText(values, "ndi_name"),
                                     storedText(values, "bandwidth")));
    }
    const QJsonValue all = client_.readers().collection().value("sources");
    QJsonObject byId = all.toObject();
    for (const QJsonValue& value : all.toArray()) {
        byId.insert(value.toObject().value("id").toString(), value);
    }
    return mirrorRows(node, byId,
                      [this](const QString& id) { return client_.readers().displayName(id); });
}

void InspectorPanel::refillReceiverLists(quint32 waitMs) {
    const QJsonObject node = currentNode();
    QJsonArray seen;
    const QList<FormField> now = receiverForm(node, waitMs, &seen);
    for (const QPointer<FieldRow>& row : sourceRows_) {
        for (const FormField& field : now) {
            if (row && row->field().key == field.key) {
                row->refill(field);
            }
        }
    }
    if (node.value("type_id").toString() != "tandra.ndi") {
        return;
    }
    // No sender seen: the note on the network and the firewall shows under the list.
    const bool noneFound = seen.isEmpty();
    for (const QPointer<FieldRow>& row : sourceRows_) {
        if (row && row->field().key == "ndi_name" && row->choiceBox()) {
            row->choiceBox()->setProperty("tandraNoneFound", noneFound);
        }
    }
    ndiNoneFound_ = noneFound;
    updateNdiHint();
}

void InspectorPanel::updateNdiHint() {
    if (!ndiForm_ || !ndiHint_) {
        return;
    }
    const bool promptShown = ndiPrompt_ && !ndiPrompt_->isHidden();
    ndiHint_->setVisible(ndiNoneFound_ && !ndiHint_->text().isEmpty() && !promptShown);
}

void InspectorPanel::addReceiverRows(const QJsonObject& node) {
    form_->addWidget(sectionLabel(tr("Source")));
    QFormLayout* block = formBlock(form_);
    QWidget* host = block->parentWidget();
    const QString type = node.value("type_id").toString();
    const bool ndi = type == "tandra.ndi";
    if (ndi && !ndiAvailable()) {
        // Why NDI can't be used here, with where to get it.
        auto* warning = noteLabel(
            host, QStringLiteral("Warning"),
            QStringLiteral("%1 <a href=\"%2\">%2</a>")
                .arg(ndiStatusText().toHtmlEscaped(), QLatin1String(kNdiToolsPage)));
        warning->setTextFormat(Qt::RichText);
        warning->setOpenExternalLinks(true);
        block->addRow(warning);
    }
    FieldRowHooks hooks;
    hooks.commit = [this](const FormField& field, const QJsonValue& shown) {
        const ReceiverEdit edit = receiverEdit(field.key, shown);
        if (!edit.label.isEmpty()) {
            setSourceProperty(field.key, edit.value, edit.label);
        }
    };
    // The lists are asked for again when one opens.
    hooks.opening = [this] { refillReceiverLists(0); };
    for (const FormField& field : receiverForm(node)) {
        auto* row = new FieldRow(field, hooks, host);
        if (!field.tooltip.isEmpty()) {
            row->widget()->setToolTip(field.tooltip);
        }
        sourceRows_ << row;
        const bool sender = field.key == "sender" || field.key == "ndi_name";
        if (!sender) {
            addFieldRow(block, row);
            continue;
        }
        // The list and a button that looks for senders again.
        auto* line = new QWidget(host);
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        layout->addWidget(row->widget(), 1);
        QToolButton* again =
            refreshButton(line, ndi ? tr("Look for NDI senders on your network again")
                                    : tr("Look for apps sharing their picture again"));
        connect(again, &QToolButton::clicked, this,
                [this, ndi] { refillReceiverLists(ndi ? 1500 : 0); });
        layout->addWidget(again);
        block->addRow(field.label, line);
        if (ndi) {
            auto* hint = noteLabel(host, QStringLiteral("Caption"), HomeNetworkPrompt::hintText());
            hint->setProperty("ndiHint", true);
            hint->hide();
            block->addRow(hint);
            ndiHint_ = hint;
            ndiForm_ = block;
            // Asks to let the studio through the firewall when that is what keeps other PCs
            // away; its row follows it.
            auto* prompt =
                new HomeNetworkPrompt(QStringLiteral("ndi/firewall_not_now_source"), host);
            block->addRow(prompt);
            block->setRowVisible(prompt, false);
            connect(prompt, &HomeNetworkPrompt::changed, this, [this] {
                if (!ndiForm_ || !ndiPrompt_) {
                    return;
                }
                ndiForm_->setRowVisible(ndiPrompt_.data(), !ndiPrompt_->isHidden());
                updateNdiHint();
            });
            ndiPrompt_ = prompt;
            prompt->offer();
        }
    }
    if (ndi) {
        auto* use = new QToolButton(host);
        use->setObjectName(QStringLiteral("UseSuggestedSender"));
        use->setText(tr("Use this one"));
        use->setToolButtonStyle(Qt::ToolButtonTextOnly);
        use->hide();
        connect(use, &QToolButton::clicked, this, [this] {
            if (ndiSuggestion_.isEmpty()) {
                return;
            }
            const QString name = std::exchange(ndiSuggestion_, QString());
            if (ndiUse_) {
                ndiUse_->hide();
            }
            setSourceProperty(QStringLiteral("ndi_name"), typedText(name), tr("NDI sender"));
        });
        ndiUse_ = use;
        addStatusRow(block, use);
        auto* about = noteLabel(host, QStringLiteral("Muted"), ndiAboutText());
        about->setTextFormat(Qt::RichText);
        about->setOpenExternalLinks(true);
        block->addRow(about);
        refillReceiverLists(0);
    } else if (type == "tandra.spout") {
        addStatusRow(block);
    }
}

void InspectorPanel::addDynamicRows(const QJsonObject& node) {
    form_->addWidget(sectionLabel(tr("Source")));
    QFormLayout* block = formBlock(form_);
    const QString sourceId = node.value("id").toString();
    auto* open = new QPushButton(ThemeManager::instance().icon(QStringLiteral("shuffle")),
                                 tr("Open library…"), block->parentWidget());
    open->setObjectName(QStringLiteral("OpenLibrary"));
    open->setToolTip(tr("Its items, when each shows, how each fits and their own effects"));
    open->setEnabled(static_cast<bool>(libraryOpener_));
    if (!libraryOpener_) {
        open->setToolTip(tr("The library window isn't available in this version of Tandra yet."));
    }
    connect(open, &QPushButton::clicked, this, [this, sourceId] {
        if (libraryOpener_) {
            libraryOpener_(sourceId, window());
        }
    });
    block->addRow(tr("Library"), open);
}

}  // namespace tandra
