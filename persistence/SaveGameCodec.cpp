/*
 * Turns a PlayerData tree into a .NET binary object stream and back. Encoder walks the records
 * breadth first through a queue, handing out ids as it goes, and writes through ByteWriter.
 * Rebuilder takes the graph that nrbf::Decode makes and follows its references from the root,
 * filling new records by member name. Both remember what they have met, so a list, card or sides
 * record that is shared stays shared. The two halves must agree on class and member names, which
 * each spells out for itself.
 */
#include "persistence/SaveGameCodec.h"

#include <algorithm>
#include <array>
#include <deque>
#include <memory_resource>
#include <map>
#include <set>
#include <variant>

#include "persistence/Nrbf.h"

namespace game {
namespace {

using nrbf::BinaryType;
using nrbf::ByteWriter;
using nrbf::PrimitiveType;
using nrbf::RecordType;

// ListClassName() and IsListClass() both build on this text, so changing it changes what is
// written and also which existing saves can be read.
const std::string kListClassPrefix = "System.Collections.Generic.List`1[[CardData, ";

std::string ListClassName() {
    return kListClassPrefix + SAVE_LIBRARY_NAME + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null]]";
}

// A .NET list grows its storage to 4, then doubles; an empty list shares one
// empty array. The file records that capacity, so we keep to the same rule.
std::int32_t CapacityFor(std::size_t size) {
    if (size == 0) return 0;
    // Sizes 1 to 4 give 4, size 5 gives 8, and size 64 gives exactly 64, since the loop stops as
    // soon as the size fits.
    std::size_t capacity = 4;
    while (capacity < size) capacity *= 2;
    return static_cast<std::int32_t>(capacity);
}

// ---------------------------------------------------------------------------
// Writing: breadth first from the root, ids handed out in the order things
// are first met, the first object of each class with its full metadata.
//
// A save is encoded on the game's thread after every move, so the classes'
// member tables are built once, and the objects met are found in a small
// open-addressed table rather than a tree.

struct Member {
    const char* name;
    BinaryType type;
    // Read only when `type` is Primitive, so the default Null does not reach the stream for the
    // other member types.
    PrimitiveType primitive = PrimitiveType::Null;
    std::string className = {};  // Class and SystemClass members
};

// The classes a save holds, each with its name and members, in the order
// their metadata is first written.
enum class SavedClass { Player, Session, List, Card, Sides, Effect, Count };
// The order of `members` is the order of the values in the stream. WriteObject writes the values
// without their names, so this table and the matching case there must change together.
struct ClassInfo {
    std::string name;
    std::vector<Member> members;
    // True leaves out the library id that otherwise ends the class record. Only the list class
    // sets it.
    bool system = false;
};

// Built on the first call and reused after that. The index is the numeric value of SavedClass, so
// c[0] to c[5] must follow that enum's order.
const std::array<ClassInfo, static_cast<std::size_t>(SavedClass::Count)>& Classes() {
    static const std::array<ClassInfo, static_cast<std::size_t>(SavedClass::Count)> classes = [] {
        std::array<ClassInfo, static_cast<std::size_t>(SavedClass::Count)> c;
        c[0] = {"PlayerData",
                {{"gameSession", BinaryType::Class, PrimitiveType::Null, "GameSessionData"},
                 {"selectedUpgrade", BinaryType::Class, PrimitiveType::Null, "UpgradeEffect"}}};
        std::vector<Member> session;
        // WriteObject's Session case writes the same nine fields in this same order, as bare Int32
        // values.
        for (const char* n : {"gameId", "gameModeValue", "level", "startingLevel", "cardsPlaced", "slidesUsed",
                              "leveledUpCount", "highestLevelUp", "allTimeHighestLevel"})
            session.push_back({n, BinaryType::Primitive, PrimitiveType::Int32});
        session.push_back({"cardsList", BinaryType::SystemClass, PrimitiveType::Null, ListClassName()});
        session.push_back({"pipelineList", BinaryType::SystemClass, PrimitiveType::Null, ListClassName()});
        session.push_back({"upgradeEffect", BinaryType::Class, PrimitiveType::Null, "UpgradeEffect"});
        c[1] = {"GameSessionData", std::move(session)};
        c[2] = {ListClassName(),
                {{"_items", BinaryType::Class, PrimitiveType::Null, "CardData[]"},
                 {"_size", BinaryType::Primitive, PrimitiveType::Int32},
                 {"_version", BinaryType::Primitive, PrimitiveType::Int32}},
                true};
        c[3] = {"CardData",
                {{"x", BinaryType::Primitive, PrimitiveType::Single},
                 {"y", BinaryType::Primitive, PrimitiveType::Single},
                 {"level", BinaryType::Primitive, PrimitiveType::Int32},
                 {"typeValue", BinaryType::Primitive, PrimitiveType::Int32},
                 {"_blockedSidesData", BinaryType::Class, PrimitiveType::Null, "BlockedSidesData"},
                 {"blockedSides", BinaryType::String}}};
        c[4] = {"BlockedSidesData",
                {{"top", BinaryType::Primitive, PrimitiveType::Boolean},
                 {"left", BinaryType::Primitive, PrimitiveType::Boolean},
                 {"right", BinaryType::Primitive, PrimitiveType::Boolean},
                 {"bottom", BinaryType::Primitive, PrimitiveType::Boolean}}};
        // .NET represents an enum as a class with one number member called value__, so the effect
        // needs a class of its own here.
        c[5] = {"UpgradeEffect", {{"value__", BinaryType::Primitive, PrimitiveType::Int32}}};
        return c;
    }();
    return classes;
}

