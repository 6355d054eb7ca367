/*
 * Decodes an MS-NRBF stream into a graph of objects and supplies the byte writer for the opposite
 * direction. Run reads a top-level record while no container is open; otherwise Step reads one
 * member or element of the innermost one. A nested object gets its own entry in the graph, and its
 * owner stores a Ref with its id. Names and texts are copied into the graph's arena, so the result
 * does not depend on the input bytes. Malformed input ends in a DecodeError, which Decode turns
 * into a message.
 */
#include "persistence/Nrbf.h"

#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <set>

namespace game::nrbf {

// Small ids are found by position, the rest, such as negative ones, in a map. A position whose id
// was never defined holds null, so both ways answer null for an unknown id.
const Object* Graph::Find(std::int32_t id) const {
    if (id >= 0 && static_cast<std::size_t>(id) < byId.size()) return byId[static_cast<std::size_t>(id)];
    auto it = otherIds.find(id);
    return it == otherIds.end() ? nullptr : it->second;
}

void ByteWriter::I32(std::int32_t v) {
    // Shifting an unsigned copy puts the low byte first whatever the host's own byte order: 1
    // becomes 01 00 00 00.
    auto u = static_cast<std::uint32_t>(v);
    const char bytes[4] = {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                           static_cast<char>(u >> 24)};
    out_.append(bytes, 4);
}

void ByteWriter::F32(float v) {
    std::uint32_t u;
    // Copies the bits, where a cast would convert the number: 1.0f is 0x3F800000 and goes out as
    // 00 00 80 3F.
    std::memcpy(&u, &v, 4);
    I32(static_cast<std::int32_t>(u));
}

// The length goes first, seven bits to a byte with the low bits leading, and a set top bit says
// another byte follows. For 300 the low seven bits are 44 and the rest is 2, giving AC 02. The
// loop tests at its end so that an empty string still writes its single 0.
void ByteWriter::String(std::string_view s) {
    auto n = static_cast<std::uint32_t>(s.size());
    do {
        std::uint8_t b = n & 0x7F;
        n >>= 7;
        if (n) b |= 0x80;
        U8(b);
    } while (n);
    out_ += s;
}

namespace {

// The primitive type has a meaning for the Primitive and PrimitiveArray kinds; for others it stays
// Null.
struct MemberType {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Null;
};

// The layout of a class, stored under the id of the object that first described it, so that a
// later ClassWithId record can reuse it.
struct ClassMeta {
    explicit ClassMeta(std::pmr::memory_resource* memory) : types(memory) {}
    std::string_view name;
    // In the graph's arena, where the class's objects point to them.
    std::span<const std::string_view> memberNames;
    std::pmr::vector<MemberType> types;
    // When false, the stream gave names without types, so Step expects a record byte before every
    // member.
    bool typed = false;
};

// Private to this decoder: it is thrown from any depth of reading and caught in Decode.
class DecodeError {
public:
    explicit DecodeError(std::string m) : message(std::move(m)) {}
    std::string message;
};

// A cursor over the stream that checks the remaining length before it touches bytes. It holds a
// reference, so the string must outlive it.
class Reader {
public:
    explicit Reader(const std::string& b) : bytes_(b) {}
    std::size_t remaining() const { return bytes_.size() - pos_; }
    std::size_t position() const { return pos_; }

    std::uint8_t U8() {
        Need(1);
        return static_cast<std::uint8_t>(bytes_[pos_++]);
    }
    std::uint64_t Unsigned(int size) {
        Need(static_cast<std::size_t>(size));
        std::uint64_t v = 0;
        // Low byte first: 2C 01 gives 0x2C + 0x100 = 300. The cast through uint8_t keeps a char of
        // 0x80 or above from being sign-extended over the higher bytes.
        for (int i = 0; i < size; ++i) v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(bytes_[pos_ + i])) << (8 * i);
        pos_ += static_cast<std::size_t>(size);
        return v;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(Unsigned(4))); }
    // The string's bytes where they lie in the stream: what the graph keeps
    // is copied into its arena.
    std::string_view StringView() {
        std::uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            // Shifts 0, 7, 14, 21 and 28 allow five length bytes. A sixth would shift a 32-bit
            // number by 35, which is undefined.
            if (shift > 28) throw DecodeError("string length is malformed");
            std::uint8_t b = U8();
            length |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        // The fifth byte can still set bit 31, and the format's lengths are signed 32-bit numbers.
        if (length > std::numeric_limits<std::int32_t>::max()) throw DecodeError("string length is too large");
        Need(length);
        std::string_view s(bytes_.data() + pos_, length);
        pos_ += length;
        return s;
    }
    // The bytes read since `start`.
    std::string_view Since(std::size_t start) const { return {bytes_.data() + start, pos_ - start}; }
    void Need(std::size_t n) const {
        // Compares with what is left instead of adding n to the position, a sum that could wrap
        // for a huge n.
        if (remaining() < n) throw DecodeError("end of stream reached before the message end");
    }

private:
    const std::string& bytes_;
    std::size_t pos_ = 0;
};

