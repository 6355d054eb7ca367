#pragma once
// Writes files of the data folder off the main thread, so a save after every
// move does not make the player's frame wait for the disk's flush.
//
// The caller encodes its state (cheap) and hands the bytes over; one writer
// thread writes them in order with DataFolder::WriteFileAtomically. Each
// write is a file's complete content, so when several writes of one file
// wait, only the newest is written. Nothing handed over is lost by the
// game: DataFolder waits for a file's pending write before it reads, tests
// for or moves that file aside, and the app drains the writer before it
// exits, when the game pauses and on a reset of the process state.
//
// Off (the default), every write happens inside Write, as tests and tools
// that read the folder right after a move expect. Builds without threads
// (the browser's) always write that way.
#include <functional>
#include <string>

namespace engine {

class DataFolderWriter {
public:
    using FailureHandler = std::function<void(const std::string& error)>;

    static bool background();
    // On, later writes go to the writer thread (where threads exist). Off,
    // every write already handed over is waited for first.
    static void SetBackground(bool on);

    // Writes `bytes` to `path`, now or on the writer thread. A write that
    // fails calls `onFailure` on the main thread: at once for a write made
    // here (and Write returns false), else from the next Write, Drain or
    // ReportFinished after the writer failed. A write replaced by a newer one
    // of the same file before it was begun is dropped with its handler.
    static bool Write(const std::string& path, std::string bytes, FailureHandler onFailure = nullptr);

    // Waits until the write pending for `path`, if any, is done. Called from
    // the writer thread (a write listener reading the folder) it does not wait.
    static void WaitFor(const std::string& path);
    // Waits for every write handed over, then reports what finished. False
    // when a write failed since the last report.
    static bool Drain();
    // Calls the failure handlers of writes the writer finished since the
    // last report, and logs the warnings it could not log from its thread.
    // False when a write failed. Cheap when nothing finished: it is called
    // every frame.
    static bool ReportFinished();

    // While held, the writer begins no new write, so a test can queue
    // several deterministically. Drain lifts the hold.
    static void HoldForTests(bool hold);
};

}  // namespace engine
