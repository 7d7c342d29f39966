#include "engine/render/TextureCover.h"

#include <pixman.h>

#include <algorithm>
#include <cstring>

namespace engine::render {

std::vector<RectInt> TextureCover(pixman_image_t* image) {
    const int w = pixman_image_get_width(image), h = pixman_image_get_height(image);
    const auto* px = reinterpret_cast<const uint8_t*>(pixman_image_get_data(image));
    const int stride = pixman_image_get_stride(image);
    // Premultiplied colour (alpha in the top byte of each word) or a8 coverage.
    const bool a8 = pixman_image_get_format(image) == PIXMAN_a8;
    std::vector<RectInt> rects;
    if (w <= 0 || h <= 0 || !px) return rects;
    const int cell = std::max(2, (std::max(w, h) + 15) / 16);
    const int cols = (w + cell - 1) / cell, rows = (h + cell - 1) / cell;
    std::vector<char> any(size_t(cols) * rows, 0);
    for (int y = 0; y < h; ++y) {
        const uint8_t* bytes = px + size_t(y) * stride;
        char* cells = any.data() + size_t(y / cell) * cols;
        if (a8) {
            for (int x = 0; x < w; ++x)
                if (bytes[x]) cells[x / cell] = 1;
            continue;
        }
        const auto* row = reinterpret_cast<const uint32_t*>(bytes);
        for (int x = 0; x < w; ++x)
            if (row[x] >> 24) cells[x / cell] = 1;
    }
    // Runs of cells in each row; a run with the same columns as one in the row above
    // extends it.
    std::vector<RectInt> open;  // in cells
    for (int r = 0; r < rows; ++r) {
        std::vector<RectInt> next;
        for (int c = 0; c < cols;) {
            if (!any[size_t(r) * cols + c]) {
                ++c;
                continue;
            }
            int e = c;
            while (e < cols && any[size_t(r) * cols + e]) ++e;
            auto above = std::find_if(open.begin(), open.end(),
                                      [&](const RectInt& k) { return k.x == c && k.XMax() == e && k.YMax() == r; });
            if (above != open.end()) {
                RectInt k = *above;
                open.erase(above);
                next.push_back({k.x, k.y, k.width, k.height + 1});
            } else {
                next.push_back({c, r, e - c, 1});
            }
            c = e;
        }
        for (const RectInt& k : open) rects.push_back(k);
        open = std::move(next);
    }
    rects.insert(rects.end(), open.begin(), open.end());
    // A few at most: the two whose union adds the least go together.
    const size_t MAX_RECTS = 12;
    while (rects.size() > MAX_RECTS) {
        size_t bi = 0, bj = 1;
        long best = -1;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                long extra = rects[i].Union(rects[j]).Area() - rects[i].Area() - rects[j].Area();
                if (best < 0 || extra < best) best = extra, bi = i, bj = j;
            }
        rects[bi] = rects[bi].Union(rects[bj]);
        rects.erase(rects.begin() + long(bj));
    }
    for (RectInt& k : rects) {
        k = RectInt{k.x * cell, k.y * cell, k.width * cell, k.height * cell}.Intersect({0, 0, w, h});
    }
    return rects;
}

bool TextureRowsUniform(pixman_image_t* image) {
    const int w = pixman_image_get_width(image), h = pixman_image_get_height(image);
    const uint8_t* base = reinterpret_cast<const uint8_t*>(pixman_image_get_data(image));
    const int stride = pixman_image_get_stride(image);
    const int bytes = PIXMAN_FORMAT_BPP(pixman_image_get_format(image)) / 8;
    if (w <= 0 || h <= 0 || !base || bytes <= 0) return false;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = base + size_t(y) * stride;
        for (int x = 1; x < w; ++x)
            if (std::memcmp(row, row + size_t(x) * bytes, size_t(bytes)) != 0) return false;
    }
    return true;
}