// Good for one stream only: the ids, strings and class metadata belong to the output being
// written, and Run does not reset them. The queue and the id table hold raw pointers into the
// PlayerData, which must not change until Run returns.
class Encoder {
public:
    std::string Run(const PlayerData& root) {
        // About 70 bytes a card; a full 8 x 8 game is some 4.4 kB.
        const auto& session = root.gameSession;
        // A null list counts as zero cards. With 64 cards in all, 1024 + 72 * 64 = 5632 bytes and
        // 8 + 2 * 64 = 136 queue entries are reserved, two entries a card because its sides record
        // is queued too. These are estimates; going past them only makes the buffers grow.
        std::size_t cards = session ? (session->cardsList ? session->cardsList->size() : 0) +
                                          (session->pipelineList ? session->pipelineList->size() : 0)
                                    : 0;
        out_.Reserve(1024 + 72 * cards);
        queue_.reserve(8 + 2 * cards);
        out_.Record(RecordType::SerializedStreamHeader);
        // The header fields are the root's id, a header id, and the format's major and minor
        // version. The root's id must equal the one given to the first queue item below.
        out_.I32(1);
        out_.I32(-1);
        out_.I32(1);
        out_.I32(0);
        nextId_ = 2;  // the root is 1
        queue_.push_back({Kind::Player, &root, 1});
        // WriteObject appends to queue_ during this loop, so it goes by index and checks the size
        // again on each round. It ends once the last object written has added nothing new.
        for (std::size_t next = 0; next < queue_.size(); ++next) WriteObject(queue_[next]);
        out_.Record(RecordType::MessageEnd);
        return out_.Take();
    }

private:
    enum class Kind { Player, Session, List, Array, Card, Sides };
    struct Item {
        Kind kind;
        const void* object;
        std::int32_t id;
    };

    // Gives the library's id, writing its record on the first call. That record goes straight to
    // the output, so the first call must come between two records, not inside one.
    std::int32_t Library() {
        if (libraryId_ == 0) {
            libraryId_ = nextId_++;
            out_.Record(RecordType::BinaryLibrary);
            out_.I32(libraryId_);
            out_.String(SAVE_LIBRARY_NAME);
        }
        return libraryId_;
    }

    // A reference to an object, queueing it the first time it is met.
    void Reference(Kind kind, const void* object) {
        if (!object) {
            out_.Record(RecordType::ObjectNull);
            return;
        }
        // A zero id marks an entry that Slot() has just made, as real ids start at 1. `id` refers
        // into the table itself, so setting it here is what records the object. Only a reference
        // is written now; the object's own record follows when the queue reaches it, and the
        // format allows references that point ahead.
        std::int32_t& id = ids_.Slot(kind, object);
        if (id == 0) {
            id = nextId_++;
            queue_.push_back({kind, object, id});
        }
        out_.Record(RecordType::MemberReference);
        out_.I32(id);
    }

