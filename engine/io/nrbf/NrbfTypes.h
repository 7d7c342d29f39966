#pragma once
// Names of the MS-NRBF (.NET binary serialization) record format that the writer and
// reader share: record kinds, member type kinds and primitive kinds, with their values
// on the wire.
#include <cstdint>
#include <string>

namespace engine::nrbf {

enum class RecordType : uint8_t {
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

enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

enum class BinaryArrayType : uint8_t { Single = 0, Jagged = 1, Rectangular = 2 };

// How one member of a class record is typed (its entry in the member type table).
struct MemberType {
    BinaryType Type = BinaryType::Primitive;
    PrimitiveType Primitive = PrimitiveType::Int32;  // for Primitive and PrimitiveArray
    std::string ClassName;                           // for SystemClass and Class
    int32_t LibraryId = 0;                           // for Class

    static MemberType Of(PrimitiveType p) { return {BinaryType::Primitive, p, {}, 0}; }
    static MemberType String() { return {BinaryType::String, PrimitiveType::Int32, {}, 0}; }
    static MemberType ArrayOf(PrimitiveType p) { return {BinaryType::PrimitiveArray, p, {}, 0}; }
    static MemberType ClassIn(std::string name, int32_t library) {
        return {BinaryType::Class, PrimitiveType::Int32, std::move(name), library};
    }
};

struct MemberDef {
    std::string Name;
    MemberType Type;
};

}  // namespace engine::nrbf
