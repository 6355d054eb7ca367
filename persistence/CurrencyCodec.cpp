/*
 * Writes a CurrencyData as a small object stream and rebuilds one from such a stream. Encoding
 * emits a fixed sequence of records: header, library, class description, member values with the
 * provider as a nested object, end mark. Decoding lets nrbf::Decode build a generic graph first,
 * then Rebuild checks classes, member names, types and ranges while copying the values out. The
 * helpers report a bad value by throwing Failure, which DecodeCurrencyData turns into its error
 * result.
 */
#include "persistence/CurrencyCodec.h"

#include <variant>

#include "persistence/Nrbf.h"
#include "persistence/SaveGameCodec.h"

namespace game {
namespace {

using nrbf::BinaryType;
using nrbf::PrimitiveType;
using nrbf::RecordType;

// The root and the provider are both objects and need different ids, since the decoder refuses an
// id used twice. Library ids are tracked apart from object ids.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kProviderId = 3;

// Low byte first, as the decoder's Unsigned(8) reads it: 0x0102 goes out as 02 01 and six zero
// bytes.
void U64(nrbf::ByteWriter& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.U8(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The mask clears the two top bits before the kind is put there, so the ticks cannot disturb it.
std::uint64_t StoredDate(DateTime d) { return (static_cast<std::uint64_t>(d.utcTicks) & DATE_TICKS_MASK) | DATE_KIND_LOCAL; }

struct Failure {
    std::string message;
    bool unknownClass = false;
};

std::int32_t AsInt32(const nrbf::Value& v, const char* member) {
    // An Int32 member decodes to a signed number; anything else is the wrong type.
    auto* i = std::get_if<std::int64_t>(&v);
    // The decoder widens signed integers to 64 bits, so the range test has to come before the
    // cast, which would turn 2^32 + 5 into 5.
    if (!i || *i < INT32_MIN || *i > INT32_MAX) throw Failure{std::string(member) + " is not an Int32"};
    return static_cast<std::int32_t>(*i);
}

DateTime AsDate(const nrbf::Value& v, const char* member) {
    // The decoder gives a DateTime as unsigned and a TimeSpan as signed, so a TimeSpan is refused
    // here.
    auto* raw = std::get_if<std::uint64_t>(&v);
    if (!raw) throw Failure{std::string(member) + " is not a DateTime"};
    // Whatever kind the date was stored with, its ticks are read as an
    // instant: ours are always UTC.
    const std::uint64_t ticks = *raw & DATE_TICKS_MASK;
    // The 62 bits left by the mask can hold more ticks than the calendar has, hence a limit after
    // masking.
    if (ticks > static_cast<std::uint64_t>(DateTime::MAX_TICKS))
        throw Failure{std::string(member) + " is past the last possible date"};
    return {static_cast<std::int64_t>(ticks)};
}

AdProvider AsProvider(const nrbf::Graph& graph, const nrbf::Value& v) {
    // A nested object is stored in its owner as a reference, so the provider has to be fetched
    // from the graph by id.
    auto* ref = std::get_if<nrbf::Ref>(&v);
    if (!ref) throw Failure{"AdProvider is not an object"};
    const nrbf::Object* o = graph.Find(ref->id);
    if (!o || o->kind != nrbf::Object::Kind::Class || o->className != "AdProvider")
        throw Failure{"AdProvider is not an AdProvider"};
    // Optional, so that a missing value__ is told apart from a stored 0.
    std::optional<std::int32_t> raw;
    for (auto [name, mv] : o->members()) {
        if (name == "value__") raw = AsInt32(mv, "AdProvider.value__");
        else throw Failure{"member '" + std::string(name) + "' is not part of AdProvider"};
    }
    if (!raw) throw Failure{"AdProvider has no value"};
    // Checked before the cast, so the result lies below EnumEnd, which is itself refused.
    if (*raw < 0 || *raw >= static_cast<int>(AdProvider::EnumEnd))
        throw Failure{"unknown advert provider " + std::to_string(*raw)};
    return static_cast<AdProvider>(*raw);
}

CurrencyData Rebuild(const nrbf::Graph& graph) {
    // Looks at the class objects in the whole graph, even those the root does not refer to, before
    // anything else. An unknown class is thus reported with its flag set and not as some later
    // mismatch.
    for (auto& [id, o] : graph.objects) {
        if (o.kind != nrbf::Object::Kind::Class) continue;
        if (o.className != "CurrencyData" && o.className != "AdProvider")
            throw Failure{"unknown class '" + std::string(o.className) + "'", true};
    }
    const nrbf::Object* root = graph.Find(graph.rootId);
    if (!root || root->kind != nrbf::Object::Kind::Class || root->className != "CurrencyData")
        throw Failure{"the stream does not hold a CurrencyData"};
    CurrencyData data;
    // The defaults in `data` cannot show whether a member was present, so its arrival is noted
    // separately. The members may come in a different order than the encoder writes.
    bool points = false, watched = false, rewarded = false, provider = false;
    for (auto [name, v] : root->members()) {
        if (name == "UnlockPoints") {
            data.UnlockPoints = AsInt32(v, "UnlockPoints");
            points = true;
        } else if (name == "DateLastAdWatch") {
            data.DateLastAdWatch = AsDate(v, "DateLastAdWatch");
            watched = true;
        } else if (name == "DateLastReward") {
            data.DateLastReward = AsDate(v, "DateLastReward");
            rewarded = true;
        } else if (name == "AdProvider") {
            data.AdProvider = AsProvider(graph, v);
            provider = true;
        } else {
            throw Failure{"member '" + std::string(name) + "' is not part of CurrencyData"};
        }
    }
    if (!points || !watched || !rewarded || !provider) throw Failure{"a member of CurrencyData is missing"};
    if (data.UnlockPoints < 0 || data.UnlockPoints > MAX_STORED_UNLOCK_POINTS)
        throw Failure{"UnlockPoints " + std::to_string(data.UnlockPoints) + " is out of range"};
    return data;
}

}  // namespace

std::string EncodeCurrencyData(const CurrencyData& data) {
    nrbf::ByteWriter out;
    out.Record(RecordType::SerializedStreamHeader);
    out.I32(kRootId);
    out.I32(-1);
    out.I32(1);
    out.I32(0);
    // The library has to be announced before the class that names it, because the decoder looks up
    // the id as soon as it reads the class.
    out.Record(RecordType::BinaryLibrary);
    out.I32(kLibraryId);
    out.String(SAVE_LIBRARY_NAME);

    out.Record(RecordType::ClassWithMembersAndTypes);
    out.I32(kRootId);
    out.String("CurrencyData");
    out.I32(4);
    for (const char* name : {"UnlockPoints", "DateLastAdWatch", "DateLastReward", "AdProvider"}) out.String(name);
    // The four kinds come first, then the details in member order: a type byte for each primitive,
    // a class name and library id for the provider.
    for (BinaryType t : {BinaryType::Primitive, BinaryType::Primitive, BinaryType::Primitive, BinaryType::Class})
        out.U8(static_cast<std::uint8_t>(t));
    out.U8(static_cast<std::uint8_t>(PrimitiveType::Int32));
    out.U8(static_cast<std::uint8_t>(PrimitiveType::DateTime));
    out.U8(static_cast<std::uint8_t>(PrimitiveType::DateTime));
    out.String("AdProvider");
    out.I32(kLibraryId);
    // The library id above belongs to the AdProvider member's type; this one closes the
    // description of CurrencyData itself.
    out.I32(kLibraryId);

    // Values follow in the order of the names above, without record bytes for the three
    // primitives.
    out.I32(data.UnlockPoints);
    U64(out, StoredDate(data.DateLastAdWatch));
    U64(out, StoredDate(data.DateLastReward));
    // An enumeration member is a small object of its own, written in place.
    out.Record(RecordType::ClassWithMembersAndTypes);
    out.I32(kProviderId);
    out.String("AdProvider");
    out.I32(1);
    out.String("value__");
    out.U8(static_cast<std::uint8_t>(BinaryType::Primitive));
    out.U8(static_cast<std::uint8_t>(PrimitiveType::Int32));
    out.I32(kLibraryId);
    out.I32(static_cast<std::int32_t>(data.AdProvider));

    // The decoder stops reading at this mark; without it the stream would count as cut short.
    out.Record(RecordType::MessageEnd);
    return out.bytes();
}

std::optional<CurrencyData> DecodeCurrencyData(const std::string& bytes, CurrencyDecodeError& error) {
    std::string message;
    auto graph = nrbf::Decode(bytes, message);
    if (!graph) {
        // The flag stays false here, since class names are not judged until Rebuild.
        error = {message, false};
        return std::nullopt;
    }
    try {
        return Rebuild(*graph);
    } catch (const Failure& f) {
        error = {f.message, f.unknownClass};
    }
    return std::nullopt;
}

}  // namespace game