    // The class record: full metadata the first time, a ClassWithId after.
    void ClassHeader(SavedClass which, std::int32_t id) {
        // Holds the id of the first object written for this class, or 0 while there is none. Later
        // objects name that id instead of repeating the member table, so the second card's header
        // takes 1 + 4 + 4 = 9 bytes.
        std::int32_t& metadata = metadata_[static_cast<std::size_t>(which)];
        if (metadata != 0) {
            out_.Record(RecordType::ClassWithId);
            out_.I32(id);
            out_.I32(metadata);
            return;
        }
        const ClassInfo& info = Classes()[static_cast<std::size_t>(which)];
        // The list is a system class, yet its _items member names a class of the game's library,
        // so it needs the library id too.
        std::int32_t library = 0;
        bool needsLibrary = !info.system;
        for (auto& m : info.members)
            if (m.type == BinaryType::Class) needsLibrary = true;
        // Has to happen before the class record begins, because the library is a record of its
        // own.
        if (needsLibrary) library = Library();
        metadata = id;
        out_.Record(info.system ? RecordType::SystemClassWithMembersAndTypes : RecordType::ClassWithMembersAndTypes);
        out_.I32(id);
        out_.String(info.name);
        out_.I32(static_cast<std::int32_t>(info.members.size()));
        // The format wants all names, then all type bytes, then the extra type details, so these
        // loops cannot be merged. A primitive adds one byte, a system class its name, a class its
        // name and library id, and a string member nothing.
        for (auto& m : info.members) out_.String(m.name);
        for (auto& m : info.members) out_.U8(static_cast<std::uint8_t>(m.type));
        for (auto& m : info.members) {
            if (m.type == BinaryType::Primitive) out_.U8(static_cast<std::uint8_t>(m.primitive));
            if (m.type == BinaryType::SystemClass) out_.String(m.className);
            if (m.type == BinaryType::Class) {
                out_.String(m.className);
                out_.I32(library);
            }
        }
        if (!info.system) out_.I32(library);
    }

    // Writes the effect as a nested object right where the member's value belongs, not as a queued
    // reference. It has no address worth tracking, so each call makes a new object with its own
    // id. The player's effect comes first and carries the class metadata; the session's refers
    // back to it.
    void UpgradeEffectRecord(UpgradeEffect effect) {
        ClassHeader(SavedClass::Effect, nextId_++);
        out_.I32(static_cast<std::int32_t>(effect));
    }

    // Equal texts share one string record: the first card with a given text defines it in place,
    // and later cards refer to its id.
    void String(const std::string& s) {
        auto it = strings_.find(s);
        if (it != strings_.end()) {
            out_.Record(RecordType::MemberReference);
            out_.I32(it->second);
            return;
        }
        std::int32_t id = nextId_++;
        strings_.emplace(s, id);
        out_.Record(RecordType::BinaryObjectString);
        out_.I32(id);
        out_.String(s);
    }

    // `item` refers into queue_, which Reference() may grow and thereby move. Each case therefore
    // reads item.object and item.id before its first Reference() call, and a new case must do the
    // same.
    void WriteObject(const Item& item) {
        switch (item.kind) {
            case Kind::Player: {
                auto& p = *static_cast<const PlayerData*>(item.object);
                ClassHeader(SavedClass::Player, item.id);
                Reference(Kind::Session, p.gameSession.get());
                UpgradeEffectRecord(p.selectedUpgrade);
                break;
            }
            case Kind::Session: {
                auto& s = *static_cast<const GameSessionData*>(item.object);
                ClassHeader(SavedClass::Session, item.id);
                for (int v : {s.gameId, s.gameModeValue, s.level, s.startingLevel, s.cardsPlaced, s.slidesUsed,
                              s.leveledUpCount, s.highestLevelUp, s.allTimeHighestLevel})
                    out_.I32(v);
                Reference(Kind::List, s.cardsList.get());
                Reference(Kind::List, s.pipelineList.get());
                UpgradeEffectRecord(s.upgradeEffect);
                break;
            }
            case Kind::List: {
                // The storage array has no object of its own in memory, so a non-empty list's
                // address serves for both. Ids looks at the kind as well as the address, which
                // gives the list and its array separate ids.
                auto& list = *static_cast<const CardList*>(item.object);
                ClassHeader(SavedClass::List, item.id);
                // Every empty list shares the one empty storage array.
                Reference(Kind::Array, list.empty() ? static_cast<const void*>(&kEmptyArray) : &list);
                out_.I32(static_cast<std::int32_t>(list.size()));
                out_.I32(static_cast<std::int32_t>(list.size()));  // change counter: one per added card
                break;
            }
            case Kind::Array: {
                // The marker is an int, not a CardList, so it must be recognised before the cast.
                const CardList& list =
                    item.object == &kEmptyArray ? kNoCards : *static_cast<const CardList*>(item.object);
                std::int32_t capacity = CapacityFor(list.size());
                out_.Record(RecordType::BinaryArray);
                out_.I32(item.id);
                out_.U8(0);  // single-dimensional
                // One dimension, followed by its length, which is the capacity and not the number
                // of cards. A list of 5 cards writes length 8, five references and a run of 3
                // nulls.
                out_.I32(1);
                out_.I32(capacity);
                out_.U8(static_cast<std::uint8_t>(BinaryType::Class));
                out_.String("CardData");
                // Called in the middle of a record, which works because the player's class header,
                // the first thing written after the stream header, has already put the library
                // record out.
                out_.I32(Library());
                // A null card would become a null slot inside _size, which Rebuilder::List
                // refuses, so lists to be saved must hold no null cards.
                for (auto& card : list) Reference(Kind::Card, card.get());
                NullRun(capacity - static_cast<std::int32_t>(list.size()));
                break;
            }
            case Kind::Card: {
                auto& c = *static_cast<const CardData*>(item.object);
                ClassHeader(SavedClass::Card, item.id);
                out_.F32(c.x);
                out_.F32(c.y);
                out_.I32(c.level);
                out_.I32(c.typeValue);
                Reference(Kind::Sides, c._blockedSidesData.get());
                String(c.blockedSides);
                break;
            }
            case Kind::Sides: {
                auto& b = *static_cast<const BlockedSidesData*>(item.object);
                ClassHeader(SavedClass::Sides, item.id);
                out_.Bool(b.top);
                out_.Bool(b.left);
                out_.Bool(b.right);
                out_.Bool(b.bottom);
                break;
            }
        }
    }

