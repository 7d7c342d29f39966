/*
 * Turns the asset list into one serialized object graph and back. ListMembers, AssetMembers and
 * TypeMembers serve both directions: Encode hands them to the writer and then writes values in
 * exactly that order, and Decode refuses a record whose table differs. Encode fills every slot of
 * the list's capacity, while Decode reads just the first _size of them. CostOf and OverLimits
 * bound the encoded size beforehand, against the same limits that Decode passes to the reader, so
 * a caller has to ask them before it keeps an asset.
 */
#include "game/sdk/content/ContentIndexCodec.h"

#include <algorithm>
#include <deque>

#include "engine/io/nrbf/NrbfReader.h"
#include "engine/io/nrbf/NrbfWriter.h"

namespace vantor::Content {

using namespace engine::nrbf;

namespace {

// Ends at the comma after the class name, so that whatever follows is the library part, which may
// differ between writers.
const std::string LIST_PREFIX = std::string("System.Collections.Generic.List`1[[") + ContentIndexCodec::ASSET_CLASS +
                                ",";
// Built from LIST_PREFIX, so it must stay below it: constants at this level are initialized in the
// order they are defined.
const std::string LIST_CLASS = LIST_PREFIX + " " + ContentIndexCodec::LIBRARY_NAME + "]]";

// The list of assets whatever library name and version its argument was written with:
// other builds (and the .NET formatter) name their own.
bool IsAssetListClass(const std::string& name) {
    // The two extra characters leave room for the closing brackets, so the suffix test below can't
    // overlap the prefix or step before the start of a short name.
    if (name.size() < LIST_PREFIX.size() + 2 || name.compare(0, LIST_PREFIX.size(), LIST_PREFIX) != 0) return false;
    if (name.compare(name.size() - 2, 2, "]]") != 0) return false;
    // The first bracket after the prefix must be the closing pair itself. A tail like " Lib,
    // Version=2]]" passes, while " Lib],[Other]]" fails because a bracket comes sooner, so a
    // second type argument can't slip in.
    return name.find_first_of("[]", LIST_PREFIX.size()) == name.size() - 2;
}
const std::string ASSET_ARRAY_CLASS = std::string(ContentIndexCodec::ASSET_CLASS) + "[]";
// Takes the id right after the root's 1; Encode hands out ids from 3 to stay clear of both.
constexpr int32_t LIBRARY_ID = 2;

// The order matters: values in a record carry no names, so Encode must write the array reference,
// the size and the version in this sequence.
std::vector<MemberDef> ListMembers() {
    return {{"_items", MemberType::ClassIn(ASSET_ARRAY_CLASS, LIBRARY_ID)},
            {"_size", MemberType::Of(PrimitiveType::Int32)},
            {"_version", MemberType::Of(PrimitiveType::Int32)}};
}

// Adding, removing or moving a member here changes the format: the writes in Encode's slot loop
// must follow, and indexes stored with the former table no longer decode.
std::vector<MemberDef> AssetMembers() {
    return {{"Id", MemberType::String()},
            {"Type", MemberType::ClassIn(ContentIndexCodec::TYPE_CLASS, LIBRARY_ID)},
            {"FilePath", MemberType::String()},
            {"Bytes", MemberType::ArrayOf(PrimitiveType::Byte)},
            {"FileTimestamp", MemberType::Of(PrimitiveType::Int64)},
            {"MetaTimestamp", MemberType::Of(PrimitiveType::Int64)},
            {"TargetUrl", MemberType::String()},
            {"ShowLimit", MemberType::Of(PrimitiveType::Int32)},
            {"ValidTo", MemberType::Of(PrimitiveType::Int64)}};
}

// The runtime keeps an enumeration's number in a field of this name, so the type is a small record
// of its own and not a bare integer.
std::vector<MemberDef> TypeMembers() { return {{"value__", MemberType::Of(PrimitiveType::Int32)}}; }

// Compares names, order and types. The library a class belongs to is left out, in keeping with the
// list name check, which accepts other library names.
bool SameMembers(const std::vector<MemberDef>& a, const std::vector<MemberDef>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto &x = a[i].Type, &y = b[i].Type;
        if (a[i].Name != b[i].Name || x.Type != y.Type) return false;
        // The element type and the class name are compared just for the kinds of member they apply
        // to.
        if ((x.Type == BinaryType::Primitive || x.Type == BinaryType::PrimitiveArray) && x.Primitive != y.Primitive)
            return false;
        if ((x.Type == BinaryType::Class || x.Type == BinaryType::SystemClass) && x.ClassName != y.ClassName)
            return false;
    }
    return true;
}

// Thrown by the decoding helpers at any depth and caught in Decode, which turns the text into its
// error result.
struct Malformed {
    std::string text;
};

// The kind must match exactly: a 32-bit value where a 64-bit stamp belongs is refused and not
// widened.
int64_t IntegerOf(const ClassObject& c, const char* name, Value::Kind kind) {
    const Value* v = c.Member(name);
    if (!v || v->kind != kind) throw Malformed{std::string("member ") + name + " has the wrong type"};
    return v->Integer;
}

// A null text decodes as an empty string, so the two can't be told apart afterwards; a missing
// member or another kind of value is an error.
std::string TextOf(const Document& doc, const ClassObject& c, const char* name) {
    const Value* v = c.Member(name);
    if (!v) throw Malformed{std::string("member ") + name + " is missing"};
    if (v->kind == Value::Kind::Null) return {};
    std::string s;
    if (!doc.TextOf(*v, s)) throw Malformed{std::string("member ") + name + " is not a string"};
    return s;
}

// Builds one asset from its record, throwing Malformed at the first mismatch. The layout is
// compared before any member is read, and the code below relies on that when it uses the Bytes
// member without a null test.
ContentAsset DecodeAsset(const Document& doc, const Value& element) {
    // A null is refused here, because Decode asks just for slots below _size, and those must hold
    // assets.
    if (element.kind != Value::Kind::Reference) throw Malformed{"asset slot is empty"};
    const ClassObject* c = doc.Class(element.Ref);
    if (!c || c->Name != ContentIndexCodec::ASSET_CLASS || c->System || !SameMembers(c->Members, AssetMembers()))
        throw Malformed{"asset record has an unexpected layout"};
    ContentAsset a;
    a.Id = TextOf(doc, *c, "Id");
    // The type is a reference to a separate record, so it gets its own class and layout check
    // before its number is read.
    const Value* type = c->Member("Type");
    const ClassObject* e = type && type->kind == Value::Kind::Reference ? doc.Class(type->Ref) : nullptr;
    if (!e || e->Name != ContentIndexCodec::TYPE_CLASS || !SameMembers(e->Members, TypeMembers()))
        throw Malformed{"asset type has an unexpected layout"};
    a.Type = static_cast<vantor::Config::ContentType>(IntegerOf(*e, "value__", Value::Kind::Int32));
    a.FilePath = TextOf(doc, *c, "FilePath");
    // Null means an asset without bytes and leaves the field unset; a reference must lead to a
    // byte array, not to an array of objects.
    const Value* bytes = c->Member("Bytes");
    if (bytes->kind == Value::Kind::Reference) {
        const ArrayObject* arr = doc.Array(bytes->Ref);
        if (!arr || !arr->IsBytes) throw Malformed{"asset bytes are not a byte array"};
        a.Bytes = arr->Bytes;
    } else if (bytes->kind != Value::Kind::Null) {
        throw Malformed{"asset bytes have the wrong type"};
    }
    a.FileTimestamp = IntegerOf(*c, "FileTimestamp", Value::Kind::Int64);
    a.MetaTimestamp = IntegerOf(*c, "MetaTimestamp", Value::Kind::Int64);
    a.TargetUrl = TextOf(doc, *c, "TargetUrl");
    a.ShowLimit = static_cast<int32_t>(IntegerOf(*c, "ShowLimit", Value::Kind::Int32));
    a.ValidTo = IntegerOf(*c, "ValidTo", Value::Kind::Int64);
    return a;
}

// Bounds of the fixed parts of an encoding (header, library, list, array head, end; one
// asset's class record with its member table; one enumeration record with its table).
constexpr uint64_t FIXED_BYTES = 1024, ASSET_HEAD_BYTES = 256, TYPE_RECORD_BYTES = 64 + 4;
// Header, library, list, the list's reference to its array, the array head and the end record.
constexpr uint64_t FIXED_RECORDS = 6;
// Both timestamps, the show limit and the expiry: 28 bytes an asset, written without a record of
// their own.
constexpr uint64_t PRIMITIVE_BYTES = 8 + 8 + 4 + 8;
// An empty slot: its record, three nulls, the type record, a null for the bytes.
constexpr uint64_t EMPTY_SLOT_BYTES = ASSET_HEAD_BYTES + 3 + TYPE_RECORD_BYTES + 1 + PRIMITIVE_BYTES;
// The asset record, three null texts, the type record and the null for the bytes.
constexpr uint64_t EMPTY_SLOT_RECORDS = 6;

// Record tag, object id, the longest possible length prefix and the text. The prefix holds seven
// bits a byte, so a 32-bit length needs at most 5; a text of 10 bytes is counted as 20 though it
// takes 16.
uint64_t StringBytes(const std::string& s) { return 1 + 4 + 5 + s.size(); }

}  // namespace

