#pragma once
// Joining the process's VOD share workers ("tandra-sound-vod") once the audio engine has closed
// their taps, without the registry's own header.

namespace tandra::quillet {

// `vod_shares().join_workers()`: waits for every worker (their taps must close or their sinks
// leave for them to end).
void join_vod_share_workers();

}  // namespace tandra::quillet
