/*
 * Appends NRBF records to one growing buffer, _out, in exactly the order of the calls. Each record
 * method puts a kind byte first and then its fields, built from the small value writers at the
 * top. Nothing checks the sequence, so the caller must start with Header, declare a Library before
 * classes that name it, follow each class or array head with its values, and close with End.
 */
#include "engine/io/nrbf/NrbfWriter.h"

#include <cstring>

namespace engine::nrbf {

void Writer::Int32(int32_t v) {
    // Shifting the unsigned copy gives the same little-endian bytes on any host: -2 becomes FE FF
    // FF FF.
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) _out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}
void Writer::Int64(int64_t v) {
    auto u = static_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) _out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}
void Writer::Byte(uint8_t v) { _out.push_back(v); }
void Writer::Boolean(bool v) { _out.push_back(v ? 1 : 0); }
void Writer::Double(double v) {
    uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    Int64(static_cast<int64_t>(u));
}

void Writer::Lps(std::string_view s) {
    auto n = static_cast<uint32_t>(s.size());
    // Seven bits go out at a time, lowest first, with the high bit set while more follow: length
    // 300 becomes AC 02. The loop body runs before the test, so an empty string still gets its
    // single 0 byte.
    do {
        uint8_t b = n & 0x7F;
        n >>= 7;
        if (n) b |= 0x80;
        _out.push_back(b);
    } while (n);
    _out.insert(_out.end(), s.begin(), s.end());
}

void Writer::Header(int32_t rootId) {
    Record(RecordType::SerializedStreamHeader);
    Int32(rootId);
    Int32(-1);  // header id
    Int32(1);   // major version
    Int32(0);   // minor version
}

void Writer::Library(int32_t id, std::string_view name) {
    Record(RecordType::BinaryLibrary);
    Int32(id);
    Lps(name);
}

void Writer::ClassInfo(int32_t id, std::string_view name, std::span<const MemberDef> members) {
    Int32(id);
    Lps(name);
    Int32(static_cast<int32_t>(members.size()));
    // The format keeps names, type kinds and extra type details in three separate runs, hence
    // three passes in the same member order. Kinds such as String have no extra detail and add
    // nothing to the third.
    for (auto& m : members) Lps(m.Name);
    for (auto& m : members) Byte(static_cast<uint8_t>(m.Type.Type));
    for (auto& m : members) {
        switch (m.Type.Type) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: Byte(static_cast<uint8_t>(m.Type.Primitive)); break;
            case BinaryType::SystemClass: Lps(m.Type.ClassName); break;
            case BinaryType::Class:
                Lps(m.Type.ClassName);
                Int32(m.Type.LibraryId);
                break;
            default: break;
        }
    }
}

void Writer::ClassWithMembersAndTypes(int32_t id, std::string_view name, std::span<const MemberDef> members,
                                      int32_t libraryId) {
    Record(RecordType::ClassWithMembersAndTypes);
    ClassInfo(id, name, members);
    Int32(libraryId);
}

void Writer::SystemClassWithMembersAndTypes(int32_t id, std::string_view name, std::span<const MemberDef> members) {
    Record(RecordType::SystemClassWithMembersAndTypes);
    ClassInfo(id, name, members);
}

// Reuses the layout of an earlier class record whose object id is metadataId; only the values
// follow, in that record's member order.
void Writer::ClassWithId(int32_t id, int32_t metadataId) {
    Record(RecordType::ClassWithId);
    Int32(id);
    Int32(metadataId);
}

void Writer::BinaryArrayOfClass(int32_t id, int32_t length, std::string_view elementClass, int32_t libraryId) {
    Record(RecordType::BinaryArray);
    Int32(id);
    Byte(static_cast<uint8_t>(BinaryArrayType::Single));
    Int32(1);  // rank
    // Counts elements, not records: NullMultiple(5) fills five of them.
    Int32(length);
    Byte(static_cast<uint8_t>(BinaryType::Class));
    Lps(elementClass);
    Int32(libraryId);
}

void Writer::ByteArray(int32_t id, std::span<const uint8_t> bytes) {
    Record(RecordType::ArraySinglePrimitive);
    Int32(id);
    Int32(static_cast<int32_t>(bytes.size()));
    Byte(static_cast<uint8_t>(PrimitiveType::Byte));
    _out.insert(_out.end(), bytes.begin(), bytes.end());
}

void Writer::String(int32_t id, std::string_view text) {
    Record(RecordType::BinaryObjectString);
    Int32(id);
    Lps(text);
}

void Writer::Reference(int32_t id) {
    Record(RecordType::MemberReference);
    Int32(id);
}

void Writer::Null() { Record(RecordType::ObjectNull); }

// Picks the shortest form: 255 nulls take two bytes (0D FF), while 256 no longer fits a byte and
// takes five (0E 00 01 00 00).
void Writer::NullMultiple(int32_t count) {
    if (count <= 0) return;
    if (count == 1) {
        Null();
    } else if (count < 256) {
        Record(RecordType::ObjectNullMultiple256);
        Byte(static_cast<uint8_t>(count));
    } else {
        Record(RecordType::ObjectNullMultiple);
        Int32(count);
    }
}

void Writer::End() { Record(RecordType::MessageEnd); }

}  // namespace engine::nrbf
