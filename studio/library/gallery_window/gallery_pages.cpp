#include "library/gallery_window/gallery_pages.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

#include "library/gallery/gallery_finding.h"
#include "library/gallery/gallery_search.h"
#include "library/gallery_window/gallery_blocks.h"
#include "library/gallery_window/gallery_dialog.h"
#include "library/gallery_window/gallery_views.h"
#include "theme/theme_manager.h"
#include "widgets/flow_layout.h"

namespace tandra {
namespace {

using namespace gallerypage;

QPushButton* variantButton(const QString& text, const char* variant) {
    auto* button = new QPushButton(text);
    button->setProperty("variant", QString::fromLatin1(variant));
    return button;
}

QLabel* centredTitle(const QString& text, double factor) {
    QLabel* title = makeLabel(text, {}, true);
    title->setAlignment(Qt::AlignCenter);
    setLabelFont(title, themeNumber("font.size.title") * factor, themeNumber("font.weight.semibold"));
    return title;
}

QLabel* centredMuted(const QString& text) {
    QLabel* label = makeLabel(text, QStringLiteral("Muted"), true);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QVBoxLayout* pageLayout(QWidget* page, int spacing) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(36, 30, 36, 36);
    layout->setSpacing(spacing);
    return layout;
}

}  // namespace

QString emptyCategoryText(const QString& key) {
    if (key == QLatin1String("plugins") || key == QLatin1String("extensions")) {
        return QObject::tr("Nothing is listed here yet. The first plugins that pass review will show up here.");
    }
    return QObject::tr(
        "Nothing is listed here yet. We try every submission and list the ones that follow the Tandra design "
        "guidelines.");
}

QJsonArray GalleryPages::filtered(const GalleryDialog& dialog, const QJsonArray& items) {
    gallery::GallerySearch search;
    search.text = dialog.searchText_;
    search.themeFilter = dialog.themeFilter_;
    search.sortOrder = dialog.sortOrder_;
    return gallery::filteredItems(items, search,
                                  [&dialog](const QJsonObject& item) { return dialog.themeColourWords(item); });
}

QWidget* GalleryPages::cardGrid(GalleryDialog& dialog, const QJsonArray& items, int minCardWidth) {
    auto* grid = new GalleryCardGrid(minCardWidth);
    grid->setObjectName(QStringLiteral("GalleryCardGrid"));
    for (const QJsonValue& item : items) {
        grid->addCard(card(dialog, item.toObject()));
    }
    return grid;
}

QWidget* GalleryPages::searchBar(GalleryDialog& dialog, bool themeChips) {
    auto* bar = new QWidget;
    auto* flow = new FlowLayout(bar, 10, 10);
    flow->setContentsMargins(0, 0, 0, 0);
    const int controlHeight = themeNumber("metric.control-height");

    auto* field = new QLineEdit(dialog.searchText_);
    field->setObjectName(QStringLiteral("GallerySearch"));
    field->setPlaceholderText(QObject::tr("Search the gallery"));
    field->setAccessibleName(QObject::tr("Search the gallery"));
    field->setClearButtonEnabled(true);
    field->setMinimumWidth(220);
    if (controlHeight > 0) {
        field->setFixedHeight(controlHeight);
    }
    field->addAction(ThemeManager::instance().icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    dialog.searchField_ = field;
    if (dialog.searchDelay_ == nullptr) {
        dialog.searchDelay_ = new QTimer(&dialog);
        dialog.searchDelay_->setSingleShot(true);
        dialog.searchDelay_->setInterval(200);
        QObject::connect(dialog.searchDelay_, &QTimer::timeout, &dialog, [&dialog] { dialog.delayedSearch(); });
    }
    QObject::connect(field, &QLineEdit::textChanged, &dialog, [&dialog](const QString& text) {
        dialog.searchText_ = text;
        dialog.searchDelay_->start();
    });
    flow->addWidget(field);

    if (themeChips) {
        auto* chips = new QButtonGroup(bar);
        const std::pair<int, QString> values[] = {
            {0, QObject::tr("All")}, {1, QObject::tr("Light")}, {2, QObject::tr("Dark")}};
        for (const auto& [value, label] : values) {
            auto* chip = new QToolButton;
            chip->setObjectName(QStringLiteral("GalleryFilterChip"));
            chip->setCheckable(true);
            chip->setChecked(value == dialog.themeFilter_);
            chip->setText(label);
            chip->setAccessibleName(QObject::tr("%1 themes").arg(label));
            chip->setMinimumHeight(controlHeight);
            chips->addButton(chip);
            QObject::connect(chip, &QToolButton::clicked, &dialog, [&dialog, value = value] {
                dialog.themeFilter_ = value;
                dialog.rebuild();
            });
            flow->addWidget(chip);
        }
    }

    auto* sort = new QComboBox;
    sort->setObjectName(QStringLiteral("GallerySort"));
    sort->setAccessibleName(QObject::tr("Sort"));
    sort->addItem(QObject::tr("Newest"), 0);
    sort->addItem(QObject::tr("Name A-Z"), 1);
    sort->setCurrentIndex(dialog.sortOrder_ == 1 ? 1 : 0);
    sort->setMinimumHeight(controlHeight);
    dialog.sortBox_ = sort;
    QObject::connect(sort, &QComboBox::currentIndexChanged, &dialog, [&dialog, sort](int row) {
        dialog.sortOrder_ = sort->itemData(row).toInt();
        dialog.rebuild();
    });
    flow->addWidget(sort);

    auto* betas = new QCheckBox(QObject::tr("Show beta items"));
    betas->setObjectName(QStringLiteral("GalleryShowBeta"));
    betas->setChecked(dialog.showBetas_);
    betas->setToolTip(QObject::tr("Items still in beta wear a Beta badge. Off, items with nothing but betas are "
                                  "hidden and Install picks the newest finished version."));
    QObject::connect(betas, &QCheckBox::toggled, &dialog, [&dialog](bool on) {
        dialog.showBetas_ = on;
        saveShowBetas(on);
        dialog.rebuild();
    });
    flow->addWidget(betas);
    return bar;
}

QFrame* GalleryPages::noMatchesPanel(GalleryDialog& dialog) {
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("GalleryHero"));
    panel->setMinimumHeight(260);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(48, 40, 48, 40);
    layout->setSpacing(10);
    layout->addStretch();
    layout->addWidget(iconLabel(QStringLiteral("search"), false, 48, true), 0, Qt::AlignHCenter);
    layout->addWidget(centredTitle(QObject::tr("No themes match"), 1.3));
    layout->addWidget(centredMuted(QObject::tr("Nothing in the gallery matches your search and filters right now.")));
    layout->addSpacing(6);
    QPushButton* clear = variantButton(QObject::tr("Clear search and filters"), "primary");
    clear->setAccessibleName(clear->text());
    QObject::connect(clear, &QPushButton::clicked, &dialog, [&dialog] {
        dialog.searchText_.clear();
        dialog.themeFilter_ = 0;
        dialog.sortOrder_ = 0;
        dialog.rebuild();
    });
    layout->addWidget(clear, 0, Qt::AlignHCenter);
    layout->addStretch();
    return panel;
}

QFrame* GalleryPages::emptyCategoryPanel(GalleryDialog& dialog, const QString& key) {
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("GalleryHero"));
    panel->setMinimumHeight(380);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(48, 56, 48, 56);
    layout->setSpacing(12);
    layout->addStretch();
    layout->addWidget(iconLabel(gallery::categoryIcon(key), false, 64, true), 0, Qt::AlignHCenter);
    layout->addSpacing(4);
    layout->addWidget(centredTitle(QObject::tr("No %1 yet").arg(gallery::categoryTitle(key).toLower()), 1.5));
    QLabel* body = centredMuted(emptyCategoryText(key));
    body->setFixedWidth(500);
    body->setMinimumHeight(body->heightForWidth(500));
    layout->addWidget(body, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    QPushButton* submit = variantButton(QObject::tr("Submit yours"), "primary");
    submit->setMinimumHeight(themeNumber("metric.control-height") + 8);
    QObject::connect(submit, &QPushButton::clicked, &dialog, [&dialog] {
        if (dialog.services_.showDeveloper) {
            dialog.services_.showDeveloper(&dialog, {});
        }
    });
    layout->addWidget(submit, 0, Qt::AlignHCenter);
    layout->addStretch();
    return panel;
}

QWidget* GalleryPages::submitBanner(GalleryDialog& dialog) {
    QFrame* banner = sectionFrame();
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(24, 20, 24, 20);
    row->setSpacing(18);
    row->addWidget(iconLabel(QStringLiteral("upload"), true, 28, false), 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    QLabel* title = makeLabel(QObject::tr("Made something for Tandra? Submit it."), {}, true);
    setLabelFont(title, themeNumber("font.size.body") + 2, themeNumber("font.weight.semibold"));
    text->addWidget(title);
    text->addWidget(makeLabel(QObject::tr("Anyone can submit themes, plugins, extensions and presets. We try every "
                                          "one and list the ones that follow the Tandra design guidelines, with a "
                                          "\u201CMade for Tandra\u201D mark and one-click install."),
                              QStringLiteral("Muted"), true));
    row->addLayout(text, 1);
    QPushButton* submit = variantButton(QObject::tr("Submit to the gallery\u2026"), "primary");
    QObject::connect(submit, &QPushButton::clicked, &dialog, [&dialog] {
        if (dialog.services_.showDeveloper) {
            dialog.services_.showDeveloper(&dialog, {});
        }
    });
    row->addWidget(submit, 0, Qt::AlignVCenter);
    return banner;
}

QScrollArea* GalleryPages::buildDiscover(GalleryDialog& dialog) {
    auto* page = new QWidget;
    QVBoxLayout* layout = pageLayout(page, 26);
    const QJsonObject& index = dialog.index_;
    if (index.isEmpty()) {
        auto* centre = new QVBoxLayout;
        centre->setSpacing(10);
        centre->addStretch();
        centre->addWidget(centredTitle(dialog.loadState_ == QLatin1String("error")
                                           ? QObject::tr("Couldn't reach the gallery")
                                           : QObject::tr("Loading the gallery\u2026"),
                                       1.0));
        if (!dialog.loadMessage_.isEmpty()) {
            centre->addWidget(centredMuted(dialog.loadMessage_));
            auto* again = new QPushButton(QObject::tr("Try again"));
            again->setObjectName(QStringLiteral("GalleryTryAgain"));
            QObject::connect(again, &QPushButton::clicked, &dialog, [&dialog] { dialog.retry(); });
            centre->addWidget(again, 0, Qt::AlignHCenter);
        }
        centre->addStretch();
        layout->addLayout(centre, 1);
        return scrollPage(page);
    }
    const gallery::GalleryFacts facts = dialog.facts();
    layout->addWidget(searchBar(dialog, true));
    const QJsonArray visible = gallery::hideBetaOnly(facts, index.value("items").toArray());
    gallery::GallerySearch search{dialog.searchText_, dialog.themeFilter_, dialog.sortOrder_};
    if (gallery::searchActive(search)) {
        const QJsonArray results = filtered(dialog, visible);
        layout->addWidget(results.isEmpty() ? static_cast<QWidget*>(noMatchesPanel(dialog))
                                            : cardGrid(dialog, results));
        layout->addStretch();
        return scrollPage(page);
    }
    for (const QJsonValue& value : index.value("items").toArray()) {
        const QJsonObject item = value.toObject();
        if (gallery::itemState(facts, item) != gallery::GalleryItemState::Withdrawn) {
            continue;
        }
        auto* banner = new QFrame;
        banner->setObjectName(QStringLiteral("UpdateBanner"));
        auto* row = new QHBoxLayout(banner);
        row->setContentsMargins(16, 12, 16, 12);
        row->addWidget(makeLabel(QObject::tr("\u201C%1\u201D was withdrawn from the gallery: %2")
                                     .arg(item.value("name").toString(),
                                          gallery::revocationFor(facts, item).value("reason").toString()),
                                 {}, true),
                       1);
        QPushButton* remove = variantButton(QObject::tr("Remove"), "danger");
        const QString id = item.value("id").toString();
        QObject::connect(remove, &QPushButton::clicked, &dialog, [&dialog, id] { dialog.uninstall(id); });
        row->addWidget(remove);
        layout->addWidget(banner);
    }
    if (!dialog.loadMessage_.isEmpty()) {
        layout->addWidget(makeLabel(dialog.loadMessage_, QStringLiteral("Caption"), true));
    }

    const QJsonArray collections = index.value("collections").toArray();
    const QJsonObject first = collections.isEmpty() ? QJsonObject() : collections.first().toObject();
    QJsonObject featured;
    QString eyebrow;
    if (!first.value("items").toArray().isEmpty()) {
        featured = gallery::itemById(index, first.value("items").toArray().first().toString());
        eyebrow = first.value("title").toString();
        if (!featured.isEmpty() && gallery::hideBetaOnly(facts, QJsonArray{featured}).isEmpty()) {
            featured = {};
        }
    }
    if (featured.isEmpty() && !visible.isEmpty()) {
        featured = visible.first().toObject();
    }
    if (!featured.isEmpty()) {
        auto* hero = new QFrame;
        hero->setObjectName(QStringLiteral("GalleryHero"));
        auto* row = new QHBoxLayout(hero);
        row->setContentsMargins(36, 32, 32, 32);
        row->setSpacing(36);
        auto* text = new QVBoxLayout;
        text->setSpacing(10);
        text->addStretch();
        text->addWidget(makeLabel(eyebrow.isEmpty() ? QObject::tr("Featured") : eyebrow,
                                  QStringLiteral("GalleryEyebrow"), true));
        QLabel* name = makeLabel(featured.value("name").toString(), QStringLiteral("GalleryHeading"), true);
        setLabelFont(name, themeNumber("font.size.title") * 2.1, themeNumber("font.weight.semibold"));
        text->addWidget(name);
        QLabel* summary = makeLabel(featured.value("summary").toString(), QStringLiteral("Muted"), true);
        setLabelFont(summary, themeNumber("font.size.body") + 2, themeNumber("font.weight.regular"));
        text->addWidget(summary);
        if (!first.value("subtitle").toString().isEmpty()) {
            text->addWidget(makeLabel(first.value("subtitle").toString(), QStringLiteral("Caption"), true));
        }
        text->addSpacing(8);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(10);
        QPushButton* see = variantButton(QObject::tr("See it"), "primary");
        const QString id = featured.value("id").toString();
        QObject::connect(see, &QPushButton::clicked, &dialog, [&dialog, id] { dialog.openItem(id); });
        buttons->addWidget(see);
        const QString category = featured.value("category").toString();
        auto* all = new QPushButton(QObject::tr("All %1").arg(gallery::categoryTitle(category).toLower()));
        QObject::connect(all, &QPushButton::clicked, &dialog, [&dialog, category] { dialog.showSection(category); });
        buttons->addWidget(all);
        buttons->addStretch();
        text->addLayout(buttons);
        text->addStretch();
        row->addLayout(text, 1);
        layout->addWidget(hero);
    }

    QSet<QString> shown;
    for (const QJsonValue& value : collections) {
        const QJsonObject collection = value.toObject();
        QJsonArray items;
        for (const QJsonValue& id : collection.value("items").toArray()) {
            const QJsonObject item = gallery::itemById(index, id.toString());
            if (item.isEmpty() || gallery::hideBetaOnly(facts, QJsonArray{item}).isEmpty()) {
                continue;
            }
            items.append(item);
            shown.insert(id.toString());
        }
        if (items.isEmpty()) {
            continue;
        }
        auto* section = new QWidget;
        auto* column = new QVBoxLayout(section);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        column->addWidget(sectionHeading(collection.value("title").toString(), 0.95));
        if (!collection.value("subtitle").toString().isEmpty()) {
            column->addWidget(makeLabel(collection.value("subtitle").toString(), QStringLiteral("Muted"), true));
        }
        column->addSpacing(10);
        column->addWidget(cardGrid(dialog, items));
        layout->addWidget(section);
    }
    for (const char* key : {"themes", "plugins", "extensions", "overlays", "presets"}) {
        QJsonArray items;
        for (const QJsonValue& value : gallery::itemsInCategory(facts, key)) {
            if (!shown.contains(value.toObject().value("id").toString())) {
                items.append(value);
            }
        }
        if (!items.isEmpty()) {
            layout->addWidget(titledSection(gallery::categoryTitle(key), cardGrid(dialog, items)));
        }
    }
    layout->addWidget(submitBanner(dialog));
    layout->addStretch();
    return scrollPage(page);
}

QScrollArea* GalleryPages::buildCategory(GalleryDialog& dialog, const QString& key) {
    auto* page = new QWidget;
    QVBoxLayout* layout = pageLayout(page, 6);
    layout->addWidget(sectionHeading(gallery::categoryTitle(key), 1.5));
    layout->addWidget(makeLabel(gallery::categoryBlurb(key), QStringLiteral("Muted"), true));
    layout->addSpacing(18);
    const QJsonArray items = gallery::itemsInCategory(dialog.facts(), key);
    if (items.isEmpty()) {
        if (dialog.index_.isEmpty()) {
            layout->addWidget(makeLabel(dialog.loadState_ == QLatin1String("error")
                                            ? dialog.loadMessage_
                                            : QObject::tr("Loading the gallery\u2026"),
                                        QStringLiteral("Muted"), true));
        } else {
            layout->addWidget(emptyCategoryPanel(dialog, key));
        }
    } else {
        layout->addWidget(searchBar(dialog, key == QLatin1String("themes")));
        const QJsonArray results = filtered(dialog, items);
        if (results.isEmpty()) {
            layout->addWidget(noMatchesPanel(dialog));
        } else {
            layout->addWidget(cardGrid(dialog, results));
            layout->addSpacing(28);
            layout->addWidget(submitBanner(dialog));
        }
    }
    layout->addStretch();
    return scrollPage(page);
}

}  // namespace tandra
