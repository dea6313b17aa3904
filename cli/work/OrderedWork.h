// Pieces of the input worked on by several threads at once and handed on in input order: ECB
// makes every block independent, so pieces can be enciphered in any order as long as the results
// are written in the order the pieces came. At most a few pieces are in flight, whatever the size
// of the input, so memory stays bounded; their buffers are used again and again.
//
// The caller (one thread) fills the piece Next() gives and Submit()s it; Finish() waits for the
// rest. Each finished piece goes to `done` in order, one at a time, on whichever thread finished
// the oldest piece: so writing the results goes on beside reading and converting the input. With
// one job (or when no thread can be started) each piece is worked on and handed on as it is
// submitted.
// The worker threads block the signals, which so always reach the caller's thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace QuorvelCli {

// One piece: what goes in, what comes out.
struct WorkPiece {
    std::string in;
    std::string out;
};

// The jobs that "all cores" means: the processors this process may run on.
unsigned AvailableCores();

class OrderedWork {
public:
    using Work = std::function<void(WorkPiece&)>;  // may throw
    using Done = std::function<void(WorkPiece&)>;  // may throw

    OrderedWork(unsigned jobs, Work work, Done done);
    ~OrderedWork();  // stops the workers; pieces still in flight are dropped
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    // The piece to fill next, emptied; waits while every piece is in flight. After `work` or
    // `done` threw for a piece, rethrows that instead.
    WorkPiece& Next();
    void Submit();
    // Waits until every piece submitted has been handed to `done`; rethrows as Next() does.
    void Finish();

private:
    enum class State : std::uint8_t { Free, Queued, Done };
    struct Slot {
        WorkPiece piece;
        State state = State::Free;
        std::exception_ptr error;
    };

    void WorkerLoop();
    void StopWorkers();  // lets each finish its piece, then joins them
    Slot& SlotOf(std::uint64_t sequence) { return slots_[sequence % slots_.size()]; }
    // Runs the work on the slot's piece with the lock released (a failure is kept in the slot),
    // then completes it.
    void RunPiece(Slot& slot, std::unique_lock<std::mutex>& lock);
    // Marks the slot's piece done, then hands on every piece that is next in order and done,
    // unless another thread is at it already.
    void Complete(Slot& slot, std::unique_lock<std::mutex>& lock);
    void ThrowIfFailed() const;

    Work work_;
    Done done_;
    std::vector<Slot> slots_;
    std::uint64_t next_ = 0;    // sequence number of the next piece submitted
    std::uint64_t queued_ = 0;  // the next piece a worker takes
    std::uint64_t handed_ = 0;  // pieces handed to `done` so far
    bool handing_ = false;      // a thread is handing pieces to `done`
    std::exception_ptr failure_;
    std::mutex mutex_;
    std::condition_variable workReady_, slotFree_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace QuorvelCli
