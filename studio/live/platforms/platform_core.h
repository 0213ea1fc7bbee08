#pragma once
// The core's entries behind the platforms dialog: the platform catalogue for a canvas, encode
// advice, the hardware encoder probe, a destination's credential slots and the start of its
// chat. An entry this core lacks reads as an empty answer (the catalogue: no platforms), an
// error text for a write.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <dlfcn.h>

#include <functional>

#include "core/optional_core_entry.h"

namespace tandra::platforms {

// Where the platform entries are looked up first: a library a test loaded (null: the process).
void* entryLibrary();
void setEntryLibraryForTests(void* handle);
template <typename Function>
Function* platformEntry(const char* name) {
    if (void* library = entryLibrary()) {
        if (void* found = dlsym(library, name)) {
            return reinterpret_cast<Function*>(found);
        }
    }
    return optionalCoreEntry<Function>(name);
}

bool hasCatalog();
QJsonArray catalog(int width, int height, int fps);
QJsonObject encodeAdvice(const QJsonObject& request);
// Blocking: only ever inside a background job.
QJsonObject hardwareEncoders(int width, int height, int fps);

// Each write answers the store's refusal, empty on success. An empty value deletes the slot;
// "stream-key" is the destination's stream key, "encode-override" its encode override.
QString writeSlot(const QString& id, const QString& slot, const QString& value);
bool slotHeld(const QString& id, const QString& slot);
// Stream keys are kept only until Tandra Studio closes: no keyring answered the core.
bool streamKeysWithoutKeyring();
// What the form says where a key is typed on such a computer.
QString keptUntilCloseText();
// The stored encode override's JSON text, empty when none.
QString encodeOverrideText(const QString& id);

// Starts the destination's chat on that platform ("owncast" also takes its web address) with the
// record it is saved as; the core's refusal is not reported.
void connectChat(const QString& platform, const QString& id, const QString& name, const QString& web,
                 const QJsonObject& record);

// For tests: every slot write goes to `writer` (empty: the core again).
using SlotWriter = std::function<QString(const QString& id, const QString& slot, const QString& value)>;
void setSlotWriterForTests(SlotWriter writer);
// The core's own write, for a test writer that refuses only some.
QString coreWriteSlot(const QString& id, const QString& slot, const QString& value);

}  // namespace tandra::platforms
