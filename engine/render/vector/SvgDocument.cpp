/*
 * Turns SVG text into a flat list of filled shapes with their colours, fill rules and opacities.
 * ParseSvg pulls one tag at a time from XmlReader and keeps two stacks, inherited styles and open
 * tag names, that grow and shrink with the nesting. For each shape it copies the style on top,
 * lets ApplyStyle add the element's own attributes, has Geometry build the path, then bakes the
 * combined transform into it. Whatever falls outside the subset and would alter the picture ends
 * the parse with a message. The caller's document is written only when the whole text has parsed.
 */
#include "engine/render/vector/SvgDocument.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace engine::vector {

namespace {

// A colour keyword and its opaque value; ParseColor walks the table in order and takes the first
// match.
struct NamedColor {
    const char* Name;
    Rgba8 Value;
};
// Names must be in lower case here, because ParseColor lowers its input before comparing and would
// never match a capital.
constexpr NamedColor NAMED_COLORS[] = {
    {"black", {0, 0, 0, 255}},        {"white", {255, 255, 255, 255}}, {"red", {255, 0, 0, 255}},
    {"green", {0, 128, 0, 255}},      {"lime", {0, 255, 0, 255}},      {"blue", {0, 0, 255, 255}},
    {"navy", {0, 0, 128, 255}},       {"yellow", {255, 255, 0, 255}},  {"orange", {255, 165, 0, 255}},
    {"purple", {128, 0, 128, 255}},   {"gray", {128, 128, 128, 255}},  {"grey", {128, 128, 128, 255}},
    {"silver", {192, 192, 192, 255}}, {"maroon", {128, 0, 0, 255}},    {"azure", {240, 255, 255, 255}},
    {"pink", {255, 192, 203, 255}},   {"brown", {165, 42, 42, 255}},   {"gold", {255, 215, 0, 255}},
};

// Value 0 to 15 of a hex digit in either case, or -1 for any other character, which ParseColor
// takes as a failed parse.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// Accepts #rgb, #rrggbb or a name from the table, with blanks around it and in any case. On false,
// out keeps its old value, and ApplyStyle passes its live fill colour here directly.
bool ParseColor(std::string_view text, Rgba8& out) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (!text.empty() && text[0] == '#') {
        std::string_view h = text.substr(1);
        int d[6];
        // Stops at six digits so that a longer string cannot write past d; its length is then
        // refused below, as are lengths 0, 4 and 5.
        for (size_t i = 0; i < h.size() && i < 6; ++i)
            if ((d[i] = HexDigit(h[i])) < 0) return false;
        if (h.size() == 3) {
            // Times 17 doubles a digit: a is 10, and 10 * 17 = 170 = 0xaa, so #abc equals #aabbcc
            // and f reaches the full 255.
            out = {static_cast<uint8_t>(d[0] * 17), static_cast<uint8_t>(d[1] * 17), static_cast<uint8_t>(d[2] * 17),
                   255};
            return true;
        }
        if (h.size() == 6) {
            out = {static_cast<uint8_t>(d[0] * 16 + d[1]), static_cast<uint8_t>(d[2] * 16 + d[3]),
                   static_cast<uint8_t>(d[4] * 16 + d[5]), 255};
            return true;
        }
        return false;
    }
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const NamedColor& n : NAMED_COLORS)
        if (lower == n.Name) {
            out = n.Value;
            return true;
        }
    return false;
}

// Writes seven characters in lower case, high digit first: 165 gives 10 and 5, so "a5". Alpha is
// left out, so colours that differ only in alpha give the same text.
std::string ToHex(Rgba8 c) {
    static const char* D = "0123456789abcdef";
    std::string s = "#";
    for (uint8_t v : {c.R, c.G, c.B}) {
        s += D[v >> 4];
        s += D[v & 15];
    }
    return s;
}

namespace {

// One tag as read. With both flags false it is an opening tag whose content follows; both are
// never true together, since the reader refuses a closing tag that ends in "/>".
struct Element {
    std::string Tag;
    std::map<std::string, std::string> Attributes;
    bool SelfClosing = false;
    bool Closing = false;
};

// Just enough XML for generated SVG files: tags, quoted attributes, comments, the XML
// declaration. Entities are not expanded (no attribute of this subset needs them).
class XmlReader {
public:
    // Keeps a view, not a copy, so the text must outlive the reader.
    explicit XmlReader(std::string_view s) : _s(s) {}