    // Picks a compact form by length: 1 or 2 nulls take one byte each, 3 to 255 take two bytes
    // together, and longer runs take five. The count byte cannot hold more than 255, hence the
    // last form. A full or empty list gives n = 0 and writes nothing.
    void NullRun(std::int32_t n) {
        if (n <= 0) return;
        if (n <= 2) {
            for (int i = 0; i < n; ++i) out_.Record(RecordType::ObjectNull);
        } else if (n <= 255) {
            out_.Record(RecordType::ObjectNullMultiple256);
            out_.U8(static_cast<std::uint8_t>(n));
        } else {
            out_.Record(RecordType::ObjectNullMultiple);
            out_.I32(n);
        }
    }

    // The ids of the objects met so far, by kind and address: open
    // addressing in one array, grown to stay at most half full.
    class Ids {
    public:
        // Finds the entry for this kind and address, or claims a free one whose id is 0 for the
        // caller to fill in. `object` must not be null, as null marks a free entry. The returned
        // reference holds only until the next call, which may move the array.
        std::int32_t& Slot(Kind kind, const void* object) {
            // With 256 slots and 128 in use, 2 * 129 = 258 is over the limit and the table grows
            // to 512. On the first call 2 > 0 creates the table, so the mask is never taken from
            // size 0. The free half guarantees that probing ends.
            if (2 * (used_ + 1) > slots_.size()) Grow();
            for (std::size_t i = Hash(kind, object);; i = (i + 1) & (slots_.size() - 1)) {
                Entry& e = slots_[i];
                if (e.object == object && e.kind == kind) return e.id;
                if (!e.object) {
                    ++used_;
                    e.kind = kind;
                    e.object = object;
                    return e.id;
                }
            }
        }

    private:
        struct Entry {
            const void* object = nullptr;
            Kind kind = Kind::Player;
            std::int32_t id = 0;
        };
        // The mask works only for a power of two, which 256 and its doublings are. Adding the kind
        // mostly changes bits that the shift drops, so a list and its array usually start at the
        // same slot; the kind test in Slot() separates them.
        std::size_t Hash(Kind kind, const void* object) const {
            auto h = reinterpret_cast<std::uintptr_t>(object) * 0x9E3779B97F4A7C15ull + static_cast<std::uintptr_t>(kind);
            return static_cast<std::size_t>(h >> 20) & (slots_.size() - 1);
        }
        // An entry's place depends on the table size, so each one is entered again through Slot(),
        // which also counts used_ up from zero. Those calls cannot grow the table again, since the
        // old one was at most half full and the new one is twice as large.
        void Grow() {
            std::vector<Entry> old = std::move(slots_);
            slots_.assign(old.empty() ? 256 : old.size() * 2, Entry{});
            used_ = 0;
            for (const Entry& e : old)
                if (e.object) Slot(e.kind, e.object) = e.id;
        }
        std::vector<Entry> slots_;
        std::size_t used_ = 0;
    };

    // Only the address matters: it is the key under which the shared empty storage array gets its
    // id.
    static inline const int kEmptyArray = 0;
    static inline const CardList kNoCards{};

    ByteWriter out_;
    // Objects, strings and the library draw from this one counter, so no two of them share an id.
    // Zero is never handed out, which lets libraryId_, metadata_ and the id table use it for "not
    // yet written".
    std::int32_t nextId_ = 1;
    std::int32_t libraryId_ = 0;
    Ids ids_;
    std::array<std::int32_t, static_cast<std::size_t>(SavedClass::Count)> metadata_{};
    std::map<std::string, std::int32_t, std::less<>> strings_;
    std::vector<Item> queue_;
};

