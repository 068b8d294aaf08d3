/*
 * Keeps a single holder of the line under a mutex, with a condition variable that wakes waiters
 * when the line is given back. Take waits until holder_ is None, records the new holder and hands
 * back a TTurn. That turn calls Give when it is destroyed or overwritten by a move, which resets
 * holder_ and wakes every waiter. RunCommand takes a turn only for state-changing commands and
 * keeps it while the command runs.
 */
#include "core/Exchange/LineOwner.h"

#include <chrono>
#include <utility>

namespace {

// How often a waiter asks whether it is to stop: a stop comes from another thread's flag, which
// nothing here is told of.
constexpr std::chrono::milliseconds kStopLook{20};

} // namespace

TLineOwner::TTurn::TTurn(TTurn&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)) {}

TLineOwner::TTurn& TLineOwner::TTurn::operator=(TTurn&& other) noexcept
{
    if (this != &other) {
        // A turn moved into this one first gives back the line this one held, so no holder is left
        // stuck.
        if (owner_)
            owner_->Give();
        owner_ = std::exchange(other.owner_, nullptr);
    }
    return *this;
}

TLineOwner::TTurn::~TTurn()
{
    if (owner_)
        owner_->Give();
}

TLineOwner::TTurn TLineOwner::Take(TLineHolder holder, const std::function<bool()>& stop,
                                   const std::function<void(TLineHolder holding)>& waiting)
{
    std::unique_lock guard(lock_);
    const bool waits = holder_ != TLineHolder::None;
    if (waits && waiting) {
        const TLineHolder holding = holder_;
        // The callback runs unlocked, so it can call Holder without deadlocking on the same
        // non-recursive mutex.
        guard.unlock();
        waiting(holding);
        guard.lock();
    }
    while (holder_ != TLineHolder::None) {
        if (!stop)
            freed_.wait(guard);
        else if (stop())
            return {};
        else
            freed_.wait_for(guard, kStopLook);
    }
    // Stopped while it waited: the line that came free meanwhile is not taken.
    if (waits && stop && stop())
        return {};
    holder_ = holder;
    return TTurn(this);
}

TLineHolder TLineOwner::Holder() const
{
    std::lock_guard guard(lock_);
    return holder_;
}

bool TLineOwner::RunCommand(TLineUse use, const std::function<void()>& command, const std::function<bool()>& stop,
                            const std::function<void(TLineHolder holding)>& waiting)
{
    // The turn lives to the end of the function, so the line stays held through command() and is
    // given back even when the command throws.
    TTurn turn;
    if (use == TLineUse::ChangesState) {
        turn = Take(TLineHolder::Command, stop, waiting);
        if (!turn)
            return false;
    }
    command();
    return true;
}

void TLineOwner::Give()
{
    {
        std::lock_guard guard(lock_);
        holder_ = TLineHolder::None;
    }
    freed_.notify_all();
}
