// An item's page, a creator's page and the card factory of the gallery dialog.

#include <QDate>
#include <QDesktopServices>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "library/gallery/gallery_finding.h"
#include "library/gallery/gallery_texts.h"
#include "library/gallery/gallery_versions.h"
#include "library/gallery_window/gallery_blocks.h"
#include "library/gallery_window/gallery_dialog.h"
#include "library/gallery_window/gallery_pages.h"
#include "library/gallery_window/gallery_views.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

using namespace gallerypage;
using gallery::GalleryItemState;

// A button shows "&" only doubled.
QString escapeAmpersands(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

int buttonHeight() {
    return themeNumber("metric.control-height") + 10;
}

QToolButton* backButton(const QString& text) {
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("GalleryNav"));
    back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back->setIcon(ThemeManager::instance().icon(QStringLiteral("arrow-left")));
    back->setText(text);
    return back;
}

QHBoxLayout* iconRow(const QString& icon, bool accent, QWidget* label) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(iconLabel(icon, accent, 16, false), 0, Qt::AlignTop);
    row->addWidget(label, 1);
    return row;
}



}  // namespace

QString GalleryDialog::actionLabel(const QJsonObject& item) const {
    const QString id = item.value("id").toString();
    if (!id.isEmpty() && id == downloadingId_) {
        return tr("Downloading\u2026");
    }
    switch (gallery::itemState(facts(), item)) {
    case GalleryItemState::BuiltIn:
    case GalleryItemState::ThemeInstalled:
        return tr("Use");
    case GalleryItemState::InUse:
        return tr("In use");
    case GalleryItemState::ThemeAvailable:
        return tr("Install");
    case GalleryItemState::ThemeUpdate:
    case GalleryItemState::PluginUpdate:
        return tr("Update");
    case GalleryItemState::Withdrawn:
        return tr("Remove");
    case GalleryItemState::PluginAvailable:
        return tr("Get");
    case GalleryItemState::PluginInstalled:
        return tr("Installed \u00B7 %1").arg(escapeAmpersands(installedPlugins_.value(id)));
    case GalleryItemState::OtherAvailable:
        return tr("Add to collection");
    case GalleryItemState::Unavailable:
        break;
    }
    const QString category = item.value("category").toString();
    if (gallery::isPluginCategory(category)) {
        return tr("Get");
    }
    return category == QLatin1String("themes") ? tr("Install") : tr("Add to collection");
}

void GalleryDialog::checkHardware(const QString& id, const QString& version) {
    const QString key = hardwareCheckKey(id, version);
    if (hardwareRequested_.contains(key)) {
        return;
    }
    hardwareRequested_.insert(key);
    QJsonObject request{{"op", "hardware_check"}, {"id", id}};
    if (version.isEmpty()) {
        request.insert("installed", true);
    } else {
        request.insert("version", version);
    }
    auto ask = services_.galleryRequest;
    services_.offThread(this, [ask, request] { return ask(request); },
                        [this, id, key](const QJsonObject& reply) {
                            if (!reply.value("ok").toBool()) {
                                return;
                            }
                            hardwareReplies_.insert(key, reply);
                            if (currentItemId_ == id) {
                                rebuild();
                            }
                        });
}

QWidget* GalleryPages::card(GalleryDialog& dialog, const QJsonObject& item) {
    GalleryDialog* owner = &dialog;
    auto* card = new GalleryCard(
        item, [owner, item] { return owner->cardArt(item); },
        [owner, item](QSize size, double ratio) { return owner->itemIcon(item, size, ratio); },
        [owner, item] { return owner->statusLabel(item); });
    const gallery::GalleryFacts facts = dialog.facts();
    const bool beta = gallery::versionIsBeta(gallery::shownVersion(facts, item));
    card->isBeta = [beta] { return beta; };
    const QString notice = gallery::needsNewerStudioNote(facts, item);
    card->notice = [notice] { return notice; };
    const bool fresh = gallery::isNewItem(item, QDate::currentDate(), 14);
    card->isNew = [fresh] { return fresh; };
    if (!notice.isEmpty()) {
        card->setAccessibleDescription(notice + QStringLiteral(". ") + item.value("summary").toString());
    }
    QStringList tags;
    if (fresh) {
        tags << GalleryDialog::tr("new");
    }
    if (beta) {
        tags << GalleryDialog::tr("beta");
    }
    if (!tags.isEmpty()) {
        card->setAccessibleName(
            GalleryDialog::tr("%1 (%2)").arg(item.value("name").toString(), tags.join(QStringLiteral(", "))));
    }
    const QString id = item.value("id").toString();
    card->activate = [owner, id] { owner->openItem(id); };
    return card;
}

