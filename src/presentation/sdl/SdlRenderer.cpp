#include "presentation/sdl/SdlRenderer.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <system_error>

// Local box coordinates of one object (origin at its position, its own scale and rotation
// applied) to output pixels: the chain of parent transforms is affine, so three points fix it.
struct SdlRenderer::Affine {
    float ox = 0, oy = 0;  // output of local (0, 0)
    float xx = 0, xy = 0;  // output step of local (1, 0)
    float yx = 0, yy = 0;  // output step of local (0, 1)

    static Affine Of(const eng::ScreenObject& o, const Letterbox& box) {
        const eng::Vec2 p0 = box.CanvasToOutput(o.LocalToWorld({0.0f, 0.0f}));
        const eng::Vec2 px = box.CanvasToOutput(o.LocalToWorld({1.0f, 0.0f}));
        const eng::Vec2 py = box.CanvasToOutput(o.LocalToWorld({0.0f, 1.0f}));
        return {p0.x, p0.y, px.x - p0.x, px.y - p0.y, py.x - p0.x, py.y - p0.y};
    }
    SDL_FPoint Map(float x, float y) const { return {ox + xx * x + yx * y, oy + xy * x + yy * y}; }
    float ScaleX() const { return std::hypot(xx, xy); }
    float ScaleY() const { return std::hypot(yx, yy); }
    // Neither turned nor sheared (any scale): a picture maps onto an upright rectangle.
    bool IsUpright() const {
        const float eps = 1e-3f * std::max({std::fabs(xx), std::fabs(yy), 1e-6f});
        return std::fabs(xy) < eps && std::fabs(yx) < eps && xx > 0.0f && yy > 0.0f;
    }
};

namespace {

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color ToSdl(const eng::Color& c, float alpha) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a * alpha)}; }

// The edge of a shape in local coordinates, `inset` units inside the box. Every inset of the
// same shape gives the same number of points, so two rings can be stitched into a band.
std::vector<eng::Vec2> Ring(eng::Shape shape, float hx, float hy, float radius, float inset, float pixelScale) {
    std::vector<eng::Vec2> pts;
    inset = std::min(inset, std::min(hx, hy));
    const float ix = hx - inset;
    const float iy = hy - inset;
    constexpr float kPi = std::numbers::pi_v<float>;
    if (shape == eng::Shape::Circle) {
        const float perimeterPx = 2.0f * kPi * std::max(hx, hy) * pixelScale;
        const int n = std::clamp(static_cast<int>(std::ceil(perimeterPx / 6.0f)), 24, 128);
        pts.reserve(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            const float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(n);
            pts.push_back({ix * std::cos(a), iy * std::sin(a)});
        }
        return pts;
    }
    const float r = shape == eng::Shape::RoundedRect ? std::clamp(radius, 0.0f, std::min(hx, hy)) : 0.0f;
    if (r <= 0.0f) return {{-ix, -iy}, {ix, -iy}, {ix, iy}, {-ix, iy}};
    const int n = std::clamp(static_cast<int>(std::ceil(r * pixelScale / 2.5f)), 3, 24);
    const float ri = std::max(r - inset, 0.0f);
    // Corner centres stay put; the inner corner shrinks around them (sharp once the inset passes r).
    const float cx = hx - r;
    const float cy = hy - r;
    struct Corner { float sx, sy, start; };
    const Corner corners[4] = {{1, 1, 0.0f}, {-1, 1, 0.5f * kPi}, {-1, -1, kPi}, {1, -1, 1.5f * kPi}};
    pts.reserve(static_cast<size_t>(4 * (n + 1)));
    for (const Corner& c : corners) {
        for (int k = 0; k <= n; ++k) {
            const float a = c.start + 0.5f * kPi * static_cast<float>(k) / static_cast<float>(n);
            if (inset >= r) {
                pts.push_back({c.sx * ix, c.sy * iy});
            } else {
                pts.push_back({c.sx * cx + ri * std::cos(a), c.sy * cy + ri * std::sin(a)});
            }
        }
    }
    return pts;
}

