#pragma once
// The account's keeper, the worker "tandra-account": every tick (5 s) it runs a due background
// restore of the saved sign-in, and every 12th tick, while signed in, refreshes a session whose
// token ends within 300 s. A refresh that finds the session signed out stores its reason in the
// account; another failure is one line "tandra: account: background refresh check: " + why.
//
// The account belongs to the process, but its keeper runs on the background workers of one open
// core (each open core offers its workers as a seat), so closing that core joins it like every
// other worker: the keeper then moves to another open core's workers, if any. With no core open
// no keeper runs.

#include <chrono>
#include <memory>
#include <stop_token>

#include "services/account/account_service.h"
#include "workers/background_workers.h"

namespace tandra {

struct KeeperTiming {
    std::chrono::milliseconds tick{5000};
    unsigned checks_every = 12;  // ticks between session checks
};

// The keeper's loop, until `stop` is asked for.
void run_account_refresh(AccountService& account, std::stop_token stop, KeeperTiming timing = {});

// An open core's offer of its workers to the keeper, for as long as the seat lives.
class AccountKeeperSeat {
  public:
    explicit AccountKeeperSeat(std::shared_ptr<BackgroundWorkers> workers,
                               KeeperTiming timing = {});
    ~AccountKeeperSeat();
    AccountKeeperSeat(const AccountKeeperSeat&) = delete;
    AccountKeeperSeat& operator=(const AccountKeeperSeat&) = delete;

  private:
    uint64_t id_ = 0;
};

// Called once the account is opened: the keeper starts on a seat's workers, when there is one.
void keep_account(std::shared_ptr<AccountService> account);

}  // namespace tandra
