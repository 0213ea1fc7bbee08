#pragma once
// The platforms' raid providers: the streaming service's (its raid endpoints, or its chat's
// "/raid" command when the service can't take raids from the studio) and Twitch's (through an
// open Twitch chat's client). Each reaches its platform through the sources it is made with.

#include <functional>
#include <memory>

#include "chat/raid_control/raid_connections.h"
#include "chat/raid_control/raid_provider.h"
#include "services/orbisk/streaming_service.h"

namespace tandra::chat {

// The signed-in service client; none while the service's account isn't set up.
using RaidServiceSource = std::function<std::shared_ptr<orbisk::StreamingService>()>;
using RaidConnectionsSource = std::function<std::shared_ptr<RaidConnections>()>;
using RaidClock = std::function<int64_t()>;

// The service client with a session, or sign_in "Sign in to Orbisk first".
RaidResult<std::shared_ptr<orbisk::StreamingService>> raid_service_client(
    const RaidServiceSource& source);
// A sign-in problem of the client keeps its text as sign_in; anything else is network
// "Couldn't reach Orbisk: " and the text.
RaidError raid_error_from_service(const orbisk::ServiceError& error);

std::shared_ptr<RaidProvider> make_orbisk_raid_provider(RaidServiceSource service,
                                                        RaidConnectionsSource connections,
                                                        RaidClock clock);
std::shared_ptr<RaidProvider> make_twitch_raid_provider(RaidConnectionsSource connections,
                                                        RaidClock clock);

// The process's: the service of the service holder, the connections of `raid_connections`.
RaidServiceSource process_raid_service();
std::shared_ptr<RaidProvider> orbisk_raid_provider();  // one shared instance
std::shared_ptr<RaidProvider> twitch_raid_provider();  // a new one each time
// Whether a Twitch connection is open (and so Twitch can raid).
bool twitch_signed_in();

}  // namespace tandra::chat