// The horizontal extent of a shape on the output row whose centre is at height `y`, for an
// upright shape whose box spans [left, right] x [top, bottom] in output pixels; `rx`, `ry` are
// the corner radii of a rounded rectangle. False when the row misses the shape.
bool RowSpan(eng::Shape shape, float left, float top, float right, float bottom, float rx, float ry, float y,
             float& from, float& to) {
    if (y < top || y >= bottom || right <= left) return false;
    if (shape == eng::Shape::Circle) {
        const float cx = (left + right) * 0.5f, cy = (top + bottom) * 0.5f;
        const float ax = (right - left) * 0.5f, ay = (bottom - top) * 0.5f;
        const float t = (y - cy) / ay;
        if (t <= -1.0f || t >= 1.0f) return false;
        const float half = ax * std::sqrt(1.0f - t * t);
        from = cx - half;
        to = cx + half;
        return true;
    }
    float inset = 0.0f;
    if (shape == eng::Shape::RoundedRect && rx > 0.0f && ry > 0.0f) {
        float d = 0.0f;
        if (y < top + ry) d = top + ry - y;
        else if (y > bottom - ry) d = y - (bottom - ry);
        if (d > 0.0f) {
            const float t = std::min(d / ry, 1.0f);
            inset = rx - rx * std::sqrt(1.0f - t * t);
        }
    }
    from = left + inset;
    to = right - inset;
    return to > from;
}

// Appends the pixel span [from, to) of row `y` (pixel centres inside it), merging it into the
// previous rectangle when that one covers the same columns on the row above.
void AddSpan(std::vector<SDL_Rect>& rects, int y, float from, float to) {
    const int x0 = static_cast<int>(std::floor(from + 0.5f));
    const int x1 = static_cast<int>(std::floor(to + 0.5f));
    if (x1 <= x0) return;
    if (!rects.empty()) {
        SDL_Rect& last = rects.back();
        if (last.x == x0 && last.w == x1 - x0 && last.y + last.h == y) {
            ++last.h;
            return;
        }
    }
    rects.push_back({x0, y, x1 - x0, 1});
}

}  // namespace

namespace {

// Where the horizontal line at height y crosses a convex polygon (output pixels).
bool PolygonRowSpan(const std::vector<SDL_FPoint>& poly, float y, float& from, float& to) {
    bool any = false;
    from = 0.0f;
    to = 0.0f;
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const SDL_FPoint& a = poly[i];
        const SDL_FPoint& b = poly[(i + 1) % n];
        if ((a.y <= y) == (b.y <= y)) continue;
        const float x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (!any) {
            from = to = x;
            any = true;
        } else {
            from = std::min(from, x);
            to = std::max(to, x);
        }
    }
    return any && to > from;
}

}  // namespace

bool SdlRenderer::DrawTurnedShapeInOutput(const eng::ScreenObject& o, const Affine& m, float alpha, eng::Shape shape,
                                          float hx, float hy, float pixelScale) {
    // A turned shape is still convex: it is filled row by row like an upright one (the
    // software renderer's triangles cost their whole bounding box, and a fan has many).
    const auto mapped = [&](const std::vector<eng::Vec2>& ring) {
        std::vector<SDL_FPoint> out;
        out.reserve(ring.size());
        for (const eng::Vec2& p : ring) out.push_back(m.Map(p.x, p.y));
        return out;
    };
    const std::vector<SDL_FPoint> outer = mapped(Ring(shape, hx, hy, o.cornerRadius, 0.0f, pixelScale));
    if (outer.size() < 3) return false;
    float top = outer[0].y, bottom = outer[0].y;
    for (const SDL_FPoint& p : outer) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const int firstRow = static_cast<int>(std::ceil(top - 0.5f));
    const int endRow = static_cast<int>(std::ceil(bottom - 0.5f));

    if (o.color.a > 0.0f) {
        spans_.clear();
        for (int row = firstRow; row < endRow; ++row) {
            float from = 0.0f, to = 0.0f;
            if (PolygonRowSpan(outer, static_cast<float>(row) + 0.5f, from, to)) AddSpan(spans_, row, from, to);
        }
        if (!FillSpansInOutput(spans_, ToSdl({o.color.r, o.color.g, o.color.b, 1.0f}, alpha))) return false;
    }
    const float outline = o.shape == eng::Shape::Line ? 0.0f : std::max(o.outlineWidth, 0.0f);
    if (outline > 0.0f && o.outlineColor.a * alpha > 0.0f) {
        const std::vector<SDL_FPoint> inner = mapped(Ring(shape, hx, hy, o.cornerRadius, outline, pixelScale));
        spans_.clear();
        std::vector<SDL_Rect> rightSide;
        for (int row = firstRow; row < endRow; ++row) {
            const float y = static_cast<float>(row) + 0.5f;
            float from = 0.0f, to = 0.0f;
            if (!PolygonRowSpan(outer, y, from, to)) continue;
            float innerFrom = 0.0f, innerTo = 0.0f;
            if (PolygonRowSpan(inner, y, innerFrom, innerTo)) {
                AddSpan(spans_, row, from, std::max(from, innerFrom));
                AddSpan(rightSide, row, std::min(to, innerTo), to);
            } else {
                AddSpan(spans_, row, from, to);
            }
        }
        spans_.insert(spans_.end(), rightSide.begin(), rightSide.end());
        FillSpansInOutput(spans_, ToSdl(o.outlineColor, alpha));
    }
    return true;
}

