#include "engine/DataFolderWriter.h"

#include <atomic>
#include <deque>
#include <exception>
#include <utility>
#include <vector>

#include "engine/DataFolder.h"
#include "engine/Log.h"
#include "engine/Statics.h"

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define DYEWORKS_WRITER_THREAD 0
#else
#define DYEWORKS_WRITER_THREAD 1
#include <pthread.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#endif

namespace engine {
namespace {

using FailureHandler = DataFolderWriter::FailureHandler;

// What the writer finished that the main thread must hear of: a failure,
// or a write that landed with a warning (its folder could not be flushed).
struct Finished {
    bool failed = false;
    std::string error, warning;
    FailureHandler onFailure;
};

std::atomic<bool> g_background{false};

void Report(const Finished& f) {
    if (!f.warning.empty()) Log::Warning(f.warning);
    if (!f.failed) return;
    if (f.onFailure)
        f.onFailure(f.error);
    else
        Log::Warning("A file of the data folder could not be written: " + f.error);
}

#if DYEWORKS_WRITER_THREAD
class Writer {
public:
    static Writer& Self();

    // The process's last moment: whatever is still waiting is written, and
    // the thread ended, since a running std::thread may not be destroyed.
    ~Writer() { Stop(); }

    void Add(std::string path, std::string bytes, FailureHandler onFailure) {
        std::lock_guard lock(sync_->mutex);
        Start();
        // Each write is a whole file, so a newer one makes the waiting one
        // pointless; it keeps the waiting one's place among other files.
        for (Job& waiting : queue_) {
            if (waiting.path == path) {
                waiting.bytes = std::move(bytes);
                waiting.onFailure = std::move(onFailure);
                return;
            }
        }
        queue_.push_back({std::move(path), std::move(bytes), std::move(onFailure)});
        sync_->wake.notify_one();
    }

    void WaitFor(const std::string& path) {
        std::unique_lock lock(sync_->mutex);
        if (std::this_thread::get_id() == writerId_) return;
        Release();
        sync_->idle.wait(lock, [&] { return current_ != path && !Queued(path); });
    }

    void Drain() {
        std::unique_lock lock(sync_->mutex);
        if (std::this_thread::get_id() == writerId_) return;
        Release();
        sync_->idle.wait(lock, [&] { return queue_.empty() && !busy_; });
    }

    void Stop() {
        Drain();
        std::unique_ptr<std::thread> thread;
        {
            std::lock_guard lock(sync_->mutex);
            stop_ = true;
            held_ = false;  // a write handed over since the drain is still written
            sync_->wake.notify_one();
            thread = std::move(thread_);
        }
        if (thread) thread->join();
        std::lock_guard lock(sync_->mutex);
        stop_ = false;
        writerId_ = {};
    }

    void Hold(bool hold) {
        std::lock_guard lock(sync_->mutex);
        held_ = hold;
        sync_->wake.notify_one();
    }

    std::vector<Finished> TakeFinished() {
        if (!anyFinished_.load(std::memory_order_acquire)) return {};
        std::lock_guard lock(sync_->mutex);
        anyFinished_.store(false, std::memory_order_relaxed);
        return std::exchange(finished_, {});
    }

private:
    struct Job {
        std::string path, bytes;
        FailureHandler onFailure;
    };
    // Apart from the writer so a forked child can start over with new ones:
    // the parent's may be held, or waited on, by a thread the child lacks.
    struct Sync {
        std::mutex mutex;
        std::condition_variable wake, idle;
    };

    bool Queued(const std::string& path) const {
        for (const Job& job : queue_)
            if (job.path == path) return true;
        return false;
    }

    void Release() {
        if (!held_) return;
        held_ = false;
        sync_->wake.notify_one();
    }

    // With the mutex held.
    void Start() {
        if (thread_) return;
        static const bool forkHandled = [] {
            ::pthread_atfork([] { Self().sync_->mutex.lock(); }, [] { Self().sync_->mutex.unlock(); },
                             [] { Self().AfterFork(); });
            return true;
        }();
        (void)forkHandled;
        thread_ = std::make_unique<std::thread>([this] { Run(); });
        writerId_ = thread_->get_id();
    }

