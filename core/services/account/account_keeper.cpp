#include "services/account/account_keeper.h"

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace tandra {
namespace {

struct Seat {
    uint64_t id = 0;
    std::weak_ptr<BackgroundWorkers> workers;
    KeeperTiming timing;
};

struct Seats {
    std::mutex lock;  // "account keeper"
    std::vector<Seat> seats;
    uint64_t next_id = 1;
    uint64_t keeping = 0;  // the seat whose workers run the keeper; 0: none
    std::shared_ptr<AccountService> account;
};

Seats& seats() {
    static Seats* const all = new Seats();  // cores close while the process ends
    return *all;
}

// Starts the keeper on the first seat whose workers take it. Called under the seats' lock.
void seat_keeper(Seats& all) {
    if (!all.account || all.keeping != 0) {
        return;
    }
    for (const Seat& seat : all.seats) {
        std::shared_ptr<BackgroundWorkers> workers = seat.workers.lock();
        if (!workers) {
            continue;
        }
        const KeeperTiming timing = seat.timing;
        // A refused start is said by the workers; the next seat is tried.
        if (workers->start("tandra-account",
                           [account = all.account, timing](std::stop_token stop) {
                               run_account_refresh(*account, std::move(stop), timing);
                           })) {
            all.keeping = seat.id;
            return;
        }
    }
}

}  // namespace

void run_account_refresh(AccountService& account, std::stop_token stop, KeeperTiming timing) {
    std::mutex lock;
    std::condition_variable_any wake;
    unsigned ticks = 0;
    orbisk::SessionClient& session = account.session();
    while (true) {
        {
            std::unique_lock hold(lock);
            wake.wait_for(hold, stop, timing.tick, [] { return false; });
        }
        if (stop.stop_requested()) {
            return;
        }
        ++ticks;
        (void)session.retry_saved_sign_in(std::chrono::steady_clock::now());
        if (timing.checks_every == 0 || ticks % timing.checks_every != 0 ||
            !session.current_session()) {
            continue;
        }
        std::expected<Session, orbisk::SessionError> fresh = session.ensure_fresh_session(300);
        if (fresh) {
            continue;
        }
        if (fresh.error().kind == orbisk::SessionError::Kind::signed_out) {
            account.set_signed_out_reason(fresh.error().text);
        } else {
            session.log("background refresh check: " + orbisk::session_error_display(fresh.error()));
        }
    }
}

AccountKeeperSeat::AccountKeeperSeat(std::shared_ptr<BackgroundWorkers> workers, KeeperTiming timing) {
    Seats& all = seats();
    std::lock_guard hold(all.lock);
    id_ = all.next_id++;
    all.seats.push_back(Seat{id_, std::move(workers), timing});
    seat_keeper(all);
}

AccountKeeperSeat::~AccountKeeperSeat() {
    Seats& all = seats();
    std::lock_guard hold(all.lock);
    std::erase_if(all.seats, [this](const Seat& seat) { return seat.id == id_; });
    if (all.keeping == id_) {
        // The keeper on these workers ends when they are joined; another core's takes over.
        all.keeping = 0;
        seat_keeper(all);
    }
}

void keep_account(std::shared_ptr<AccountService> account) {
    Seats& all = seats();
    std::lock_guard hold(all.lock);
    all.account = std::move(account);
    seat_keeper(all);
}

}  // namespace tandra