// The bytes an element takes in a primitive array, for the length check in StartArray. 0 makes
// that check count one byte per element, the least a Char or Decimal can take.
int FixedSize(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte: return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16: return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single: return 4;
        case PrimitiveType::Double:
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime: return 8;
        default: return 0;  // variable or not a value
    }
}

PrimitiveType ReadPrimitiveType(Reader& r) {
    // The cast accepts any byte, so the switch is what limits the result to known types. Null is
    // left out and ends in the error.
    auto t = static_cast<PrimitiveType>(r.U8());
    switch (t) {
        case PrimitiveType::Boolean: case PrimitiveType::Byte: case PrimitiveType::Char:
        case PrimitiveType::Decimal: case PrimitiveType::Double: case PrimitiveType::Int16:
        case PrimitiveType::Int32: case PrimitiveType::Int64: case PrimitiveType::SByte:
        case PrimitiveType::Single: case PrimitiveType::TimeSpan: case PrimitiveType::DateTime:
        case PrimitiveType::UInt16: case PrimitiveType::UInt32: case PrimitiveType::UInt64:
        case PrimitiveType::String:
            return t;
        default: throw DecodeError("unknown primitive type " + std::to_string(static_cast<int>(t)));
    }
}

// A copy of `text` in `arena`, for the graph to keep past the stream.
std::string_view Keep(std::pmr::memory_resource& arena, std::string_view text) {
    // At least one byte is asked for, so an empty text also has a real address to point to.
    char* kept = static_cast<char*>(arena.allocate(std::max<std::size_t>(text.size(), 1), 1));
    std::memcpy(kept, text.data(), text.size());
    return {kept, text.size()};
}

// Written straight into the value's place in its object: a value handed back
// by return would be copied out of memory just written in pieces, which
// stalls the load on every member.
void ReadPrimitive(Reader& r, PrimitiveType t, std::pmr::memory_resource& arena, Value& out) {
    switch (t) {
        // Signed types widen to int64_t and unsigned ones to uint64_t, so a user of the graph
        // tests one alternative per signedness. A DateTime keeps its raw 64 bits, kind included.
        case PrimitiveType::Boolean: out.emplace<bool>(r.U8() != 0); return;
        case PrimitiveType::Byte: out.emplace<std::uint64_t>(r.U8()); return;
        // Narrowed to the signed type before widening, so 0xFF becomes -1 and not 255. Int16 does
        // the same.
        case PrimitiveType::SByte: out.emplace<std::int64_t>(static_cast<std::int8_t>(r.U8())); return;
        case PrimitiveType::Int16: out.emplace<std::int64_t>(static_cast<std::int16_t>(r.Unsigned(2))); return;
        case PrimitiveType::UInt16: out.emplace<std::uint64_t>(r.Unsigned(2)); return;
        case PrimitiveType::Int32: out.emplace<std::int64_t>(r.I32()); return;
        case PrimitiveType::UInt32: out.emplace<std::uint64_t>(r.Unsigned(4)); return;
        case PrimitiveType::Int64:
        case PrimitiveType::TimeSpan: out.emplace<std::int64_t>(static_cast<std::int64_t>(r.Unsigned(8))); return;
        case PrimitiveType::UInt64:
        case PrimitiveType::DateTime: out.emplace<std::uint64_t>(r.Unsigned(8)); return;
        case PrimitiveType::Single: {
            auto u = static_cast<std::uint32_t>(r.Unsigned(4));
            float f;
            std::memcpy(&f, &u, 4);
            out.emplace<float>(f);
            return;
        }
        case PrimitiveType::Double: {
            std::uint64_t u = r.Unsigned(8);
            double d;
            std::memcpy(&d, &u, 8);
            out.emplace<double>(d);
            return;
        }
        case PrimitiveType::Char: {
            const std::size_t start = r.position();
            std::uint8_t lead = r.U8();
            // The top bits of the first byte give the number of bytes that follow: 0x41 has none,
            // 0xC3 >> 5 is 6 for one, 0xE2 >> 4 is 14 for two, 0xF0 >> 3 is 30 for three. A byte
            // such as 0x80 cannot start a character and gives -1.
            int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
            if (extra < 0) throw DecodeError("malformed UTF-8 char");
            r.Need(static_cast<std::size_t>(extra));
            for (int i = 0; i < extra; ++i) r.U8();
            out.emplace<std::string_view>(Keep(arena, r.Since(start)));
            return;
        }
        // The format stores a Decimal as text with a length in front, so it is read like a string
        // and left unparsed.
        case PrimitiveType::Decimal:
        case PrimitiveType::String: out.emplace<std::string_view>(Keep(arena, r.StringView())); return;
        case PrimitiveType::Null: break;
    }
    throw DecodeError("primitive type is not a value");
}

