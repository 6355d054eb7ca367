/*
 * Reads JSON text into Json values and writes them back out. Parse runs a recursive-descent Parser
 * that moves one cursor through the text; a step that fails records a message and returns nothing,
 * and its callers unwind at once, so no partial value comes out. Dump walks a finished tree in the
 * same recursive way, appending to a single string. The read accessors answer a wrong type or a
 * missing entry with a fallback or a shared empty constant, while Push and Set turn a value of
 * another type into the container they need.
 */
#include "engine/Json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

// Accessors return references, so a miss needs something that outlives the call. Because a miss
// yields a real null value, lookups can be chained through absent keys.
const Json kNull;
const std::string kEmpty;
const Json::Array kNoItems;
const Json::Object kNoMembers;

constexpr int kMaxDepth = 256;  // nested input deeper than this is refused

// Good for one run, since neither the cursor nor the message is reset. It holds a reference to the
// text, which must outlive it; Parse builds and runs it within one expression.
class Parser {
public:
    explicit Parser(const std::string& t) : text_(t) {}

    // Accepts exactly one value with optional whitespace around it. For "1 2" the value 1 is read,
    // the cursor stops at the 2, and the error reads "unexpected text after the value at offset
    // 2". The caller may pass null for the error.
    std::optional<Json> Run(std::string* error) {
        SkipSpace();
        std::optional<Json> v = Value(0);
        SkipSpace();
        if (v && pos_ != text_.size()) Fail("unexpected text after the value");
        if (!error_.empty()) {
            if (error) *error = error_ + " at offset " + std::to_string(pos_);
            return std::nullopt;
        }
        return v;
    }

private:
    // Records the reason only; the caller must still return nothing. The offset is added in Run
    // from where the cursor stopped.
    void Fail(const char* what) {
        if (error_.empty()) error_ = what;
    }
    void SkipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
        // Resources saved by some editors start with a byte-order mark.
        if (pos_ == 0 && text_.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            // The mark counts only at offset 0. Moving to 3 makes the test false in the nested
            // call, so the recursion goes no deeper.
            pos_ = 3;
            SkipSpace();
        }
    }
    // Advances only on a full match, so a miss leaves the cursor for the next attempt. Near the
    // end of the text compare looks at the shorter remainder, which simply differs.
    bool Literal(const char* word) {
        std::size_t n = std::char_traits<char>::length(word);
        if (text_.compare(pos_, n, word) != 0) return false;
        pos_ += n;
        return true;
    }

    // Picks the reader from the first character. Callers skip whitespace first, as a space here is
    // an unexpected character.
    std::optional<Json> Value(int depth) {
        // Each array or object adds one level of recursion, so this bounds the stack. The
        // outermost value is at depth 0: 257 nested brackets pass if the innermost is empty, but
        // an element inside it would be at depth 257 and is refused.
        if (depth > kMaxDepth) {
            Fail("nested too deeply");
            return std::nullopt;
        }
        if (pos_ >= text_.size()) {
            Fail("unexpected end of text");
            return std::nullopt;
        }
        char c = text_[pos_];
        if (c == '{') return ObjectValue(depth);
        if (c == '[') return ArrayValue(depth);
        if (c == '"') {
            auto s = String();
            if (!s) return std::nullopt;
            return Json(std::move(*s));
        }
        if (Literal("true")) return Json(true);
        if (Literal("false")) return Json(false);
        if (Literal("null")) return Json();
        if (c == '-' || (c >= '0' && c <= '9')) return Number();
        Fail("unexpected character");
        return std::nullopt;
    }

    // Checks the shape by hand before converting, because strtod alone would also take forms such
    // as "inf" or hexadecimal. For "-2.5e3" the sign, 2, .5 and e3 are passed over in turn and the
    // slice converts to -2500; "1." fails because a point needs digits after it.
    std::optional<Json> Number() {
        std::size_t start = pos_;
        if (text_[pos_] == '-') ++pos_;
        // Passes over a run of digits and tells whether there was at least one.
        auto digits = [&] {
            std::size_t s = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
            return pos_ > s;
        };
        if (!digits()) {
            Fail("malformed number");
            return std::nullopt;
        }
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            if (!digits()) {
                Fail("malformed number");
                return std::nullopt;
            }
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (!digits()) {
                Fail("malformed number");
                return std::nullopt;
            }
        }
        return Json(std::strtod(text_.substr(start, pos_ - start).c_str(), nullptr));
    }

    // Writes a code point as one to four UTF-8 bytes, six bits in each byte after the first.
    // U+20AC takes the three-byte branch and becomes E2 82 AC. String passes at most 0x10FFFF, the
    // highest value a surrogate pair can give.
    static void AppendUtf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Reads exactly four hex digits, most significant first, so "00e9" gives 0xE9. On a bad digit
    // the cursor is already past it and the output is half built, so callers must stop on false.
    bool Hex4(std::uint32_t& out) {
        if (pos_ + 4 > text_.size()) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            char h = text_[pos_++];
            out <<= 4;
            if (h >= '0' && h <= '9') out |= static_cast<std::uint32_t>(h - '0');
            else if (h >= 'a' && h <= 'f') out |= static_cast<std::uint32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') out |= static_cast<std::uint32_t>(h - 'A' + 10);
            else return false;
        }
        return true;
    }

    // Expects the cursor on the opening quote and leaves it just after the closing one. It serves
    // both string values and object keys.
    std::optional<std::string> String() {
        ++pos_;  // the opening quote
        std::string out;
        while (pos_ < text_.size()) {
            char c = text_[pos_++];
            if (c == '"') return out;
            // Without the cast, bytes from 0x80 up would be negative where char is signed, and
            // UTF-8 text would be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                Fail("control character in a string");
                return std::nullopt;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the last byte leaves the loop and is reported as an unterminated
            // string.
            if (pos_ >= text_.size()) break;
            char e = text_[pos_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    std::uint32_t cp;
                    if (!Hex4(cp)) {
                        Fail("malformed \\u escape");
                        return std::nullopt;
                    }
                    if (cp >= 0xD800 && cp < 0xDC00 && text_.compare(pos_, 2, "\\u") == 0) {
                        pos_ += 2;
                        std::uint32_t low;
                        if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) {
                            Fail("malformed surrogate pair");
                            return std::nullopt;
                        }
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    AppendUtf8(out, cp);
                    break;
                }
                default: Fail("unknown escape"); return std::nullopt;
            }
        }
        Fail("unterminated string");
        return std::nullopt;
    }

    std::optional<Json> ArrayValue(int depth) {
        ++pos_;
        Json arr = Json::MakeArray();
        SkipSpace();
        // The empty array is settled before the loop, so inside it a value must follow each comma:
        // "[1,]" fails at the bracket.
        if (pos_ < text_.size() && text_[pos_] == ']') {
            ++pos_;
            return arr;
        }
        for (;;) {
            SkipSpace();
            auto v = Value(depth + 1);
            if (!v) return std::nullopt;
            arr.Push(std::move(*v));
            SkipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == ']') {
                ++pos_;
                return arr;
            }
            Fail("expected , or ]");
            return std::nullopt;
        }
    }

    std::optional<Json> ObjectValue(int depth) {
        ++pos_;
        Json obj = Json::MakeObject();
        SkipSpace();
        // As with arrays, the empty case ends here, so a comma before the closing brace fails with
        // "expected a key".
        if (pos_ < text_.size() && text_[pos_] == '}') {
            ++pos_;
            return obj;
        }
        for (;;) {
            SkipSpace();
            if (pos_ >= text_.size() || text_[pos_] != '"') {
                Fail("expected a key");
                return std::nullopt;
            }
            auto key = String();
            if (!key) return std::nullopt;
            SkipSpace();
            if (pos_ >= text_.size() || text_[pos_] != ':') {
                Fail("expected :");
                return std::nullopt;
            }
            ++pos_;
            SkipSpace();
            auto v = Value(depth + 1);
            if (!v) return std::nullopt;
            // Set replaces an existing key, so {"a":1,"a":2} ends up with the single member a = 2,
            // in its first position.
            obj.Set(*key, std::move(*v));
            SkipSpace();
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == '}') {
                ++pos_;
                return obj;
            }
            Fail("expected , or }");
            return std::nullopt;
        }
    }

    const std::string& text_;
    std::size_t pos_ = 0;
    std::string error_;
};

