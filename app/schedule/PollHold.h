#pragma once
// Scheduled polls wait while a dialog that may replace the hardware tree or the readings is open
// (the configuration, the calibration, the import, another data file, rescued readings offered
// back): the poll's event reaches the window inside the dialog's modal loop, and a pass started
// there would write, and its save read, the tree the dialog then replaces or changes. So they do
// while a dialog that sends commands changing what the line answers is open (the local block,
// the controllers), whose commands would otherwise wait for the pass. A poll that falls due
// meanwhile is remembered and runs once the last hold has gone.
#include <functional>
#include <memory>

class TPollHold {
public:
    // runDue: makes a remembered poll run (posts it to the window again).
    explicit TPollHold(std::function<void()> runDue);
    // A remembered poll no longer runs once this is gone, whoever still keeps a hold.
    ~TPollHold();
    TPollHold(const TPollHold&) = delete;
    TPollHold& operator=(const TPollHold&) = delete;

    // Polls are held while the returned token (or a copy of it) lives.
    std::shared_ptr<void> Hold();
    bool Held() const;
    // A poll fell due while held: it runs when the last hold goes.
    void Defer();

private:
    struct TState {
        int holds = 0;
        bool due = false;
        std::function<void()> runDue;
    };
    const std::shared_ptr<TState> state_;
};