    // Next element tag; false at the end. Text between tags must be blank.
    bool Next(Element& e, std::string& error) {
        for (;;) {
            while (_i < _s.size() && _s[_i] != '<') {
                if (!std::isspace(static_cast<unsigned char>(_s[_i]))) {
                    error = "text content is not supported";
                    return false;
                }
                ++_i;
            }
            // The clean end of input: false with error left untouched. Callers tell it from a
            // failure by error still being empty, so they must pass in an empty string.
            if (_i >= _s.size()) return false;
            // Must come before the "<!" test below, which would otherwise refuse comments too.
            // substr shortens itself near the end of the text, so these prefix tests cannot read
            // past it.
            if (_s.substr(_i, 4) == "<!--") {
                // The search starts after the four opening characters, so "<!-->" does not close
                // itself by sharing its dashes.
                size_t end = _s.find("-->", _i + 4);
                if (end == std::string_view::npos) return Fail(error, "unterminated comment");
                _i = end + 3;
                continue;
            }
            if (_s.substr(_i, 2) == "<?") {
                size_t end = _s.find("?>", _i + 2);
                if (end == std::string_view::npos) return Fail(error, "unterminated declaration");
                _i = end + 2;
                continue;
            }
            if (_s.substr(_i, 2) == "<!") return Fail(error, "DOCTYPE and CDATA are not supported");
            break;
        }
        ++_i;  // '<'
        // The caller passes the same Element each time; without this reset, attributes and flags
        // of the previous tag would carry over.
        e = Element{};
        if (_i < _s.size() && _s[_i] == '/') {
            e.Closing = true;
            ++_i;
        }
        size_t start = _i;
        while (_i < _s.size() &&
               (std::isalnum(static_cast<unsigned char>(_s[_i])) || _s[_i] == ':' || _s[_i] == '-' || _s[_i] == '_'))
            ++_i;
        e.Tag = std::string(_s.substr(start, _i - start));
        if (e.Tag.empty()) return Fail(error, "malformed tag");
        for (;;) {
            SkipSpace();
            if (_i >= _s.size()) return Fail(error, "unterminated <" + e.Tag + ">");
            if (_s[_i] == '>') {
                ++_i;
                return true;
            }
            if (_s.substr(_i, 2) == "/>") {
                if (e.Closing) return Fail(error, "malformed closing tag");
                e.SelfClosing = true;
                _i += 2;
                return true;
            }
            // After the name, a closing tag may hold only blanks before its ">": "</g >" passes,
            // "</g id='a'>" does not.
            if (e.Closing) return Fail(error, "malformed closing tag </" + e.Tag + ">");
            start = _i;
            while (_i < _s.size() && !std::isspace(static_cast<unsigned char>(_s[_i])) && _s[_i] != '=' &&
                   _s[_i] != '>' && _s[_i] != '/')
                ++_i;
            std::string name(_s.substr(start, _i - start));
            // Reached by a stray "/" or "=": the scan above stops on them at once, and failing
            // here keeps the loop from standing still.
            if (name.empty()) return Fail(error, "malformed attribute in <" + e.Tag + ">");
            SkipSpace();
            if (_i >= _s.size() || _s[_i] != '=') return Fail(error, "attribute " + name + " has no value");
            ++_i;
            SkipSpace();
            if (_i >= _s.size() || (_s[_i] != '"' && _s[_i] != '\''))
                return Fail(error, "attribute " + name + " is not quoted");
            char q = _s[_i++];
            // The value runs to the same kind of quote that opened it, so the other kind may
            // appear inside, as may ">" and "/".
            size_t end = _s.find(q, _i);
            if (end == std::string_view::npos) return Fail(error, "unterminated attribute " + name);
            e.Attributes[name] = std::string(_s.substr(_i, end - _i));
            _i = end + 1;
        }
    }

private:
    void SkipSpace() {
        while (_i < _s.size() && std::isspace(static_cast<unsigned char>(_s[_i]))) ++_i;
    }
    static bool Fail(std::string& error, const std::string& why) {
        error = why;
        return false;
    }
    std::string_view _s;
    // Only moves forward; between calls it stands just past the last tag returned.
    size_t _i = 0;
};

// Reads numbers parted by blanks, commas or nothing where the next sign makes the split clear:
// "10-5" gives 10 and -5. Empty text is a success with no numbers, so callers check the count
// themselves. On false, out may hold the numbers read before the bad one.
bool ParseNumberList(std::string_view s, std::vector<double>& out) {
    out.clear();
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (std::isspace(static_cast<unsigned char>(s[i])) || s[i] == ',')) ++i;
        if (i >= s.size()) break;
        // from_chars does not accept a leading plus, so it is stepped over here.
        size_t from = s[i] == '+' ? i + 1 : i;
        double v;
        auto r = std::from_chars(s.data() + from, s.data() + s.size(), v);
        // from_chars also reads "inf" and "nan"; the finite test keeps them out of coordinates and
        // matrices.
        if (r.ec != std::errc() || !std::isfinite(v)) return false;
        out.push_back(v);
        // Continues where the number ended. In "12px" that is the "p", which fails on the next
        // round, so units are refused.
        i = static_cast<size_t>(r.ptr - s.data());
    }
    return true;
}

