#include "OrderedWork.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <system_error>

namespace QuorvelCli {
namespace {

// Pieces in flight: two per job keep every worker busy while the caller reads and converts; never
// more than 16, so that memory stays bounded however many jobs.
std::size_t SlotsFor(unsigned jobs) {
    return jobs <= 1 ? 1 : std::min<std::size_t>(std::size_t{2} * jobs, 16);
}

// Every signal blocked in this thread while it lives; then the thread's mask as it was.
class AllSignalsBlocked {
public:
    AllSignalsBlocked() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &previous_);
    }
    ~AllSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    AllSignalsBlocked(const AllSignalsBlocked&) = delete;
    AllSignalsBlocked& operator=(const AllSignalsBlocked&) = delete;

private:
    sigset_t previous_;
};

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
        const AllSignalsBlocked blocked;  // the workers inherit it; signals are the caller's thread's
        for (unsigned j = 0; j < jobs; ++j) workers_.emplace_back([this] { WorkerLoop(); });
    } catch (const std::system_error&) {
        // No room for another thread (a memory limit, a thread limit): the ones started do the
        // work, or with none the caller's thread, as with one job. The result is the same.
    } catch (...) {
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
        RunPiece(SlotOf(queued_++), lock);
    }
}

void OrderedWork::RunPiece(Slot& slot, std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    try {
        work_(slot.piece);
    } catch (...) {
        slot.error = std::current_exception();
    }
    lock.lock();
    Complete(slot, lock);
}

void OrderedWork::Complete(Slot& slot, std::unique_lock<std::mutex>& lock) {
    slot.state = State::Done;
    if (handing_) return;  // that thread hands this piece on too, in its turn
    handing_ = true;
    while (!failure_ && handed_ < next_ && SlotOf(handed_).state == State::Done) {
        Slot& oldest = SlotOf(handed_);
        lock.unlock();  // a Done slot is the handing thread's alone
        std::exception_ptr error = oldest.error;
        if (!error) {
            try {
                done_(oldest.piece);
            } catch (...) {
                error = std::current_exception();
            }
        }
        lock.lock();
        if (error) {
            failure_ = error;
            break;
        }
        oldest.state = State::Free;
        ++handed_;
    }
    handing_ = false;
    slotFree_.notify_all();
}

void OrderedWork::ThrowIfFailed() const {
    if (failure_) std::rethrow_exception(failure_);
}

WorkPiece& OrderedWork::Next() {
    std::unique_lock lock(mutex_);
    Slot& slot = SlotOf(next_);
    slotFree_.wait(lock, [&] { return failure_ || slot.state == State::Free; });
    ThrowIfFailed();
    slot.piece.in.clear();
    slot.piece.out.clear();
    slot.error = nullptr;
    return slot.piece;
}

void OrderedWork::Submit() {
    Slot& slot = SlotOf(next_);
    std::unique_lock lock(mutex_);
    slot.state = State::Queued;
    ++next_;
    if (!workers_.empty()) {
        lock.unlock();
        workReady_.notify_one();
        return;
    }
    ++queued_;
    RunPiece(slot, lock);  // no workers: on the caller's thread
}

void OrderedWork::Finish() {
    std::unique_lock lock(mutex_);
    slotFree_.wait(lock, [this] { return failure_ || (handed_ == next_ && !handing_); });
    ThrowIfFailed();
}

}  // namespace QuorvelCli
