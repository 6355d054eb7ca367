#pragma once
// A reader and a byte writer for the .NET binary object-graph format
// (MS-NRBF), which the saved game uses. The reader decodes any valid stream
// into a neutral graph of objects; mapping it onto game records is the saved
// game's job. It is written for hostile input: every length is checked
// against the bytes left, runs of nulls are never expanded, and nothing
// recurses on the input.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace game::nrbf {

// Record types of the format.
enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0, String = 1, Object = 2, SystemClass = 3, Class = 4,
    ObjectArray = 5, StringArray = 6, PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
    Boolean = 1, Byte = 2, Char = 3, Decimal = 5, Double = 6, Int16 = 7, Int32 = 8, Int64 = 9,
    SByte = 10, Single = 11, TimeSpan = 12, DateTime = 13, UInt16 = 14, UInt32 = 15, UInt64 = 16,
    Null = 17, String = 18,
};

struct Null {};
struct Ref {
    std::int32_t id;
};
// A member or element value: null, a primitive, inline text (chars and
// decimals, viewed in the graph's arena), or a reference to an object of the
// graph. Nothing in it needs destroying, so a graph goes at once.
using Value = std::variant<Null, bool, std::int64_t, std::uint64_t, double, float, std::string_view, Ref>;

// A class object's members as (name, value) pairs, in member order:
//   for (auto [name, value] : object.members()) ...
class Members {
public:
    struct Iterator {
        const std::string_view* name;
        const Value* value;
        std::pair<std::string_view, const Value&> operator*() const { return {*name, *value}; }
        Iterator& operator++() {
            ++name;
            ++value;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return value != other.value; }
    };
    Members(const std::string_view* names, const Value* values, std::size_t size)
        : names_(names), values_(values), size_(size) {}
    Iterator begin() const { return {names_, values_}; }
    Iterator end() const { return {names_ + size_, values_ + size_}; }
    std::size_t size() const { return size_; }

private:
    const std::string_view* names_;
    const Value* values_;
    std::size_t size_;
};

struct Object {
    // `memory` holds the values and elements: the graph's arena, for the
    // objects a decoder makes.
    explicit Object(std::pmr::memory_resource* memory = std::pmr::get_default_resource())
        : values(memory), elements(memory) {}

    enum class Kind { Class, Array, String } kind = Kind::Class;
    // Names are views into the graph's arena, one copy per class.
    std::string_view className;  // for classes
    // Classes: the member values in the class's member order, and their
    // names, one array that every object of the class points to.
    const std::string_view* memberNames = nullptr;
    std::pmr::vector<Value> values;
    Members members() const { return {memberNames, values.data(), values.size()}; }
    // Arrays: the declared length and the non-null slots only, in index
    // order, so a run of a billion nulls costs nothing.
    std::int64_t length = 0;
    std::pmr::vector<std::pair<std::int64_t, Value>> elements;
    std::string_view text;  // for strings, in the graph's arena
};

struct Graph {
    // `expectedBytes`: about how much the objects will take, to size the
    // arena's first block.
    explicit Graph(std::size_t expectedBytes = 1024)
        : arena(std::make_unique<std::pmr::monotonic_buffer_resource>(std::max<std::size_t>(expectedBytes, 64))),
          objects(arena.get()),
          byId(arena.get()),
          otherIds(arena.get()) {}
    // Moved out of the decoder, never copied or assigned: `objects` lives in
    // `arena` and `byId` points into `objects`.
    Graph(Graph&&) = default;
    Graph& operator=(Graph&&) = delete;
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    // The objects, their members, elements, names and texts, given back
    // all at once with the graph: a saved game has a few hundred objects, each made
    // once and all freed together.
    std::unique_ptr<std::pmr::monotonic_buffer_resource> arena;
    std::int32_t rootId = 0;
    // With their ids, in the order the stream defines them; a deque, so an
    // object stays where it was made.
    // (Spelt out: the browser build's library has no std::pmr::deque.)
    std::deque<std::pair<std::int32_t, Object>, std::pmr::polymorphic_allocator<std::pair<std::int32_t, Object>>> objects;
    const Object* Find(std::int32_t id) const;
    // Object ids below this bound are found by index; a writer hands ids
    // out from 1 upwards, so that is nearly all of them. The rest are in
    // `otherIds`.
    std::pmr::vector<const Object*> byId;
    std::pmr::map<std::int32_t, const Object*> otherIds;
};

// The decoded graph, or nothing with `error` set to what was wrong.
std::optional<Graph> Decode(const std::string& bytes, std::string& error);

// Little-endian building blocks for writing a stream by hand.
class ByteWriter {
public:
    void Reserve(std::size_t bytes) { out_.reserve(bytes); }
    void U8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void Record(RecordType t) { U8(static_cast<std::uint8_t>(t)); }
    void I32(std::int32_t v);
    void F32(float v);
    void Bool(bool v) { U8(v ? 1 : 0); }
    // A length-prefixed UTF-8 string: 7-bit encoded length, then the bytes.
    void String(std::string_view s);
    const std::string& bytes() const { return out_; }
    // The bytes written, leaving the writer empty.
    std::string Take() { return std::move(out_); }

private:
    std::string out_;
};

}  // namespace game::nrbf
