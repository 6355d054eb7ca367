#pragma once
// The persistent preference store: integers and strings by key, kept in one
// file in the data folder. Every change is handed at once to the data
// folder's writer (its thread, when that is on), which writes the file whole
// and atomically, so a crash never leaves a broken store. A file that cannot
// be read, is too large or does not parse (corrupt, cut short) is moved aside
// with a warning and the store starts empty; lines ending in CR LF read as
// plain ones.
#include <string>

namespace engine {

class Prefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();

    // The file in use; by default prefs.txt in the data folder, opened at first use.
    static std::string FilePath();
    // Uses another file from now on (loaded at once).
    static void Open(const std::string& path);
    // Forgets the loaded store; the next access opens the default file again.
    static void Close();
};

}  // namespace engine
