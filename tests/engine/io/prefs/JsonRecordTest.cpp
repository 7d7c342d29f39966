// JSON records: fields by name, defaults kept for absent or mistyped fields, errors
// reported instead of thrown.
#include <gtest/gtest.h>

#include "engine/io/JsonRecord.h"

using engine::io::JsonUtility;

namespace {

struct Entry {
    std::string id;
    int count = 1;
    template <typename V> void Fields(V& v) {
        v("id", id);
        v("count", count);
    }
};

struct Record {
    std::string name = "unnamed";
    int level = 3;
    float fill = 0.5f;
    bool enabled = true;
    int64_t big = 0;
    std::vector<Entry> entries;
    std::map<std::string, double> weights;
    std::optional<std::string> note;
    template <typename V> void Fields(V& v) {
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
    r.big = 1LL << 40;
    r.entries = {{"a", 2}, {"b", 3}};
    r.weights = {{"net", 0.75}};
    r.note = "n";
    for (bool pretty : {false, true}) {
        std::string text = JsonUtility::ToJson(r, pretty);
        EXPECT_EQ(text.find('\n') != std::string::npos, pretty);
        std::string error;
        auto back = JsonUtility::FromJson<Record>(text, &error);
        ASSERT_TRUE(back.has_value()) << error;
        EXPECT_EQ(error, "");
        EXPECT_EQ(JsonUtility::ToJson(*back), JsonUtility::ToJson(r));
    }
}

TEST(JsonRecordTest, AbsentAndMistypedFieldsKeepTheirDefaults) {
    std::string error;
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
    EXPECT_TRUE(r->weights.empty());
    for (const char* field : {"level", "big", "entries[1].id", "entries[2]", "weights.w"})
        EXPECT_NE(error.find(field), std::string::npos) << field << " in: " << error;
}

TEST(JsonRecordTest, OverwriteKeepsCurrentValuesAndNumbersStayInRange) {
    Record r;
    r.name = "kept";
    std::string error;
    ASSERT_TRUE(JsonUtility::FromJsonOverwrite(R"({"level": 3000000000, "note": null})", r, &error));
    EXPECT_EQ(r.name, "kept");
    EXPECT_EQ(r.level, 3);
    EXPECT_NE(error.find("out of range"), std::string::npos);
    EXPECT_FALSE(r.note.has_value());
}

TEST(JsonRecordTest, MalformedTextIsReportedNotThrown) {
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
