#pragma once
// The persistent data folder: where the saved game and the preferences live.
// $XDG_DATA_HOME/dyeworks (or ~/.local/share/dyeworks) unless overridden
// by --data-dir.
#include <string>

namespace engine {

class DataFolder {
public:
    // The folder, created on first use.
    static std::string Path();
    static void SetOverride(std::string dir);
    static void ClearOverride();
    // Writes `bytes` to `path` so the file is always either the old or the new
    // complete content: a sibling temporary file, flushed, then renamed.
    static bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string* error = nullptr);
    static bool ReadFile(const std::string& path, std::string& out);
    // Tests simulate a crash between the write and the rename with this: when
    // it returns true, WriteFileAtomically stops there and reports a failure.
    static void SetFailBeforeRenameForTests(bool fail);
    static bool Exists(const std::string& path);
};

}  // namespace engine