const ReadLimits& ContentIndexCodec::Limits() {
    static const ReadLimits limits{};
    return limits;
}

// Bytes and records add up, but the text limit applies to each text alone, so the longest one is
// kept and not a sum.
ContentIndexCodec::Cost& ContentIndexCodec::Cost::operator+=(const Cost& o) {
    Bytes += o.Bytes;
    Records += o.Records;
    LongestString = std::max(LongestString, o.LongestString);
    return *this;
}

// With an id of 3 bytes, a path of 10, no target and 100 file bytes this gives 256 + 13 + 20 + 10
// + 68 + 28 + 5 + 110 = 510 bytes and 7 records. The 5 covers the reference to the byte array, and
// the array adds 10 bytes of head to its data.
ContentIndexCodec::Cost ContentIndexCodec::CostOf(const ContentAsset& a) {
    Cost c;
    c.Bytes = ASSET_HEAD_BYTES + StringBytes(a.Id) + StringBytes(a.FilePath) + StringBytes(a.TargetUrl) +
              TYPE_RECORD_BYTES + PRIMITIVE_BYTES + 5 + (a.Bytes ? 1 + 4 + 4 + 1 + a.Bytes->size() : 0);
    // The asset, its three texts, the type, the reference or null for the bytes, and the byte
    // array if there is one.
    c.Records = 1 + 3 + 1 + 1 + (a.Bytes ? 1 : 0);
    c.LongestString = std::max({a.Id.size(), a.FilePath.size(), a.TargetUrl.size()});
    return c;
}