// The decoder keeps its own stack of open containers instead of recursing,
// so deeply nested input cannot exhaust the call stack.
class Decoder {
public:
    // Every object takes at least five bytes of the stream, so an index up
    // to that many ids costs no more than the stream could justify. A saved
    // game's graph, and the records rebuilt from it, take about twelve times
    // its stream: the arena's first block holds them whole, and stays below
    // the size whose release makes the allocator sweep its small free blocks.
    explicit Decoder(const std::string& bytes)
        : r_(bytes),
          byIdLimit_(bytes.size() / 5 + 1),
          graph_(std::min<std::size_t>(bytes.size() * 14, 1 << 20)),
          metas_(graph_.arena.get()),
          libraries_(graph_.arena.get()) {
        // About one id for every thirty bytes of a saved game.
        graph_.byId.reserve(std::min<std::size_t>(bytes.size() / 16 + 16, byIdLimit_));
        // Room for usual nesting, not a limit: deeper input makes the vector grow, which moves the
        // frames.
        stack_.reserve(8);
    }

    Graph Run() {
        if (r_.remaining() == 0) throw DecodeError("serializationStream supports seeking, but its length is 0");
        if (static_cast<RecordType>(r_.U8()) != RecordType::SerializedStreamHeader)
            throw DecodeError("the stream does not start with a serialization header");
        graph_.rootId = r_.I32();
        r_.I32();  // header id
        std::int32_t major = r_.I32(), minor = r_.I32();
        if (major != 1 || minor != 0) throw DecodeError("unsupported format version");
        for (;;) {
            // The end mark is looked for when no container is open, so a message cannot end
            // properly halfway through an object.
            if (stack_.empty()) {
                auto type = static_cast<RecordType>(r_.U8());
                if (type == RecordType::MessageEnd) break;
                Value v;
                ReadRecordValue(type, v);
                // An object record or a reference leaves a Ref here; a bare null or primitive has
                // no owner to store it and is refused.
                if (!std::holds_alternative<Ref>(v)) throw DecodeError("a top-level record holds no object");
            } else {
                Step();
            }
        }
        // Checked at the end because the root may be defined after other objects. Other references
        // are not resolved here, so whoever follows one must expect null from Find.
        if (!graph_.Find(graph_.rootId)) throw DecodeError("the root object is missing");
        return std::move(graph_);
    }

private:
    // One container still being filled. A null `meta` marks an array; otherwise it is a class
    // object and `next` counts its members.
    struct Frame {
        Object* object;  // map nodes stay put, so no look-up per member
        const ClassMeta* meta = nullptr;  // classes
        std::size_t next = 0;             // member index, or element index for arrays
        std::int64_t length = 0;          // arrays
        bool primitiveElements = false;
        PrimitiveType elementType = PrimitiveType::Null;
    };