bool SdlRenderer::DrawUprightShape(const eng::ScreenObject& o, const Affine& m, float alpha, eng::Shape shape, float hx,
                                   float hy) {
    // Only shapes that are neither turned nor sheared are filled as rows of pixels; the
    // software renderer fills rows far faster than it rasterises the triangles of a fan.
    const float eps = 1e-4f * std::max({std::fabs(m.xx), std::fabs(m.yy), 1e-6f});
    if (std::fabs(m.xy) > eps || std::fabs(m.yx) > eps) return false;
    const float sx = std::fabs(m.xx), sy = std::fabs(m.yy);
    if (sx <= 0.0f || sy <= 0.0f) return true;

    const float left = m.ox - hx * sx, right = m.ox + hx * sx;
    const float top = m.oy - hy * sy, bottom = m.oy + hy * sy;
    const float radius = shape == eng::Shape::RoundedRect ? std::clamp(o.cornerRadius, 0.0f, std::min(hx, hy)) : 0.0f;
    const int firstRow = static_cast<int>(std::ceil(top - 0.5f));
    const int endRow = static_cast<int>(std::ceil(bottom - 0.5f));

    const auto submit = [&](const std::vector<SDL_Rect>& rects, SDL_Color color) {
        if (rects.empty() || color.a == 0) return;
        if (software_ && FillSpansInOutput(rects, color)) return;
        SDL_SetRenderDrawBlendMode(renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRects(renderer_, rects.data(), static_cast<int>(rects.size()));
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    };

    if (o.color.a > 0.0f) {
        spans_.clear();
        for (int row = firstRow; row < endRow; ++row) {
            float from = 0.0f, to = 0.0f;
            if (RowSpan(shape, left, top, right, bottom, radius * sx, radius * sy, static_cast<float>(row) + 0.5f, from, to))
                AddSpan(spans_, row, from, to);
        }
        submit(spans_, ToSdl({o.color.r, o.color.g, o.color.b, 1.0f}, alpha));
    }

    const float outline = o.shape == eng::Shape::Line ? 0.0f : std::max(o.outlineWidth, 0.0f);
    if (outline > 0.0f && o.outlineColor.a * alpha > 0.0f) {
        // The band between the edge and the same shape `outline` units inside it.
        const float inset = std::min(outline, std::min(hx, hy));
        const float innerRadius = std::max(radius - inset, 0.0f);
        const float il = left + inset * sx, ir = right - inset * sx, it = top + inset * sy, ib = bottom - inset * sy;
        spans_.clear();
        std::vector<SDL_Rect> rightSide;  // kept apart so that each side merges with itself
        for (int row = firstRow; row < endRow; ++row) {
            const float y = static_cast<float>(row) + 0.5f;
            float from = 0.0f, to = 0.0f;
            if (!RowSpan(shape, left, top, right, bottom, radius * sx, radius * sy, y, from, to)) continue;
            float innerFrom = 0.0f, innerTo = 0.0f;
            if (RowSpan(shape, il, it, ir, ib, innerRadius * sx, innerRadius * sy, y, innerFrom, innerTo)) {
                AddSpan(spans_, row, from, std::max(from, innerFrom));
                AddSpan(rightSide, row, std::min(to, innerTo), to);
            } else {
                AddSpan(spans_, row, from, to);
            }
        }
        spans_.insert(spans_.end(), rightSide.begin(), rightSide.end());
        submit(spans_, ToSdl(o.outlineColor, alpha));
    }
    return true;
}

bool SdlRenderer::FillSpansInOutput(const std::vector<SDL_Rect>& rects, SDL_Color color) {
    // SDL's software renderer spends some 400 ns on every rectangle it fills, and an upright
    // circle is one rectangle per row: the rows go straight into the window's pixels instead,
    // after whatever SDL still has queued, so that the drawing order stays the tree's.
    // A few large opaque rectangles are SDL's to fill: its streaming fill beats a plain loop.
    if (color.a == 255 && rects.size() <= 4) {
        long long area = 0;
        for (const SDL_Rect& r : rects) area += static_cast<long long>(r.w) * r.h;
        if (area > 40000) return false;
    }
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface || !surface->format || surface->format->BytesPerPixel != 4) return false;
    SDL_RenderFlush(renderer_);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    const SDL_PixelFormat& f = *surface->format;
    const Uint32 opaque = SDL_MapRGBA(surface->format, color.r, color.g, color.b, 255);
    const Uint32 a = color.a, keep = 255u - a;
    const Uint32 r = color.r * a, g = color.g * a, b = color.b * a;
    // The usual layouts (XRGB, ARGB, XBGR, ABGR) keep one colour per byte with green in the
    // middle: two colours can then be blended per multiplication.
    const bool byteLanes = f.Gmask == 0x0000FF00u && ((f.Rmask == 0x00FF0000u && f.Bmask == 0x000000FFu) ||
                                                       (f.Rmask == 0x000000FFu && f.Bmask == 0x00FF0000u)) &&
                           (f.Amask == 0u || f.Amask == 0xFF000000u);
    const Uint32 srcRB = ((color.r << f.Rshift) | (color.b << f.Bshift)) * a;
    const Uint32 srcG = (static_cast<Uint32>(color.g) << 8) * a;
    SDL_Rect bounds{0, 0, surface->w, surface->h};
    const SDL_Rect clip{clip_.x, clip_.y, clip_.w, clip_.h};
    if (clip.w > 0 && clip.h > 0) SDL_IntersectRect(&bounds, &clip, &bounds);
    for (const SDL_Rect& span : rects) {
        SDL_Rect area;
        if (!SDL_IntersectRect(&span, &bounds, &area)) continue;
        for (int y = area.y; y < area.y + area.h; ++y) {
            Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch) + area.x;
            if (a == 255) {
                std::fill_n(row, area.w, opaque);
                continue;
            }
            if (byteLanes) {
                // Red and blue blended together in one word, green in another (x / 255 taken
                // as (x + 1 + (x >> 8)) >> 8, exact for these products).
                for (int x = 0; x < area.w; ++x) {
                    const Uint32 p = row[x];
                    Uint32 rb = (p & 0x00FF00FFu) * keep + srcRB + 0x00800080u;
                    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
                    Uint32 gg = (p & 0x0000FF00u) * keep + srcG + 0x00008000u;
                    gg = ((gg + ((gg >> 8) & 0x0000FF00u)) >> 8) & 0x0000FF00u;
                    row[x] = rb | gg | (p & 0xFF000000u);
                }
                continue;
            }
            for (int x = 0; x < area.w; ++x) {
                const Uint32 p = row[x];
                const Uint32 dr = (p & f.Rmask) >> f.Rshift, dg = (p & f.Gmask) >> f.Gshift, db = (p & f.Bmask) >> f.Bshift;
                const Uint32 nr = (r + dr * keep + 127) / 255, ng = (g + dg * keep + 127) / 255, nb = (b + db * keep + 127) / 255;
                row[x] = (nr << f.Rshift) | (ng << f.Gshift) | (nb << f.Bshift) | (p & f.Amask);
            }
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::filesystem::path imagesDir, const FontFiles& fonts)
    : renderer_(renderer), imagesDir_(std::move(imagesDir)), text_(renderer, fonts) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void SdlRenderer::Submit(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                         int indexCount, bool plainQuad) {
    // SDL's software renderer takes two triangles in a row that share an edge for a rectangle
    // whenever their corners line up with the axes, and draws that rectangle instead, which is
    // wrong for a fan or a band and for a turned picture. One triangle per call leaves it
    // nothing to guess; an upright quad is a rectangle and may go through its fast path.
    if (!software_ || plainQuad) {
        SDL_RenderGeometry(renderer_, texture, vertices, vertexCount, indices, indexCount);
        return;
    }
    for (int i = 0; i + 2 < indexCount; i += 3)
        SDL_RenderGeometry(renderer_, texture, vertices, vertexCount, indices + i, 3);
}

SdlRenderer::~SdlRenderer() {
    for (auto& [key, tex] : images_) SDL_DestroyTexture(tex);
    for (auto& [key, surface] : sources_) SDL_FreeSurface(surface);
    for (auto& [key, entry] : scaled_) SDL_DestroyTexture(entry.texture);
}

bool SdlRenderer::IsSafeImageKey(const std::string& key) {
    if (key.empty() || key.size() > 200 || key.front() == '/' || key.back() == '/') return false;
    size_t partStart = 0;
    for (size_t i = 0; i <= key.size(); ++i) {
        if (i == key.size() || key[i] == '/') {
            const std::string_view part = std::string_view(key).substr(partStart, i - partStart);
            if (part.empty() || part == "." || part == "..") return false;
            partStart = i + 1;
            continue;
        }
        const char c = key[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.' || c == ' ';
        if (!ok) return false;
    }
    return true;
}

bool SdlRenderer::RegisterImage(const std::string& key, SDL_Surface* surface) {
    if (!surface || key.empty()) return false;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!tex) {
        eng::LogError("Picture {} cannot be made: {}", key, SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    if (auto it = images_.find(key); it != images_.end()) SDL_DestroyTexture(it->second);
    images_[key] = tex;
    missing_.erase(key);
    // The software renderer keeps the pixels, to make the picture again at another size.
    if (software_) {
        if (auto it = sources_.find(key); it != sources_.end()) SDL_FreeSurface(it->second);
        sources_.erase(key);
        if (SDL_Surface* copy = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0)) sources_[key] = copy;
        for (auto it = scaled_.begin(); it != scaled_.end();) {
            if (it->first.compare(0, key.size() + 1, key + "|") == 0) {
                SDL_DestroyTexture(it->second.texture);
                it = scaled_.erase(it);
            } else {
                ++it;
            }
        }
    }
    return true;
}

namespace {

// A picture resampled to a new size (bilinear, on colours weighted by their alpha so that
// transparent pixels leave no dark fringe); ARGB8888 in and out.
SDL_Surface* Resampled(SDL_Surface* source, int width, int height) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    const int sw = source->w, sh = source->h;
    const auto at = [&](int x, int y) {
        x = std::clamp(x, 0, sw - 1);
        y = std::clamp(y, 0, sh - 1);
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(source->pixels) + y * source->pitch)[x];
    };
    const float fx = static_cast<float>(sw) / static_cast<float>(width);
    const float fy = static_cast<float>(sh) / static_cast<float>(height);
    for (int y = 0; y < height; ++y) {
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        const float sy = (static_cast<float>(y) + 0.5f) * fy - 0.5f;
        const int y0 = static_cast<int>(std::floor(sy));
        const float ty = sy - static_cast<float>(y0);
        for (int x = 0; x < width; ++x) {
            const float sx = (static_cast<float>(x) + 0.5f) * fx - 0.5f;
            const int x0 = static_cast<int>(std::floor(sx));
            const float tx = sx - static_cast<float>(x0);
            float acc[4] = {0, 0, 0, 0};  // a, r*a, g*a, b*a
            const Uint32 taps[4] = {at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1)};
            const float weights[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
            for (int k = 0; k < 4; ++k) {
                const float a = static_cast<float>(taps[k] >> 24) * weights[k];
                acc[0] += a;
                acc[1] += a * static_cast<float>((taps[k] >> 16) & 0xFF);
                acc[2] += a * static_cast<float>((taps[k] >> 8) & 0xFF);
                acc[3] += a * static_cast<float>(taps[k] & 0xFF);
            }
            const auto channel = [&](float v) {
                return static_cast<Uint32>(std::clamp(acc[0] > 0.0f ? v / acc[0] : 0.0f, 0.0f, 255.0f) + 0.5f) & 0xFF;
            };
            const Uint32 a = static_cast<Uint32>(std::clamp(acc[0], 0.0f, 255.0f) + 0.5f);
            row[x] = (a << 24) | (channel(acc[1]) << 16) | (channel(acc[2]) << 8) | channel(acc[3]);
        }
    }
    return out;
}

}  // namespace

