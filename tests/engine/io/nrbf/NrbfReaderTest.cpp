// The MS-NRBF reader against streams made by the writer: a sound stream reads back
// whole; every damaged variant is refused with an error and an empty document.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/io/nrbf/NrbfReader.h"
#include "engine/io/nrbf/NrbfWriter.h"

using namespace engine::nrbf;

namespace {

// Root class "Box" (library 2) with a name, a count, a byte array by reference and an
// array of two "Item" records (the second by ClassWithId), then the deferred bytes.
std::vector<uint8_t> SampleStream(const std::function<void(Writer&)>& beforeEnd = {}) {
    Writer w;
    // The argument is the id of the root object, here the box written with id 1.
    w.Header(1);
    w.Library(2, "Sample.Lib");
    // The order of this list is a contract: the values after the class record carry no names and
    // are matched to the members by position.
    std::vector<MemberDef> box = {{"Name", MemberType::String()},
                                  {"Count", MemberType::Of(PrimitiveType::Int32)},
                                  {"Data", MemberType::ArrayOf(PrimitiveType::Byte)},
                                  {"Items", MemberType::ClassIn("Item[]", 2)}};
    w.ClassWithMembersAndTypes(1, "Box", box, 2);
    w.String(3, "box name");
    w.Int32(-7);
    // Objects 4 and 5 do not exist yet at this point, so the reader has to accept references to
    // records that come later.
    w.Reference(4);
    w.Reference(5);
    // The array has id 5 and three slots, filled by the next three values: item 6, item 8 and a
    // null.
    w.BinaryArrayOfClass(5, 3, "Item", 2);
    std::vector<MemberDef> item = {{"Stamp", MemberType::Of(PrimitiveType::Int64)}, {"Label", MemberType::String()}};
    w.ClassWithMembersAndTypes(6, "Item", item, 2);
    w.Int64(1234567890123LL);
    w.String(7, "first");
    // Object 8 borrows the member list of object 6, so only its two values follow.
    w.ClassWithId(8, 6);
    w.Int64(-1);
    w.Reference(3);  // the same string as the box's name
    w.Null();
    w.ByteArray(4, std::vector<uint8_t>{1, 2, 3});
    // The hook lets a case add a record just ahead of the end record, while the rest of the stream
    // stays sound.
    if (beforeEnd) beforeEnd(w);
    w.End();
    return w.Bytes();
}

TEST(NrbfReader, ReadsBackWhatTheWriterWrote) {
    auto bytes = SampleStream();
    Document doc;
    std::string error;
    ASSERT_TRUE(Read(bytes, doc, error)) << error;
    const ClassObject* box = doc.Class(doc.RootId);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Name, "Box");
    EXPECT_EQ(*doc.LibraryName(box->LibraryId), "Sample.Lib");
    std::string text;
    ASSERT_TRUE(doc.TextOf(*box->Member("Name"), text));
    EXPECT_EQ(text, "box name");
    EXPECT_EQ(box->Member("Count")->Integer, -7);
    EXPECT_EQ(doc.Array(box->Member("Data")->Ref)->Bytes, (std::vector<uint8_t>{1, 2, 3}));
    const ArrayObject* items = doc.Array(box->Member("Items")->Ref);
    // The null takes up a slot of its own, so the length is 3 although only two items were
    // written.
    ASSERT_EQ(items->Elements.size(), 3u);
    EXPECT_EQ(items->Elements[2].kind, Value::Kind::Null);
    const ClassObject* second = doc.Class(items->Elements[1].Ref);
    EXPECT_EQ(second->Name, "Item");
    EXPECT_EQ(second->Member("Stamp")->Integer, -1);
    // This label was written as a reference to string 3, so TextOf has to follow it to the text
    // first written for the box.
    ASSERT_TRUE(doc.TextOf(*second->Member("Label"), text));
    EXPECT_EQ(text, "box name");
    EXPECT_EQ(doc.Class(items->Elements[0].Ref)->Member("Stamp")->Integer, 1234567890123LL);
}

