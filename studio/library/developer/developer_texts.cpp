#include "library/developer/developer_texts.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QRegularExpression>

namespace tandra::developer {
namespace {

QString dialogText(const char* text) {
    return QCoreApplication::translate("DeveloperDialog", text);
}

struct StatusWords {
    const char* status;
    const char* label;
    const char* tone;
};

constexpr StatusWords submissionStatuses[] = {
    {"checking", QT_TRANSLATE_NOOP("DeveloperDialog", "Checking"), "neutral"},
    {"in_review", QT_TRANSLATE_NOOP("DeveloperDialog", "In review"), "neutral"},
    {"changes_requested", QT_TRANSLATE_NOOP("DeveloperDialog", "Changes requested"), "warning"},
    {"approved", QT_TRANSLATE_NOOP("DeveloperDialog", "Approved \u2014 waiting to be listed"), "success"},
    {"listed", QT_TRANSLATE_NOOP("DeveloperDialog", "Listed in the gallery"), "success"},
    {"rejected", QT_TRANSLATE_NOOP("DeveloperDialog", "Not accepted"), "danger"},
    {"withdrawn", QT_TRANSLATE_NOOP("DeveloperDialog", "Withdrawn"), "neutral"},
    {"unlisted", QT_TRANSLATE_NOOP("DeveloperDialog", "Removed from the gallery"), "neutral"},
};

const StatusWords* findStatus(const QString& status) {
    for (const StatusWords& one : submissionStatuses) {
        if (status == QLatin1String(one.status)) {
            return &one;
        }
    }
    return nullptr;
}

QString joinedTexts(const QJsonArray& values) {
    QStringList texts;
    for (const QJsonValue& value : values) {
        texts.append(value.toString());
    }
    return texts.join(QStringLiteral(", "));
}

}  // namespace

QString submissionStatusText(const QString& status) {
    const StatusWords* found = findStatus(status);
    return found ? dialogText(found->label) : dialogText("Status unavailable");
}

QString submissionTone(const QString& status) {
    const StatusWords* found = findStatus(status);
    return QString::fromLatin1(found ? found->tone : "neutral");
}

bool validVersionIdentifiers(const QString& text, bool noLeadingZeros) {
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z0-9-]+$"));
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    for (const QString& piece : text.split(QLatin1Char('.'))) {
        if (!identifier.match(piece).hasMatch()) {
            return false;
        }
        if (noLeadingZeros && piece.size() >= 2 && piece.startsWith(QLatin1Char('0')) &&
            digits.match(piece).hasMatch()) {
            return false;
        }
    }
    return true;
}

QString normalizeVersion(const QString& text) {
    QString core = text.trimmed();
    if (core.startsWith(QLatin1Char('v')) || core.startsWith(QLatin1Char('V'))) {
        core.remove(0, 1);
    }
    QString build;
    const qsizetype plus = core.indexOf(QLatin1Char('+'));
    const bool hasBuild = plus >= 0;
    if (hasBuild) {
        build = core.mid(plus + 1);
        core.truncate(plus);
    }
    QString pre;
    const qsizetype dash = core.indexOf(QLatin1Char('-'));
    const bool hasPre = dash >= 0;
    if (hasPre) {
        pre = core.mid(dash + 1);
        core.truncate(dash);
    }
    QStringList pieces = core.split(QLatin1Char('.'));
    if (pieces.size() > 3) {
        return {};
    }
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    for (QString& piece : pieces) {
        bool fits = false;
        const qulonglong number = piece.toULongLong(&fits);
        if (!digits.match(piece).hasMatch() || !fits) {
            return {};
        }
        piece = QString::number(number);
    }
    while (pieces.size() < 3) {
        pieces.append(QStringLiteral("0"));
    }
    QString normal = pieces.join(QLatin1Char('.'));
    if (hasPre) {
        if (!validVersionIdentifiers(pre, true)) {
            return {};
        }
        normal += QLatin1Char('-') + pre;
    }
    if (hasBuild) {
        if (!validVersionIdentifiers(build, false)) {
            return {};
        }
        normal += QLatin1Char('+') + build;
    }
    return normal;
}

QString checksText(const QJsonObject& report) {
    QString text;
    for (const QJsonValue& value : report.value("checks").toArray()) {
        const QJsonObject check = value.toObject();
        const QString status = check.value("status").toString();
        const QString label = status == QLatin1String("pass")   ? dialogText("Pass")
                              : status == QLatin1String("warn") ? dialogText("Warning")
                              : status == QLatin1String("fail") ? dialogText("Needs a fix")
                                                                : dialogText("Not checked yet");
        text += QStringLiteral("%1 \u2014 %2").arg(label, check.value("title").toString()) + QLatin1Char('\n');
        for (const QJsonValue& detail : check.value("details").toArray()) {
            text += detail.toString() + QLatin1Char('\n');
        }
        text += QLatin1Char('\n');
    }
    return text;
}