// ---------------------------------------------------------------------------
// Reading: rebuild by class and member name from the neutral graph. Members
// the stream does not carry stay zero, false or null.

// The records already rebuilt, by object id: by index for the ids the graph
// indexes, searched for the rest.
template <typename T> class RebuiltById {
public:
    // `memory`: the graph's arena, which outlives the rebuilding.
    RebuiltById(std::size_t indexed, std::pmr::memory_resource* memory) : indexed_(indexed, memory), others_(memory) {}
    // Null means the id has not been added. With an index of 100, ids 0 to 99 are looked up
    // directly, while -5 or 100 goes to the map, so a huge id costs one map node and not a huge
    // array. Add() must split the ids by the same test, or Find() would miss them.
    std::shared_ptr<T>* Find(std::int32_t id) {
        if (id >= 0 && static_cast<std::size_t>(id) < indexed_.size()) {
            auto& slot = indexed_[static_cast<std::size_t>(id)];
            return slot ? &slot : nullptr;
        }
        auto it = others_.find(id);
        return it == others_.end() ? nullptr : &it->second;
    }
    void Add(std::int32_t id, std::shared_ptr<T> value) {
        if (id >= 0 && static_cast<std::size_t>(id) < indexed_.size())
            indexed_[static_cast<std::size_t>(id)] = std::move(value);
        else
            others_[id] = std::move(value);
    }

private:
    std::pmr::vector<std::shared_ptr<T>> indexed_;
    std::pmr::map<std::int32_t, std::shared_ptr<T>> others_;
};

// The objects of one class carry its members in one order under the same
// name views (the class's metadata), so which field each member fills is
// worked out once per class, not by comparing names for every card.
class FieldOrder {
public:
    // The fields are kept as views, so they must point to text that outlives this object, as
    // string literals do.
    FieldOrder(const char* className, std::initializer_list<std::string_view> fields)
        : className_(className), fields_(fields) {}

    // For each member of `o`, the index of its field in the list above;
    // a member not in it is a failure.
    template <typename Fail> const std::vector<std::size_t>& Of(const nrbf::Object& o, Fail unknownMember) {
        // The same name array means the same class metadata, so the last answer still holds. The
        // size test keeps order_ as long as o.values, which the callers index in step with it. For
        // the card fields, a stream that lists level, x, y gives 2, 0, 1.
        if (o.memberNames == known_ && order_.size() == o.values.size()) return order_;
        order_.clear();
        for (auto [name, value] : o.members()) {
            auto it = std::find(fields_.begin(), fields_.end(), name);
            // `unknownMember` must not return, or the position past the end would be stored as a
            // field. UnknownMember throws.
            if (it == fields_.end()) unknownMember(className_, name);
            order_.push_back(static_cast<std::size_t>(it - fields_.begin()));
        }
        known_ = o.memberNames;
        return order_;
    }

private:
    const char* className_;
    std::vector<std::string_view> fields_;
    const std::string_view* known_ = nullptr;
    std::vector<std::size_t> order_;
};

// The records of one kind that a read makes, all in one block and handed
// out as shared pointers into it: the game holds every card and blocked-
// sides record by shared pointer, and a hundred of them then cost one
// allocation instead of a hundred. The block goes when its last record does.
// Cards and sides have a block each, as a card holds its sides: a card's
// own block never points to itself.
template <typename T> class RecordBlock {
public:
    // Must come before the first Make(), with room for all the records expected: growing the
    // vector later would move records that are already pointed to.
    void Reserve(std::size_t count) {
        block_ = std::make_shared<std::vector<T>>();
        block_->reserve(count);
    }
    std::shared_ptr<T> Make() {
        // More than were counted cannot happen, but must not move the block.
        if (!block_ || block_->size() == block_->capacity()) return std::make_shared<T>();
        // This shared_ptr constructor shares ownership of the whole vector while pointing to a
        // single element, so any one record keeps the block alive.
        return std::shared_ptr<T>(block_, &block_->emplace_back());
    }

private:
    std::shared_ptr<std::vector<T>> block_;
};

// Rebuilds one graph, which must outlive this object because the tables live in its arena. The
// calls go Run, Session, List, Card, Sides, and each step accepts only its own class, so
// references that form a loop cannot deepen the recursion. Text and numbers are copied out, so the
// finished player does not depend on the graph.
class Rebuilder {
public:
    explicit Rebuilder(const nrbf::Graph& g)
        : graph_(g),
          lists_(g.byId.size(), g.arena.get()),
          cards_(g.byId.size(), g.arena.get()),
          sides_(g.byId.size(), g.arena.get()) {}

