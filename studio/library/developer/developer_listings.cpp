// The My listings tab: the developer's live items, new gallery text for one, its removal and the
// cancelling of a waiting request; and the gallery text of a submission still in review.

#include <QJsonArray>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include <optional>

#include "library/developer/developer_dialog.h"
#include "library/developer/developer_texts.h"
#include "library/developer/developer_widgets.h"
#include "library/developer/gallery_text_editor.h"

namespace tandra {

void DeveloperDialog::listings() {
    if (!signedIn_) {
        return;
    }
    const QString kept = currentListing_.value("item_id").toString();
    run(QJsonObject{{"op", "listings"}}, [this, kept](const QJsonObject& reply) { fillListings(kept, reply); });
}

void DeveloperDialog::fillListings(const QString& kept, const QJsonObject& reply) {
    listings_->clear();
    for (const QJsonValue& value : reply.value("listings").toArray()) {
        const QJsonObject listing = value.toObject();
        auto* item = new QListWidgetItem(QStringLiteral("%1 \u00B7 %2 \u00B7 %3")
                                             .arg(listing.contains("name") ? listing.value("name").toString()
                                                                           : listing.value("item_id").toString(),
                                                  listing.value("listed_version").toString(),
                                                  developer::listingStatusText(listing)),
                                         listings_);
        item->setData(Qt::UserRole, listing);
        if (!kept.isEmpty() && listing.value("item_id").toString() == kept) {
            listings_->setCurrentItem(item);
        }
    }
    if (listings_->count() == 0) {
        currentListing_ = {};
        listingDetails_->setPlainText(tr("Items of yours that are live in the gallery appear here. To change one's "
                                         "file, send an update from Submit."));
    } else if (listings_->currentItem() == nullptr) {
        listings_->setCurrentRow(0);
    }
    refreshState();
}

void DeveloperDialog::listingChanged(QListWidgetItem* item) {
    currentListing_ = item ? item->data(Qt::UserRole).toJsonObject() : QJsonObject();
    listingDetails_->setPlainText(developer::listingText(currentListing_));
    refreshState();
}

void DeveloperDialog::editListing() {
    if (currentListing_.isEmpty()) {
        return;
    }
    QJsonObject record = currentListing_.value("current").toObject();
    for (const QJsonValue& value : currentListing_.value("requests").toArray()) {
        if (value.toObject().value("kind").toString() == QLatin1String("edit")) {
            record = value.toObject();
        }
    }
    if (!developer::editGalleryText(this, tr("Edit listing text"),
                                    tr("A reviewer checks new text before it appears, usually within a few days. "
                                       "The listing keeps its current text until then."),
                                    tr("Send for review"), record, nullptr, QString(), services_.exec)) {
        return;
    }
    QJsonObject request = record;
    request.insert("op", "edit_listing");
    request.insert("item_id", currentListing_.value("item_id"));
    run(request, [this](const QJsonObject&) {
        status(tr("New text sent for review. The listing keeps its current text until it's approved and "
                  "published."));
        listings();
    });
}

void DeveloperDialog::removeListing() {
    if (currentListing_.isEmpty()) {
        return;
    }
    const QString name = currentListing_.value("name").isString() ? currentListing_.value("name").toString()
                                                                  : currentListing_.value("item_id").toString();
    QMessageBox question(QMessageBox::Question, tr("Remove from the gallery?"),
                         tr("%1 leaves the gallery at its next publish, usually within a day.").arg(name),
                         QMessageBox::Cancel, this);
    question.setInformativeText(tr("People who already installed it keep it, and it keeps working. You can cancel "
                                   "until it's published. To list it again later, submit it as a new item."));
    QPushButton* remove = question.addButton(tr("Remove from the gallery"), QMessageBox::DestructiveRole);
    question.setDefaultButton(QMessageBox::Cancel);
    execDialog(question);
    if (question.clickedButton() != remove) {
        return;
    }
    run(QJsonObject{{"op", "remove_listing"}, {"item_id", currentListing_.value("item_id")}, {"reason", QString()}},
        [this, name](const QJsonObject&) {
            status(tr("%1 leaves the gallery at its next publish.").arg(name));
            listings();
        });
}

void DeveloperDialog::cancelListingRequest() {
    const QJsonArray requests = currentListing_.value("requests").toArray();
    if (requests.isEmpty()) {
        return;
    }
    run(QJsonObject{{"op", "cancel_listing_request"}, {"id", requests.last().toObject().value("id")}},
        [this](const QJsonObject&) {
            status(tr("Request canceled. The listing stays as it is."));
            listings();
        });
}

void DeveloperDialog::editSubmissionDetails() {
    if (currentSubmissionId_.isEmpty()) {
        return;
    }
    QJsonObject record = currentSubmission_.value("details").toObject();
    const bool startingBeta = record.value("beta").toBool();
    std::optional<bool> beta = startingBeta;
    if (!developer::editGalleryText(this, tr("Edit details"),
                                    tr("These are the words the gallery shows. The reviewer sees them with your "
                                       "submission, and they replace the file's own description when it's listed. "
                                       "No need to send the file again."),
                                    tr("Save details"), record, &beta, currentSubmission_.value("version").toString(),
                                    services_.exec)) {
        return;
    }
    QJsonObject request = record;
    request.insert("op", "submission_details");
    request.insert("id", currentSubmissionId_);
    if (beta.value_or(false) || startingBeta) {
        request.insert("beta", beta.value_or(false));
    }
    run(request, [this](const QJsonObject& reply) {
        showSubmission(reply);
        history();
        status(tr("Details saved. The reviewer sees them with your submission."));
    });
}

}  // namespace tandra
