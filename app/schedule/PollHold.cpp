#include "app/schedule/PollHold.h"

#include <utility>

TPollHold::TPollHold(std::function<void()> runDue) : state_(std::make_shared<TState>())
{
    state_->runDue = std::move(runDue);
}

TPollHold::~TPollHold()
{
    state_->runDue = nullptr;
}

std::shared_ptr<void> TPollHold::Hold()
{
    ++state_->holds;
    // The token keeps the state: it may outlive this object inside work that waits.
    return std::shared_ptr<void>(nullptr, [state = state_](void*) {
        if (--state->holds > 0 || !std::exchange(state->due, false))
            return;
        if (state->runDue)
            state->runDue();
    });
}

bool TPollHold::Held() const
{
    return state_->holds > 0;
}

void TPollHold::Defer()
{
    state_->due = true;
}