// The total must cover exactly count assets, since the empty slots are worked out from the count
// and charged on top.
std::string ContentIndexCodec::OverLimits(const Cost& total, size_t count) {
    const ReadLimits& l = Limits();
    if (total.LongestString > l.MaxStringBytes)
        return "a text of " + std::to_string(total.LongestString) + " bytes is over the limit of " +
               std::to_string(l.MaxStringBytes);
    const uint64_t capacity = static_cast<uint64_t>(CapacityFor(count));
    if (capacity > static_cast<uint64_t>(l.MaxArrayLength)) return std::to_string(count) + " assets are over the limit";
    // Growth by doubling makes this part jump: 5 assets get a capacity of 8, so 3 empty slots add
    // 3 * 356 = 1068 bytes and 18 records, while a list of 8 adds none.
    const uint64_t empty = capacity - count;
    const uint64_t bytes = FIXED_BYTES + total.Bytes + empty * EMPTY_SLOT_BYTES;
    if (bytes > l.MaxInputBytes)
        return "the index would take " + std::to_string(bytes) + " bytes, over the limit of " +
               std::to_string(l.MaxInputBytes);
    if (FIXED_RECORDS + total.Records + empty * EMPTY_SLOT_RECORDS > static_cast<uint64_t>(l.MaxRecords))
        return std::to_string(count) + " assets are over the record limit";
    return {};
}

// A count that already fits keeps its capacity: 4 gives 4, 5 gives 8, and an empty list gets an
// array of length 0.
int32_t ContentIndexCodec::CapacityFor(size_t count) {
    if (count == 0) return 0;
    size_t cap = 4;
    while (cap < count) cap *= 2;
    return static_cast<int32_t>(cap);
}