    // Reads the next member or element of the innermost open container.
    void Step() {
        Frame& f = stack_.back();
        Object& object = *f.object;
        if (f.meta) {
            // A full container is closed on the step after its last member, which also covers a
            // class with no members.
            if (f.next >= f.meta->memberNames.size()) {
                stack_.pop_back();
                return;
            }
            const std::size_t i = f.next++;
            const ClassMeta* meta = f.meta;  // `f` may dangle once a nested record opens a frame
            // Within the room StartClass made, so it stays put while a nested record is read.
            Value& v = object.values.emplace_back();
            // A member typed as a primitive is stored as bare bytes. Strings, objects and the
            // members of an untyped class start with a record byte that says what follows.
            if (meta->typed && meta->types[i].binary == BinaryType::Primitive)
                ReadPrimitive(r_, meta->types[i].primitive, *graph_.arena, v);
            else
                ReadRecordValue(static_cast<RecordType>(r_.U8()), v);
            return;
        }
        const auto index = static_cast<std::int64_t>(f.next);
        if (index >= f.length) {
            stack_.pop_back();
            return;
        }
        if (f.primitiveElements) {
            f.next++;
            // Elements are stored with their index, since null elements of other arrays are left
            // out and the position in the list would not tell.
            ReadPrimitive(r_, f.elementType, *graph_.arena, object.elements.emplace_back(index, Null{}).second);
            return;
        }
        auto type = static_cast<RecordType>(r_.U8());
        if (type == RecordType::ObjectNullMultiple256 || type == RecordType::ObjectNullMultiple) {
            std::int64_t count = type == RecordType::ObjectNullMultiple256 ? r_.U8() : r_.I32();
            // A run may fill the array exactly but not pass its end: at index 2 of 5, a count of 3
            // is accepted and 4 is refused.
            if (count < 1 || count > f.length - index) throw DecodeError("a run of nulls overruns its array");
            // Nulls are skipped, not stored, so a long run costs no memory.
            f.next += static_cast<std::size_t>(count);
            return;
        }
        // Counted before the read, because a nested record can push a frame and move the stack,
        // after which `f` would dangle.
        f.next++;
        // Only this array's own steps add to its elements, so the slot stays put.
        Value& v = object.elements.emplace_back(index, Null{}).second;
        ReadRecordValue(type, v);
        // A single null is dropped again, so it looks the same as one from a run: a missing index.
        if (std::holds_alternative<Null>(v)) object.elements.pop_back();
    }

    struct NewRecord {
        std::int32_t id;
        Object& object;
    };
    // Reads an id, makes sure it is free, creates the object and files it where Graph::Find looks.
    // It runs before the object's content is read, so a member can refer back to its own owner.
    NewRecord NewObject(Object::Kind kind) {
        std::int32_t id = r_.I32();
        // Bounds the table by the stream's size. For 100 bytes the limit is 21: ids 1 to 20 use
        // the table, while 500 or -3 go to the map and do not make the table grow.
        const bool indexed = id > 0 && static_cast<std::size_t>(id) < byIdLimit_;
        const bool taken = indexed ? static_cast<std::size_t>(id) < graph_.byId.size() && graph_.byId[static_cast<std::size_t>(id)]
                                   : id == 0 || graph_.otherIds.count(id);
        if (taken) throw DecodeError("object id " + std::to_string(id) + " is used twice or is zero");
        // The id tables and open frames keep pointers to this object, so `objects` has to be a
        // container that leaves its elements in place as it grows.
        Object& object =
            graph_.objects.emplace_back(std::piecewise_construct, std::forward_as_tuple(id), std::forward_as_tuple(graph_.arena.get()))
                .second;
        object.kind = kind;
        if (indexed) {
            // Positions passed over are filled with null, which reads as an id not yet used.
            if (graph_.byId.size() <= static_cast<std::size_t>(id)) graph_.byId.resize(static_cast<std::size_t>(id) + 1, nullptr);
            graph_.byId[static_cast<std::size_t>(id)] = &object;
        } else {
            graph_.otherIds.emplace(id, &object);
        }
        return {id, object};
    }

    NewRecord ReadClassInfo(ClassMeta& meta) {
        NewRecord record = NewObject(Object::Kind::Class);
        meta.name = Keep(*graph_.arena, r_.StringView());
        std::int32_t count = r_.I32();
        // A name takes at least its length byte, so a count above the remaining bytes cannot be
        // true. It is refused before memory is asked for.
        if (count < 0 || static_cast<std::size_t>(count) > r_.remaining()) throw DecodeError("member count is out of range");
        const auto n = static_cast<std::size_t>(count);
        auto* names = static_cast<std::string_view*>(
            graph_.arena->allocate(sizeof(std::string_view) * std::max<std::size_t>(n, 1), alignof(std::string_view)));
        // The arena hands out raw memory, so the views are constructed in place. They need no
        // destructor and vanish with the arena.
        for (std::size_t i = 0; i < n; ++i) new (names + i) std::string_view(Keep(*graph_.arena, r_.StringView()));
        meta.memberNames = {names, n};
        return record;
    }

