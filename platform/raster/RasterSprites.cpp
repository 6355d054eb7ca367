// Our rasteriser's cached sprites: made once from their source, tinted and
// premultiplied, kept as runs per row, dropped when no longer shown.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/raster/RasterPixels.h"
#include "platform/raster/SoftwareRaster.h"

namespace platform::raster {

using namespace ops;

std::size_t SoftwareRaster::KeyHash::operator()(const Key& k) const {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](std::uint64_t v) {
        h = (h ^ v) * 1099511628211ull;
        h ^= h >> 29;
    };
    auto bits = [](float f) {
        std::uint32_t b;
        std::memcpy(&b, &f, 4);
        return std::uint64_t(b);
    };
    mix(k.source);
    mix(bits(k.borderU) << 32 | bits(k.borderV));
    mix(std::uint64_t(std::uint32_t(k.borderW)) << 32 | std::uint32_t(k.borderH));
    mix(bits(k.u0) << 32 | bits(k.v0));
    mix(bits(k.u1) << 32 | bits(k.v1));
    mix(std::uint64_t(std::uint32_t(k.w)) << 32 | std::uint32_t(k.h));
    mix(k.rgb);
    mix(std::uint64_t(std::uint32_t(k.shadowDx)) << 32 | std::uint32_t(k.shadowDy));
    mix(k.shadowColor);
    return static_cast<std::size_t>(h);
}

PixelBuffer SoftwareRaster::MakeSource(const PixelBuffer& straight) {
    PixelBuffer s(straight.w(), straight.h(), Channels::ARGB);
    const bool swapped = straight.channels() == Channels::ABGR;
    for (int y = 0; y < s.h(); ++y) {
        const std::uint32_t* from = straight.Row(y);
        std::uint32_t* row = s.Row(y);
        for (int x = 0; x < s.w(); ++x) {
            const std::uint32_t p = swapped ? SwapRedBlue(from[x]) : from[x], a = p >> 24;
            row[x] = (p & 0xFF000000u) | (Scale(p, a) & 0x00FFFFFFu);
        }
    }
    return s;
}

SoftwareRaster::Sprite* SoftwareRaster::SpriteFor(const Key& key, const Source& source) {
    const std::size_t n = nextRecent_++;
    if (n < recent_.size() && recent_[n].key == key) {
        recent_[n].sprite->lastUsed = frame_;
        return recent_[n].sprite;
    }
    Sprite* sprite = FindSprite(key, source);
    if (n < recent_.size()) recent_[n] = {key, sprite};
    else if (n == recent_.size()) recent_.push_back({key, sprite});
    return sprite;
}

SoftwareRaster::Sprite* SoftwareRaster::FindSprite(const Key& key, const Source& source) {
    auto it = sprites_.find(key);
    if (it == sprites_.end()) {
        auto sprite = std::make_unique<Sprite>();
        Resample(key, *source.pixels, picture_);
        sprite->w = key.w, sprite->h = key.h;
        sprite->keyHash = KeyHash{}(key);
        Classify(*sprite, picture_);
        // A big panel's picture is megabytes that the next, smaller sprite
        // doesn't need kept.
        if (picture_.capacity() > MAX_KEPT_SCRATCH) std::vector<std::uint32_t>().swap(picture_);
        cachedBytes_ += sprite->bytes();
        it = sprites_.emplace(key, std::move(sprite)).first;
    }
    it->second->lastUsed = frame_;
    return it->second.get();
}

namespace {

// Rows equal to the row above them, which need not be worked out again:
// stretched middles and flat parts are most of a sprite's rows.
bool SameAsAbove(const std::uint32_t* picture, int w, int y) {
    return y > 0 && std::memcmp(picture + static_cast<std::size_t>(y) * w,
                                picture + static_cast<std::size_t>(y - 1) * w, static_cast<std::size_t>(w) * 4) == 0;
}

// Tints with the last result remembered: sprites hold long runs of one value.
struct Tinter {
    std::uint32_t rgb, alpha = 255;
    std::uint32_t in = 0, out = 0;
    std::uint32_t operator()(std::uint32_t p) {
        if (p != in) {
            in = p;
            out = alpha == 255 ? Tint(p, rgb) : Scale(Tint(p, rgb), alpha);
        }
        return out;
    }
};

}  // namespace