namespace {

// The largest rectangle through the image's centre texel found where `keep(x, y)` holds
// (an upright run through the centre row, widened and cut row by row); empty when the
// centre texel fails.
template <typename Keep>
RectInt GrowFromCentre(int w, int h, Keep keep) {
    const int cx = w / 2, cy = h / 2;
    if (!keep(cx, cy)) return {};
    // The run of the centre row, then rows above and below while they hold over the part
    // of the run kept so far (narrowed to their own run through the centre
    // column); the largest rectangle seen on the way wins.
    auto runThrough = [&](int y, int& x0, int& x1) {
        if (!keep(cx, y)) return false;
        int l = cx, r = cx + 1;
        while (l > x0 && keep(l - 1, y)) --l;
        while (r < x1 && keep(r, y)) ++r;
        x0 = l, x1 = r;
        return true;
    };
    int x0 = 0, x1 = w;
    runThrough(cy, x0, x1);
    RectInt best{x0, cy, x1 - x0, 1};
    int top = cy, tx0 = x0, tx1 = x1;
    // Upwards first, keeping the narrowest run.
    std::vector<std::pair<int, std::pair<int, int>>> ups{{cy, {x0, x1}}};
    while (top > 0) {
        int l = tx0, r = tx1;
        if (!runThrough(top - 1, l, r)) break;
        --top, tx0 = l, tx1 = r;
        ups.push_back({top, {tx0, tx1}});
    }
    // For nine heights of the upward part (from the centre row to its top), go down as
    // far as the run allows: a handful of candidates, each a pass over the texels.
    const size_t STEPS = 8;
    for (size_t s = 0; s <= STEPS; ++s) {
        const size_t i = s * (ups.size() - 1) / STEPS;
        if (s > 0 && i == (s - 1) * (ups.size() - 1) / STEPS) continue;
        int l = ups[i].second.first, r = ups[i].second.second;
        int bottom = cy + 1;
        while (bottom < h) {
            int bl = l, br = r;
            if (!runThrough(bottom, bl, br)) break;
            if (bl != l || br != r) {
                // Narrower below: what the rectangle has so far is a candidate.
                const RectInt k{l, ups[i].first, r - l, bottom - ups[i].first};
                if (k.Area() > best.Area()) best = k;
                l = bl, r = br;
            }
            ++bottom;
        }
        const RectInt k{l, ups[i].first, r - l, bottom - ups[i].first};
        if (k.Area() > best.Area()) best = k;
    }
    return best;
}

}  // namespace

RectInt TextureOpaqueRect(pixman_image_t* image) {
    const int w = pixman_image_get_width(image), h = pixman_image_get_height(image);
    const uint8_t* base = reinterpret_cast<const uint8_t*>(pixman_image_get_data(image));
    const int stride = pixman_image_get_stride(image);
    const pixman_format_code_t format = pixman_image_get_format(image);
    if (w <= 0 || h <= 0 || !base || (format != PIXMAN_a8r8g8b8 && format != PIXMAN_a8)) return {};
    return GrowFromCentre(w, h, [&](int x, int y) {
        const uint8_t* row = base + size_t(y) * stride;
        return format == PIXMAN_a8 ? row[x] == 255 : (reinterpret_cast<const uint32_t*>(row)[x] >> 24) == 255;
    });
}

namespace {

// The largest rectangle of set cells in a cols x rows grid (rows of a histogram of set
// cells above each cell, each row's largest bar run found with a stack).
RectInt LargestSetRectangle(const std::vector<char>& set, int cols, int rows) {
    std::vector<int> height(size_t(cols) + 1, 0);
    std::vector<int> stack;
    RectInt best;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) height[c] = set[size_t(r) * cols + c] ? height[c] + 1 : 0;
        stack.clear();
        for (int c = 0; c <= cols; ++c) {
            while (!stack.empty() && height[stack.back()] >= height[c]) {
                const int h = height[stack.back()];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                const RectInt k{left, r - h + 1, c - left, h};
                if (h > 0 && k.Area() > best.Area()) best = k;
            }
            stack.push_back(c);
        }
    }
    return best;
}

}  // namespace