SDL_Texture* SdlRenderer::ImageAtSize(const std::string& key, SDL_Texture* texture, int width, int height) {
    // Software only: a picture stretched to another size takes SDL's slow scaling blit every
    // frame. A size asked for two frames running (a settled card, a smaller window) is made
    // once instead and drawn pixel for pixel; sizes that change every frame (a card growing)
    // keep stretching until they settle.
    if (!software_ || width <= 0 || height <= 0 || width > 2048 || height > 2048) return texture;
    int tw = 0, th = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0 || (tw == width && th == height)) return texture;
    const std::string sized = key + "|" + std::to_string(width) + "x" + std::to_string(height);
    if (auto it = scaled_.find(sized); it != scaled_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture;
    }
    wantedNow_.insert(sized);
    auto source = sources_.find(key);
    if (!wantedBefore_.count(sized) || source == sources_.end()) return texture;
    SDL_Surface* resized = Resampled(source->second, width, height);
    SDL_Texture* made = resized ? SDL_CreateTextureFromSurface(renderer_, resized) : nullptr;
    if (resized) SDL_FreeSurface(resized);
    if (!made) return texture;
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    constexpr size_t kMaxSized = 128;
    if (scaled_.size() >= kMaxSized) {
        auto oldest = std::min_element(scaled_.begin(), scaled_.end(),
                                       [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
        SDL_DestroyTexture(oldest->second.texture);
        scaled_.erase(oldest);
    }
    scaled_[sized] = {made, frame_};
    return made;
}

SDL_Texture* SdlRenderer::ImageFor(const std::string& key) {
    if (auto it = images_.find(key); it != images_.end()) return it->second;
    if (missing_.count(key)) return nullptr;
    missing_.insert(key);  // until it loads
    if (!IsSafeImageKey(key)) {
        eng::LogWarn("Picture key '{}' is not a picture name; nothing is drawn for it", key);
        return nullptr;
    }
    const std::filesystem::path path = imagesDir_ / (key + ".png");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        eng::LogWarn("Picture {} is missing ({}); nothing is drawn for it", key, path.string());
        return nullptr;
    }
    SDL_Surface* surface = IMG_Load(path.string().c_str());
    if (!surface) {
        eng::LogWarn("Picture {} cannot be read: {}", key, IMG_GetError());
        return nullptr;
    }
    const bool ok = RegisterImage(key, surface);
    SDL_FreeSurface(surface);
    return ok ? images_[key] : nullptr;
}

