#pragma once
// Reading a running encode's shared state and handing it pictures. Each call takes one lock, copies
// and lets go; none waits for the encode thread.

#include <optional>

#include "output/engine/encode_shared.h"

namespace tandra::output {

EncodeStats encode_stats(EncodeShared& shared);
EncodeInput encode_input(EncodeShared& shared);
// The sound inlet while the encode takes sound; none once it is stopped or has sound off.
std::optional<AudioInletRef> encode_audio_inlet(EncodeShared& shared);
// The output's status as it is now; none when the encode is stopped or has no such output.
std::optional<OutputSnapshot> output_snapshot(EncodeShared& shared, uint64_t id);

// The output's entry as the table holds it (its status cell shared), for reading its status once
// the encode has ended; none when the id is not in the table.
std::optional<OutputEntry> output_table_entry(EncodeShared& shared, uint64_t id);

// Hears the output's phase changes from now on; none when the id is not in the table.
std::optional<SinkSubscription> subscribe_output(EncodeShared& shared, uint64_t id);

std::shared_ptr<EncodeBeat> encode_beat(EncodeShared& shared);
// None once the encode is stopped.
std::optional<Sender<EncodeCommand>> encode_command_sender(EncodeShared& shared);

// Never waits: a picture the channel cannot take at once is released and counted in `dropped`;
// on a stopped encode it is released uncounted.
void offer_picture(EncodeShared& shared, EncodePicture picture);

}  // namespace tandra::output
