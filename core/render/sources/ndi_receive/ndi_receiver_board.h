#pragma once
// The receivers running in this process, by sender and bandwidth, with what each last saw: the
// frame step posts each receiver's state every frame, and the C interface reads it from any
// thread without touching the receiver itself. An entry lasts as long as its listing.

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/sources/ndi_receive/ndi_receiver.h"

namespace tandra::render {

// One receiver's place on the board, taken when it starts and left when the listing goes.
class NdiReceiverListing {
  public:
    NdiReceiverListing(std::string sender, NdiBandwidth bandwidth);
    ~NdiReceiverListing();
    NdiReceiverListing(const NdiReceiverListing&) = delete;
    NdiReceiverListing& operator=(const NdiReceiverListing&) = delete;

    void post(const NdiReceiverSeen& seen);

    struct Entry;  // the board's record of one listing

  private:
    std::list<Entry>::iterator entry_;
};

// The state of the first running receiver of that sender at that bandwidth (names compared byte
// for byte); none when no such receiver runs.
std::optional<NdiReceiverSeen> ndi_running_receiver_status(std::string_view sender,
                                                           NdiBandwidth bandwidth);

}  // namespace tandra::render