TEST(NrbfReader, EveryTruncationIsRefused) {
    auto bytes = SampleStream();
    // The loop runs from the empty prefix to one byte short of the whole stream, which itself is
    // valid and must stay out.
    for (size_t n = 0; n < bytes.size(); ++n) {
        Document doc;
        std::string error;
        EXPECT_FALSE(Read(std::span(bytes.data(), n), doc, error)) << "prefix of " << n << " bytes";
        EXPECT_FALSE(error.empty());
        // A failed read must not leave behind the objects it had already parsed, or a caller could
        // use half a document.
        EXPECT_TRUE(doc.Classes.empty() && doc.Arrays.empty() && doc.Strings.empty());
    }
}

// Writes the value in place, lowest byte first: 500,000 becomes 20 A1 07 00 in hex. Four bytes
// must already exist at that offset. The cast to unsigned keeps the shifts free of sign bits.
void PutI32(std::vector<uint8_t>& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}
// Returns the offset of the first match, or the size of the buffer if there is none, so callers
// look only for text that the sample surely contains.
size_t Find(const std::vector<uint8_t>& b, std::string_view s) {
    auto it = std::search(b.begin(), b.end(), s.begin(), s.end());
    return static_cast<size_t>(it - b.begin());
}

TEST(NrbfReader, DamagedAndForeignStreamsAreRefused) {
    const auto good = SampleStream();
    struct Case {
        const char* what;
        // The bytes are built on demand from a copy, so no case can spoil the good stream for the
        // next.
        std::function<std::vector<uint8_t>()> make;
        ReadLimits limits;
        const char* expect;  // part of the error text
    };
    // Each of these limits lowers one field below what the sample needs and leaves the others at
    // their defaults. For example, "box name" has 8 bytes against 4, the box has 4 members against
    // 2, and the item array has 3 slots against 2.
    ReadLimits tiny;
    tiny.MaxInputBytes = 64;
    ReadLimits shortStrings;
    shortStrings.MaxStringBytes = 4;
    ReadLimits fewMembers;
    fewMembers.MaxMembers = 2;
    ReadLimits fewRecords;
    fewRecords.MaxRecords = 5;
    ReadLimits shortArrays;
    shortArrays.MaxArrayLength = 2;
    const Case cases[] = {
        {"empty", [] { return std::vector<uint8_t>{}; }, {}, "empty"},
        {"text file", [] { return std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', '\n'}; }, {}, "header"},
        {"wrong version",
         [&] {
             auto b = good;
             // The major version follows the record type byte and two 4-byte ids, which puts it at
             // offset 1 + 4 + 4 = 9.
             PutI32(b, 9, 2);
             return b;
         },
         {},
         "version"},
        {"input over the limit", [&] { return good; }, tiny, "exceeds the limit"},
        {"string over the limit", [&] { return good; }, shortStrings, "exceeds the limit"},
        {"too many members", [&] { return good; }, fewMembers, "member count"},
        {"too many records", [&] { return good; }, fewRecords, "too many records"},
        {"array over the element limit", [&] { return good; }, shortArrays, "elements exceeds the limit"},
        {"a null run claims more than the array holds",
         [] {
             Writer w;
             w.Header(1);
             w.Library(2, "L");
             std::vector<MemberDef> m = {{"Items", MemberType::ClassIn("Item[]", 2)}};
             w.ClassWithMembersAndTypes(1, "Box", m, 2);
             w.Reference(3);
             w.BinaryArrayOfClass(3, 2, "Item", 2);
             // The array was declared with 2 slots, so a run of 200 nulls would write far beyond
             // it.
             w.NullMultiple(200);
             w.End();
             return w.Bytes();
         },
         {},
         "null run out of range"},
        {"string claims 2 GiB",
         [&] {
             auto b = good;
             size_t at = Find(b, "box name") - 1;  // its one-byte length
             // Lengths are stored seven bits to a byte, with the high bit meaning that more
             // follows. FF FF FF FF 07 therefore decodes to 2,147,483,647, and the remaining four
             // bytes are inserted ahead of the text.
             b[at] = 0xFF;
             b.insert(b.begin() + static_cast<long>(at) + 1, {0xFF, 0xFF, 0xFF, 0x07});
             return b;
         },
         {},
         ""},
        {"array claims more items than the stream holds",
         [&] {
             auto b = good;
             // The scan below stops at the first byte equal to the array's record type. It works
             // because no value written before the array contains that byte, so take care when
             // changing the sample: a count of 7 instead of -7 would stop it too early.
             size_t at = Find(b, "Item[]") + 6 + 4;  // after the box's member types and library id
             // The array record: type, id, shape, rank, then the length.
             while (b[at] != static_cast<uint8_t>(RecordType::BinaryArray)) ++at;
             PutI32(b, at + 1 + 4 + 1 + 4, 500'000);
             return b;
         },
         {},
         "longer than the stream"},
        {"dangling reference",
         [&] {
             auto b = good;
             // The box's Data member refers to object 4; point it at 99.
             size_t at = Find(b, "box name") + 8 + 4;  // after the string and the count
             // This guards the computed offset. If the sample's layout changes, the case fails
             // here instead of quietly overwriting some other field.
             EXPECT_EQ(b[at], static_cast<uint8_t>(RecordType::MemberReference));
             PutI32(b, at + 1, 99);
             return b;
         },
         {},
         "missing object"},
        {"bytes after the end",
         [&] {
             auto b = good;
             b.push_back(0);
             return b;
         },
         {},
         "after the end"},
        {"no end record",
         [&] {
             auto b = good;
             // The end record is a single byte, so dropping the last byte removes exactly that
             // record.
             b.pop_back();
             return b;
         },
         {},
         "truncated"},
        {"unsupported record kind",
         [] {
             Writer w;
             w.Header(1);
             std::vector<uint8_t> b = w.Bytes();
             b.push_back(static_cast<uint8_t>(RecordType::SystemClassWithMembers));
             // The body is written by hand: object id 1, a one-letter name and a member count of
             // zero.
             b.insert(b.end(), {1, 0, 0, 0, 1, 'X', 0, 0, 0, 0, 11});
             return b;
         },
         {},
         "unsupported record type"},
        {"method call record",
         [] {
             Writer w;
             w.Header(1);
             std::vector<uint8_t> b = w.Bytes();
             b.push_back(21);
             return b;
         },
         {},
         "unsupported record type"},
        {"id used twice", [&] { return SampleStream([](Writer& w) { w.String(3, "again"); }); }, {}, "used twice"},
        {"unknown library",
         [] {
             Writer w;
             w.Header(1);
             std::vector<MemberDef> none;
             // Library 9 was never declared, and the class has no members that could cause a
             // different error first.
             w.ClassWithMembersAndTypes(1, "Lonely", none, 9);
             w.End();
             return w.Bytes();
         },
         {},
         "unknown library"},
        {"root is a string",
         [] {
             Writer w;
             w.Header(1);
             // The header names object 1 as the root. That object exists, but it is a string, and
             // the root must be a class.
             w.String(1, "just text");
             w.End();
             return w.Bytes();
         },
         {},
         "not a class"},
        {"class refers to unknown metadata",
         [] {
             Writer w;
             w.Header(1);
             // No earlier class has id 42, so there is no member list to borrow.
             w.ClassWithId(1, 42);
             w.End();
             return w.Bytes();
         },
         {},
         "unknown metadata"},
    };
    for (const auto& c : cases) {
        auto bytes = c.make();
        Document doc;
        std::string error;
        EXPECT_FALSE(Read(bytes, doc, error, c.limits)) << c.what;
        // Only a fragment of the message is compared. The wording around it may change, but these
        // fragments have to stay in the reader's errors.
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(doc.Classes.empty()) << c.what;
    }
}

}  // namespace