// Wants exactly one number: an empty string or "1 2" fails, and v is then left alone.
bool ParseNumber(const std::string& s, double& v) {
    std::vector<double> n;
    if (!ParseNumberList(s, n) || n.size() != 1) return false;
    v = n[0];
    return true;
}

// transform="rotate(a [cx cy]) matrix(...) translate(...) scale(...)", applied right to left.
bool ParseTransform(std::string_view s, Affine& out, std::string& error) {
    // Starts as the identity, so an empty attribute is valid and changes nothing.
    Affine m;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (std::isspace(static_cast<unsigned char>(s[i])) || s[i] == ',')) ++i;
        if (i >= s.size()) break;
        size_t nameStart = i;
        while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
        std::string name(s.substr(nameStart, i - nameStart));
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        if (i >= s.size() || s[i] != '(') {
            error = "malformed transform \"" + std::string(s) + "\"";
            return false;
        }
        size_t close = s.find(')', i);
        if (close == std::string_view::npos) {
            error = "unterminated transform \"" + std::string(s) + "\"";
            return false;
        }
        std::vector<double> a;
        if (!ParseNumberList(s.substr(i + 1, close - i - 1), a)) {
            error = "bad numbers in transform \"" + std::string(s) + "\"";
            return false;
        }
        i = close + 1;
        Affine t;
        // A known name with the wrong count of numbers matches no branch and is reported as
        // unsupported. With one number, translate leaves y where it is, while scale uses that
        // number for both axes.
        if (name == "matrix" && a.size() == 6)
            t = {a[0], a[1], a[2], a[3], a[4], a[5]};
        else if (name == "translate" && (a.size() == 1 || a.size() == 2))
            t = Affine::Translate(a[0], a.size() == 2 ? a[1] : 0);
        else if (name == "scale" && (a.size() == 1 || a.size() == 2))
            t = Affine::Scale(a[0], a.size() == 2 ? a[1] : a[0]);
        else if (name == "rotate" && a.size() == 1)
            t = Affine::Rotate(a[0]);
        else if (name == "rotate" && a.size() == 3)
            t = Affine::Rotate(a[0], a[1], a[2]);
        else {
            error = "unsupported transform \"" + std::string(s) + "\"";
            return false;
        }
        // Multiplying on the right makes the last item in the text act first: "translate(10 0)
        // scale(2)" takes x = 3 to 6, then to 16.
        m = m * t;
    }
    out = m;
    return true;
}

// What a child inherits. Each element works on its own copy, so its changes reach its descendants
// but not its siblings. Transform maps the element's coordinates to those of the root's view.
struct Style {
    bool HasFill = true;
    Rgba8 Fill{0, 0, 0, 255};  // SVG default fill is black
    FillRule Rule = FillRule::NonZero;
    float Opacity = 1;
    Affine Transform;
};

