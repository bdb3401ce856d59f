#pragma once
// Timed sequences as C++20 coroutines:
//   Sequence Fader() { co_await wait(1.0f); ...; co_await until([&]{ return done; }); }
// A sequence only runs while started on a behaviour (Behaviour::StartCoroutine).
#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// A wait for a time has ended once the game clock is within this of its end, so that a clock
// summed from frame steps ends it on the frame that reaches it. Sequences and timed callbacks
// both end by it.
inline constexpr double kWaitTolerance = 1e-9;
// The latest end of a wait that has ended at game time `now`.
inline double dueBy(double now) { return now + kWaitTolerance; }

class Sequence {
public:
    struct promise_type {
        enum class Wait { None, Time, Until, Frame, Child };
        Wait waitKind = Wait::None;
        double resumeAt = 0;
        long long resumeFrame = 0;
        std::function<bool()> predicate;
        std::coroutine_handle<promise_type> child;

        // Frames come from the block pool: starting a sequence in a steady frame loop does not
        // allocate.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
        // The size of the frame made last on this thread: made once, it tells what room to
        // reserve for many frames of that sequence.
        static std::size_t lastFrameBytes() noexcept;

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : _h(h) {}
    Sequence(Sequence&& o) noexcept : _h(std::exchange(o._h, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            _h = std::exchange(o._h, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    bool valid() const { return bool(_h); }
    bool done() const { return !_h || _h.done(); }
    Handle handle() const { return _h; }

    // Awaiting a sequence inside another runs it to its end first.
    bool await_ready() const noexcept { return done(); }
    void await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
    void await_resume() const noexcept {}

    // When h's own wait ends on the game clock: it may go on once dueBy(now) >= wakeTime(h).
    // -infinity while it waits for something else (a frame, a condition, a sequence inside
    // it: asked every frame), +infinity for a time that never comes, NaN once it has finished.
    static double wakeTime(Handle h);

    // Resumes the innermost waiting frame when its condition holds.
    // Returns true when the whole sequence has finished.
    static bool tick(Handle h, double now, long long frame);

private:
    void reset() {
        if (_h) _h.destroy();
        _h = {};
    }
    Handle _h;
};

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) noexcept;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Sequence::Handle h) noexcept {
        h.promise().waitKind = Sequence::promise_type::Wait::Until;
        h.promise().predicate = std::move(predicate);
    }
    void await_resume() const noexcept {}
};

struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) noexcept;
    void await_resume() const noexcept {}
};

inline WaitSeconds wait(float seconds) { return {seconds}; }
inline WaitUntil until(std::function<bool()> predicate) { return {std::move(predicate)}; }
inline WaitNextFrame nextFrame() { return {}; }

}  // namespace engine