void Quote(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

// The level is the nesting depth of the value being written and sets how far its closing bracket
// is indented. With indent 2, an array at level 1 puts its items four spaces in and its closing
// bracket two.
void DumpTo(const Json& j, std::string& out, int indent, int level) {
    auto newline = [&](int l) {
        if (indent == 0) return;
        out += '\n';
        out.append(static_cast<std::size_t>(indent * l), ' ');
    };
    switch (j.type()) {
        case Json::Type::Null: out += "null"; break;
        case Json::Type::Bool: out += j.asBool() ? "true" : "false"; break;
        case Json::Type::Number: {
            double n = j.asNumber();
            // JSON has no way to write infinity or NaN, so both become null.
            if (!std::isfinite(n)) {
                out += "null";
            } else if (n == std::floor(n) && std::fabs(n) < 1e15) {
                // Whole numbers are written without a point or exponent, so 3.0 gives "3". Below
                // 1e15 they are exact in a double and fit a long long; the rest get nine
                // significant digits, so a third gives 0.333333333.
                out += std::to_string(static_cast<long long>(n));
            } else {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.9g", n);
                out += buf;
            }
            break;
        }
        case Json::Type::String: Quote(out, j.asString()); break;
        case Json::Type::Array: {
            out += '[';
            bool first = true;
            for (auto& item : j.items()) {
                if (!first) out += ',';
                first = false;
                newline(level + 1);
                DumpTo(item, out, indent, level + 1);
            }
            // Empty containers stay on one line as [] or {}, even when pretty-printing.
            if (!j.items().empty()) newline(level);
            out += ']';
            break;
        }
        case Json::Type::Object: {
            out += '{';
            bool first = true;
            for (auto& [k, v] : j.members()) {
                if (!first) out += ',';
                first = false;
                newline(level + 1);
                Quote(out, k);
                out += indent ? ": " : ":";
                DumpTo(v, out, indent, level + 1);
            }
            if (!j.members().empty()) newline(level);
            out += '}';
            break;
        }
    }
}

}  // namespace

