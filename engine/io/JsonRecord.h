#pragma once
// JSON records on nlohmann-json, behaving like an engine JSON utility: a record lists its
// fields by name once, in a member template
//
//     template <typename V> void Fields(V& v) { v("name", name); v("count", count); }
//
// and is then written (optionally pretty printed) and read back. Reading keeps the
// record's current value for every absent field (so defaults survive) and for every field
// of the wrong type (reported in the error text); malformed text is reported, never
// thrown to the caller. Fields may be numbers, bools, strings, nested records, vectors,
// string-keyed maps, optionals of these and JsonText (an optional text that remembers
// what else it found). Text nested deeper than JsonLimits::MaxDepth, or whose document
// would take more memory than a small multiple of its size, is refused before the
// document is built.
#include <concepts>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::io {

using Json = nlohmann::json;

// An optional text member that keeps what was wrong when the member held another type,
// so that a reader can report "expected a string, found a number" instead of "missing".
struct JsonText : std::optional<std::string> {
    using std::optional<std::string>::optional;
    using std::optional<std::string>::operator=;
    // The type the member held instead of a string; null when it was a string or absent
    // (a type tag, not a text: documents hold many of these).
    Json::value_t Found = Json::value_t::null;
    bool WrongType() const { return Found != Json::value_t::null; }
    // "expected a string, found a number"; empty when the type was right.
    std::string Problem() const {
        if (!WrongType()) return {};
        const bool vowel = Found == Json::value_t::array || Found == Json::value_t::object;
        return std::string("expected a string, found ") + (vowel ? "an " : "a ") + Json(Found).type_name();
    }
};

struct JsonLimits {
    int MaxDepth = 64;
    // The document may take this many bytes per byte of text (plus a small allowance);
    // an estimate of the built document, checked while it is built.
    size_t MaxMemoryPerByte = 16;
    size_t MemoryAllowance = 64 * 1024;
};

