#pragma once
// The names remote clients use for destinations. Inside the window a destination is named by its
// destination key ("orbisk", "platform:" and a saved platform's id, or a custom server's URL);
// a custom server's URL stays inside: remote clients see "whip:" and 12 hexadecimal digits of
// its SHA-256 instead.

#include <QString>

namespace tandra::remotekeys {

// "orbisk" and "platform:" keys as they are; any other key is a URL and gets its "whip:" form.
QString destinationKey(const QString& key);
// "whip:" followed by the first 12 lower-case hexadecimal digits of the SHA-256 of the URL.
QString whipDestinationKey(const QString& url);
// The destination key of a remote key: "orbisk" and "platform:" keys unchanged (whether or not
// the destination exists), a "whip:" key the URL of the first saved custom server it matches;
// empty when nothing matches (a URL sent as it is matches nothing).
QString resolveDestinationKey(const QString& remoteKey);

}  // namespace tandra::remotekeys