bool SdlRenderer::HasImage(const std::string& key) { return ImageFor(key) != nullptr; }

namespace {

// -1: draws nothing (nor does anything under it); 1: its first drawing is an opaque upright
// rectangle over the whole canvas; 0: its first drawing is anything else.
int FirstDrawing(const eng::ScreenObject& o) {
    if (!o.visible) return -1;
    const bool draws = (o.shape != eng::Shape::None && o.color.a > 0.0f) || !o.image.empty() || !o.text.empty();
    if (draws) {
        if (o.shape != eng::Shape::Rect || o.EffectiveAlpha() < 1.0f) return 0;
        if (std::fabs(o.WorldRotation()) > 1e-3f) return 0;
        const eng::Vec2 c = o.WorldPosition();
        const eng::Vec2 s = o.WorldScale();
        const float hx = o.size.x * 0.5f * s.x, hy = o.size.y * 0.5f * s.y;
        return c.x - hx <= 0.0f && c.y - hy <= 0.0f && c.x + hx >= eng::kCanvasWidth && c.y + hy >= eng::kCanvasHeight ? 1 : 0;
    }
    for (const eng::ScreenObject* child : o.Children()) {
        const int r = FirstDrawing(*child);
        if (r >= 0) return r;
    }
    return -1;
}

}  // namespace

