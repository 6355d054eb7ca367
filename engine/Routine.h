#pragma once
// Timed routines: C++20 coroutines hosted by a component.
//
//   Routine Blink() {
//       co_await WaitForSeconds(0.1f);     // game time
//       co_await WaitForFrame();           // the next frame
//       co_await StartRoutine(Other());    // until the other routine ends
//   }
//   RoutineHandle h = StartRoutine(Blink());   // runs up to its first wait now
//
// A routine ends when its body returns, when it is stopped by its handle, or
// when its host component's object is destroyed or deactivated. Waits never
// resume within the frame they were issued in, except a wait for another
// routine, which resumes in the frame that routine ends.
#include "engine/compat/Coroutine.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;
class Scheduler;
struct RoutineRecord;

class Routine {
public:
    struct promise_type {
        RoutineRecord* record = nullptr;  // set when the scheduler adopts it
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_{};
};

// A small copyable handle to a started routine. Empty when the start was
// refused. co_await on a handle waits until that routine ends.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::uint64_t id) : id_(id) {}
    std::uint64_t id() const { return id_; }
    bool empty() const { return id_ == 0; }
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    bool operator==(const RoutineHandle&) const = default;

    bool await_ready() const { return !IsRunning(); }
    void await_suspend(Routine::Handle waiter) const;
    void await_resume() const noexcept {}

private:
    std::uint64_t id_ = 0;
};

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Counts unscaled time, so it runs on while the game is held by time scale 0.
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitForFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Checked once per frame, from the frame after the wait was issued.
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

enum class WaitKind { None, Seconds, Realtime, Frame, Routine, Predicate };

struct RoutineRecord {
    std::uint64_t id = 0;
    Routine::Handle handle{};
    Component* host = nullptr;
    WaitKind wait = WaitKind::None;
    double until = 0;
    int issuedFrame = 0;
    std::uint64_t awaited = 0;
    std::function<bool()> predicate;
    bool running = false;        // its step is executing right now
    bool stopRequested = false;  // stopped while running; ends at its next wait
    bool done = false;
};

// Owns every live routine and resumes them once per frame.
class Scheduler {
public:
    static Scheduler& Get();

    RoutineHandle Start(Routine routine, Component* host);
    void Stop(RoutineHandle handle);
    void StopAllFor(Component* host);
    bool IsRunning(std::uint64_t id) const;

    // The routine phase of a frame.
    void Tick();
    // Drops every routine (tests, shutdown).
    void Clear();

    std::size_t RunningCount() const;
    // Wall seconds until some routine may resume: 0 when one waits for the
    // next frame (or a condition checked every frame), infinity when none
    // waits on the clock at all. A window with nothing else to do may sleep
    // that long.
    double SecondsUntilNextWake() const;
    RoutineRecord* Current() const { return current_; }

private:
    RoutineRecord* Find(std::uint64_t id) const;
    bool Ready(const RoutineRecord& r) const;
    void Resume(RoutineRecord* r);
    void Finish(RoutineRecord* r);
    void Compact();

    std::vector<std::unique_ptr<RoutineRecord>> records_;
    std::uint64_t nextId_ = 1;
    RoutineRecord* current_ = nullptr;
    int depth_ = 0;
    bool endedSinceVisit_ = false;  // a routine ended: its waiters may resume this frame
    bool endedSinceCompact_ = false;  // records of ended routines wait to be dropped
};

}  // namespace engine
