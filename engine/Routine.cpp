#include "engine/Routine.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>
#include <unordered_map>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Statics.h"
#include "engine/Time.h"

namespace engine {
namespace {
// id -> record, for the handle look-ups that happen on every co_await.
std::unordered_map<std::uint64_t, RoutineRecord*>& Index() {
    static std::unordered_map<std::uint64_t, RoutineRecord*> index;
    return index;
}
const bool kReset = Statics::Register([] { Scheduler::Get().Clear(); });

RoutineRecord* RecordOf(Routine::Handle h) { return h.promise().record; }

// Time waits compare with a little slack so a frame that lands on the target
// (0.1 s after six 1/60 s frames) counts as reaching it despite rounding.
constexpr double kTimeSlack = 1e-6;
}  // namespace

void Routine::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine ended by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

bool RoutineHandle::IsRunning() const { return id_ != 0 && Scheduler::Get().IsRunning(id_); }

void RoutineHandle::await_suspend(Routine::Handle waiter) const {
    auto* r = RecordOf(waiter);
    r->wait = WaitKind::Routine;
    r->awaited = id_;
    r->issuedFrame = Time::frameCount();
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    auto* r = RecordOf(h);
    r->wait = WaitKind::Seconds;
    r->until = Time::timeExact() + seconds;
    r->issuedFrame = Time::frameCount();
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    auto* r = RecordOf(h);
    r->wait = WaitKind::Realtime;
    r->until = Time::unscaledTimeExact() + seconds;
    r->issuedFrame = Time::frameCount();
}

void WaitForFrame::await_suspend(Routine::Handle h) const {
    auto* r = RecordOf(h);
    r->wait = WaitKind::Frame;
    r->issuedFrame = Time::frameCount();
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    auto* r = RecordOf(h);
    r->wait = WaitKind::Predicate;
    r->predicate = predicate;
    r->issuedFrame = Time::frameCount();
}

Scheduler& Scheduler::Get() {
    static Scheduler* scheduler = new Scheduler();  // outlives every static user
    return *scheduler;
}

RoutineHandle Scheduler::Start(Routine routine, Component* host) {
    if (!routine.valid()) return {};
    auto record = std::make_unique<RoutineRecord>();
    record->id = nextId_++;
    record->handle = routine.Release();
    record->handle.promise().record = record.get();
    record->host = host;
    RoutineRecord* r = record.get();
    records_.push_back(std::move(record));
    Index()[r->id] = r;
    if (host) host->TrackRoutine(r->id);
    Resume(r);  // the first step runs inside the start call
    return RoutineHandle(r->id);
}

RoutineRecord* Scheduler::Find(std::uint64_t id) const {
    auto& index = Index();
    auto it = index.find(id);
    return it == index.end() ? nullptr : it->second;
}

bool Scheduler::IsRunning(std::uint64_t id) const {
    auto* r = Find(id);
    return r && !r->done && !r->stopRequested;
}

void Scheduler::Stop(RoutineHandle handle) {
    auto* r = Find(handle.id());
    if (!r || r->done) return;
    if (r->running) {
        r->stopRequested = true;
    } else {
        Finish(r);
    }
}

void Scheduler::StopAllFor(Component* host) {
    if (!host) return;
    for (auto id : host->TrackedRoutines()) Stop(RoutineHandle(id));
}

bool Scheduler::Ready(const RoutineRecord& r) const {
    const int frame = Time::frameCount();
    switch (r.wait) {
        case WaitKind::None: return true;
        case WaitKind::Seconds: return frame > r.issuedFrame && Time::timeExact() + kTimeSlack >= r.until;
        case WaitKind::Realtime:
            return frame > r.issuedFrame && Time::unscaledTimeExact() + kTimeSlack >= r.until;
        case WaitKind::Frame: return frame > r.issuedFrame;
        case WaitKind::Routine: return !IsRunning(r.awaited);
        case WaitKind::Predicate: return frame > r.issuedFrame && r.predicate && r.predicate();
    }
    return false;
}

void Scheduler::Resume(RoutineRecord* r) {
    if (r->done || r->running) return;
    r->wait = WaitKind::None;
    r->predicate = nullptr;
    RoutineRecord* previous = current_;
    current_ = r;
    r->running = true;
    ++depth_;
    r->handle.resume();
    --depth_;
    r->running = false;
    current_ = previous;
    if (r->handle.done() || r->stopRequested) Finish(r);
}

void Scheduler::Finish(RoutineRecord* r) {
    if (r->done) return;
    r->done = true;
    endedSinceVisit_ = true;
    endedSinceCompact_ = true;
    if (r->handle) {
        auto h = r->handle;
        r->handle = {};
        h.destroy();  // runs the destructors of the routine's locals
    }
}

void Scheduler::Tick() {
    endedSinceVisit_ = false;
    // New routines started during this pass are appended and visited too;
    // their waits were issued this frame, so only routine waits can pass.
    for (std::size_t i = 0; i < records_.size(); ++i) {
        RoutineRecord* r = records_[i].get();
        if (!r->done && !r->running && r->wait != WaitKind::None && Ready(*r)) Resume(r);
    }
    // A routine that ended after its waiter was visited still releases the
    // waiter in this frame. Only worth another pass when something ended.
    while (endedSinceVisit_) {
        endedSinceVisit_ = false;
        for (std::size_t i = 0; i < records_.size(); ++i) {
            RoutineRecord* r = records_[i].get();
            if (!r->done && !r->running && r->wait == WaitKind::Routine && Ready(*r)) Resume(r);
        }
    }
    Compact();
}

void Scheduler::Compact() {
    if (depth_ > 0 || !endedSinceCompact_) return;  // a routine step is still on the stack, or none ended
    endedSinceCompact_ = false;
    auto& index = Index();
    auto keep = std::remove_if(records_.begin(), records_.end(), [&](const std::unique_ptr<RoutineRecord>& r) {
        if (!r->done) return false;
        index.erase(r->id);
        return true;
    });
    records_.erase(keep, records_.end());
}

void Scheduler::Clear() {
    // Destroy frames first, then forget them, so a destructor that asks about
    // routines still finds a consistent scheduler.
    for (auto& r : records_) Finish(r.get());
    records_.clear();
    Index().clear();
    current_ = nullptr;
    depth_ = 0;
}

std::size_t Scheduler::RunningCount() const {
    std::size_t n = 0;
    for (auto& r : records_)
        if (!r->done) ++n;
    return n;
}

double Scheduler::SecondsUntilNextWake() const {
    double soonest = std::numeric_limits<double>::infinity();
    for (auto& r : records_) {
        if (r->done) continue;
        switch (r->wait) {
            case WaitKind::Seconds:
                // Game time runs at timeScale; stopped, it wakes nobody.
                if (Time::timeScale() > 0)
                    soonest = std::min(soonest, std::max(0.0, (r->until - Time::timeExact()) / Time::timeScale()));
                break;
            case WaitKind::Realtime: soonest = std::min(soonest, std::max(0.0, r->until - Time::unscaledTimeExact())); break;
            case WaitKind::Routine: break;  // wakes when the one it waits for ends
            case WaitKind::None:
            case WaitKind::Frame:
            case WaitKind::Predicate: return 0;
        }
    }
    return soonest;
}

}  // namespace engine