bool SdlRenderer::FirstDrawingCoversCanvas(const eng::ScreenObject& root) { return FirstDrawing(root) == 1; }

void SdlRenderer::Draw(const eng::ScreenTree& tree, const Letterbox& box) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    const SDL_Rect canvas{static_cast<int>(std::lround(box.offsetX)), static_cast<int>(std::lround(box.offsetY)),
                          static_cast<int>(std::lround(box.canvasWidth * box.scale)),
                          static_cast<int>(std::lround(box.canvasHeight * box.scale))};
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    // Opaque fills overwrite: without blending the software renderer fills a whole screen
    // several times faster.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    const bool canvasCoversOutput = box.scale > 0.0f && canvas.x <= 0 && canvas.y <= 0 &&
                                    canvas.x + canvas.w >= outputWidth && canvas.y + canvas.h >= outputHeight;
    // A scene whose first drawing is an opaque backdrop over the whole canvas paints every
    // pixel itself: clearing first would only fill the screen twice.
    const bool backdrop = FirstDrawingCoversCanvas(tree.Root());
    if (canvasCoversOutput) {
        if (!backdrop) {
            SDL_SetRenderDrawColor(renderer_, Byte(backgroundColor.r), Byte(backgroundColor.g), Byte(backgroundColor.b), 255);
            SDL_RenderClear(renderer_);
        }
    } else {
        SDL_SetRenderDrawColor(renderer_, Byte(barColor.r), Byte(barColor.g), Byte(barColor.b), 255);
        SDL_RenderClear(renderer_);
        if (box.scale <= 0.0f) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            return;
        }
        if (!backdrop) {
            SDL_SetRenderDrawColor(renderer_, Byte(backgroundColor.r), Byte(backgroundColor.g), Byte(backgroundColor.b), 255);
            SDL_RenderFillRect(renderer_, &canvas);
        }
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(renderer_, &canvas);
    clip_ = {canvas.x, canvas.y, canvas.w, canvas.h};
    ++frame_;
    wantedBefore_.swap(wantedNow_);
    wantedNow_.clear();
    tree.ForEachDrawOrder([&](eng::ScreenObject& o) { DrawObject(o, box); });
    SDL_RenderSetClipRect(renderer_, nullptr);
    clip_ = {};
}

