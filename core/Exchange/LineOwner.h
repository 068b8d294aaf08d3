#pragma once
// The line's one owner: who may use it now. A pass holds the line from its start to its end; so
// does a command that changes what the line answers (a local block switched, a controller's
// address or clock set, its archive cleared, its parameters written), so that the two never
// overlap: a block switched by hand in the middle of a pass would have the pass read one block's
// sensors as another's. Whichever comes second waits, on its own thread, for the other's end. A
// command that only reads takes its turns with the pass between exchanges (the port's lock) and
// holds nothing.
//
//     // on a pass's or a command's own thread, never the window's:
//     const TLineOwner::TTurn turn = line.Owner.Take(TLineHolder::Pass, stop, waiting);
//     if (!turn) return;   // stopped while waiting
//     ... the line is ours until turn goes
#include <condition_variable>
#include <functional>
#include <mutex>

enum class TLineHolder { None, Pass, Command };

// What a command does to the line.
enum class TLineUse {
    Reads,          // takes turns with a pass between exchanges
    ChangesState,   // never overlaps a pass
};

class TLineOwner {
public:
    // Holds the line until it goes (an empty turn holds nothing).
    class TTurn {
    public:
        TTurn() = default;
        TTurn(TTurn&& other) noexcept;
        TTurn& operator=(TTurn&& other) noexcept;
        ~TTurn();
        explicit operator bool() const { return owner_ != nullptr; }

    private:
        friend class TLineOwner;
        explicit TTurn(TLineOwner* owner) : owner_(owner) {}
        TLineOwner* owner_ = nullptr;
    };

    TLineOwner() = default;
    TLineOwner(const TLineOwner&) = delete;
    TLineOwner& operator=(const TLineOwner&) = delete;

    // Takes the line for holder, waiting while another holds it. waiting (when given) runs once,
    // on the calling thread, when the line is not free at once, with who holds it. stop (when
    // given) is asked while waiting, under the owner's lock (it must only read a flag): once it
    // says so, the wait ends with an empty turn, even when the line has just come free.
    [[nodiscard]] TTurn Take(TLineHolder holder, const std::function<bool()>& stop = {},
                             const std::function<void(TLineHolder holding)>& waiting = {});
    // Who holds the line now.
    TLineHolder Holder() const;

    // Runs a command on the calling thread: one that changes the line's state once the line is
    // ours (see Take), one that reads at once. False, with the command not run, when stop said
    // so before the line was free.
    bool RunCommand(TLineUse use, const std::function<void()>& command, const std::function<bool()>& stop = {},
                    const std::function<void(TLineHolder holding)>& waiting = {});

private:
    void Give();

    mutable std::mutex lock_;
    std::condition_variable freed_;
    TLineHolder holder_ = TLineHolder::None;
};
