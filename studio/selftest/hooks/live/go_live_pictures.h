#pragma once
// The picture hooks of the windows a stream's destinations are chosen, edited and started in,
// each saving its window into the "--snapshot" path (0 written, 3 not):
// - "--go-live-sheet <platform>": the Go live window for one platform of that name;
// - "--go-live-quillet <user>": the Go live window for the service as that user;
// - "--go-live-summary": the Go live window for every saved platform, switched on for it (the
//   switched-on list is put back once the picture is taken);
// - "--platforms [name]" (with "--orbisk-signed-in-as <account>"): the platforms window, the row
//   of that name current;
// - "--edit-platform <platform>" (with "--dest-name", "--server", "--dest-ingest", "--dest-encode",
//   "--dest-audio-mix", "--dialog-size WxH"): the editor of a sample destination
//   (`editedDestination`);
// - "--live-sheet": what the main window's Go live button opens.

#include <QJsonObject>
#include <QStringList>

#include <vector>

#include "selftest/registry.h"

namespace tandra::selftest {

std::vector<HookRow> goLivePictureHooks();

// The value of "--platforms": none when it is missing or is the next switch.
QString platformsRowName(const QStringList& arguments);

}  // namespace tandra::selftest