QString submissionText(const QJsonObject& submission) {
    const QString label = submissionStatusText(submission.value("status").toString());
    const QString local = checksText(submission.value("report").toObject());
    const QString review = checksText(submission.value("review_report").toObject());
    const QString notes = submission.value("decision_notes").isString() ? submission.value("decision_notes").toString()
                          : submission.value("review_notes").isString()
                              ? submission.value("review_notes").toString()
                              : submission.value("decision").toObject().value("notes").toString();
    QString text = dialogText("%1\nSubmission: %2\n\nRelease notes\n%3\n\nReview notes\n%4\n\n%5%6")
                       .arg(label, submission.value("id").toString(), submission.value("notes").toString(), notes,
                            local, review);
    const QJsonObject details = submission.value("details").toObject();
    if (!details.isEmpty()) {
        const QJsonArray tags = details.value("tags").toArray();
        const QString tagPart = tags.isEmpty() ? QString() : dialogText("\nTags: %1").arg(joinedTexts(tags));
        text.prepend(dialogText("Gallery text (yours, replaces the file's)\n%1\n%2%3\n\n")
                         .arg(details.value("summary").toString(), details.value("description").toString(), tagPart));
    }
    return text;
}

QString listingStatusText(const QJsonObject& listing) {
    for (const QJsonValue& value : listing.value("requests").toArray()) {
        const QJsonObject request = value.toObject();
        if (request.value("kind").toString() == QLatin1String("remove")) {
            return QObject::tr("Leaving at the next publish");
        }
        const QString status = request.value("status").toString();
        if (status == QLatin1String("pending")) {
            return QObject::tr("New text in review");
        }
        if (status == QLatin1String("approved")) {
            return QObject::tr("New text at the next publish");
        }
    }
    return QObject::tr("Listed");
}

QString listingText(const QJsonObject& listing) {
    if (listing.isEmpty()) {
        return {};
    }
    QString text = dialogText("%1\nGallery ID: %2\nListed version: %3\n\n")
                       .arg(listing.value("name").toString(), listing.value("item_id").toString(),
                            listing.value("listed_version").toString());
    const QJsonObject current = listing.value("current").toObject();
    if (current.isEmpty()) {
        text += dialogText("Open the Gallery once so Studio can show this listing's current text.\n\n");
    } else {
        const QString none = dialogText("(none)");
        const QJsonValue description = current.value("description");
        const QJsonArray tags = current.value("tags").toArray();
        text += dialogText("Summary\n%1\n\nDescription\n%2\n\nTags\n%3\n\n")
                    .arg(current.value("summary").toString(), description.isString() ? description.toString() : none,
                         tags.isEmpty() ? none : joinedTexts(tags));
    }
    for (const QJsonValue& value : listing.value("requests").toArray()) {
        const QJsonObject request = value.toObject();
        if (request.value("kind").toString() == QLatin1String("remove")) {
            text += dialogText("Leaving the gallery at its next publish. Copies people already installed keep "
                               "working. You can cancel until then.\n");
            continue;
        }
        text += request.value("status").toString() == QLatin1String("pending")
                    ? dialogText("New text is waiting for review:\n")
                    : dialogText("New text is approved and appears at the next publish:\n");
        text += request.value("summary").toString() + QLatin1Char('\n');
    }
    text += dialogText("\nTo change the file itself (its name, preview, or contents), send an update from Submit.");
    return text;
}

QString artStatusText(const QString& kind, const QJsonObject& picture) {
    const QString label = kind == QLatin1String("logo") ? dialogText("Logo") : dialogText("Banner");
    if (picture.isEmpty()) {
        return dialogText("%1: not set").arg(label);
    }
    const QString status = picture.value("status").toString();
    const bool clearing = picture.value("action").toString() == QLatin1String("clear");
    if (status == QLatin1String("pending")) {
        return dialogText("%1: in review (%2 \u00D7 %3)")
            .arg(label)
            .arg(picture.value("width").toInt())
            .arg(picture.value("height").toInt());
    }
    if (status == QLatin1String("approved")) {
        return clearing ? dialogText("%1: removed at the next publish").arg(label)
                        : dialogText("%1: approved, live at the next publish").arg(label);
    }
    if (status == QLatin1String("applied")) {
        return clearing ? dialogText("%1: not set").arg(label)
                        : dialogText("%1: live on your creator page").arg(label);
    }
    if (status == QLatin1String("rejected")) {
        return dialogText("%1: not approved. %2").arg(label, picture.value("decision_notes").toString());
    }
    return dialogText("%1: %2").arg(label, status);
}

bool artRemovable(const QJsonObject& profileArt, const QString& kind) {
    const QJsonObject picture = profileArt.value(kind).toObject();
    return !picture.isEmpty() && picture.value("action").toString() != QLatin1String("clear") &&
           picture.value("status").toString() != QLatin1String("rejected");
}

QString shownFingerprint(const QString& fingerprint) {
    if (fingerprint.size() < 29) {
        return fingerprint;
    }
    return fingerprint.left(20) + QStringLiteral("\u2026") + fingerprint.right(8);
}

QStringList splitTags(const QString& text) {
    QStringList tags;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QString tag = part.trimmed();
        if (!tag.isEmpty()) {
            tags.append(tag);
        }
    }
    return tags;
}

}  // namespace tandra::developer
