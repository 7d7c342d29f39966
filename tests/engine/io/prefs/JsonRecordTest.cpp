// JSON records: fields by name, defaults kept for absent or mistyped fields, errors
// reported instead of thrown.
#include <gtest/gtest.h>

#include "engine/io/JsonRecord.h"

using engine::io::JsonUtility;

namespace {

// Fields hands each member to the visitor with its JSON name, and the one function serves both
// reading and writing. A member not listed there would be neither written nor read.
struct Entry {
    std::string id;
    int count = 1;
    template <typename V>
    void Fields(V& v) {
        v("id", id);
        v("count", count);
    }
};

// Has a member of each kind the tests cover. Most defaults differ from zero or empty, so a kept
// default can be told from a field that was merely cleared.
struct Record {
    std::string name = "unnamed";
    int level = 3;
    float fill = 0.5f;
    bool enabled = true;
    int64_t big = 0;
    std::vector<Entry> entries;
    std::map<std::string, double> weights;
    std::optional<std::string> note;
    template <typename V>
    void Fields(V& v) {
        v("name", name);
        v("level", level);
        v("fill", fill);
        v("enabled", enabled);
        v("big", big);
        v("entries", entries);
        v("weights", weights);
        v("note", note);
    }
};

}  // namespace

TEST(JsonRecordTest, RoundTripsEveryFieldKind) {
    Record r;
    r.name = "x \"y\"";
    r.level = -4;
    r.fill = 0.25f;
    r.enabled = false;
    // 2 to the power of 40 is 1099511627776, which a 32-bit integer can't hold.
    r.big = 1LL << 40;
    r.entries = {{"a", 2}, {"b", 3}};
    r.weights = {{"net", 0.75}};
    r.note = "n";
    for (bool pretty : {false, true}) {
        std::string text = JsonUtility::ToJson(r, pretty);
        // No value in the record contains a raw line break, so one in the text can come only from
        // pretty printing.
        EXPECT_EQ(text.find('\n') != std::string::npos, pretty);
        std::string error;
        auto back = JsonUtility::FromJson<Record>(text, &error);
        ASSERT_TRUE(back.has_value()) << error;
        EXPECT_EQ(error, "");
        // Record has no equality operator, so the two are compared through their compact text.
        EXPECT_EQ(JsonUtility::ToJson(*back), JsonUtility::ToJson(r));
    }
}

TEST(JsonRecordTest, AbsentAndMistypedFieldsKeepTheirDefaults) {
    std::string error;
    // A wrong type costs only the field it is in. The whole number 2 is accepted for the float,
    // but 1e3 is not taken for the integer. In the list, the bare 3 is dropped, while the second
    // entry loses its id and keeps its count of 9.
    auto r = JsonUtility::FromJson<Record>(
        R"({"level": "seven", "fill": 2, "big": 1e3, "entries": [{"id": "a"}, {"id": 5, "count": 9}, 3],
            "weights": {"w": true}, "unknown": 1})",
        &error);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->name, "unnamed");
    EXPECT_EQ(r->level, 3);
    EXPECT_EQ(r->fill, 2.0f);
    EXPECT_EQ(r->big, 0);
    ASSERT_EQ(r->entries.size(), 2u);
    EXPECT_EQ(r->entries[0].count, 1);
    EXPECT_EQ(r->entries[1].id, "");
    EXPECT_EQ(r->entries[1].count, 9);
    // The mistyped weight is left out, not stored as zero.
    EXPECT_TRUE(r->weights.empty());
    // Errors name the place by its path, with list positions counted from zero.
    for (const char* field : {"level", "big", "entries[1].id", "entries[2]", "weights.w"})
        EXPECT_NE(error.find(field), std::string::npos) << field << " in: " << error;
}

