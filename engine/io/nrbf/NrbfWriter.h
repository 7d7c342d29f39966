#pragma once
// Writes MS-NRBF records into a byte buffer. The caller lays out the object graph
// (which records, in which order, with which ids); the writer encodes each record and
// value exactly as the format defines them (little-endian, 7-bit length-prefixed UTF-8
// strings).
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/io/nrbf/NrbfTypes.h"

namespace engine::nrbf {

class Writer {
public:
    void Header(int32_t rootId);
    void Library(int32_t id, std::string_view name);
    // Record heads; the member values follow through the value writers below.
    void ClassWithMembersAndTypes(int32_t id, std::string_view name, std::span<const MemberDef> members,
                                  int32_t libraryId);
    void SystemClassWithMembersAndTypes(int32_t id, std::string_view name, std::span<const MemberDef> members);
    void ClassWithId(int32_t id, int32_t metadataId);
    // A one-dimensional array of class instances; its elements follow as records.
    void BinaryArrayOfClass(int32_t id, int32_t length, std::string_view elementClass, int32_t libraryId);
    void ByteArray(int32_t id, std::span<const uint8_t> bytes);
    void String(int32_t id, std::string_view text);
    void Reference(int32_t id);
    void Null();
    void NullMultiple(int32_t count);
    void End();

    // Raw member values of primitive members.
    void Int32(int32_t v);
    void Int64(int64_t v);
    void Byte(uint8_t v);
    void Boolean(bool v);
    void Double(double v);

    const std::vector<uint8_t>& Bytes() const { return _out; }
    // Hands the buffer over (no copy of large payloads).
    std::vector<uint8_t> Take() { return std::move(_out); }
    void Reserve(size_t bytes) { _out.reserve(bytes); }

private:
    void Record(RecordType t) { _out.push_back(static_cast<uint8_t>(t)); }
    void Lps(std::string_view s);
    void ClassInfo(int32_t id, std::string_view name, std::span<const MemberDef> members);
    std::vector<uint8_t> _out;
};

}  // namespace engine::nrbf
