#include "engine/core/sequence.h"

#include <mutex>

#include "engine/core/world.h"

namespace engine {

namespace {

// Free coroutine frames by size class (multiples of 64 bytes up to 4 KB); larger frames go
// straight to the heap. Never destroyed, so that frames freed during exit still have a home.
struct FramePool {
    static constexpr std::size_t kGrain = 64, kClasses = 64;
    struct Free {
        Free* next;
    };
    std::mutex mutex;
    Free* lists[kClasses] = {};
    static std::size_t classOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }
};

FramePool& framePool() {
    static FramePool* pool = new FramePool;
    return *pool;
}

}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) {
    std::size_t c = FramePool::classOf(size);
    if (c >= FramePool::kClasses) return ::operator new(size);
    FramePool& pool = framePool();
    std::lock_guard lock(pool.mutex);
    if (FramePool::Free* f = pool.lists[c]) {
        pool.lists[c] = f->next;
        return f;
    }
    return ::operator new(c * FramePool::kGrain);
}

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    std::size_t c = FramePool::classOf(size);
    if (c >= FramePool::kClasses) {
        ::operator delete(frame);
        return;
    }
    FramePool& pool = framePool();
    std::lock_guard lock(pool.mutex);
    auto* f = static_cast<FramePool::Free*>(frame);
    f->next = pool.lists[c];
    pool.lists[c] = f;
}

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

namespace {
// True when the frame h may go on now (its child has been ticked first).
bool ready(Sequence::Handle h, double now, long long frame) {
    auto& p = h.promise();
    using W = Sequence::promise_type::Wait;
    switch (p.waitKind) {
        case W::None: return true;
        case W::Time: return now + 1e-9 >= p.resumeAt;
        case W::Frame: return frame >= p.resumeFrame;
        case W::Until: return p.predicate && p.predicate();
        case W::Child: {
            auto c = p.child;
            if (!c || c.done()) return true;
            if (ready(c, now, frame)) {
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
        p.child = {};
        h.resume();
    }
    return h.done();
}

}  // namespace engine
