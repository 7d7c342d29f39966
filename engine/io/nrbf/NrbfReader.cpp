/*
 * Decodes a .NET binary-formatter stream into a Document whose classes, arrays, strings and
 * libraries are looked up by id. Read runs a Parser over the bytes: Run checks the header, takes
 * records until the end record, and then checks the references and the root. Nested objects are
 * read by recursion and stored in the same maps as top-level ones, and the values that hold them
 * keep just their ids. Any violation throws Failure, which Read turns into an error text and an
 * empty Document.
 */
#include "engine/io/nrbf/NrbfReader.h"

#include <cstring>
#include <set>

namespace engine::nrbf {

// Stops at the shorter list because a class that is still being read has its Members but no Values
// yet. The first match wins, and the pointer points into this object.
const Value* ClassObject::Member(std::string_view name) const {
    for (size_t i = 0; i < Members.size() && i < Values.size(); ++i)
        if (Members[i].Name == name) return &Values[i];
    return nullptr;
}

const ClassObject* Document::Class(int32_t id) const {
    auto it = Classes.find(id);
    return it == Classes.end() ? nullptr : &it->second;
}
const ArrayObject* Document::Array(int32_t id) const {
    auto it = Arrays.find(id);
    return it == Arrays.end() ? nullptr : &it->second;
}
const std::string* Document::LibraryName(int32_t id) const {
    auto it = Libraries.find(id);
    return it == Libraries.end() ? nullptr : &it->second;
}
// Handles a string written in place and one given by reference in the same way. A reference to a
// class or array returns false, since ids are unique across the three kinds, and out is then left
// untouched.
bool Document::TextOf(const Value& v, std::string& out) const {
    if (v.kind != Value::Kind::String && v.kind != Value::Kind::Reference) return false;
    auto it = Strings.find(v.Ref);
    if (it == Strings.end()) return false;
    out = it->second;
    return true;
}

namespace {

// Thrown by Parser::Fail and caught in Read; it is not a std::exception, so a handler for those
// would miss it.
struct Failure {
    std::string text;
};

// A single forward pass over the input. The bytes, the document and the limits are held by view or
// reference and must outlive the parser.
class Parser {
public:
    Parser(std::span<const uint8_t> in, Document& doc, const ReadLimits& limits)
        : _in(in), _doc(doc), _limits(limits) {}