TEST(JsonRecordTest, OverwriteKeepsCurrentValuesAndNumbersStayInRange) {
    Record r;
    r.name = "kept";
    std::string error;
    // 3000000000 is above the int maximum of 2147483647. The call still returns true, because a
    // field out of range keeps its value and is only noted in the error.
    ASSERT_TRUE(JsonUtility::FromJsonOverwrite(R"({"level": 3000000000, "note": null})", r, &error));
    EXPECT_EQ(r.name, "kept");
    EXPECT_EQ(r.level, 3);
    EXPECT_NE(error.find("out of range"), std::string::npos);
    EXPECT_FALSE(r.note.has_value());
}

TEST(JsonRecordTest, MalformedTextIsReportedNotThrown) {
    // "[1, 2]" is valid JSON but not an object, so it can't fill a record. The last text starts
    // with a complete object that sets name, yet what trails it must keep the record unchanged.
    for (const char* text : {"", "{", "{\"a\": }", "[1, 2]", "nul", "{\"name\": \"x\"} trailing"}) {
        SCOPED_TRACE(text);
        Record r;
        r.name = "before";
        std::string error;
        EXPECT_FALSE(JsonUtility::FromJsonOverwrite(text, r, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(r.name, "before");
    }
}

// Deep or bloated text is refused while the document is built, before it has taken the
// memory; ordinary documents at the edges still read.
TEST(JsonRecordTest, DeepOrBloatedDocumentsAreRefusedBeforeTheyAreBuilt) {
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // Builds an array of n copies: "[]" three times gives "[[],[],[]]".
    auto repeat = [](const std::string& item, size_t n) {
        std::string s = "[";
        for (size_t i = 0; i < n; ++i) s += (i ? "," : "") + item;
        return s + "]";
    };
    struct Case {
        const char* what;
        std::string text;
        const char* error;  // nullptr: accepted
    };
    // The memory limit follows the built values, not the length of the text. A million empty
    // arrays are about 3 MB of text and are refused, while ten thousand long strings are about 10
    // MB and are accepted.
    const Case cases[] = {
        {"64 levels", nested(64), nullptr},
        {"65 levels", nested(65), "nested deeper than 64 levels"},
        {"deep inside a member", "{\"networks\":" + nested(200) + "}", "nested deeper than 64 levels"},
        {"a million empty arrays", repeat("[]", 1'000'000), "would take too much memory"},
        {"a million empty strings", repeat("\"\"", 1'000'000), "would take too much memory"},
        {"many ordinary records", repeat(R"({"key":"min_level_to_show_ad","value":"3"})", 100'000), nullptr},
        {"long texts", repeat("\"" + std::string(1000, 'x') + "\"", 10'000), nullptr},
    };
    for (const auto& c : cases) {
        engine::io::Json j;
        std::string error;
        EXPECT_EQ(JsonUtility::TryParse(c.text, j, &error), c.error == nullptr) << c.what << ": " << error;
        if (c.error) EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

namespace {
struct Texts {
    engine::io::JsonText a, b, c, d;
    template <typename V>
    void Fields(V& v) {
        v("a", a);
        v("b", b);
        v("c", c);
        v("d", d);
    }
};
}  // namespace

TEST(JsonRecordTest, TextOfAnotherTypeSaysWhatItFound) {
    std::string error;
    // One field each for a string, a number, an array and null. The number and null both leave the
    // value empty, and only Problem() tells them apart.
    auto doc = JsonUtility::FromJson<Texts>(R"({"a":"text","b":1,"c":[],"d":null})", &error);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->a, std::optional<std::string>("text"));
    EXPECT_TRUE(doc->a.Problem().empty());
    EXPECT_FALSE(doc->b);
    EXPECT_EQ(doc->b.Problem(), "expected a string, found a number");
    EXPECT_EQ(doc->c.Problem(), "expected a string, found an array");
    EXPECT_FALSE(doc->d);
    EXPECT_TRUE(doc->d.Problem().empty()) << "null reads as absent";
    EXPECT_NE(error.find("b: expected a string, found a number"), std::string::npos) << error;
}