std::optional<Json> Json::Parse(const std::string& text, std::string* error) { return Parser(text).Run(error); }

std::string Json::Dump(int indent) const {
    std::string out;
    DumpTo(*this, out, indent, 0);
    return out;
}

// Drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2. The range is tested before the
// cast because converting a double that does not fit an int is undefined; 3e9 gives the fallback.
int Json::asInt(int fallback) const {
    if (!isNumber() || !std::isfinite(number_)) return fallback;
    if (number_ > 2147483647.0 || number_ < -2147483648.0) return fallback;
    return static_cast<int>(number_);
}

const std::string& Json::asString() const { return isString() ? string_ : kEmpty; }

// Counts elements or members; a string gives 0, not its length.
std::size_t Json::size() const {
    if (isArray()) return array_.size();
    if (isObject()) return object_.size();
    return 0;
}

const Json& Json::operator[](std::size_t i) const { return isArray() && i < array_.size() ? array_[i] : kNull; }

// A value of another type is discarded and replaced by an empty array first. Growing the vector
// can invalidate references handed out earlier by items() or operator[].
void Json::Push(Json value) {
    if (!isArray()) *this = MakeArray();
    array_.push_back(std::move(value));
}

const Json::Array& Json::items() const { return isArray() ? array_ : kNoItems; }

// Members are a list in insertion order, so lookup compares keys one by one and its cost grows
// with the object.
const Json& Json::operator[](const std::string& key) const {
    if (!isObject()) return kNull;
    for (auto& [k, v] : object_)
        if (k == key) return v;
    return kNull;
}

// Tells a member that holds null from a missing one, which operator[] reads alike.
bool Json::Has(const std::string& key) const {
    if (!isObject()) return false;
    for (auto& [k, v] : object_)
        if (k == key) return true;
    return false;
}

// A non-object is first replaced by an empty object, losing its old value. An existing key keeps
// its position and a new one goes to the end.
void Json::Set(const std::string& key, Json value) {
    if (!isObject()) *this = MakeObject();
    for (auto& [k, v] : object_)
        if (k == key) {
            v = std::move(value);
            return;
        }
    object_.emplace_back(key, std::move(value));
}

const Json::Object& Json::members() const { return isObject() ? object_ : kNoMembers; }

}  // namespace engine
