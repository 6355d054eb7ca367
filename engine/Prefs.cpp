#include "engine/Prefs.h"

#include <map>
#include <sstream>
#include <variant>

#include "engine/DataFolder.h"
#include "engine/DataFolderWriter.h"
#include "engine/Log.h"
#include "engine/Statics.h"

namespace engine {
namespace {

using Value = std::variant<int, std::string>;

struct Store {
    bool loaded = false;
    // Set when a damaged file could not be moved aside: writing would lose it.
    bool keepOff = false;
    std::string path;
    std::map<std::string, Value> values;
};
Store g_store;
const bool kReset = Statics::Register([] { Prefs::Close(); });

constexpr const char* kHeader = "dyeworks-prefs 1";
// A handful of settings take a few hundred bytes; anything near this is not ours.
constexpr std::size_t kMaxFileBytes = 64 * 1024;

std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

bool Unescape(const std::string& s, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (++i >= s.size()) return false;
        switch (s[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            default: return false;
        }
    }
    return true;
}

// One line, without the carriage return an editor on Windows puts before
// the line feed (a raw one never appears in our own lines: it is escaped).
bool NextLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// Parses the whole file or nothing: the last line must count the entries.
bool Parse(const std::string& text, std::map<std::string, Value>& out) {
    std::istringstream in(text);
    std::string line;
    if (!NextLine(in, line) || line != kHeader) return false;
    std::size_t entries = 0;
    while (NextLine(in, line)) {
        if (line.rfind("end ", 0) == 0) {
            try {
                std::size_t pos = 0;
                unsigned long count = std::stoul(line.substr(4), &pos);
                if (pos != line.size() - 4 || count != entries) return false;
            } catch (...) {
                return false;
            }
            // Nothing may follow the end line but the blank line an editor may add.
            std::string rest;
            while (NextLine(in, rest))
                if (!rest.empty()) return false;
            return true;
        }
        std::size_t t1 = line.find('\t');
        std::size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
        if (t1 != 1 || t2 == std::string::npos) return false;
        std::string key, value;
        if (!Unescape(line.substr(2, t2 - 2), key) || !Unescape(line.substr(t2 + 1), value)) return false;
        if (line[0] == 'i') {
            try {
                std::size_t pos = 0;
                int v = std::stoi(value, &pos);
                if (pos != value.size()) return false;
                out[key] = v;
            } catch (...) {
                return false;
            }
        } else if (line[0] == 's') {
            out[key] = value;
        } else {
            return false;
        }
        ++entries;
    }
    return false;  // cut short: no end line
}

void Load(const std::string& path) {
    g_store = Store{};
    g_store.path = path;
    g_store.loaded = true;
    std::string text;
    std::map<std::string, Value> values;
    DataFolder::ReadStatus status = DataFolder::ReadFileLimited(path, text, kMaxFileBytes);
    if (status == DataFolder::ReadStatus::Missing) return;
    if (status == DataFolder::ReadStatus::Ok && Parse(text, values)) {
        g_store.values = std::move(values);
        return;
    }
    Log::Warning("The preferences file " + path + " is damaged; starting with default settings");
    // The player's file is kept, never written over: the fresh settings go to a new one.
    const char* tag = status == DataFolder::ReadStatus::Ok || status == DataFolder::ReadStatus::TooLarge
                          ? "invalid"
                          : "unreadable";
    std::string kept = DataFolder::MoveAside(path, tag);
    if (kept.empty()) {
        g_store.keepOff = true;
        Log::Warning("The preferences file " + path + " could not be moved aside; settings will not be stored");
    } else {
        Log::Warning("The unusable preferences file was kept as " + kept);
    }
}

Store& Ensure() {
    if (!g_store.loaded) Load(DataFolder::Path() + "/prefs.txt");
    return g_store;
}

// The stored value when the key holds a T, else the default.
template <typename T> T Get(const std::string& key, const T& defaultValue) {
    auto& v = Ensure().values;
    auto it = v.find(key);
    if (it == v.end()) return defaultValue;
    auto* value = std::get_if<T>(&it->second);
    return value ? *value : defaultValue;
}

}  // namespace

void Prefs::Save() {
    Store& s = Ensure();
    if (s.keepOff) return;
    std::ostringstream out;
    out << kHeader << '\n';
    for (auto& [key, value] : s.values) {
        if (auto* i = std::get_if<int>(&value))
            out << "i\t" << Escape(key) << '\t' << *i << '\n';
        else
            out << "s\t" << Escape(key) << '\t' << Escape(std::get<std::string>(value)) << '\n';
    }
    out << "end " << s.values.size() << '\n';
    DataFolderWriter::Write(s.path, out.str(),
                            [](const std::string& error) { Log::Warning("Could not write the preferences: " + error); });
}

namespace {
// A set that changes nothing writes nothing.
void Set(const std::string& key, Value value) {
    auto& values = Ensure().values;
    auto it = values.find(key);
    if (it != values.end() && it->second == value) return;
    values[key] = std::move(value);
    Prefs::Save();
}
}  // namespace

int Prefs::GetInt(const std::string& key, int defaultValue) { return Get(key, defaultValue); }

void Prefs::SetInt(const std::string& key, int value) { Set(key, value); }

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Get(key, defaultValue);
}

void Prefs::SetString(const std::string& key, const std::string& value) { Set(key, value); }

bool Prefs::HasKey(const std::string& key) { return Ensure().values.count(key) > 0; }

void Prefs::DeleteKey(const std::string& key) {
    if (Ensure().values.erase(key)) Save();
}

void Prefs::DeleteAll() {
    Ensure().values.clear();
    Save();
}

std::string Prefs::FilePath() { return Ensure().path; }

void Prefs::Open(const std::string& path) { Load(path); }

void Prefs::Close() {
    g_store = Store{};
}

}  // namespace engine
