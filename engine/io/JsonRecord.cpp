#include "engine/io/JsonRecord.h"

#include "engine/core/FrameTrace.h"

namespace engine::io {

namespace {

// What a built value takes beyond its text, roughly, for the memory check: the slot in
// its parent (with the container's growth), a container's own allocation, a map node per
// member, a string's object and heap part.
constexpr size_t SLOT = 32, CONTAINER = 64, MEMBER = 96, STRING = 48;

size_t TextCost(size_t length) { return length > 15 ? length + 17 : 0; }

// A first pass over the text that builds nothing: it measures the nesting and what the
// document would take, so that a deep or bloated one is refused before it is built.
struct Measure {
    Measure(const JsonLimits& l, size_t size)
        : limits(l), textSize(size), budget(l.MemoryAllowance + l.MaxMemoryPerByte * size) {}
    const JsonLimits& limits;
    size_t textSize;
    size_t budget;
    size_t used = 0;
    int depth = 0;
    std::string problem;  // set when a limit stopped the pass
    std::string syntax;   // set on a syntax error

    bool Add(size_t bytes) {
        used += bytes;
        if (used <= budget) return true;
        problem = "JSON document of " + std::to_string(textSize) + " bytes would take too much memory to build";
        return false;
    }
    bool Open() {
        if (++depth > limits.MaxDepth) {
            problem = "JSON nested deeper than " + std::to_string(limits.MaxDepth) + " levels";
            return false;
        }
        return Add(SLOT + CONTAINER);
    }
    bool null() { return Add(SLOT); }
    bool boolean(bool) { return Add(SLOT); }
    bool number_integer(Json::number_integer_t) { return Add(SLOT); }
    bool number_unsigned(Json::number_unsigned_t) { return Add(SLOT); }
    bool number_float(Json::number_float_t, const Json::string_t&) { return Add(SLOT); }
    bool string(Json::string_t& s) { return Add(SLOT + STRING + TextCost(s.size())); }
    bool binary(Json::binary_t& b) { return Add(SLOT + STRING + b.size()); }
    bool start_object(size_t) { return Open(); }
    bool key(Json::string_t& s) { return Add(MEMBER + TextCost(s.size())); }
    bool end_object() { return --depth, true; }
    bool start_array(size_t) { return Open(); }
    bool end_array() { return --depth, true; }
    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception& e) {
        syntax = e.what();
        return false;
    }
};

}  // namespace

bool JsonUtility::TryParse(std::string_view text, Json& out, std::string* error, const JsonLimits& limits) {
    engine::FrameTrace::Scope mark("JSON parse");
    Measure measure(limits, text.size());
    bool measured = false;
    try {
        measured = Json::sax_parse(text.begin(), text.end(), &measure);
    } catch (const Json::exception& e) {
        measure.syntax = e.what();
    }
    if (!measured) {
        if (error)
            *error = !measure.problem.empty()  ? measure.problem
                     : !measure.syntax.empty() ? measure.syntax
                                               : std::string("malformed JSON");
        return false;
    }
    Json parsed = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        if (error) *error = "malformed JSON";
        return false;
    }
    out = std::move(parsed);
    if (error) error->clear();
    return true;
}

std::string JsonUtility::Dump(const Json& value, bool prettyPrint) {
    // Invalid UTF-8 in strings is replaced rather than thrown.
    return value.dump(prettyPrint ? 4 : -1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace engine::io
