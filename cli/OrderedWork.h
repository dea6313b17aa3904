// Pieces of the input worked on by several threads at once and handed back in input order: ECB
// makes every block independent, so pieces can be enciphered in any order as long as the results
// are written in the order the pieces came. At most a few pieces are in flight, whatever the size
// of the input, so memory stays bounded; their buffers are used again and again.
//
// The caller (one thread) fills the piece Next() gives and Submit()s it; Finish() waits for the
// rest. Each finished piece goes to `done` on the caller's thread, in order. With one job no
// thread is started: each piece is worked on as it is submitted.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace QuorvelCli {

// One piece: what goes in, what comes out, and what the work found on the way.
struct WorkPiece {
    std::string in;
    std::string out;
    bool cut = false;  // decryption: a deciphered zero byte was met, and the rest of `out` dropped
};

// The jobs that "all cores" means: the processors this process may run on.
unsigned AvailableCores();

class OrderedWork {
public:
    using Work = std::function<void(WorkPiece&)>;  // run on a worker thread; may throw
    using Done = std::function<void(WorkPiece&)>;  // run on the caller's thread, in order

    OrderedWork(unsigned jobs, Work work, Done done);
    ~OrderedWork();  // stops the workers; pieces still in flight are dropped
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    // The piece to fill next, emptied. When every buffer is in flight, first waits for the oldest
    // and hands it to `done`. Rethrows what `work` threw for a piece handed over.
    WorkPiece& Next();
    void Submit();
    // Waits for every piece submitted and hands each to `done`.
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
    void HandOver(std::unique_lock<std::mutex>& lock,
                  bool wait);  // the oldest piece, if done (or waited for)

    Work work_;
    Done done_;
    std::vector<Slot> slots_;
    std::uint64_t next_ = 0;    // sequence number of the next piece submitted
    std::uint64_t handed_ = 0;  // pieces handed to `done` so far
    std::uint64_t queued_ = 0;  // the next piece a worker takes
    std::mutex mutex_;
    std::condition_variable workReady_, pieceDone_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace QuorvelCli
