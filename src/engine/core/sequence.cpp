/*
 * Runs coroutines that wait for a time, a frame, a condition or a child sequence. Each awaiter
 * records in the promise what its frame waits for, and tick compares that with the time and frame
 * it is given and resumes what is due. A parent holds its child's handle, so a tick reaches the
 * innermost frame before those around it.
 */
#include "engine/core/sequence.h"

#include <cmath>
#include <limits>

#include "engine/core/block_pool.h"
#include "engine/core/world.h"

namespace engine {

namespace {
thread_local std::size_t lastFrame = 0;
}

void* Sequence::promise_type::operator new(std::size_t size) {
    lastFrame = size;
    return block_pool::allocate(size);
}

std::size_t Sequence::promise_type::lastFrameBytes() noexcept { return lastFrame; }

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    block_pool::deallocate(frame, size);
}

// A child that finishes in its first step still leaves the parent suspended; a later tick finds it
// done and resumes the parent.
void Sequence::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    parent.promise().waitKind = promise_type::Wait::Child;
    parent.promise().child = _h;
    // The child's first step runs at once, as a started sequence does.
    _h.resume();
}

void WaitSeconds::await_suspend(Sequence::Handle h) noexcept {
    h.promise().waitKind = Sequence::promise_type::Wait::Time;
    h.promise().resumeAt = World::get().time() + double(seconds);
}

void WaitNextFrame::await_suspend(Sequence::Handle h) noexcept {
    h.promise().waitKind = Sequence::promise_type::Wait::Frame;
    h.promise().resumeFrame = World::get().frameCount() + 1;
}

double Sequence::wakeTime(Handle h) {
    if (!h || h.done()) return std::numeric_limits<double>::quiet_NaN();
    if (h.promise().waitKind != promise_type::Wait::Time) return -std::numeric_limits<double>::infinity();
    const double at = h.promise().resumeAt;
    // NaN is kept for finished sequences, so a NaN end time is reported as one that never comes.
    return std::isnan(at) ? std::numeric_limits<double>::infinity() : at;
}

namespace {
// True when the frame h may go on now (its child has been ticked first).
bool ready(Sequence::Handle h, double now, long long frame) {
    auto& p = h.promise();
    using W = Sequence::promise_type::Wait;
    switch (p.waitKind) {
        case W::None: return true;
        case W::Time: return dueBy(now) >= Sequence::wakeTime(h);
        case W::Frame: return frame >= p.resumeFrame;
        case W::Until: return p.predicate && p.predicate();
        case W::Child: {
            auto c = p.child;
            if (!c || c.done()) return true;
            if (ready(c, now, frame)) {
                // Cleared before resuming, since the child records its next wait while it runs.
                c.promise().waitKind = W::None;
                c.promise().predicate = nullptr;
                c.resume();
            }
            return c.done();
        }
    }
    return true;
}
}  // namespace

bool Sequence::tick(Handle h, double now, long long frame) {
    if (!h || h.done()) return true;
    if (ready(h, now, frame)) {
        auto& p = h.promise();
        p.waitKind = promise_type::Wait::None;
        p.predicate = nullptr;
        // Resuming may destroy the child's frame as the co_await expression ends, so its handle is
        // dropped first.
        p.child = {};
        h.resume();
    }
    return h.done();
}

}  // namespace engine
