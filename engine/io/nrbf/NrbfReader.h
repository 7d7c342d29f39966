#pragma once
// A strict MS-NRBF reader. It turns a stream into a neutral document of class records,
// arrays and strings keyed by object id; it never creates a type from a name in the
// file, so the caller checks class names and member layouts against what it expects.
// Only the record kinds of plain object graphs are accepted (classes with member types,
// strings, references, nulls, single-dimension arrays of classes, primitive arrays);
// anything else, anything truncated, dangling or over the limits is refused with an
// error text, never a crash.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/io/nrbf/NrbfTypes.h"

namespace engine::nrbf {

struct ReadLimits {
    size_t MaxInputBytes = 256u * 1024u * 1024u;
    size_t MaxStringBytes = 1u * 1024u * 1024u;
    int32_t MaxMembers = 256;
    int32_t MaxRecords = 1'000'000;
    // Elements of one class array; a run of nulls is one record but many elements.
    int32_t MaxArrayLength = 1'000'000;
    int MaxDepth = 32;
};

struct Value {
    enum class Kind : uint8_t { Null, Boolean, Byte, Int32, Int64, Double, String, Reference };
    Kind kind = Kind::Null;
    int64_t Integer = 0;  // Boolean, Byte, Int32, Int64
    double Real = 0;      // Double
    std::string Text;     // String written in place
    int32_t Ref = 0;      // id of the record for String and Reference
};

struct ClassObject {
    int32_t Id = 0;
    std::string Name;
    bool System = false;
    int32_t LibraryId = 0;
    std::vector<MemberDef> Members;
    std::vector<Value> Values;
    // nullptr when there is no member of that name.
    const Value* Member(std::string_view name) const;
};

struct ArrayObject {
    int32_t Id = 0;
    bool IsBytes = false;      // an array of Byte
    std::string ElementClass;  // class arrays: the element type's name
    int32_t LibraryId = 0;
    std::vector<uint8_t> Bytes;   // IsBytes
    std::vector<Value> Elements;  // class arrays: Null or Reference values
};

class Document {
public:
    int32_t RootId = 0;
    std::map<int32_t, std::string> Libraries;
    std::map<int32_t, ClassObject> Classes;
    std::map<int32_t, ArrayObject> Arrays;
    std::map<int32_t, std::string> Strings;

    const ClassObject* Class(int32_t id) const;
    const ArrayObject* Array(int32_t id) const;
    // The text of a String value (in place or by reference); false for anything else.
    bool TextOf(const Value& v, std::string& out) const;
    const std::string* LibraryName(int32_t id) const;
};

// True with a complete document; false with `error` set otherwise.
bool Read(std::span<const uint8_t> bytes, Document& out, std::string& error, const ReadLimits& limits = {});

}  // namespace engine::nrbf