    void Run() {
        if (_in.size() > _limits.MaxInputBytes)
            Fail("stream of " + std::to_string(_in.size()) + " bytes exceeds the limit");
        if (_in.empty()) Fail("empty stream");
        if (ReadRecordType() != RecordType::SerializedStreamHeader) Fail("stream does not start with a header record");
        // The root id comes before the object it names, so it can be checked only after all
        // records are read.
        _doc.RootId = I32();
        I32();  // header id
        int32_t major = I32(), minor = I32();
        if (major != 1 || minor != 0) Fail("unsupported format version");
        for (;;) {
            RecordType t = ReadRecordType();
            if (t == RecordType::MessageEnd) break;
            ReadObjectRecord(t, 0);
        }
        if (_pos != _in.size()) Fail("bytes after the end record");
        // References may point forward to objects defined later in the stream, so they are
        // resolved here and not where they are read.
        for (int32_t id : _references)
            if (!Known(id)) Fail("reference to missing object " + std::to_string(id));
        if (!_doc.Class(_doc.RootId)) Fail("root object " + std::to_string(_doc.RootId) + " is not a class record");
    }

private:
    [[noreturn]] void Fail(const std::string& text) const {
        throw Failure{text + " (at byte " + std::to_string(_pos) + ")"};
    }
    // _pos never passes the end of the input, so the subtraction cannot wrap. Adding n to _pos
    // instead could overflow for a huge n.
    void Need(size_t n) const {
        if (n > _in.size() - _pos) Fail("truncated stream");
    }
    uint8_t U8() {
        Need(1);
        return _in[_pos++];
    }
    // Little-endian: the bytes 2C 01 00 00 give 300. The value is put together unsigned so that
    // shifting into the top bit is well defined.
    int32_t I32() {
        Need(4);
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(_in[_pos + i]) << (8 * i);
        _pos += 4;
        return static_cast<int32_t>(v);
    }
    int64_t I64() {
        Need(8);
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(_in[_pos + i]) << (8 * i);
        _pos += 8;
        return static_cast<int64_t>(v);
    }
    // Reads a string prefixed by its length in groups of seven bits, lowest group first, where the
    // high bit means another byte follows. AC 02 gives 44 + (2 << 7) = 300.
    std::string Lps() {
        uint32_t len = 0;
        for (int i = 0;; ++i) {
            if (i == 5) Fail("bad string length");
            uint8_t b = U8();
            // Four bytes carry 28 bits, so the fifth may add just three more. That caps the length
            // at 2^31 - 1 and refuses a further continuation bit.
            if (i == 4 && (b & 0xF8)) Fail("bad string length");
            len |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        // Both checks come before the string is built, so a false length cannot cause a large
        // allocation.
        if (len > _limits.MaxStringBytes) Fail("string of " + std::to_string(len) + " bytes exceeds the limit");
        Need(len);
        std::string s(reinterpret_cast<const char*>(_in.data() + _pos), len);
        _pos += len;
        return s;
    }
    // The next record that is not a library: the format lets a library record precede
    // any class or array record, nested ones included.
    RecordType ReadRecordType() {
        for (;;) {
            // Library records count towards the limit too, as do nested records; a run of nulls
            // counts once, whatever its length.
            if (++_records > _limits.MaxRecords) Fail("too many records");
            auto t = static_cast<RecordType>(U8());
            if (t != RecordType::BinaryLibrary) return t;
            ReadLibrary();
        }
    }
    bool Known(int32_t id) const { return _doc.Classes.count(id) || _doc.Arrays.count(id) || _doc.Strings.count(id); }
    // Class records nothing refers to may carry negative ids (the .NET formatter gives
    // them to structs written in place); strings and arrays never do.
    void Claim(int32_t id, bool mayBeNegative = false) {
        // Zero is refused for every kind of object; only FinishClass passes mayBeNegative.
        if (id == 0 || (id < 0 && !mayBeNegative)) Fail("object id " + std::to_string(id) + " is not positive");
        // One set serves classes, arrays and strings, so an id names a single object. Library ids
        // are kept apart and may equal an object id.
        if (!_ids.insert(id).second) Fail("object id " + std::to_string(id) + " used twice");
    }
    // Notes the id for the check at the end of Run. Since ids below 1 are refused, a class with a
    // negative id can never be the target of a reference.
    int32_t ReadReference() {
        int32_t id = I32();
        if (id <= 0) Fail("reference to object id " + std::to_string(id) + ", which is not positive");
        _references.push_back(id);
        return id;
    }

    void ReadLibrary() {
        int32_t id = I32();
        std::string name = Lps();
        if (!_doc.Libraries.emplace(id, std::move(name)).second) Fail("library id used twice");
    }

    // ReadMember has a case for each of these five, so a new primitive has to be added in both
    // places.
    static bool SupportedPrimitive(PrimitiveType p) {
        return p == PrimitiveType::Boolean || p == PrimitiveType::Byte || p == PrimitiveType::Int32 ||
               p == PrimitiveType::Int64 || p == PrimitiveType::Double;
    }

    // The stream holds all names, then all type bytes, then the extra details, hence three loops.
    // For an Int32 member followed by a String member the last part is a single byte, the
    // primitive type of the first.
    std::vector<MemberDef> ReadClassInfo(int32_t& id, std::string& name) {
        id = I32();
        name = Lps();
        int32_t count = I32();
        // Checked before the vector is sized from it.
        if (count < 0 || count > _limits.MaxMembers) Fail("member count " + std::to_string(count) + " out of range");
        std::vector<MemberDef> members(static_cast<size_t>(count));
        for (auto& m : members) m.Name = Lps();
        for (auto& m : members) {
            uint8_t t = U8();
            // Types within the range that have no case in the next loop are refused there.
            if (t > static_cast<uint8_t>(BinaryType::PrimitiveArray)) Fail("unknown member type");
            m.Type.Type = static_cast<BinaryType>(t);
        }
        for (auto& m : members) {
            switch (m.Type.Type) {
                case BinaryType::Primitive:
                case BinaryType::PrimitiveArray:
                    m.Type.Primitive = static_cast<PrimitiveType>(U8());
                    if (!SupportedPrimitive(m.Type.Primitive)) Fail("unsupported primitive type");
                    if (m.Type.Type == BinaryType::PrimitiveArray && m.Type.Primitive != PrimitiveType::Byte)
                        Fail("unsupported primitive array type");
                    break;
                case BinaryType::SystemClass: m.Type.ClassName = Lps(); break;
                case BinaryType::Class:
                    m.Type.ClassName = Lps();
                    m.Type.LibraryId = I32();
                    break;
                case BinaryType::String: break;
                default: Fail("unsupported member type");
            }
        }
        return members;
    }

    // A record that stands for an object (at top level, as a member value or an element).
    // Returns the id it defines, 0 for a null.
    int32_t ReadObjectRecord(RecordType t, int depth) {
        // Bounds the recursion and so the stack. Top-level records start at 0, and each class
        // value inside a member or an array element is one level deeper.
        if (depth > _limits.MaxDepth) Fail("objects nested too deeply");
        switch (t) {
            case RecordType::ClassWithMembersAndTypes:
            case RecordType::SystemClassWithMembersAndTypes: {
                ClassObject c;
                auto members = ReadClassInfo(c.Id, c.Name);
                c.System = t == RecordType::SystemClassWithMembersAndTypes;
                if (!c.System) {
                    c.LibraryId = I32();
                    // The library must already have been read; ReadRecordType stores library
                    // records as it passes them.
                    if (!_doc.Libraries.count(c.LibraryId)) Fail("class names an unknown library");
                }
                for (auto& m : members)
                    if (m.Type.Type == BinaryType::Class && !_doc.Libraries.count(m.Type.LibraryId))
                        Fail("member type names an unknown library");
                c.Members = std::move(members);
                return FinishClass(c, depth);
            }
            case RecordType::ClassWithId: {
                ClassObject c;
                c.Id = I32();
                int32_t meta = I32();
                // The metadata id is that of any class record met earlier, including one whose
                // values are still being read. Its name, library and member list are copied, and
                // only the values follow in the stream.
                auto it = _doc.Classes.find(meta);
                if (it == _doc.Classes.end()) Fail("class refers to unknown metadata");
                c.Name = it->second.Name;
                c.System = it->second.System;
                c.LibraryId = it->second.LibraryId;
                c.Members = it->second.Members;
                return FinishClass(c, depth);
            }
            case RecordType::BinaryObjectString: {
                int32_t id = I32();
                // Claimed before the assignment below, which would otherwise overwrite a string
                // with the same id.
                Claim(id);
                _doc.Strings[id] = Lps();
                return id;
            }
            case RecordType::ArraySinglePrimitive: {
                ArrayObject a;
                a.Id = I32();
                int32_t len = I32();
                auto p = static_cast<PrimitiveType>(U8());
                if (p != PrimitiveType::Byte) Fail("unsupported primitive array type");
                if (len < 0) Fail("negative array length");
                // The bytes must be present before they are copied, so the allocation cannot
                // exceed the input.
                Need(static_cast<size_t>(len));
                Claim(a.Id);
                a.IsBytes = true;
                a.Bytes.assign(_in.begin() + static_cast<std::ptrdiff_t>(_pos),
                               _in.begin() + static_cast<std::ptrdiff_t>(_pos + static_cast<size_t>(len)));
                _pos += static_cast<size_t>(len);
                int32_t id = a.Id;
                _doc.Arrays.emplace(id, std::move(a));
                return id;
            }
            case RecordType::BinaryArray: {
                ArrayObject a;
                a.Id = I32();
                if (U8() != static_cast<uint8_t>(BinaryArrayType::Single)) Fail("unsupported array shape");
                if (I32() != 1) Fail("unsupported array rank");
                int32_t len = I32();
                if (len < 0) Fail("negative array length");
                if (len > _limits.MaxArrayLength)
                    Fail("array of " + std::to_string(len) + " elements exceeds the limit");
                // Every element takes at least one byte (a run of nulls at least two for
                // many), so a length beyond the bytes left is a lie.
                if (static_cast<size_t>(len) > _in.size() - _pos) Fail("array longer than the stream");
                if (U8() != static_cast<uint8_t>(BinaryType::Class)) Fail("unsupported array element type");
                a.ElementClass = Lps();
                a.LibraryId = I32();
                if (!_doc.Libraries.count(a.LibraryId)) Fail("array names an unknown library");
                // Claimed before the elements, so a nested object that reuses the id fails. The
                // array enters the document only once complete, and references to it from inside
                // still resolve at the end of Run.
                Claim(a.Id);
                int32_t id = a.Id;
                a.Elements.reserve(static_cast<size_t>(len));
                while (static_cast<int32_t>(a.Elements.size()) < len) {
                    RecordType et = ReadRecordType();
                    if (et == RecordType::ObjectNullMultiple256 || et == RecordType::ObjectNullMultiple) {
                        int32_t n = et == RecordType::ObjectNullMultiple256 ? U8() : I32();
                        // With a length of 10 and 4 elements read, a run of 6 fills the array and
                        // 7 fails. Refusing zero and negative counts also means each pass of the
                        // loop adds an element.
                        if (n <= 0 || n > len - static_cast<int32_t>(a.Elements.size())) Fail("null run out of range");
                        // A default Value stands for null, as it does in ReadClassValue and
                        // ReadMember.
                        a.Elements.insert(a.Elements.end(), static_cast<size_t>(n), Value{});
                        continue;
                    }
                    a.Elements.push_back(ReadClassValue(et, depth + 1));
                }
                _doc.Arrays.emplace(id, std::move(a));
                return id;
            }
            default: Fail("unsupported record type " + std::to_string(static_cast<int>(t)));
        }
    }

    // A value where a class instance may stand: in place, by reference, or null.
    Value ReadClassValue(RecordType t, int depth) {
        Value v;
        switch (t) {
            case RecordType::ObjectNull: return v;
            case RecordType::MemberReference:
                v.kind = Value::Kind::Reference;
                v.Ref = ReadReference();
                return v;
            case RecordType::ClassWithMembersAndTypes:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithId:
                v.kind = Value::Kind::Reference;
                // An instance written in place also becomes a reference, so users of the document
                // follow one path for both. Its id is not added to _references because the object
                // is already stored, and it may be negative.
                v.Ref = ReadObjectRecord(t, depth);
                return v;
            default: Fail("unexpected record type " + std::to_string(static_cast<int>(t)) + " for an object");
        }
    }

    int32_t FinishClass(const ClassObject& c, int depth) {
        // Comes before the emplace, which would silently keep the earlier class if the id were
        // taken.
        Claim(c.Id, true);
        int32_t id = c.Id;
        // Registered before the values so that ClassWithId records inside may refer to it.
        _doc.Classes.emplace(id, ClassObject{c.Id, c.Name, c.System, c.LibraryId, c.Members, {}});
        std::vector<Value> values;
        values.reserve(c.Members.size());
        for (auto& m : c.Members) values.push_back(ReadMember(m.Type, depth));
        // Looked up again by id, since reading the values may have added other classes to the map.
        _doc.Classes[id].Values = std::move(values);
        return id;
    }

    // Primitives are raw bytes with no record type in front; every other member starts with a
    // record. The declared type therefore decides how many bytes are consumed, and a wrong one
    // would shift everything after it.
    Value ReadMember(const MemberType& type, int depth) {
        Value v;
        switch (type.Type) {
            case BinaryType::Primitive:
                switch (type.Primitive) {
                    case PrimitiveType::Boolean: {
                        uint8_t b = U8();
                        // Only 0 and 1 are accepted, so Integer can be used directly as the truth
                        // value.
                        if (b > 1) Fail("bad boolean");
                        v.kind = Value::Kind::Boolean;
                        v.Integer = b;
                        break;
                    }
                    case PrimitiveType::Byte:
                        v.kind = Value::Kind::Byte;
                        v.Integer = U8();
                        break;
                    case PrimitiveType::Int32:
                        v.kind = Value::Kind::Int32;
                        v.Integer = I32();
                        break;
                    case PrimitiveType::Int64:
                        v.kind = Value::Kind::Int64;
                        v.Integer = I64();
                        break;
                    case PrimitiveType::Double: {
                        v.kind = Value::Kind::Double;
                        uint64_t u = static_cast<uint64_t>(I64());
                        // Copies the bits without converting the number: 0x3FF0000000000000
                        // becomes 1.0.
                        std::memcpy(&v.Real, &u, sizeof u);
                        break;
                    }
                    default: Fail("unsupported primitive type");
                }
                return v;
            case BinaryType::String: {
                RecordType t = ReadRecordType();
                if (t == RecordType::ObjectNull) return v;
                if (t == RecordType::MemberReference) {
                    v.kind = Value::Kind::Reference;
                    // Text stays empty here because the string may not have been read yet; TextOf
                    // finds it once parsing is done.
                    v.Ref = ReadReference();
                    return v;
                }
                if (t != RecordType::BinaryObjectString) Fail("expected a string record");
                v.kind = Value::Kind::String;
                v.Ref = ReadObjectRecord(t, depth);
                // The text is copied into the value and also stays in Strings under its id, where
                // later references find it.
                v.Text = _doc.Strings[v.Ref];
                return v;
            }
            case BinaryType::PrimitiveArray: {
                RecordType t = ReadRecordType();
                if (t == RecordType::ObjectNull) return v;
                // Set after the null check, so a null array keeps the default kind.
                v.kind = Value::Kind::Reference;
                if (t == RecordType::MemberReference) {
                    v.Ref = ReadReference();
                    return v;
                }
                if (t != RecordType::ArraySinglePrimitive) Fail("expected a primitive array");
                v.Ref = ReadObjectRecord(t, depth);
                return v;
            }
            case BinaryType::Class:
            // The only step to a deeper level for members; strings and byte arrays hold no further
            // objects and keep the current depth.
            case BinaryType::SystemClass: return ReadClassValue(ReadRecordType(), depth + 1);
            default: Fail("unsupported member type");
        }
    }

    std::span<const uint8_t> _in;
    Document& _doc;
    const ReadLimits& _limits;
    // Offset of the next unread byte, at most the input size; it moves only after Need has
    // confirmed the bytes.
    size_t _pos = 0;
    int32_t _records = 0;
    std::set<int32_t> _ids;
    // Targets in the order read, duplicates included.
    std::vector<int32_t> _references;
};

}  // namespace

// Replaces whatever out held. On success error is cleared and true is returned.
bool Read(std::span<const uint8_t> bytes, Document& out, std::string& error, const ReadLimits& limits) {
    out = Document{};
    try {
        Parser(bytes, out, limits).Run();
        error.clear();
        return true;
    } catch (const Failure& f) {
        error = f.text;
    } catch (const std::bad_alloc&) {
        error = "out of memory while reading";
    }
    // Reached only from the handlers; it drops the objects read before the failure, so a caller
    // never sees half a document.
    out = Document{};
    return false;
}

}  // namespace engine::nrbf