void SdlRenderer::Finish() { SDL_RenderFlush(renderer_); }

void SdlRenderer::DrawObject(const eng::ScreenObject& o, const Letterbox& box) {
    const float alpha = o.EffectiveAlpha();
    if (alpha <= 0.0f) return;
    const bool hasBox = o.size.x > 0.0f && o.size.y > 0.0f;
    if (!hasBox && o.text.empty() && !(o.shape == eng::Shape::Line && o.size.x > 0.0f)) return;

    const Affine m = Affine::Of(o, box);
    const float pixelScale = std::max(m.ScaleX(), m.ScaleY());
    if (pixelScale <= 0.0f) return;

    if (o.shape != eng::Shape::None) DrawShape(o, m, alpha, pixelScale);

    if (!o.image.empty() && hasBox) {
        if (SDL_Texture* tex = ImageFor(o.image)) {
            const float hx = o.size.x * 0.5f, hy = o.size.y * 0.5f;
            if (m.IsUpright())
                tex = ImageAtSize(o.image, tex, static_cast<int>(std::lround(o.size.x * m.xx)),
                                  static_cast<int>(std::lround(o.size.y * m.yy)));
            DrawQuadTexture(tex, m, -hx, -hy, hx, hy, {o.color.r, o.color.g, o.color.b, alpha}, m.IsUpright());
        }
    }

    if (!o.text.empty()) {
        // Text under a scaled parent is set at that scale, rounded to a quarter so that a card
        // growing in the hand asks for a few sizes rather than one per frame: at a settled
        // scale it is drawn pixel for pixel, sharp and on the fast path.
        const float worldScale = m.IsUpright() ? m.ScaleY() / box.scale : 1.0f;
        const float setScale = std::fabs(worldScale - 1.0f) < 0.01f ? 1.0f : std::clamp(std::round(worldScale * 4.0f) / 4.0f, 0.25f, 4.0f);
        const float outputScale = box.scale * setScale;
        const int px = static_cast<int>(std::lround(o.fontSize * outputScale));
        if (px < 1 || px > 1024) return;
        const int wrap = o.size.x > 0.0f ? static_cast<int>(std::lround(o.size.x * outputScale)) : 0;
        const SdlText::Block* block = text_.Get(o.text, px, o.textColor, wrap, o.textAlign);
        if (!block) return;
        const float w = static_cast<float>(block->width) / outputScale;
        const float h = static_cast<float>(block->height) / outputScale;
        const float hx = o.size.x * 0.5f;
        float left = -w * 0.5f;
        if (o.textAlign == eng::TextAlign::Left) left = o.size.x > 0.0f ? -hx : 0.0f;
        if (o.textAlign == eng::TextAlign::Right) left = (o.size.x > 0.0f ? hx : 0.0f) - w;
        DrawQuadTexture(block->texture, m, left, -h * 0.5f, left + w, h * 0.5f, {1.0f, 1.0f, 1.0f, o.textColor.a * alpha},
                        m.IsUpright());
    }
}

