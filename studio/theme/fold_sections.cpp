#include "theme/fold_sections.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QVBoxLayout>

#include "theme/fold_header.h"

namespace tandra::fold {
namespace {

QString settingsKey(const QString& key) {
    return QStringLiteral("inspector/fold/") + key;
}

bool explicitlyHidden(QWidget* widget) {
    return widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

QWidget* makeBody(int spacing, QBoxLayout** layout) {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("InspectorFoldBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    *layout = column;
    return body;
}

// Moves the item, taken out of its layout already, into the body's column.
void moveInto(QBoxLayout* body, QLayoutItem* item, int stretch) {
    if (QWidget* widget = item->widget()) {
        const bool hidden = explicitlyHidden(widget);
        const Qt::Alignment alignment = item->alignment();
        delete item;
        body->addWidget(widget, stretch, alignment);
        if (!hidden) {
            widget->show();
        }
    } else if (QLayout* layout = item->layout()) {
        // A layout's item is the layout itself: it moves whole.
        layout->setParent(nullptr);
        body->addLayout(layout, stretch);
    } else if (QSpacerItem* spacer = item->spacerItem()) {
        body->addSpacerItem(spacer);
    } else {
        body->addItem(item);
    }
}

}  // namespace

FoldSections::~FoldSections() = default;

bool FoldSections::storedFolded(const QString& key) {
    return QSettings().value(settingsKey(key), key == QLatin1String("effects")).toBool();
}

Header* FoldSections::makeHeader(const QString& key) {
    auto* header = new Header(key);
    connect(header, &Header::toggleRequested, this,
            [this, key] { setFolded(key, !isFolded(key)); });
    connect(header, &Header::foldAllRequested, this, &FoldSections::foldAll);
    return header;
}

void FoldSections::apply(Section& section, bool folded) {
    if (section.header) {
        section.header->setFolded(folded);
    }
    if (section.body && !section.startsHidden) {
        section.body->setVisible(!folded);
    }
    if (auto* foldable = dynamic_cast<Foldable*>(section.container.data())) {
        foldable->setFolded(folded);
    }
}

void FoldSections::install(QBoxLayout* column) {
    sections_.clear();
    QBoxLayout* body = nullptr;
    int index = 0;
    while (index < column->count()) {
        QLayoutItem* item = column->itemAt(index);
        QWidget* widget = item->widget();
        const QString key = widget ? widget->property("inspectorFoldKey").toString() : QString();
        if (widget && !key.isEmpty() && widget->objectName() == QLatin1String("SectionLabel")) {
            const bool hidden = explicitlyHidden(widget);
            delete column->takeAt(index);
            Header* header = makeHeader(key);
            header->adoptLabel(widget);
            column->insertWidget(index, header);
            QWidget* bodyWidget = makeBody(column->spacing(), &body);
            column->insertWidget(index + 1, bodyWidget);
            if (hidden) {
                header->hide();
                bodyWidget->hide();
            }
            sections_.append(Section{header, bodyWidget, nullptr, hidden});
            apply(sections_.last(), storedFolded(key));
            index += 2;
        } else if (!widget || key.isEmpty()) {
            if (item->spacerItem() || !body) {
                if (item->spacerItem()) {
                    body = nullptr;
                }
                ++index;
                continue;
            }
            const int stretch = column->stretch(index);
            moveInto(body, column->takeAt(index), stretch);
        } else {
            body = nullptr;
            registerContainer(widget, key);
            ++index;
        }
    }
}

void FoldSections::registerContainer(QWidget* container, const QString& key) {
    auto* layout = qobject_cast<QBoxLayout*>(container->layout());
    if (!layout || layout->count() == 0) {
        return;
    }
    QLayoutItem* first = layout->takeAt(0);
    Header* header = makeHeader(key);
    if (QLayout* inner = first->layout()) {
        inner->setParent(nullptr);
        auto* row = qobject_cast<QHBoxLayout*>(inner);
        if (!row) {
            row = new QHBoxLayout;
            row->addLayout(inner, 0);
        }
        header->adoptRow(row);
    } else if (QWidget* label = first->widget()) {
        delete first;
        header->adoptLabel(label);
    } else {
        delete first;
    }
    layout->insertWidget(0, header);
    if (dynamic_cast<Foldable*>(container)) {
        sections_.append(Section{header, nullptr, container, false});
    } else {
        QBoxLayout* body = nullptr;
        QWidget* bodyWidget = makeBody(layout->spacing(), &body);
        while (layout->count() > 1) {
            const int stretch = layout->stretch(1);
            moveInto(body, layout->takeAt(1), stretch);
        }
        layout->addWidget(bodyWidget, 0);
        sections_.append(Section{header, bodyWidget, container, false});
    }
    apply(sections_.last(), storedFolded(key));
}

bool FoldSections::isFolded(const QString& key) const {
    if (Header* found = header(key)) {
        return found->isFolded();
    }
    return storedFolded(key);
}

void FoldSections::setFolded(const QString& key, bool folded) {
    QSettings().setValue(settingsKey(key), folded);
    for (Section& section : sections_) {
        if (section.header && section.header->key() == key) {
            apply(section, folded);
        }
    }
    emit foldChanged(key, folded);
}

void FoldSections::foldAll(bool fold) {
    QStringList keys;
    for (const Section& section : std::as_const(sections_)) {
        if (section.header && !section.startsHidden && !keys.contains(section.header->key())) {
            keys << section.header->key();
        }
    }
    for (const QString& key : keys) {
        if (isFolded(key) != fold) {
            setFolded(key, fold);
        }
    }
}

bool FoldSections::reveal(QWidget* widget) {
    if (!widget) {
        return false;
    }
    bool unfolded = false;
    const QList<Section> sections = sections_;
    for (const Section& section : sections) {
        if (!section.header) {
            continue;
        }
        QWidget* target = section.container ? section.container.data() : section.body.data();
        if (target && section.header->isFolded() &&
            (target == widget || target->isAncestorOf(widget))) {
            setFolded(section.header->key(), false);
            unfolded = true;
        }
    }
    return unfolded;
}

void FoldSections::setCaption(const QString& key, const QString& text) {
    if (Header* found = header(key)) {
        found->setCaption(text);
    }
}

Header* FoldSections::header(const QString& key) const {
    for (const Section& section : sections_) {
        if (section.header && section.header->key() == key) {
            return section.header;
        }
    }
    return nullptr;
}

QList<Header*> FoldSections::headers() const {
    QList<Header*> live;
    for (const Section& section : sections_) {
        if (section.header) {
            live << section.header;
        }
    }
    return live;
}

QWidget* FoldSections::content(const QString& key) const {
    for (const Section& section : sections_) {
        if (section.header && section.header->key() == key) {
            if (section.body) {
                return section.body;
            }
            return section.container;
        }
    }
    return nullptr;
}

}  // namespace tandra::fold