namespace detail {

struct JsonWriter;
struct JsonReader;

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T>
struct IsStringMap : std::false_type {};
template <typename T>
struct IsStringMap<std::map<std::string, T>> : std::true_type {};
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
concept HasFields = requires(T& t, JsonWriter& w) {
    t.Fields(w);
};

template <typename T>
Json ToValue(const T& value);
template <typename T>
bool FromValue(const Json& j, T& value, const std::string& path, std::string& errors);

struct JsonWriter {
    Json* out;
    template <typename T>
    void operator()(const char* name, const T& value) {
        (*out)[name] = ToValue(value);
    }
};

struct JsonReader {
    const Json* in;
    std::string path;
    std::string* errors;
    template <typename T>
    void operator()(const char* name, T& value) {
        auto it = in->find(name);
        if (it == in->end()) return;  // absent: keep the current value
        FromValue(*it, value, path.empty() ? std::string(name) : path + "." + name, *errors);
    }
};

inline void AddError(std::string& errors, const std::string& path, std::string_view what) {
    if (!errors.empty()) errors += "; ";
    errors += path.empty() ? std::string("(root)") : path;
    errors += ": ";
    errors += what;
}

template <typename T>
Json ToValue(const T& value) {
    if constexpr (HasFields<T>) {
        Json j = Json::object();
        JsonWriter w{&j};
        const_cast<T&>(value).Fields(w);  // Fields only reads through a writer
        return j;
    } else if constexpr (IsVector<T>::value) {
        Json j = Json::array();
        for (const auto& e : value) j.push_back(ToValue(e));
        return j;
    } else if constexpr (IsStringMap<T>::value) {
        Json j = Json::object();
        for (const auto& [k, v] : value) j[k] = ToValue(v);
        return j;
    } else if constexpr (IsOptional<T>::value || std::same_as<T, JsonText>) {
        return value ? ToValue(*value) : Json(nullptr);
    } else {
        return Json(value);
    }
}

template <typename T>
bool FromValue(const Json& j, T& value, const std::string& path, std::string& errors) {
    if constexpr (HasFields<T>) {
        if (!j.is_object()) {
            AddError(errors, path, "expected an object");
            return false;
        }
        JsonReader r{&j, path, &errors};
        value.Fields(r);
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) {
            AddError(errors, path, "expected an array");
            return false;
        }
        T result;
        for (size_t i = 0; i < j.size(); ++i) {
            typename T::value_type e{};
            if (FromValue(j[i], e, path + "[" + std::to_string(i) + "]", errors)) result.push_back(std::move(e));
        }
        value = std::move(result);
        return true;
    } else if constexpr (IsStringMap<T>::value) {
        if (!j.is_object()) {
            AddError(errors, path, "expected an object");
            return false;
        }
        T result;
        for (auto it = j.begin(); it != j.end(); ++it) {
            typename T::mapped_type e{};
            if (FromValue(it.value(), e, path + "." + it.key(), errors)) result.emplace(it.key(), std::move(e));
        }
        value = std::move(result);
        return true;
    } else if constexpr (std::same_as<T, JsonText>) {
        value = JsonText{};
        if (j.is_null()) return true;
        if (!j.is_string()) {
            value.Found = j.type();
            AddError(errors, path, value.Problem());
            return false;
        }
        value = j.get<std::string>();
        return true;
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) {
            value.reset();
            return true;
        }
        typename T::value_type inner{};
        if (!FromValue(j, inner, path, errors)) return false;
        value = std::move(inner);
        return true;
    } else if constexpr (std::same_as<T, bool>) {
        if (!j.is_boolean()) {
            AddError(errors, path, "expected a boolean");
            return false;
        }
        value = j.get<bool>();
        return true;
    } else if constexpr (std::integral<T>) {
        if (j.is_number_integer()) {
            if (j.is_number_unsigned()) {
                auto u = j.get<uint64_t>();
                if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) {
                    AddError(errors, path, "number out of range");
                    return false;
                }
                value = static_cast<T>(u);
                return true;
            }
            auto s = j.get<int64_t>();
            if (s < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                (s > 0 && static_cast<uint64_t>(s) > static_cast<uint64_t>(std::numeric_limits<T>::max()))) {
                AddError(errors, path, "number out of range");
                return false;
            }
            value = static_cast<T>(s);
            return true;
        }
        AddError(errors, path, "expected an integer");
        return false;
    } else if constexpr (std::floating_point<T>) {
        if (!j.is_number()) {
            AddError(errors, path, "expected a number");
            return false;
        }
        value = j.get<T>();
        return true;
    } else if constexpr (std::same_as<T, std::string>) {
        if (!j.is_string()) {
            AddError(errors, path, "expected a string");
            return false;
        }
        value = j.get<std::string>();
        return true;
    } else if constexpr (std::same_as<T, Json>) {
        value = j;
        return true;
    } else {
        static_assert(sizeof(T) == 0, "unsupported JSON record field type");
        return false;
    }
}

}  // namespace detail

class JsonUtility {
public:
    // Parses text; false with a reason (position included) instead of an exception.
    static bool TryParse(std::string_view text, Json& out, std::string* error = nullptr, const JsonLimits& limits = {});
    // Serialises; pretty printing indents by four spaces.
    static std::string Dump(const Json& value, bool prettyPrint = false);

    template <typename T>
    static std::string ToJson(const T& record, bool prettyPrint = false) {
        return Dump(detail::ToValue(record), prettyPrint);
    }
    // A fresh record (defaults from its initialisers) filled from text; nullopt when the
    // text is not JSON or not an object. Field type errors go to error but still
    // return the record with those fields left at their defaults.
    template <typename T>
    static std::optional<T> FromJson(std::string_view text, std::string* error = nullptr) {
        T record{};
        if (!FromJsonOverwrite(text, record, error)) return std::nullopt;
        return record;
    }
    // Fills an existing record; absent fields keep their values. False only when the text
    // is not JSON or its top level is not an object (the record is then untouched).
    template <typename T>
    static bool FromJsonOverwrite(std::string_view text, T& record, std::string* error = nullptr) {
        Json j;
        if (!TryParse(text, j, error)) return false;
        return FromJsonValue(j, record, error);
    }
    template <typename T>
    static bool FromJsonValue(const Json& j, T& record, std::string* error = nullptr) {
        if (!j.is_object()) {
            if (error) *error = "expected a JSON object at the top level";
            return false;
        }
        std::string errors;
        detail::FromValue(j, record, std::string(), errors);
        if (error) *error = errors;
        return true;
    }
    template <typename T>
    static Json ToJsonValue(const T& record) {
        return detail::ToValue(record);
    }
};

}  // namespace engine::io