// Applies the presentation attributes of an element on top of the inherited style.
bool ApplyStyle(const Element& e, Style& st, std::string& error) {
    // The map yields names in sorted order, not file order. That does no harm, as the attributes
    // set separate fields, except the two opacities, whose product is the same either way round.
    for (const auto& [k, v] : e.Attributes) {
        if (k == "fill") {
            // "none" clears only the flag; a descendant that names a colour sets it again and is
            // drawn.
            if (v == "none")
                st.HasFill = false;
            else if (ParseColor(v, st.Fill))
                st.HasFill = true;
            else
                return (error = "unsupported fill \"" + v + "\" on <" + e.Tag + ">", false);
        } else if (k == "fill-rule") {
            if (v == "evenodd")
                st.Rule = FillRule::EvenOdd;
            else if (v == "nonzero")
                st.Rule = FillRule::NonZero;
            else
                return (error = "unsupported fill-rule \"" + v + "\"", false);
        } else if (k == "opacity" || k == "fill-opacity") {
            double o;
            if (!ParseNumber(v, o)) return (error = "bad " + k + " \"" + v + "\"", false);
            // Clamped before the product, so the result stays within 0 to 1: 0.5 on a group and
            // 0.5 on a shape inside it give 0.25.
            st.Opacity *= static_cast<float>(std::clamp(o, 0.0, 1.0));
        } else if (k == "transform") {
            Affine t;
            if (!ParseTransform(v, t, error)) return false;
            // The inherited transform stays on the left, so the element's own acts first and its
            // ancestors' follow.
            st.Transform = st.Transform * t;
        } else if (k == "stroke") {
            if (v != "none") return (error = "strokes are not supported (<" + e.Tag + " stroke=\"" + v + "\">)", false);
        } else if (k == "clip-path" || k == "mask" || k == "filter" || k == "style" || k == "class") {
            // These can change what is drawn, so they stop the parse instead of being passed over
            // like the harmless ones.
            return (error = "attribute " + k + " is not supported (on <" + e.Tag + ">)", false);
        }
        // Other attributes (geometry, ids, stroke details without a stroke, clip-rule) do not change the fill.
    }
    return true;
}

// Builds the path in the element's own coordinates; ParseSvg applies the transform afterwards.
bool Geometry(const Element& e, VectorPath& path, std::string& error) {
    // Reads one numeric attribute. A missing optional one gives def and succeeds without touching
    // error, which must stay empty on success because ParseSvg later reads it as a sign of
    // failure.
    auto num = [&](const char* name, double& v, bool required, double def = 0) {
        auto it = e.Attributes.find(name);
        if (it == e.Attributes.end()) {
            v = def;
            if (required) error = std::string("<") + e.Tag + "> has no " + name;
            return !required;
        }
        if (!ParseNumber(it->second, v)) {
            error = std::string("bad ") + name + " \"" + it->second + "\" on <" + e.Tag + ">";
            return false;
        }
        return true;
    };
    if (e.Tag == "path") {
        auto it = e.Attributes.find("d");
        if (it == e.Attributes.end()) return (error = "<path> has no d", false);
        std::string why;
        if (!ParsePathData(it->second, path, why)) return (error = "bad path data: " + why, false);
        return true;
    }
    if (e.Tag == "circle") {
        double cx, cy, r;
        if (!num("cx", cx, false) || !num("cy", cy, false) || !num("r", r, true)) return false;
        // Zero passes; only a negative radius is an error.
        if (r < 0) return (error = "negative radius on <circle>", false);
        path = CirclePath(cx, cy, r);
        return true;
    }
    if (e.Tag == "ellipse") {
        double cx, cy, rx, ry;
        if (!num("cx", cx, false) || !num("cy", cy, false) || !num("rx", rx, true) || !num("ry", ry, true))
            return false;
        if (rx < 0 || ry < 0) return (error = "negative radius on <ellipse>", false);
        path = EllipsePath(cx, cy, rx, ry);
        return true;
    }
    if (e.Tag == "rect") {
        double x, y, w, h, rx, ry;
        if (!num("x", x, false) || !num("y", y, false) || !num("width", w, true) || !num("height", h, true) ||
            !num("rx", rx, false) || !num("ry", ry, false))
            return false;
        if (w < 0 || h < 0) return (error = "negative size on <rect>", false);
        path = RectPath(x, y, w, h, rx, ry);
        return true;
    }
    if (e.Tag == "polygon" || e.Tag == "polyline") {
        auto it = e.Attributes.find("points");
        std::vector<double> n;
        // An odd count leaves an x without its y and is refused; an empty list passes with no
        // points.
        if (it == e.Attributes.end() || !ParseNumberList(it->second, n) || n.size() % 2 != 0)
            return (error = "bad points on <" + e.Tag + ">", false);
        std::vector<Point> pts;
        for (size_t i = 0; i + 1 < n.size(); i += 2) pts.push_back({n[i], n[i + 1]});
        // A polyline is filled as if closed, as SVG does.
        path = PolygonPath(pts, true);
        return true;
    }
    error = "element <" + e.Tag + "> is not supported";
    return false;
}

}  // namespace