std::vector<RectInt> TextureOpaqueCover(pixman_image_t* image) {
    std::vector<RectInt> rects;
    const int w = image ? pixman_image_get_width(image) : 0, h = image ? pixman_image_get_height(image) : 0;
    const uint8_t* base = image ? reinterpret_cast<const uint8_t*>(pixman_image_get_data(image)) : nullptr;
    if (w <= 0 || h <= 0 || !base) return rects;
    const int stride = pixman_image_get_stride(image);
    const pixman_format_code_t format = pixman_image_get_format(image);
    if (format != PIXMAN_a8r8g8b8 && format != PIXMAN_a8) return rects;
    const bool a8 = format == PIXMAN_a8;
    auto opaque = [&](int x, int y) {
        const uint8_t* row = base + size_t(y) * stride;
        return a8 ? row[x] == 255 : (reinterpret_cast<const uint32_t*>(row)[x] >> 24) == 255;
    };
    // Cells wholly opaque; a cell is given up at its first other texel, so transparent
    // parts cost a texel a cell row.
    const int cell = std::max(1, (std::max(w, h) + 31) / 32);
    const int cols = (w + cell - 1) / cell, rows = (h + cell - 1) / cell;
    std::vector<char> full(size_t(cols) * rows, 1);
    for (int y = 0; y < h; ++y) {
        char* cells = full.data() + size_t(y / cell) * cols;
        for (int c = 0; c < cols; ++c) {
            if (!cells[c]) continue;
            for (int x = c * cell, e = std::min(w, x + cell); x < e; ++x)
                if (!opaque(x, y)) {
                    cells[c] = 0;
                    break;
                }
        }
    }
    // The largest rectangles of opaque cells, one at a time, each grown texel by texel as
    // far as the texels beside it are all opaque. Pieces far smaller than the first hide
    // too little to be worth a rectangle of their own.
    const size_t MAX_RECTS = 6;
    auto rowOpaque = [&](int y, int x0, int x1) {
        for (int x = x0; x < x1; ++x)
            if (!opaque(x, y)) return false;
        return true;
    };
    auto columnOpaque = [&](int x, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            if (!opaque(x, y)) return false;
        return true;
    };
    long first = 0;
    while (rects.size() < MAX_RECTS) {
        const RectInt k = LargestSetRectangle(full, cols, rows);
        if (k.Empty()) break;
        for (int r = k.y; r < k.YMax(); ++r)
            for (int c = k.x; c < k.XMax(); ++c) full[size_t(r) * cols + c] = 0;
        RectInt t = RectInt{k.x * cell, k.y * cell, k.width * cell, k.height * cell}.Intersect({0, 0, w, h});
        int x0 = t.x, y0 = t.y, x1 = t.XMax(), y1 = t.YMax();
        while (y0 > 0 && rowOpaque(y0 - 1, x0, x1)) --y0;
        while (y1 < h && rowOpaque(y1, x0, x1)) ++y1;
        while (x0 > 0 && columnOpaque(x0 - 1, y0, y1)) --x0;
        while (x1 < w && columnOpaque(x1, y0, y1)) ++x1;
        t = {x0, y0, x1 - x0, y1 - y0};
        if (rects.empty()) first = t.Area();
        if (t.Area() * 32 < first) break;
        rects.push_back(t);
    }
    return rects;
}

RectInt TextureUniformRect(pixman_image_t* image) {
    if (!image) return {};
    const int w = pixman_image_get_width(image), h = pixman_image_get_height(image);
    const uint8_t* base = reinterpret_cast<const uint8_t*>(pixman_image_get_data(image));
    const int stride = pixman_image_get_stride(image);
    const pixman_format_code_t format = pixman_image_get_format(image);
    if (w <= 0 || h <= 0 || !base || (format != PIXMAN_a8r8g8b8 && format != PIXMAN_a8)) return {};
    const uint8_t* centreRow = base + size_t(h / 2) * stride;
    if (format == PIXMAN_a8) {
        const uint8_t c = centreRow[w / 2];
        return GrowFromCentre(w, h, [&](int x, int y) { return base[size_t(y) * stride + x] == c; });
    }
    const uint32_t c = reinterpret_cast<const uint32_t*>(centreRow)[w / 2];
    return GrowFromCentre(
        w, h, [&](int x, int y) { return reinterpret_cast<const uint32_t*>(base + size_t(y) * stride)[x] == c; });
}

}  // namespace engine::render