void SoftwareRaster::Resample(const Key& k, const PixelBuffer& src, std::vector<std::uint32_t>& picture) {
    if (k.shadowColor != 0) {
        // The shape once, in white; then the shadow and the image over it.
        Key shape = k;
        shape.shadowDx = shape.shadowDy = 0, shape.shadowColor = 0;
        shape.w = k.w - std::abs(k.shadowDx), shape.h = k.h - std::abs(k.shadowDy);
        shape.rgb = 0xFFFFFFu;
        thread_local std::vector<std::uint32_t> white;
        Resample(shape, src, white);
        picture.assign(static_cast<std::size_t>(k.w) * k.h, 0);
        const int ix = std::max(0, -k.shadowDx), iy = std::max(0, -k.shadowDy);  // the image's corner
        const int sx = std::max(0, k.shadowDx), sy = std::max(0, k.shadowDy);    // the shadow's
        Tinter shadow{k.shadowColor & 0x00FFFFFFu, k.shadowColor >> 24}, image{k.rgb};
        // A row of both is the row above it again when the shape rows it is
        // made of are, or it has none.
        auto sameSource = [&](int y, int offset) {
            const int a = y - offset, b = y - 1 - offset;
            const bool inA = a >= 0 && a < shape.h, inB = b >= 0 && b < shape.h;
            if (!inA && !inB) return true;
            return inA && inB && SameAsAbove(white.data(), shape.w, a);
        };
        for (int y = 0; y < k.h; ++y) {
            std::uint32_t* out = picture.data() + static_cast<std::size_t>(y) * k.w;
            if (y > 0 && sameSource(y, sy) && sameSource(y, iy)) {
                std::memcpy(out, out - k.w, static_cast<std::size_t>(k.w) * 4);
                continue;
            }
            if (y - sy >= 0 && y - sy < shape.h) {
                const std::uint32_t* row = white.data() + static_cast<std::size_t>(y - sy) * shape.w;
                for (int x = 0; x < shape.w; ++x) out[x + sx] = shadow(row[x]);
            }
            if (y - iy >= 0 && y - iy < shape.h) {
                const std::uint32_t* row = white.data() + static_cast<std::size_t>(y - iy) * shape.w;
                for (int x = 0; x < shape.w; ++x) out[x + ix] = Over(image(row[x]), out[x + ix]);
            }
        }
        if (white.capacity() > MAX_KEPT_SCRATCH) std::vector<std::uint32_t>().swap(white);
        return;
    }
    picture.resize(static_cast<std::size_t>(k.w) * k.h);
    const Rect texels = TexelRect(src, k.u0, k.v0, k.u1, k.v1);
    // Per column and per row: the texel pair and the weight between them. A
    // nine-slice maps its corners and its middle apart.
    struct Tap {
        int a, b;
        std::uint32_t f;
    };
    auto taps = [](int n, float from, float to, float border, int borderPx, int lo, int count) {
        std::vector<Tap> out(n);
        const float dir = to >= from ? 1.0f : -1.0f;
        auto segment = [&](int i0, int i1, float s0, float s1) {
            for (int i = i0; i < i1; ++i) {
                float c = s0 + (i - i0 + 0.5f) * (s1 - s0) / float(i1 - i0) - 0.5f;
                c = std::clamp(c, float(lo), float(lo + count - 1));
                float f = std::floor(c);
                int a = static_cast<int>(f);
                out[i] = {a, std::min(a + 1, lo + count - 1), static_cast<std::uint32_t>((c - f) * 256 + 0.5f)};
            }
        };
        if (borderPx <= 0) {
            segment(0, n, from, to);
        } else {
            segment(0, borderPx, from, from + dir * border);
            segment(borderPx, n - borderPx, from + dir * border, to - dir * border);
            segment(n - borderPx, n, to - dir * border, to);
        }
        return out;
    };
    const std::vector<Tap> cols = taps(k.w, k.u0, k.u1, k.borderU, k.borderW, texels.x, texels.w);
    const std::vector<Tap> rows = taps(k.h, k.v0, k.v1, k.borderV, k.borderH, texels.y, texels.h);
    const int pitch = src.pitch();
    const std::uint32_t* pixels = src.pixels();
    // Source rows equal to the one above share a group: a picture row made
    // only of rows of one group is the row above it again.
    std::vector<int> group(texels.h);
    for (int j = 0; j < texels.h; ++j) {
        const std::uint32_t* row = pixels + (texels.y + j) * pitch + texels.x;
        group[j] = j > 0 && std::memcmp(row, row - pitch, static_cast<std::size_t>(texels.w) * 4) == 0 ? group[j - 1] : j;
    }
    auto groupOf = [&](int sourceRow) { return group[sourceRow - texels.y]; };
    Tinter tint{k.rgb};
    for (int y = 0; y < k.h; ++y) {
        std::uint32_t* out = picture.data() + static_cast<std::size_t>(y) * k.w;
        const int g = groupOf(rows[y].a);
        if (y > 0 && g == groupOf(rows[y].b) && g == groupOf(rows[y - 1].a) && g == groupOf(rows[y - 1].b)) {
            std::memcpy(out, out - k.w, static_cast<std::size_t>(k.w) * 4);
            continue;
        }
        const std::uint32_t* ra = pixels + rows[y].a * pitch;
        const std::uint32_t* rb = pixels + rows[y].b * pitch;
        const std::uint32_t fy = rows[y].f;
        for (int x = 0; x < k.w; ++x) {
            const Tap& c = cols[x];
            const std::uint32_t p = ra[c.a];
            // Four equal texels (a flat part) need no weighing.
            if (p == ra[c.b] && p == rb[c.a] && p == rb[c.b]) {
                out[x] = tint(p);
                continue;
            }
            std::uint32_t top = Lerp(p, ra[c.b], c.f), bottom = Lerp(rb[c.a], rb[c.b], c.f);
            out[x] = tint(Lerp(top, bottom, fy));
        }
    }
}

