/*
 * Passes pieces through a ring of slots, where a sequence number modulo the slot count picks the
 * slot. Three counters keep handed_ <= queued_ <= next_: Submit() moves next_, a worker taking a
 * piece moves queued_ (Submit() does so when there are no workers), and HandOver() moves handed_.
 * With workers, counters and states change under the mutex, while a piece is worked on without it
 * by the one thread its slot's state gives it to.
 */
#include "OrderedWork.h"

#include <sched.h>

#include <algorithm>

namespace QuorvelCli {
namespace {

// Pieces in flight: two per job keep every worker busy while the caller reads and writes; never
// more than 16, so that memory stays bounded however many jobs.
std::size_t SlotsFor(unsigned jobs) { return jobs <= 1 ? 1 : std::min<std::size_t>(2 * jobs, 16); }

}  // namespace

unsigned AvailableCores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

OrderedWork::OrderedWork(unsigned jobs, Work work, Done done)
    : work_(std::move(work)), done_(std::move(done)), slots_(SlotsFor(jobs)) {
    if (jobs <= 1) return;
    try {
        for (unsigned j = 0; j < jobs; ++j) workers_.emplace_back([this] { WorkerLoop(); });
    } catch (...) {
        // The destructor doesn't run when a constructor throws, and destroying a thread that is
        // still joinable ends the program, so those already started are joined here.
        StopWorkers();
        throw;
    }
}

OrderedWork::~OrderedWork() { StopWorkers(); }

void OrderedWork::StopWorkers() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    workReady_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
}

void OrderedWork::WorkerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        workReady_.wait(lock, [this] { return stopping_ || queued_ < next_; });
        if (stopping_) return;
        Slot& slot = SlotOf(queued_++);
        lock.unlock();
        try {
            work_(slot.piece);
        } catch (...) {
            // Kept in the slot so that the error surfaces on the caller's thread, in the piece's
            // turn.
            slot.error = std::current_exception();
        }
        lock.lock();
        slot.state = State::Done;
        pieceDone_.notify_one();
    }
}

void OrderedWork::HandOver(std::unique_lock<std::mutex>& lock, bool wait) {
    Slot& slot = SlotOf(handed_);
    if (wait) pieceDone_.wait(lock, [&slot] { return slot.state == State::Done; });
    lock.unlock();  // a Done slot is the caller's alone; the workers go on meanwhile
    // Thrown before handed_ moves, so the slot stays Done and a further Next() or Finish() throws
    // the same error again.
    if (slot.error) std::rethrow_exception(slot.error);
    done_(slot.piece);
    lock.lock();
    slot.state = State::Free;
    ++handed_;
}

WorkPiece& OrderedWork::Next() {
    std::unique_lock lock(mutex_);
    while (handed_ < next_ && SlotOf(handed_).state == State::Done) HandOver(lock, false);
    // With 4 slots and next_ at 9, this is slot 1; if it isn't free, it still holds piece 5, the
    // oldest in flight, so handing that one over frees it.
    Slot& slot = SlotOf(next_);
    while (slot.state != State::Free) HandOver(lock, true);  // every slot in flight: the oldest is this one
    slot.piece.in.clear();
    slot.piece.out.clear();
    slot.piece.cut = false;
    slot.error = nullptr;
    return slot.piece;
}

void OrderedWork::Submit() {
    Slot& slot = SlotOf(next_);
    {
        const std::lock_guard lock(mutex_);
        slot.state = State::Queued;
        ++next_;
    }
    if (!workers_.empty()) {
        workReady_.notify_one();
        return;
    }
    // No worker will take the piece, so the counter is kept in step here.
    ++queued_;
    try {
        work_(slot.piece);
    } catch (...) {
        slot.error = std::current_exception();
    }
    slot.state = State::Done;
}

void OrderedWork::Finish() {
    std::unique_lock lock(mutex_);
    while (handed_ < next_) HandOver(lock, true);
}

}  // namespace QuorvelCli