    std::shared_ptr<PlayerData> Run() {
        // Objects of one class share the view of its name: ask once per name.
        const char* knownName = nullptr;
        bool isCard = false, isSides = false;
        std::size_t cards = 0, sides = 0;
        // Goes over all objects of the stream, even those the root does not lead to, so an unknown
        // class anywhere fails the read. The counts size the record blocks; they are upper limits,
        // since a card or sides record is made once per id.
        for (auto& [id, o] : graph_.objects) {
            if (o.kind != nrbf::Object::Kind::Class) continue;
            if (o.className.data() != knownName) {
                if (!IsKnownClass(o.className)) Fail("unknown class '" + std::string(o.className) + "'");
                knownName = o.className.data();
                isCard = o.className == "CardData";
                isSides = o.className == "BlockedSidesData";
            }
            cards += isCard;
            sides += isSides;
        }
        cardRecords_.Reserve(cards);
        sidesRecords_.Reserve(sides);
        const nrbf::Object& root = Expect(graph_.rootId, "PlayerData");
        auto player = std::make_shared<PlayerData>();
        // Cleared so that a stream without this member gives a null session, whatever the
        // constructor sets up.
        player->gameSession = nullptr;
        for (auto [name, v] : root.members()) {
            if (name == "gameSession") player->gameSession = Session(v);
            else if (name == "selectedUpgrade") player->selectedUpgrade = Effect(v);
            else UnknownMember("PlayerData", name);
        }
        return player;
    }

    // Thrown from any depth of the rebuild and caught in DecodePlayerData, which is why it is
    // public.
    struct Failure {
        std::string message;
    };

private:
    [[noreturn]] static void Fail(const std::string& message) { throw Failure{message}; }
    [[noreturn]] static void UnknownMember(const std::string& cls, std::string_view member) {
        Fail("member '" + std::string(member) + "' is not part of " + cls);
    }

    static bool IsKnownClass(std::string_view name) {
        static const std::set<std::string, std::less<>> known = {"PlayerData", "GameSessionData", "CardData", "BlockedSidesData",
                                                    "UpgradeEffect"};
        return known.count(name) || IsListClass(name);
    }
    // Reading does not depend on the library name written into the list class.
    static bool IsListClass(std::string_view name) { return name.substr(0, kListClassPrefix.size()) == kListClassPrefix; }

    // Fails on an undefined id, an array, a string or another class, so callers can use the result
    // unchecked. `className` should be a literal, as Matches() remembers it by address; "List"
    // stands for the whole family of list class names.
    const nrbf::Object& Expect(std::int32_t id, std::string_view className) {
        const nrbf::Object* o = graph_.Find(id);
        if (!o) Fail("object " + std::to_string(id) + " is referenced but never defined");
        if (o->kind == nrbf::Object::Kind::Class && Matches(o->className, className)) return *o;
        Fail("object " + std::to_string(id) + " is not a " + std::string(className));
    }

    // Objects of one class share the view of its name, so a name seen to
    // match is known by where it lies: one comparison per class, not per card.
    bool Matches(std::string_view name, std::string_view expected) {
        for (auto& [seen, of] : matched_)
            if (seen == name.data() && of == expected.data()) return true;
        if (!(expected == "List" ? IsListClass(name) : name == expected)) return false;
        // Four entries are replaced in turn: the fifth match lands on 4 % 4 = 0 and pushes out the
        // oldest. A lost entry costs just one more text comparison. Unused entries hold null,
        // which no expected name's address equals.
        matched_[nextMatch_++ % matched_.size()] = {name.data(), expected.data()};
        return true;
    }

    // A null value gives a null pointer, which the caller has to handle. Values that are neither
    // null nor a reference fail, with `what` naming the culprit in the message.
    static const nrbf::Ref* AsRef(const nrbf::Value& v, const char* what) {
        if (std::holds_alternative<nrbf::Null>(v)) return nullptr;
        if (auto* r = std::get_if<nrbf::Ref>(&v)) return r;
        Fail(std::string(what) + " is not an object");
    }

    static std::int64_t AsInt(const nrbf::Value& v) {
        if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
        if (auto* u = std::get_if<std::uint64_t>(&v)) return static_cast<std::int64_t>(*u);
        if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
        Fail("a number was expected");
    }
    // A value such as 3000000000 passes AsInt but is refused here, so it cannot wrap into a
    // negative number.
    static std::int32_t AsInt32(const nrbf::Value& v) {
        std::int64_t i = AsInt(v);
        if (i < INT32_MIN || i > INT32_MAX) Fail("a number is out of range");
        return static_cast<std::int32_t>(i);
    }
    static float AsFloat(const nrbf::Value& v) {
        if (auto* f = std::get_if<float>(&v)) return *f;
        if (auto* d = std::get_if<double>(&v)) return static_cast<float>(*d);
        return static_cast<float>(AsInt(v));
    }
    // A number counts as true unless it is 0; text, null and floating-point values fail in AsInt.
    static bool AsBool(const nrbf::Value& v) {
        if (auto* b = std::get_if<bool>(&v)) return *b;
        return AsInt(v) != 0;
    }