    // In a forked child only the forking thread lives on: its parent's writes
    // are the parent's to finish, and this process starts its own writer.
    void AfterFork() {
        sync_ = new Sync();  // the parent's stays locked, and is left alone
        (void)thread_.release();
        queue_.clear();
        finished_.clear();
        anyFinished_.store(false);
        current_.clear();
        busy_ = held_ = stop_ = false;
        writerId_ = {};
    }

    void Run() {
        std::unique_lock lock(sync_->mutex);
        for (;;) {
            sync_->wake.wait(lock, [&] { return stop_ || (!held_ && !queue_.empty()); });
            if (held_ || queue_.empty()) return;  // only when stopping, and Stop drained first
            Job job = std::move(queue_.front());
            queue_.pop_front();
            current_ = job.path;
            busy_ = true;
            lock.unlock();
            Finished f;
            try {
                f.failed = !DataFolder::WriteFileAtomically(job.path, job.bytes, &f.error, &f.warning);
            } catch (const std::exception& e) {  // out of memory: told like any failed write
                f.failed = true;
                f.error = e.what();
            }
            lock.lock();
            if (f.failed || !f.warning.empty()) {
                if (f.failed) f.onFailure = std::move(job.onFailure);
                finished_.push_back(std::move(f));
                anyFinished_.store(true, std::memory_order_release);
            }
            current_.clear();
            busy_ = false;
            sync_->idle.notify_all();
        }
    }

    Sync* sync_ = new Sync();  // never freed: see AfterFork
    std::unique_ptr<std::thread> thread_;
    std::thread::id writerId_;
    std::deque<Job> queue_;  // at most one write per file
    std::string current_;    // the file being written
    bool busy_ = false, held_ = false, stop_ = false;
    std::vector<Finished> finished_;
    std::atomic<bool> anyFinished_{false};
};

Writer& Writer::Self() {
    static Writer writer;
    return writer;
}

Writer& TheWriter() { return Writer::Self(); }
#endif

const bool kReset = Statics::Register([] {
    // The test's folder is about to go: finish its writes, and keep no
    // failure of one test for the next to hear of.
#if DYEWORKS_WRITER_THREAD
    TheWriter().Stop();
    TheWriter().Hold(false);
    (void)TheWriter().TakeFinished();
#endif
    g_background = false;
});

}  // namespace

bool DataFolderWriter::background() { return g_background; }

void DataFolderWriter::SetBackground(bool on) {
#if DYEWORKS_WRITER_THREAD
    if (!on && g_background) {
        TheWriter().Stop();
        ReportFinished();
    }
    g_background = on;
#else
    (void)on;
#endif
}

bool DataFolderWriter::Write(const std::string& path, std::string bytes, FailureHandler onFailure) {
#if DYEWORKS_WRITER_THREAD
    if (g_background) {
        ReportFinished();
        TheWriter().Add(path, std::move(bytes), std::move(onFailure));
        return true;
    }
#endif
    Finished f;
    f.failed = !DataFolder::WriteFileAtomically(path, bytes, &f.error);
    f.onFailure = std::move(onFailure);
    if (f.failed) Report(f);
    return !f.failed;
}

void DataFolderWriter::WaitFor(const std::string& path) {
#if DYEWORKS_WRITER_THREAD
    if (g_background) TheWriter().WaitFor(path);
#else
    (void)path;
#endif
}

bool DataFolderWriter::Drain() {
#if DYEWORKS_WRITER_THREAD
    if (g_background) TheWriter().Drain();
#endif
    return ReportFinished();
}

bool DataFolderWriter::ReportFinished() {
    bool ok = true;
#if DYEWORKS_WRITER_THREAD
    for (const Finished& f : TheWriter().TakeFinished()) {
        Report(f);
        ok = ok && !f.failed;
    }
#endif
    return ok;
}

void DataFolderWriter::HoldForTests(bool hold) {
#if DYEWORKS_WRITER_THREAD
    TheWriter().Hold(hold);
#else
    (void)hold;
#endif
}

}  // namespace engine