QScrollArea* GalleryPages::buildDetail(GalleryDialog& dialog, const QJsonObject& item) {
    const gallery::GalleryFacts facts = dialog.facts();
    const QString id = item.value("id").toString();
    const QString category = item.value("category").toString();
    const QJsonObject publisher = item.value("publisher").toObject();
    const QJsonObject theme = item.value("theme").toObject();
    const QJsonObject version = gallery::shownVersion(facts, item);
    const GalleryItemState state = gallery::itemState(facts, item);
    const QString installed = gallery::installedVersion(facts, item);
    const QJsonObject revocation = gallery::revocationFor(facts, item);
    const bool pluginCategory = gallery::isPluginCategory(category);
    const QString versionKey = hardwareCheckKey(id, version.value("version").toString());
    const QString installedKey = hardwareCheckKey(id, {});
    const bool installedPlugin =
        state == GalleryItemState::PluginUpdate || state == GalleryItemState::PluginInstalled;
    const QJsonObject versionReply = pluginCategory ? dialog.hardwareReplies_.value(versionKey) : QJsonObject();
    const QJsonObject installedReply = installedPlugin ? dialog.hardwareReplies_.value(installedKey) : QJsonObject();
    const bool refused = (state == GalleryItemState::PluginAvailable || state == GalleryItemState::PluginUpdate) &&
                         versionReply.value("verdict").toString() == QLatin1String("none") &&
                         versionReply.value("when_none").toString() == QLatin1String("refuse");

    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(36, 18, 36, 36);
    layout->setSpacing(26);

    const QJsonObject back = dialog.backPublisher_;
    QToolButton* backNav = backButton(back.isEmpty() ? gallery::categoryTitle(dialog.currentSection_)
                                                     : escapeAmpersands(back.value("name").toString()));
    backNav->setObjectName(QStringLiteral("GalleryNav"));
    GalleryDialog* owner = &dialog;
    QObject::connect(backNav, &QToolButton::clicked, &dialog, [owner, back] {
        if (!back.isEmpty()) {
            owner->openPublisher(back);
        } else {
            owner->showSection(owner->currentSection_);
        }
    });
    auto* backRow = new QHBoxLayout;
    backRow->addWidget(backNav);
    backRow->addStretch();
    layout->addLayout(backRow);

    auto* header = new QHBoxLayout;
    header->setSpacing(36);
    auto* art = new ArtView([owner, item] { return owner->cardArt(item); }, QSize(640, 400));
    art->glyph = gallery::categoryIcon(category);
    header->addWidget(art, 0, Qt::AlignTop);
    auto* info = new QVBoxLayout;
    info->setSpacing(8);
    header->addLayout(info, 1);

    auto* eyebrowRow = new QHBoxLayout;
    eyebrowRow->setSpacing(8);
    const QString eyebrow = !theme.isEmpty() ? (theme.value("appearance").toString() == QLatin1String("light")
                                                    ? GalleryDialog::tr("Light theme")
                                                    : GalleryDialog::tr("Dark theme"))
                                             : gallery::categoryTitle(category);
    eyebrowRow->addWidget(makeLabel(eyebrow, QStringLiteral("GalleryEyebrow"), false), 0, Qt::AlignVCenter);
    if (gallery::versionIsBeta(version)) {
        QLabel* badge = makeLabel(GalleryDialog::tr("Beta"), QStringLiteral("GalleryBetaBadge"), false);
        badge->setAccessibleName(GalleryDialog::tr("Beta"));
        const QString text = version.value("version").toString();
        badge->setToolTip(gallery::isBetaVersion(text)
                              ? GalleryDialog::tr("Version %1 is a beta: early, and may change before its finished "
                                                  "release.").arg(text)
                              : GalleryDialog::tr("Its creator calls version %1 a beta: early, and may change before "
                                                  "its finished release.").arg(text));
        eyebrowRow->addWidget(badge, 0, Qt::AlignVCenter);
    }
    eyebrowRow->addStretch(1);
    info->addLayout(eyebrowRow);

    auto* headingRow = new QHBoxLayout;
    headingRow->setSpacing(12);
    auto* icon = new IconArtView([owner, item](QSize size, double ratio) { return owner->itemIcon(item, size, ratio); },
                                 QSize(56, 56));
    QObject::connect(&dialog, &GalleryDialog::artChanged, icon, [icon] { icon->refresh(); });
    headingRow->addWidget(icon, 0, Qt::AlignVCenter);
    QLabel* name = makeLabel(item.value("name").toString(), QStringLiteral("GalleryHeading"), true);
    setLabelFont(name, themeNumber("font.size.title") * 2, themeNumber("font.weight.semibold"));
    headingRow->addWidget(name, 1);
    info->addLayout(headingRow);

    auto* creatorRow = new QHBoxLayout;
    creatorRow->setSpacing(6);
    const bool firstParty = publisher.value("first_party").toBool();
    if (firstParty || publisher.contains("key")) {
        creatorRow->addWidget(iconLabel(QStringLiteral("badge-check"), true, 16, false));
    }
    auto* creator = new QToolButton;
    creator->setObjectName(QStringLiteral("GalleryCreatorLink"));
    creator->setAutoRaise(true);
    creator->setCursor(Qt::PointingHandCursor);
    creator->setText(escapeAmpersands(publisher.value("name").toString()));
    creator->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; font-weight: 600; } "
                                          "QToolButton:hover { text-decoration: underline; }"));
    creator->setToolTip(GalleryDialog::tr("Everything by %1").arg(publisher.value("name").toString()));
    QObject::connect(creator, &QToolButton::clicked, &dialog, [owner, publisher] { owner->openPublisher(publisher); });
    creatorRow->addWidget(creator);
    creatorRow->addWidget(makeLabel(firstParty ? GalleryDialog::tr("\u00B7 Made by Tandra's team")
                                               : GalleryDialog::tr("\u00B7 Made for Tandra"),
                                    QStringLiteral("Muted"), false));
    creatorRow->addStretch();
    info->addLayout(creatorRow);

    const QJsonObject basedOn = theme.value("based_on").toObject();
    if (!theme.value("built_in").toBool() && !basedOn.value("name").toString().isEmpty()) {
        const QString author = basedOn.value("author").toString();
        info->addWidget(makeLabel(author.isEmpty()
                                      ? GalleryDialog::tr("Based on %1").arg(basedOn.value("name").toString())
                                      : GalleryDialog::tr("Based on %1 by %2").arg(basedOn.value("name").toString(), author),
                                  QStringLiteral("Muted"), true));
    }
    QLabel* summary = makeLabel(item.value("summary").toString(), {}, true);
    setLabelFont(summary, themeNumber("font.size.body") + 2, themeNumber("font.weight.regular"));
    info->addWidget(summary);
    info->addSpacing(10);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    auto* action = new QPushButton(dialog.actionLabel(item));
    action->setObjectName(QStringLiteral("GalleryAction"));
    action->setMinimumWidth(150);
    action->setMinimumHeight(buttonHeight());
    action->setProperty("variant", state == GalleryItemState::Withdrawn         ? QStringLiteral("danger")
                                   : state == GalleryItemState::PluginInstalled ? QString()
                                                                                : QStringLiteral("primary"));
    const bool offersDownload = state == GalleryItemState::ThemeAvailable || state == GalleryItemState::ThemeUpdate ||
                                state == GalleryItemState::PluginAvailable || state == GalleryItemState::PluginUpdate ||
                                state == GalleryItemState::OtherAvailable;
    if (offersDownload) {
        action->setIcon(ThemeManager::instance().icon(QStringLiteral("download")));
    }
    const bool inert = state == GalleryItemState::InUse || state == GalleryItemState::PluginInstalled ||
                       state == GalleryItemState::Unavailable;
    action->setEnabled(!inert && dialog.downloadingId_.isEmpty() && !refused);
    if (refused) {
        action->setToolTip(versionReply.value("why").toString());
    } else if (state == GalleryItemState::PluginInstalled) {
        action->setToolTip(GalleryDialog::tr("The newest version the gallery has is installed."));
    }
    QObject::connect(action, &QPushButton::clicked, &dialog, [owner, id] { owner->runPrimaryAction(id); });
    actions->addWidget(action);
    const bool themeInstalled = state == GalleryItemState::InUse || state == GalleryItemState::ThemeInstalled ||
                                state == GalleryItemState::ThemeUpdate;
    if ((themeInstalled && !theme.value("built_in").toBool()) || installedPlugin) {
        auto* remove = new QPushButton(GalleryDialog::tr("Remove"));
        remove->setObjectName(QStringLiteral("GalleryRemove"));
        remove->setProperty("variant", QStringLiteral("danger"));
        remove->setMinimumHeight(buttonHeight());
        remove->setEnabled(!installedPlugin || dialog.downloadingId_.isEmpty());
        QObject::connect(remove, &QPushButton::clicked, &dialog, [owner, id] { owner->uninstall(id); });
        actions->addWidget(remove);
    }
    if (installedReply.value("runtime").isObject() && installedReply.value("runtime_installed").isNull() &&
        installedReply.value("verdict").toString() != QLatin1String("none")) {
        auto* runtime = new QPushButton(ThemeManager::instance().icon(QStringLiteral("download")),
                                        GalleryDialog::tr("Get the %1 runtime")
                                            .arg(installedReply.value("backend_name").toString()));
        runtime->setObjectName(QStringLiteral("GalleryRuntime"));
        runtime->setMinimumHeight(buttonHeight());
        runtime->setEnabled(dialog.downloadingId_.isEmpty());
        runtime->setToolTip(GalleryDialog::tr("Downloads it from its makers after you read their licenses (%1).")
                                .arg(pluginruntime::sizeText(
                                    installedReply.value("runtime").toObject().value("bytes").toDouble())));
        const QString itemName = item.value("name").toString();
        QObject::connect(runtime, &QPushButton::clicked, &dialog,
                         [owner, id, itemName] { owner->offerRuntime(id, itemName); });
        actions->addWidget(runtime);
    }
    actions->addStretch();
    info->addLayout(actions);

    QString note = state == GalleryItemState::Unavailable ? gallery::needsNewerStudioNote(facts, item) : QString();
    if (note.isEmpty() && !installed.isEmpty() && gallery::chosenVersion(facts, item) == -1) {
        const QString needed = gallery::minStudioNeeded(item, galleryStudioVersion(), true, installed);
        if (!needed.isEmpty()) {
            note = GalleryDialog::tr("A newer version needs Tandra Studio %1 or later. %2 stays installed until Studio "
                                     "is updated.").arg(needed, installed);
        }
    }
    if (!note.isEmpty()) {
        QLabel* label = makeLabel(note, QStringLiteral("GalleryNeedsStudio"), true);
        label->setAccessibleName(note);
        info->addLayout(iconRow(QStringLiteral("circle-alert"), false, label));
    }
    if (dialog.showBetas_ && !installed.isEmpty() && !gallery::isBetaOf(item, installed)) {
        for (const QJsonValue& value : item.value("versions").toArray()) {
            const QJsonObject entry = value.toObject();
            const QString text = entry.value("version").toString();
            if (text.isEmpty() || gallery::compareVersions(text, installed) < 1) {
                break;
            }
            if (gallery::versionIsBeta(entry) && gallery::studioSatisfies(entry, galleryStudioVersion())) {
                info->addWidget(makeLabel(GalleryDialog::tr("Version %1 is a beta. Updates keep you on finished "
                                                            "versions; remove %2 and install again to try it.")
                                              .arg(text, installed),
                                          QStringLiteral("Caption"), true));
                break;
            }
        }
    }
    const QJsonObject bundle = version.value("bundle").toObject();
    info->addWidget(makeLabel(QStringList{GalleryDialog::tr("Version %1").arg(version.value("version").toString()),
                                          gallery::releaseDateText(version.value("date").toString()),
                                          gallery::bundleSizeText(bundle.value("size").toDouble())}
                                  .join(QStringLiteral("  \u00B7  ")),
                              QStringLiteral("Caption"), true));

    if (pluginCategory) {
        const QJsonObject hardware = version.value("hardware").toObject();
        const QString shownVersionText = version.value("version").toString();
        if (!hardware.isEmpty() && !dialog.hardwareRequested_.contains(versionKey)) {
            dialog.checkHardware(id, shownVersionText);
        }
        if (installedPlugin && !dialog.hardwareRequested_.contains(installedKey)) {
            dialog.checkHardware(id, {});
        }
        if (!hardware.value("summary").toString().isEmpty()) {
            info->addWidget(makeLabel(GalleryDialog::tr("Hardware: %1").arg(hardware.value("summary").toString()),
                                      QStringLiteral("Caption"), true));
        }
        const QJsonObject verdict =
            !installedReply.isEmpty() && state == GalleryItemState::PluginInstalled ? installedReply : versionReply;
        if (verdict.value("declared").toBool()) {
            const bool none = verdict.value("verdict").toString() == QLatin1String("none");
            QString text = verdict.value("why").toString();
            if (none && verdict.value("when_none").toString() == QLatin1String("refuse")) {
                text += QLatin1Char(' ') + GalleryDialog::tr("It can't be installed here.");
            }
            if (verdict.value("runtime_installed").isObject()) {
                text += QLatin1Char(' ') + GalleryDialog::tr("Its %1 runtime is installed.")
                                               .arg(verdict.value("backend_name").toString());
            }
            QLabel* label = makeLabel(text, none ? QStringLiteral("GalleryNeedsStudio") : QStringLiteral("Caption"), true);
            label->setAccessibleName(text);
            info->addLayout(iconRow(none ? QStringLiteral("circle-alert") : QStringLiteral("circle-check"), false, label));
        }
    }

    QString stateNote;
    if ((state == GalleryItemState::BuiltIn || state == GalleryItemState::InUse) && theme.value("built_in").toBool()) {
        stateNote = GalleryDialog::tr("Ships inside Studio, so there's nothing to install.");
    } else if (state == GalleryItemState::PluginUpdate) {
        stateNote = GalleryDialog::tr("Version %1 is installed. Updating restarts just this plugin (its layers keep "
                                      "their settings); while you're live or recording it waits until you're off air.")
                        .arg(dialog.installedPlugins_.value(id));
    } else if (state == GalleryItemState::PluginAvailable) {
        stateNote = GalleryDialog::tr("Studio checks a plugin and shows what it asks for before installing it. Each "
                                      "plugin runs in its own process, so one that stops can't take your stream with it.");
    }
    if (!stateNote.isEmpty()) {
        info->addWidget(makeLabel(stateNote, QStringLiteral("Caption"), true));
    }
    info->addSpacing(8);
    QLabel* trust = makeLabel(
        firstParty ? GalleryDialog::tr("Signed by Brackwater Media. Studio checks the signature and the download's "
                                       "checksum before anything is installed.")
                   : GalleryDialog::tr("Reviewed by Tandra's team and countersigned by Brackwater Media (confirms the "
                                       "developer's signature). Studio checks both signatures and the download's "
                                       "checksum before anything is installed."),
        QStringLiteral("Caption"), true);
    QHBoxLayout* trustRow = iconRow(QStringLiteral("shield-check"), false, trust);
    trustRow->setSpacing(6);
    info->addLayout(trustRow);
    if (!revocation.isEmpty()) {
        auto* banner = new QFrame;
        banner->setObjectName(QStringLiteral("UpdateBanner"));
        auto* row = new QHBoxLayout(banner);
        row->setContentsMargins(12, 10, 12, 10);
        row->addWidget(makeLabel(GalleryDialog::tr("Withdrawn from the gallery on %1: %2")
                                     .arg(gallery::releaseDateText(revocation.value("date").toString()),
                                          revocation.value("reason").toString()),
                                 {}, true),
                       1);
        info->addWidget(banner);
    }
    info->addStretch();
    layout->addLayout(header);
    if (QWidget* screenshots = screenshotStrip(dialog, item)) {
        layout->addWidget(screenshots);
    }

    auto* lower = new QHBoxLayout;
    lower->setSpacing(26);
    auto* left = new QVBoxLayout;
    left->setSpacing(26);
    auto* right = new QVBoxLayout;
    const QString description = item.value("description").toString();
    if (!description.isEmpty()) {
        auto* about = new QWidget;
        auto* column = new QVBoxLayout(about);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        for (const QString& paragraph : description.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts)) {
            column->addWidget(makeLabel(paragraph.trimmed(), {}, true));
        }
        left->addWidget(titledSection(GalleryDialog::tr("About"), about));
    }
    QFrame* can = sectionFrame();
    auto* canColumn = new QVBoxLayout(can);
    canColumn->setContentsMargins(18, 16, 18, 16);
    canColumn->setSpacing(10);
    const QJsonArray permissions = item.value("permissions").toArray();
    if (permissions.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(iconLabel(QStringLiteral("shield-check"), true, 20, false), 0, Qt::AlignTop);
        auto* words = new QVBoxLayout;
        words->setSpacing(2);
        QLabel* none = makeLabel(GalleryDialog::tr("No permissions"), {}, true);
        setLabelFont(none, themeNumber("font.size.body"), themeNumber("font.weight.semibold"));
        words->addWidget(none);
        words->addWidget(makeLabel(category == QLatin1String("themes")
                                       ? GalleryDialog::tr("A theme holds colors, pictures and fonts. It never runs "
                                                           "code, and its fonts are used by Studio only, never "
                                                           "installed on your computer.")
                                       : GalleryDialog::tr("A preset uses Studio's own sources and never runs code."),
                                   QStringLiteral("Muted"), true));
        row->addLayout(words, 1);
        canColumn->addLayout(row);
    } else {
        for (const QJsonValue& permission : permissions) {
            canColumn->addWidget(makeLabel(QStringLiteral("\u2022 ") + permission.toString(), {}, true));
        }
    }
    left->addWidget(titledSection(GalleryDialog::tr("What it can do"), can));
    QFrame* history = sectionFrame();
    auto* historyColumn = new QVBoxLayout(history);
    historyColumn->setContentsMargins(18, 14, 18, 14);
    historyColumn->setSpacing(12);
    bool firstEntry = true;
    for (const QJsonValue& value : item.value("versions").toArray()) {
        const QJsonObject entry = value.toObject();
        if (!firstEntry) {
            auto* divider = new QFrame;
            divider->setObjectName(QStringLiteral("Divider"));
            divider->setFixedHeight(1);
            historyColumn->addWidget(divider);
        }
        firstEntry = false;
        auto* row = new QHBoxLayout;
        QLabel* label = makeLabel(GalleryDialog::tr("Version %1").arg(entry.value("version").toString()), {}, false);
        setLabelFont(label, themeNumber("font.size.body"), themeNumber("font.weight.semibold"));
        row->addWidget(label);
        if (entry.value("beta").toBool() || gallery::isBetaVersion(entry.value("version").toString())) {
            row->addSpacing(4);
            QLabel* badge = makeLabel(GalleryDialog::tr("Beta"), QStringLiteral("GalleryBetaBadge"), false);
            badge->setAlignment(Qt::AlignCenter);
            row->addWidget(badge);
        }
        if (!gallery::studioSatisfies(entry, galleryStudioVersion())) {
            row->addSpacing(8);
            row->addWidget(makeLabel(GalleryDialog::tr("Needs Tandra Studio %1 or later")
                                         .arg(entry.value("min_studio").toString()),
                                     QStringLiteral("Caption"), false));
        }
        row->addStretch();
        row->addWidget(makeLabel(gallery::releaseDateText(entry.value("date").toString()), QStringLiteral("Caption"), false));
        historyColumn->addLayout(row);
        if (!entry.value("notes").toString().isEmpty()) {
            historyColumn->addWidget(makeLabel(entry.value("notes").toString(), QStringLiteral("Muted"), true));
        }
    }
    left->addWidget(titledSection(GalleryDialog::tr("Version history"), history));
    left->addStretch();

    QFrame* facts6 = sectionFrame();
    auto* grid = new QGridLayout(facts6);
    grid->setContentsMargins(18, 16, 18, 16);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(12);
    grid->setColumnStretch(1, 1);
    const QString minStudio = version.value("min_studio").toString();
    const std::pair<QString, QString> rows[] = {
        {GalleryDialog::tr("Category"), eyebrow},
        {GalleryDialog::tr("Publisher"), publisher.value("name").toString()},
        {GalleryDialog::tr("License"), item.value("license").toString()},
        {GalleryDialog::tr("Size"), gallery::bundleSizeText(bundle.value("size").toDouble())},
        {GalleryDialog::tr("Requires"), minStudio.isEmpty() ? GalleryDialog::tr("Any version of Studio")
                                                            : GalleryDialog::tr("Tandra Studio %1 or later").arg(minStudio)},
        {GalleryDialog::tr("Identifier"), id},
    };
    int row = 0;
    for (const auto& [key, value] : rows) {
        grid->addWidget(makeLabel(key, QStringLiteral("Caption"), false), row, 0, Qt::AlignTop);
        QLabel* shown = makeLabel(value, {}, true);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(shown, row, 1);
        ++row;
    }
    right->addWidget(titledSection(GalleryDialog::tr("Information"), facts6));
    right->addStretch();
    lower->addLayout(left, 3);
    lower->addLayout(right, 2);
    layout->addLayout(lower);
    if (QWidget* more = moreFromPublisher(dialog, item)) {
        layout->addWidget(more);
    }
    layout->addStretch();
    return scrollPage(page);
}