    UpgradeEffect Effect(const nrbf::Value& v) {
        std::int32_t raw = 0;
        if (const nrbf::Ref* r = AsRef(v, "an upgrade effect")) {
            const nrbf::Object& o = Expect(r->id, "UpgradeEffect");
            for (auto [name, mv] : o.members()) {
                if (name == "value__") raw = AsInt32(mv);
                else UnknownMember("UpgradeEffect", name);
            }
        }
        // Checked before the cast, so the enum cannot hold a value outside this range. An effect
        // numbered above NoObstaclesAtStart is refused until the limit here is raised. A null
        // effect leaves `raw` at 0.
        if (raw < 0 || raw > static_cast<int>(UpgradeEffect::NoObstaclesAtStart)) Fail("unknown upgrade effect " + std::to_string(raw));
        return static_cast<UpgradeEffect>(raw);
    }

    std::shared_ptr<GameSessionData> Session(const nrbf::Value& v) {
        const nrbf::Ref* r = AsRef(v, "gameSession");
        if (!r) return nullptr;
        const nrbf::Object& o = Expect(r->id, "GameSessionData");
        auto s = std::make_shared<GameSessionData>();
        // Zeroed before the members are read, so that one missing from the stream comes out as 0
        // and not as whatever the constructor set.
        s->level = s->startingLevel = s->highestLevelUp = s->allTimeHighestLevel = 0;
        for (auto [name, mv] : o.members()) {
            if (name == "gameId") s->gameId = AsInt32(mv);
            else if (name == "gameModeValue") s->gameModeValue = AsInt32(mv);
            else if (name == "level") s->level = AsInt32(mv);
            else if (name == "startingLevel") s->startingLevel = AsInt32(mv);
            else if (name == "cardsPlaced") s->cardsPlaced = AsInt32(mv);
            else if (name == "slidesUsed") s->slidesUsed = AsInt32(mv);
            else if (name == "leveledUpCount") s->leveledUpCount = AsInt32(mv);
            else if (name == "highestLevelUp") s->highestLevelUp = AsInt32(mv);
            else if (name == "allTimeHighestLevel") s->allTimeHighestLevel = AsInt32(mv);
            else if (name == "cardsList") s->cardsList = List(mv);
            else if (name == "pipelineList") s->pipelineList = List(mv);
            else if (name == "upgradeEffect") s->upgradeEffect = Effect(mv);
            else UnknownMember("GameSessionData", name);
        }
        return s;
    }

