#pragma once
// The sections the inspector builds for the shown layer beside its own rows (the corners and
// border of a layer, for one layer or several), which it refreshes after every change of the
// snapshot and drops at the next rebuild.

#include <QJsonObject>
#include <QPointer>
#include <QStringList>

#include "inspector/sections/look_section.h"

class QVBoxLayout;

namespace tandra {

class CoreClient;

class LayerSections {
  public:
    // The sections of one layer, added to `form`.
    void addForLayer(CoreClient& core, const QJsonObject& item, QVBoxLayout* form);
    // The sections that edit several layers at once, for the first of `ids` and all of them.
    void addForLayers(CoreClient& core, const QStringList& ids, QVBoxLayout* form);
    void refresh();
    // Forgets the sections; the form's teardown destroys them.
    void clear();

    LookSection* look() const { return look_; }

  private:
    QPointer<LookSection> look_;
};

}  // namespace tandra