QJsonObject GalleryPages::publisherRecord(const GalleryDialog& dialog, const QJsonObject& reference) {
    for (const QJsonValue& value : dialog.index_.value("publishers").toArray()) {
        if (gallery::samePublisher(value.toObject(), reference)) {
            return value.toObject();
        }
    }
    QJsonObject record{{"name", reference.value("name")}, {"first_party", reference.value("first_party")}};
    if (reference.contains("key")) {
        record.insert("key", reference.value("key"));
    }
    return record;
}

QScrollArea* GalleryPages::buildPublisher(GalleryDialog& dialog) {
    const QJsonObject publisher = dialog.currentPublisher_;
    const QString name = publisher.value("name").toString();
    const bool firstParty = publisher.value("first_party").toBool();
    GalleryDialog* owner = &dialog;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(36, 18, 36, 36);
    layout->setSpacing(0);
    QToolButton* back = backButton(gallery::categoryTitle(dialog.currentSection_));
    QObject::connect(back, &QToolButton::clicked, &dialog, [owner] { owner->showSection(owner->currentSection_); });
    auto* backRow = new QHBoxLayout;
    backRow->addWidget(back);
    backRow->addStretch();
    layout->addLayout(backRow);
    layout->addSpacing(14);
    const QJsonObject bannerAsset = publisher.value("banner").toObject();
    auto* banner = new BannerView([owner, bannerAsset] { return owner->assetPixmap(bannerAsset).toImage(); });
    banner->setObjectName(QStringLiteral("GalleryCreatorBanner"));
    QObject::connect(&dialog, &GalleryDialog::artChanged, banner, qOverload<>(&QWidget::update));
    layout->addWidget(banner);
    layout->addSpacing(20);

    auto* profile = new QHBoxLayout;
    profile->setContentsMargins(4, 0, 0, 0);
    profile->setSpacing(18);
    const QJsonObject logoAsset = publisher.value("logo").toObject();
    auto* logo = new LogoView([owner, logoAsset] { return owner->assetPixmap(logoAsset).toImage(); }, name, 96);
    logo->setObjectName(QStringLiteral("GalleryCreatorLogo"));
    QObject::connect(&dialog, &GalleryDialog::artChanged, logo, qOverload<>(&QWidget::update));
    profile->addWidget(logo, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    QLabel* heading = sectionHeading(name, 1.7);
    heading->setObjectName(QStringLiteral("GalleryCreatorName"));
    column->addWidget(heading);
    auto* kindRow = new QHBoxLayout;
    kindRow->setSpacing(6);
    kindRow->addWidget(iconLabel(QStringLiteral("badge-check"), true, 16, false));
    const QJsonArray items = gallery::itemsOfPublisher(dialog.facts(), publisher);
    const qsizetype count = items.size();
    const QString countText = count == 1 ? GalleryDialog::tr("1 item") : GalleryDialog::tr("%1 items").arg(count);
    QLabel* kind = makeLabel((firstParty ? GalleryDialog::tr("Tandra's team") : GalleryDialog::tr("Reviewed creator")) +
                                 QStringLiteral(" \u00B7 ") + countText,
                             QStringLiteral("Muted"), false);
    kindRow->addWidget(kind);
    const QString website = publisher.value("website").toString();
    if (website.startsWith(QLatin1String("https://"))) {
        kindRow->addSpacing(10);
        QString host = QUrl(website, QUrl::TolerantMode).host(QUrl::FullyDecoded);
        host.remove(QRegularExpression(QStringLiteral("^www\\.")));
        QToolButton* link = backButton(host);
        link->setIcon(ThemeManager::instance().icon(QStringLiteral("external-link")));
        link->setToolTip(website);
        QObject::connect(link, &QToolButton::clicked, &dialog, [owner, website] {
            if (owner->services_.openUrl) {
                owner->services_.openUrl(website);
            }
        });
        kindRow->addWidget(link);
    }
    kindRow->addStretch();
    column->addLayout(kindRow);
    const QString about = publisher.value("about").toString().trimmed();
    if (!about.isEmpty()) {
        column->addSpacing(4);
        QLabel* aboutLabel = makeLabel(about, QStringLiteral("GalleryCreatorAbout"), true);
        aboutLabel->setMaximumWidth(760);
        aboutLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        aboutLabel->setAccessibleName(GalleryDialog::tr("About %1").arg(name));
        setLabelFont(aboutLabel, themeNumber("font.size.body") + 1, themeNumber("font.weight.regular"));
        column->addWidget(aboutLabel);
    }
    profile->addLayout(column, 1);
    layout->addLayout(profile);
    layout->addSpacing(28);
    layout->addWidget(titledSection(firstParty ? GalleryDialog::tr("Everything from Tandra's team")
                                               : GalleryDialog::tr("Everything by %1").arg(name),
                                    cardGrid(dialog, items)));
    layout->addStretch();
    return scrollPage(page);
}

}  // namespace tandra