    std::shared_ptr<CardList> List(const nrbf::Value& v) {
        const nrbf::Ref* r = AsRef(v, "a card list");
        if (!r) return nullptr;
        // If both lists of a session refer to one id, they get the same CardList back.
        if (auto* known = lists_.Find(r->id)) return *known;
        const nrbf::Object& o = Expect(r->id, "List");
        const nrbf::Object* items = nullptr;
        std::int64_t size = 0;
        // The numbers in the switch are positions in the listFields_ initialiser, so the two must
        // be edited together.
        const auto& fields = listFields_.Of(o, UnknownMember);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const nrbf::Value& mv = o.values[i];
            switch (fields[i]) {
                case 0:
                    if (const nrbf::Ref* ir = AsRef(mv, "_items")) {
                        items = graph_.Find(ir->id);
                        if (!items || items->kind != nrbf::Object::Kind::Array) Fail("_items is not an array");
                    }
                    break;
                case 1: size = AsInt32(mv); break;
                default: break;  // _version
            }
        }
        // Without storage only size 0 passes. The declared length includes null slots, so 5 cards
        // in storage of length 8 fit.
        if (size < 0 || size > (items ? items->length : 0)) Fail("_size does not fit the list's storage");
        auto list = std::make_shared<CardList>();
        // Only stored slots cost anything: a null slot inside _size is damage.
        if (items) {
            // `size` comes from the stream and may be far larger than what is stored: a _size of
            // 1000000 with 3 stored elements reserves room for 3.
            list->reserve(std::min<std::size_t>(static_cast<std::size_t>(size), items->elements.size()));
            for (auto& [index, ev] : items->elements) {
                // Slots from _size on are spare capacity, and the elements are in index order, so
                // the rest can be skipped.
                if (index >= size) break;
                // A gap in the stored indexes is a null slot. With slots 0, 1 and 3 stored and
                // _size 4, index 3 arrives while the list holds 2 cards, and the read fails.
                if (index != static_cast<std::int64_t>(list->size())) Fail("a card list holds a null card");
                const nrbf::Ref* cr = AsRef(ev, "a card");
                if (!cr) Fail("a card list holds a null card");
                list->push_back(Card(cr->id));
            }
        }
        // Catches nulls at the end, which leave no element for the loop to see: _size 4 with slots
        // 0 to 2 stored yields only 3 cards.
        if (static_cast<std::int64_t>(list->size()) != size) Fail("a card list holds a null card");
        lists_.Add(r->id, list);
        return list;
    }

    std::shared_ptr<CardData> Card(std::int32_t id) {
        if (auto* known = cards_.Find(id)) return *known;
        const nrbf::Object& o = Expect(id, "CardData");
        auto c = cardRecords_.Make();
        // The cases below are positions in cardFields_, and `default` is the last one,
        // blockedSides, since Of() yields no index beyond the list. The reference stays valid
        // across the call to Sides(), which works with a FieldOrder of its own.
        const auto& fields = cardFields_.Of(o, UnknownMember);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const nrbf::Value& mv = o.values[i];
            switch (fields[i]) {
                case 0: c->x = AsFloat(mv); break;
                case 1: c->y = AsFloat(mv); break;
                case 2: c->level = AsInt32(mv); break;
                case 3: c->typeValue = AsInt32(mv); break;
                case 4: c->_blockedSidesData = Sides(mv); break;
                default: c->blockedSides = Text(mv); break;
            }
        }
        // Tested after the loop because the members may come in any order. A type numbered above
        // NULL_ is refused.
        if (c->typeValue < 0 || c->typeValue > static_cast<int>(CardType::NULL_)) Fail("unknown card type " + std::to_string(c->typeValue));
        cards_.Add(id, c);
        return c;
    }

    std::shared_ptr<BlockedSidesData> Sides(const nrbf::Value& v) {
        const nrbf::Ref* r = AsRef(v, "_blockedSidesData");
        if (!r) return nullptr;
        // Cards that refer to the same sides record share it after reading, as they did in the
        // stream.
        if (auto* known = sides_.Find(r->id)) return *known;
        const nrbf::Object& o = Expect(r->id, "BlockedSidesData");
        auto b = sidesRecords_.Make();
        const auto& fields = sidesFields_.Of(o, UnknownMember);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const bool on = AsBool(o.values[i]);
            switch (fields[i]) {
                case 0: b->top = on; break;
                case 1: b->left = on; break;
                case 2: b->right = on; break;
                default: b->bottom = on; break;
            }
        }
        sides_.Add(r->id, b);
        return b;
    }

    // Accepts text held inline or as a string object of the graph, and copies it, because the
    // views point into the arena that goes with the graph. Null gives an empty string.
    std::string Text(const nrbf::Value& v) {
        if (auto* s = std::get_if<std::string_view>(&v)) return std::string(*s);
        const nrbf::Ref* r = AsRef(v, "blockedSides");
        if (!r) return "";
        const nrbf::Object* o = graph_.Find(r->id);
        if (!o || o->kind != nrbf::Object::Kind::String) Fail("blockedSides is not a string");
        return std::string(o->text);
    }

    const nrbf::Graph& graph_;
    RebuiltById<CardList> lists_;
    RebuiltById<CardData> cards_;
    RebuiltById<BlockedSidesData> sides_;
    RecordBlock<CardData> cardRecords_;
    RecordBlock<BlockedSidesData> sidesRecords_;
    std::array<std::pair<const char*, const char*>, 4> matched_{};
    std::size_t nextMatch_ = 0;
    FieldOrder listFields_{"List", {"_items", "_size", "_version"}};
    FieldOrder cardFields_{"CardData", {"x", "y", "level", "typeValue", "_blockedSidesData", "blockedSides"}};
    FieldOrder sidesFields_{"BlockedSidesData", {"top", "left", "right", "bottom"}};
};

}  // namespace

std::string EncodePlayerData(const PlayerData& data) { return Encoder().Run(data); }

// Returns null with `error` set either by Decode, for bytes it cannot read, or from a Failure, for
// a graph that does not fit the game's records. Other exceptions, such as std::bad_alloc, pass
// through to the caller.
std::shared_ptr<PlayerData> DecodePlayerData(const std::string& bytes, std::string& error) {
    auto graph = nrbf::Decode(bytes, error);
    if (!graph) return nullptr;
    try {
        return Rebuilder(*graph).Run();
    } catch (const Rebuilder::Failure& f) {
        error = f.message;
    }
    return nullptr;
}

}  // namespace game