bool ParseSvg(std::string_view text, const std::string& name, SvgDocument& out, std::string& error) {
    XmlReader xml(text);
    SvgDocument doc;
    // Grows and shrinks in step with open: the root and each group that has content add one entry
    // to both, and a closing tag removes one from both.
    std::vector<Style> stack;
    std::vector<std::string> open;
    bool sawRoot = false, rootClosed = false;
    auto fail = [&](const std::string& why) {
        error = name + ": " + why;
        return false;
    };
    Element e;
    std::string why;
    while (xml.Next(e, why)) {
        // Comments and declarations may still follow the root, since the reader skips them without
        // returning.
        if (rootClosed) return fail("content after </svg>");
        if (e.Closing) {
            // Also catches a closing tag that comes before any root, as open is then empty.
            if (open.empty() || open.back() != e.Tag) return fail("unexpected </" + e.Tag + ">");
            open.pop_back();
            stack.pop_back();
            if (open.empty()) rootClosed = true;
            continue;
        }
        if (!sawRoot) {
            if (e.Tag != "svg") return fail("the root element is <" + e.Tag + ">, not <svg>");
            sawRoot = true;
            auto vb = e.Attributes.find("viewBox");
            std::vector<double> n;
            if (vb != e.Attributes.end()) {
                // The size must be positive. A viewBox, when present, decides the view alone and
                // width and height are not read.
                if (!ParseNumberList(vb->second, n) || n.size() != 4 || n[2] <= 0 || n[3] <= 0)
                    return fail("bad viewBox \"" + vb->second + "\"");
            } else {
                double w, h;
                auto wi = e.Attributes.find("width"), hi = e.Attributes.find("height");
                if (wi == e.Attributes.end() || hi == e.Attributes.end() || !ParseNumber(wi->second, w) ||
                    !ParseNumber(hi->second, h) || w <= 0 || h <= 0)
                    return fail("no viewBox and no numeric width and height");
                // Without a viewBox the view starts at the origin: width 24 and height 16 give 0 0
                // 24 16.
                n = {0, 0, w, h};
            }
            doc.View = {n[0], n[1], n[2], n[3]};
            Style st;
            // Presentation attributes on the root count too, and everything below inherits them.
            if (!ApplyStyle(e, st, why)) return fail(why);
            stack.push_back(st);
            if (e.SelfClosing)
                rootClosed = true;
            else
                open.push_back("svg");
            continue;
        }
        // The stack cannot be empty here: the root has been seen and is not closed, so at least
        // its own style is present.
        Style st = stack.back();
        if (!ApplyStyle(e, st, why)) return fail(why);
        if (e.Tag == "g") {
            // A self-closing group has nothing to inherit its style and no closing tag to pop it,
            // so it is not pushed; its attributes have still been checked.
            if (!e.SelfClosing) {
                stack.push_back(st);
                open.push_back("g");
            }
            continue;
        }
        if (e.Tag == "title" || e.Tag == "desc") return fail("<" + e.Tag + "> text is not supported");
        VectorPath path;
        if (!Geometry(e, path, why)) return fail(why);
        // Looks only at the form of the tag: "<path .../>" passes, "<path ...></path>" is refused
        // even with nothing in between.
        if (!e.SelfClosing) {
            // Shapes with children (e.g. <animate>) are outside the subset.
            return fail("<" + e.Tag + "> with child elements is not supported");
        }
        // Comes after the checks, so a bad attribute is reported even on a shape that would not be
        // drawn.
        if (!st.HasFill || path.Empty()) continue;
        // Puts the points in the root view's coordinates, so the stored shape needs no transform.
        // Shapes stay in document order.
        path.Transform(st.Transform);
        doc.Shapes.push_back({std::move(path), st.Fill, st.Rule, st.Opacity});
    }
    // The loop ends both at the end of the text and on a reader error; only the latter leaves a
    // message. It goes first, since a broken tag would otherwise be reported as a missing root or
    // closing tag.
    if (!why.empty()) return fail(why);
    if (!sawRoot) return fail("no <svg> element");
    if (!rootClosed) return fail("missing </" + (open.empty() ? std::string("svg") : open.back()) + ">");
    out = std::move(doc);
    return true;
}

bool LoadSvgFile(const std::filesystem::path& file, SvgDocument& out, std::string& error) {
    // Binary mode hands over the bytes unchanged; line ends of either kind count as blanks to the
    // reader.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot open file";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    // The temporary string lives until ParseSvg returns, which is long enough for the reader's
    // view of it. An empty file ends as "no <svg> element".
    return ParseSvg(ss.str(), file.string(), out, error);
}

}  // namespace engine::vector
