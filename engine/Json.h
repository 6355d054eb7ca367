#pragma once
// A small JSON value with a strict parser and a writer, for the shipped text
// resources and web replies. Records map their fields by name through
// Get/Set helpers on objects.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Json {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };
    using Array = std::vector<Json>;
    // Keys keep their insertion order, so written files read like the source.
    using Object = std::vector<std::pair<std::string, Json>>;

    Json() = default;
    Json(std::nullptr_t) {}
    Json(bool b) : type_(Type::Bool), bool_(b) {}
    Json(int n) : type_(Type::Number), number_(n) {}
    Json(std::int64_t n) : type_(Type::Number), number_(static_cast<double>(n)) {}
    Json(double n) : type_(Type::Number), number_(n) {}
    Json(const char* s) : type_(Type::String), string_(s) {}
    Json(std::string s) : type_(Type::String), string_(std::move(s)) {}
    static Json MakeArray() { Json j; j.type_ = Type::Array; return j; }
    static Json MakeObject() { Json j; j.type_ = Type::Object; return j; }

    // The parsed value, or nothing with `error` naming the position.
    static std::optional<Json> Parse(const std::string& text, std::string* error = nullptr);
    // Compact when indent is 0, else pretty-printed with that many spaces.
    std::string Dump(int indent = 0) const;

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isBool() const { return type_ == Type::Bool; }
    bool isNumber() const { return type_ == Type::Number; }
    bool isString() const { return type_ == Type::String; }
    bool isArray() const { return type_ == Type::Array; }
    bool isObject() const { return type_ == Type::Object; }

    bool asBool(bool fallback = false) const { return isBool() ? bool_ : fallback; }
    double asNumber(double fallback = 0) const { return isNumber() ? number_ : fallback; }
    int asInt(int fallback = 0) const;
    const std::string& asString() const;  // empty unless a string

    // Arrays.
    std::size_t size() const;
    const Json& operator[](std::size_t i) const;
    void Push(Json value);
    const Array& items() const;

    // Objects: a missing key reads as null.
    const Json& operator[](const std::string& key) const;
    bool Has(const std::string& key) const;
    void Set(const std::string& key, Json value);
    const Object& members() const;

    // Field helpers for records: the value if present and of the right type.
    int GetInt(const std::string& key, int fallback = 0) const { return (*this)[key].asInt(fallback); }
    double GetNumber(const std::string& key, double fallback = 0) const { return (*this)[key].asNumber(fallback); }
    bool GetBool(const std::string& key, bool fallback = false) const { return (*this)[key].asBool(fallback); }
    std::string GetString(const std::string& key, const std::string& fallback = "") const {
        const Json& v = (*this)[key];
        return v.isString() ? v.string_ : fallback;
    }

private:
    Type type_ = Type::Null;
    bool bool_ = false;
    double number_ = 0;
    std::string string_;
    Array array_;
    Object object_;
};

}  // namespace engine