    void ReadMemberTypes(ClassMeta& meta) {
        meta.typed = true;
        meta.types.resize(meta.memberNames.size());
        // Two passes, because the stream lists the kinds of all members first and only then the
        // details of those that have some.
        for (auto& t : meta.types) {
            auto b = r_.U8();
            if (b > 7) throw DecodeError("unknown member type " + std::to_string(b));
            t.binary = static_cast<BinaryType>(b);
        }
        for (auto& t : meta.types) {
            switch (t.binary) {
                case BinaryType::Primitive:
                case BinaryType::PrimitiveArray:
                    t.primitive = ReadPrimitiveType(r_);
                    // A string member has a kind of its own and arrives as a record, so Step could
                    // not read it as bare bytes.
                    if (t.binary == BinaryType::Primitive && t.primitive == PrimitiveType::String)
                        throw DecodeError("a string member typed as a primitive");
                    break;
                // The declared class names are read only to get past them: the value's own record
                // says what it is.
                case BinaryType::SystemClass: r_.StringView(); break;
                case BinaryType::Class:
                    r_.StringView();
                    r_.I32();
                    break;
                default: break;
            }
        }
    }

    // Opens the object without reading its members; Step fills them in later. The caller gets the
    // reference at once and can store it in the owner.
    Ref StartClass(const ClassMeta* meta, NewRecord record) {
        record.object.className = meta->name;
        // Objects of one class share a single array of names.
        record.object.memberNames = meta->memberNames.data();
        record.object.values.reserve(meta->memberNames.size());
        stack_.push_back(Frame{&record.object, meta});
        return Ref{record.id};
    }

    void ReadLibrary() {
        std::int32_t id = r_.I32();
        // The name is skipped. The id alone is kept, to check the classes that refer to it.
        r_.StringView();
        if (!libraries_.insert(id).second) throw DecodeError("library id used twice");
    }

    Ref StartArray(NewRecord record, std::int64_t length, bool primitive, PrimitiveType type) {
        record.object.length = length;
        if (primitive) {
            int size = FixedSize(type);
            // 1000 Int32 elements need 4000 bytes. The length is below 2^31 and the size at most
            // 8, so the product fits 64 bits.
            std::uint64_t need = static_cast<std::uint64_t>(length) * static_cast<std::uint64_t>(size ? size : 1);
            // Arrays of other kinds have no such check, because a short run of nulls can truly
            // fill a long one, and their elements are not allocated ahead.
            if (need > r_.remaining()) throw DecodeError("array is longer than the stream");
        }
        // An empty array is complete already and opens no frame.
        if (length > 0) {
            Frame f{&record.object};
            f.length = length;
            f.primitiveElements = primitive;
            f.elementType = type;
            stack_.push_back(f);
        }
        return Ref{record.id};
    }