void SoftwareRaster::Classify(Sprite& s, const std::vector<std::uint32_t>& picture) {
    // One colour this long or longer is worth a solid run of its own.
    constexpr int MIN_SOLID = 8;
    s.runs.clear();
    s.px.clear();
    s.rowRuns.assign(1, 0);
    auto add = [&](const std::uint32_t* row, int x0, int x1, RunKind kind) {
        Run r{static_cast<std::uint16_t>(x0), static_cast<std::uint16_t>(x1), kind, row[x0]};
        if (kind != RunKind::Solid) {
            r.data = static_cast<std::uint32_t>(s.px.size());
            s.px.insert(s.px.end(), row + x0, row + x1);
        }
        s.runs.push_back(r);
    };
    for (int y = 0; y < s.h; ++y) {
        const std::uint32_t* row = picture.data() + static_cast<std::size_t>(y) * s.w;
        if (SameAsAbove(picture.data(), s.w, y)) {
            // The same runs again, sharing the row above's pixels.
            const std::uint32_t first = s.rowRuns[y - 1], last = s.rowRuns[y];
            for (std::uint32_t i = first; i < last; ++i) s.runs.push_back(s.runs[i]);
            s.rowRuns.push_back(static_cast<std::uint32_t>(s.runs.size()));
            continue;
        }
        int x = 0;
        while (x < s.w) {
            const std::uint32_t a = row[x] >> 24;
            int end = x + 1;
            if (a == 0) {
                while (end < s.w && (row[end] >> 24) == 0) ++end;
            } else if (a != 255) {
                while (end < s.w && (row[end] >> 24) != 0 && (row[end] >> 24) != 255) ++end;
                add(row, x, end, RunKind::Soft);
            } else {
                while (end < s.w && (row[end] >> 24) == 255) ++end;
                // Long stretches of one colour are solid; what lies between them is copied.
                int copyFrom = x;
                for (int i = x; i < end;) {
                    int j = i + 1;
                    while (j < end && row[j] == row[i]) ++j;
                    if (j - i >= MIN_SOLID || (i == x && j == end)) {
                        if (i > copyFrom) add(row, copyFrom, i, RunKind::Copy);
                        add(row, i, j, RunKind::Solid);
                        copyFrom = j;
                    }
                    i = j;
                }
                if (end > copyFrom) add(row, copyFrom, end, RunKind::Copy);
            }
            x = end;
        }
        s.rowRuns.push_back(static_cast<std::uint32_t>(s.runs.size()));
    }
    s.px.resize(s.px.size() + PAD, 0);  // blending reads a few pixels past a run
    // Opaque rects for hiding what lies below, and rects of its middle's
    // one colour, where a damage tile shows nothing but that colour.
    s.coreCount = s.flatCount = 0;
    if (s.w < 8 || s.h < 8) return;
    const int cx = s.w / 2, cy = s.h / 2;
    // The stretch of row y around column x of runs that `joins` takes.
    auto around = [&](int y, int x, auto&& joins) -> std::pair<int, int> {
        const std::uint32_t first = s.rowRuns[y], last = s.rowRuns[y + 1];
        for (std::uint32_t i = first; i < last; ++i) {
            if (!joins(s.runs[i]) || x < s.runs[i].x0 || x >= s.runs[i].x1) continue;
            std::uint32_t lo = i, hi = i;
            while (lo > first && joins(s.runs[lo - 1]) && s.runs[lo - 1].x1 == s.runs[lo].x0) --lo;
            while (hi + 1 < last && joins(s.runs[hi + 1]) && s.runs[hi + 1].x0 == s.runs[hi].x1) ++hi;
            return {s.runs[lo].x0, s.runs[hi].x1};
        }
        return {0, 0};
    };
    // The widest band through the middle row, and the tallest one through
    // the middle column, of such stretches.
    auto bands = [&](auto&& joins, Rect* out, int& count) {
        const auto middle = around(cy, cx, joins);
        if (middle.second <= middle.first) return;
        int top = cy, bottom = cy + 1;
        auto holds = [&](int y) {
            auto r = around(y, cx, joins);
            return r.first <= middle.first && r.second >= middle.second;
        };
        while (top > 0 && holds(top - 1)) --top;
        while (bottom < s.h && holds(bottom)) ++bottom;
        out[count++] = {middle.first, top, middle.second - middle.first, bottom - top};
        // Rows holding the middle column, narrowed to what they all share.
        int tallTop = cy, tallBottom = cy + 1;
        std::pair<int, int> shared = middle;
        auto extend = [&](int y) {
            auto r = around(y, cx, joins);
            if (r.second <= r.first) return false;
            shared = {std::max(shared.first, r.first), std::min(shared.second, r.second)};
            return true;
        };
        while (tallTop > 0 && extend(tallTop - 1)) --tallTop;
        while (tallBottom < s.h && extend(tallBottom)) ++tallBottom;
        if (tallBottom - tallTop > bottom - top)
            out[count++] = {shared.first, tallTop, shared.second - shared.first, tallBottom - tallTop};
    };
    bands([](const Run& r) { return r.opaque(); }, s.cores, s.coreCount);
    // Around the middle pixel, when it lies in a solid run: that run's colour.
    for (std::uint32_t i = s.rowRuns[cy]; i < s.rowRuns[cy + 1]; ++i) {
        const Run& middle = s.runs[i];
        if (cx < middle.x0 || cx >= middle.x1) continue;
        if (middle.kind != RunKind::Solid) return;
        s.flatColor = middle.data;
        bands([&](const Run& r) { return r.kind == RunKind::Solid && r.data == s.flatColor; }, s.flats,
              s.flatCount);
        return;
    }
}

void SoftwareRaster::Evict() {
    // Over budget, what was shown longest ago goes first, until the cache
    // is back under it (what the last frame showed stays); otherwise
    // whatever the last ten seconds or so did not show.
    if (cachedBytes_ > CACHE_BUDGET) {
        std::vector<std::pair<std::uint64_t, decltype(sprites_)::iterator>> unseen;
        for (auto it = sprites_.begin(); it != sprites_.end(); ++it)
            if (it->second->lastUsed + 1 < frame_) unseen.push_back({it->second->lastUsed, it});
        std::sort(unseen.begin(), unseen.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        if (!unseen.empty()) recent_.clear();
        for (std::size_t i = 0; i < unseen.size() && cachedBytes_ > CACHE_BUDGET; ++i) {
            cachedBytes_ -= unseen[i].second->second->bytes();
            sprites_.erase(unseen[i].second);
        }
        return;
    }
    if (frame_ % 60 != 0) return;
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        const Sprite& s = *it->second;
        if (s.lastUsed + KEEP_FRAMES < frame_) {
            recent_.clear();
            cachedBytes_ -= s.bytes();
            it = sprites_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform::raster