void SdlRenderer::DrawShape(const eng::ScreenObject& o, const Affine& m, float alpha, float pixelScale) {
    const float hx = o.size.x * 0.5f;
    float hy = o.size.y * 0.5f;
    eng::Shape shape = o.shape;
    if (shape == eng::Shape::Line) {
        // As thick as the box is tall, but never thinner than one pixel.
        const float minHalf = 0.5f / std::max(m.ScaleY(), 1e-6f);
        hy = std::max(hy, minHalf);
        shape = eng::Shape::Rect;
    }
    if (hx <= 0.0f || hy <= 0.0f) return;
    if (DrawUprightShape(o, m, alpha, shape, hx, hy)) return;
    if (software_ && DrawTurnedShapeInOutput(o, m, alpha, shape, hx, hy, pixelScale)) return;

    const auto emit = [&](const std::vector<eng::Vec2>& pts, SDL_Color color) {
        for (const eng::Vec2& p : pts) vertices_.push_back({m.Map(p.x, p.y), color, {0.0f, 0.0f}});
    };

    const float outline = o.shape == eng::Shape::Line ? 0.0f : std::max(o.outlineWidth, 0.0f);
    const bool drawOutline = outline > 0.0f && o.outlineColor.a * alpha > 0.0f;
    if (o.color.a > 0.0f) {
        vertices_.clear();
        indices_.clear();
        const std::vector<eng::Vec2> ring = Ring(shape, hx, hy, o.cornerRadius, 0.0f, pixelScale);
        const SDL_Color fill = ToSdl({o.color.r, o.color.g, o.color.b, 1.0f}, alpha);
        vertices_.push_back({m.Map(0.0f, 0.0f), fill, {0.0f, 0.0f}});
        emit(ring, fill);
        const int n = static_cast<int>(ring.size());
        for (int k = 0; k < n; ++k) {
            indices_.push_back(0);
            indices_.push_back(1 + k);
            indices_.push_back(1 + (k + 1) % n);
        }
        Submit(nullptr, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
               static_cast<int>(indices_.size()), false);
    }
    if (drawOutline) {
        vertices_.clear();
        indices_.clear();
        const std::vector<eng::Vec2> outer = Ring(shape, hx, hy, o.cornerRadius, 0.0f, pixelScale);
        const std::vector<eng::Vec2> inner = Ring(shape, hx, hy, o.cornerRadius, outline, pixelScale);
        const SDL_Color color = ToSdl(o.outlineColor, alpha);
        emit(outer, color);
        emit(inner, color);
        const int n = static_cast<int>(outer.size());
        for (int k = 0; k < n; ++k) {
            const int k1 = (k + 1) % n;
            indices_.insert(indices_.end(), {k, k1, n + k1, k, n + k1, n + k});
        }
        Submit(nullptr, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
               static_cast<int>(indices_.size()), false);
    }
}

void SdlRenderer::DrawQuadTexture(SDL_Texture* texture, const Affine& m, float left, float top, float right,
                                  float bottom, const eng::Color& tint, bool snap) {
    const SDL_Color c = ToSdl({tint.r, tint.g, tint.b, 1.0f}, tint.a);
    SDL_FPoint p[4] = {m.Map(left, top), m.Map(right, top), m.Map(right, bottom), m.Map(left, bottom)};
    if (snap) {
        // The corner and the size are rounded apart, so that a picture drawn at its own size
        // stays exactly that size (a one-pixel stretch sends SDL's software renderer down its
        // slow scaling blit).
        const float x0 = std::round(p[0].x), y0 = std::round(p[0].y);
        const float x1 = x0 + std::round(p[2].x - p[0].x), y1 = y0 + std::round(p[2].y - p[0].y);
        p[0] = {x0, y0};
        p[1] = {x1, y0};
        p[2] = {x1, y1};
        p[3] = {x0, y1};
    }
    const SDL_Vertex v[4] = {{p[0], c, {0.0f, 0.0f}}, {p[1], c, {1.0f, 0.0f}}, {p[2], c, {1.0f, 1.0f}}, {p[3], c, {0.0f, 1.0f}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    Submit(texture, v, 4, idx, 6, snap);
}