// Writes the list record, then its array with one record for each slot, then the byte arrays those
// records refer to. It checks no limits itself.
std::vector<uint8_t> ContentIndexCodec::Encode(const std::vector<ContentAsset>& assets, int32_t version) {
    Writer w;
    size_t payload = 1024;
    for (const auto& a : assets)
        payload += 128 + a.Id.size() + a.FilePath.size() + a.TargetUrl.size() + (a.Bytes ? a.Bytes->size() : 0);
    w.Reserve(payload);  // file bytes dominate; one allocation instead of repeated growth
    // Ids are handed out in writing order. The array takes 3, the first asset 4, its id text 5,
    // its type 6, its path 7, its bytes 8 if present and its target 9, so the second asset starts
    // at 10.
    int32_t nextId = 3;
    const int32_t rootId = 1, arrayId = nextId++;
    w.Header(rootId);
    w.Library(LIBRARY_ID, LIBRARY_NAME);
    auto listMembers = ListMembers();
    w.SystemClassWithMembersAndTypes(rootId, LIST_CLASS, listMembers);
    // The array is named here by id and written after the list record is complete. The size that
    // follows is the asset count, not the capacity.
    w.Reference(arrayId);
    w.Int32(static_cast<int32_t>(assets.size()));
    w.Int32(version);

    const int32_t capacity = CapacityFor(assets.size());
    w.BinaryArrayOfClass(arrayId, capacity, ASSET_CLASS, LIBRARY_ID);
    auto assetMembers = AssetMembers();
    auto typeMembers = TypeMembers();
    // Zero means that no record with a member table has been written yet. The first one carries
    // the table, and later ones name its id in place of repeating it.
    int32_t assetMeta = 0, typeMeta = 0;
    // Holds pointers into the caller's list, which stays unchanged until they are written out
    // below.
    std::deque<std::pair<int32_t, const std::vector<uint8_t>*>> deferred;  // byte arrays follow the list
    static const ContentAsset EMPTY;
    for (int32_t slot = 0; slot < capacity; ++slot) {
        const bool used = slot < static_cast<int32_t>(assets.size());
        const ContentAsset& a = used ? assets[static_cast<size_t>(slot)] : EMPTY;
        int32_t id = nextId++;
        if (!assetMeta) {
            w.ClassWithMembersAndTypes(id, ASSET_CLASS, assetMembers, LIBRARY_ID);
            assetMeta = id;
        } else {
            w.ClassWithId(id, assetMeta);
        }
        auto text = [&](const std::string& s) {
            if (used)
                w.String(nextId++, s);
            else
                w.Null();  // empty slots hold records with no strings
        };
        text(a.Id);
        int32_t typeId = nextId++;
        if (!typeMeta) {
            w.ClassWithMembersAndTypes(typeId, TYPE_CLASS, typeMembers, LIBRARY_ID);
            typeMeta = typeId;
        } else {
            w.ClassWithId(typeId, typeMeta);
        }
        w.Int32(static_cast<int32_t>(a.Type));
        text(a.FilePath);
        // An empty array is still written as an array, so it stays distinct from an asset without
        // bytes.
        if (a.Bytes) {
            int32_t bytesId = nextId++;
            w.Reference(bytesId);
            deferred.emplace_back(bytesId, &*a.Bytes);
        } else {
            w.Null();
        }
        w.Int64(a.FileTimestamp);
        w.Int64(a.MetaTimestamp);
        text(a.TargetUrl);
        w.Int32(a.ShowLimit);
        w.Int64(a.ValidTo);
    }
    for (auto& [id, bytes] : deferred) w.ByteArray(id, *bytes);
    w.End();
    return w.Take();
}

// The output list is cleared first and filled once every asset has decoded, so on any failure it
// is empty and never partial.
ContentIndexCodec::Result ContentIndexCodec::Decode(std::span<const uint8_t> bytes, std::vector<ContentAsset>& assets,
                                                    std::string& error) {
    assets.clear();
    Document doc;
    if (!Read(bytes, doc, error, Limits())) return Result::Malformed;
    const ClassObject* root = doc.Class(doc.RootId);
    // Another root is reported apart from damage, because the stream itself was readable.
    if (!root->System || !IsAssetListClass(root->Name) || !SameMembers(root->Members, ListMembers())) {
        error = "the stream holds a " + root->Name;
        return Result::NotAssetList;
    }
    try {
        const Value* items = root->Member("_items");
        const ArrayObject* arr = items->kind == Value::Kind::Reference ? doc.Array(items->Ref) : nullptr;
        if (!arr || arr->IsBytes || arr->ElementClass != ASSET_CLASS) throw Malformed{"list items are not assets"};
        int64_t size = IntegerOf(*root, "_size", Value::Kind::Int32);
        // Keeps the indexes in the loop below inside the array. Slots from _size up to the
        // capacity are ignored: a size of 5 in an array of 8 reads 5.
        if (size < 0 || size > static_cast<int64_t>(arr->Elements.size())) throw Malformed{"list size out of range"};
        std::vector<ContentAsset> out;
        out.reserve(static_cast<size_t>(size));
        for (int64_t i = 0; i < size; ++i) out.push_back(DecodeAsset(doc, arr->Elements[static_cast<size_t>(i)]));
        assets = std::move(out);
        error.clear();
        return Result::Ok;
    } catch (const Malformed& m) {
        error = m.text;
        return Result::Malformed;
    }
}

}  // namespace vantor::Content