    // Reads the record whose type byte the caller has taken. Objects and arrays have just their
    // head read here and leave a frame for Step, so nesting does not deepen the call stack.
    void ReadRecordValue(RecordType type, Value& out) {
        // A library record only announces a name before the record that
        // uses it; a run of them is skipped in a loop, not by a call each.
        while (type == RecordType::BinaryLibrary) {
            ReadLibrary();
            type = static_cast<RecordType>(r_.U8());
        }
        switch (type) {
            case RecordType::ObjectNull: out = Null{}; return;
            // The target may come later in the stream, so the id is stored without looking it up.
            case RecordType::MemberReference: out = Ref{r_.I32()}; return;
            case RecordType::MemberPrimitiveTyped: ReadPrimitive(r_, ReadPrimitiveType(r_), *graph_.arena, out); return;
            case RecordType::BinaryObjectString: {
                // A string is an object with an id, so that later references can share its text.
                NewRecord record = NewObject(Object::Kind::String);
                record.object.text = Keep(*graph_.arena, r_.StringView());
                out = Ref{record.id};
                return;
            }
            case RecordType::ClassWithId: {
                NewRecord record = NewObject(Object::Kind::Class);
                // The id of an earlier object whose class description applies to this one too,
                // which saves repeating the names and types.
                std::int32_t metaId = r_.I32();
                auto it = metas_.find(metaId);
                if (it == metas_.end()) throw DecodeError("class metadata " + std::to_string(metaId) + " not found");
                out = StartClass(&it->second, record);
                return;
            }
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes: {
                ClassMeta meta(graph_.arena.get());
                NewRecord record = ReadClassInfo(meta);
                if (type == RecordType::SystemClassWithMembersAndTypes || type == RecordType::ClassWithMembersAndTypes)
                    ReadMemberTypes(meta);
                // System classes belong to no listed library, so for them no id follows the types.
                if (type == RecordType::ClassWithMembers || type == RecordType::ClassWithMembersAndTypes) {
                    std::int32_t library = r_.I32();
                    if (!libraries_.count(library)) throw DecodeError("library " + std::to_string(library) + " not found");
                }
                // Record ids are unique, so this adds a new entry. Frames keep a pointer to it,
                // which holds because a map does not move its nodes when others are added.
                auto& stored = metas_.insert_or_assign(record.id, std::move(meta)).first->second;
                out = StartClass(&stored, record);
                return;
            }
            case RecordType::BinaryArray: {
                NewRecord record = NewObject(Object::Kind::Array);
                std::uint8_t arrayType = r_.U8();
                if (arrayType > 5) throw DecodeError("unknown array type");
                std::int32_t rank = r_.I32();
                if (rank < 1 || rank > 32) throw DecodeError("array rank is out of range");
                std::int64_t total = 1;
                for (std::int32_t i = 0; i < rank; ++i) {
                    std::int32_t len = r_.I32();
                    if (len < 0) throw DecodeError("negative array length");
                    // The dimensions are folded into one count: 3 by 4 gives 12 elements in a row.
                    // Testing after each step keeps both factors below 2^31, so the product cannot
                    // overflow 64 bits.
                    total *= len;
                    if (total > std::numeric_limits<std::int32_t>::max()) throw DecodeError("array is too large");
                }
                // Array types from 3 up carry a lower bound per dimension. It is read and dropped,
                // so indexes in the graph count from 0.
                if (arrayType >= 3)
                    for (std::int32_t i = 0; i < rank; ++i) r_.I32();
                auto b = r_.U8();
                if (b > 7) throw DecodeError("unknown array element type");
                MemberType t{static_cast<BinaryType>(b)};
                if (t.binary == BinaryType::Primitive || t.binary == BinaryType::PrimitiveArray) t.primitive = ReadPrimitiveType(r_);
                if (t.binary == BinaryType::SystemClass) r_.StringView();
                if (t.binary == BinaryType::Class) {
                    r_.StringView();
                    r_.I32();
                }
                bool primitive = t.binary == BinaryType::Primitive;
                // String elements arrive as records of their own, so the array is read like one of
                // objects.
                if (primitive && t.primitive == PrimitiveType::String) primitive = false;
                out = StartArray(record, total, primitive, t.primitive);
                return;
            }
            case RecordType::ArraySinglePrimitive: {
                NewRecord record = NewObject(Object::Kind::Array);
                std::int32_t length = r_.I32();
                if (length < 0) throw DecodeError("negative array length");
                PrimitiveType t = ReadPrimitiveType(r_);
                out = StartArray(record, length, t != PrimitiveType::String, t);
                return;
            }
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString: {
                NewRecord record = NewObject(Object::Kind::Array);
                std::int32_t length = r_.I32();
                if (length < 0) throw DecodeError("negative array length");
                out = StartArray(record, length, false, PrimitiveType::Null);
                return;
            }
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple:
                // Step takes such runs itself, since it knows how many elements are left. One that
                // gets here stands where a single value belongs.
                throw DecodeError("a run of nulls outside an array");
            default: break;
        }
        // The type byte was the last one read, so its place is one before the current position.
        throw DecodeError("unexpected record type " + std::to_string(static_cast<int>(type)) + " at byte " +
                          std::to_string(r_.position() - 1));
    }

    Reader r_;
    std::size_t byIdLimit_;
    Graph graph_;
    // In the graph's arena too: made and dropped with each decode. Declared
    // after it, so they go first.
    std::pmr::map<std::int32_t, ClassMeta> metas_;
    std::vector<Frame> stack_;
    std::set<std::int32_t, std::less<std::int32_t>, std::pmr::polymorphic_allocator<std::int32_t>> libraries_;
};

}  // namespace

// A stream that fails leaves no partial graph: it is dropped together with the temporary decoder.
std::optional<Graph> Decode(const std::string& bytes, std::string& error) {
    try {
        return Decoder(bytes).Run();
    } catch (const DecodeError& e) {
        error = e.message;
    } catch (const std::bad_alloc&) {
        error = "the stream asks for more memory than it can justify";
    }
    return std::nullopt;
}

}  // namespace game::nrbf
