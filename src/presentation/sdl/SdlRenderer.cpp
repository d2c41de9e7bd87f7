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
    // Not rotated, sheared or scaled beyond the letterbox: pixels can be snapped to the grid.
    bool IsPlain(float letterboxScale) const {
        const float eps = 1e-3f * std::max(letterboxScale, 1e-6f);
        return std::fabs(xy) < eps && std::fabs(yx) < eps && std::fabs(xx - letterboxScale) < eps &&
               std::fabs(yy - letterboxScale) < eps;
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

}  // namespace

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
    return true;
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

void SdlRenderer::Draw(const eng::ScreenTree& tree, const Letterbox& box) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, Byte(barColor.r), Byte(barColor.g), Byte(barColor.b), 255);
    SDL_RenderClear(renderer_);
    if (box.scale <= 0.0f) return;

    const SDL_Rect canvas{static_cast<int>(std::lround(box.offsetX)), static_cast<int>(std::lround(box.offsetY)),
                          static_cast<int>(std::lround(box.canvasWidth * box.scale)),
                          static_cast<int>(std::lround(box.canvasHeight * box.scale))};
    SDL_SetRenderDrawColor(renderer_, Byte(backgroundColor.r), Byte(backgroundColor.g), Byte(backgroundColor.b), 255);
    SDL_RenderFillRect(renderer_, &canvas);
    SDL_RenderSetClipRect(renderer_, &canvas);
    tree.ForEachDrawOrder([&](eng::ScreenObject& o) { DrawObject(o, box); });
    SDL_RenderSetClipRect(renderer_, nullptr);
}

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
            DrawQuadTexture(tex, m, -hx, -hy, hx, hy, {o.color.r, o.color.g, o.color.b, alpha}, m.IsPlain(box.scale));
        }
    }

    if (!o.text.empty()) {
        const int px = static_cast<int>(std::lround(o.fontSize * box.scale));
        if (px < 1 || px > 1024) return;
        const int wrap = o.size.x > 0.0f ? static_cast<int>(std::lround(o.size.x * box.scale)) : 0;
        const SdlText::Block* block = text_.Get(o.text, px, o.textColor, wrap, o.textAlign);
        if (!block) return;
        const float w = static_cast<float>(block->width) / box.scale;
        const float h = static_cast<float>(block->height) / box.scale;
        const float hx = o.size.x * 0.5f;
        float left = -w * 0.5f;
        if (o.textAlign == eng::TextAlign::Left) left = o.size.x > 0.0f ? -hx : 0.0f;
        if (o.textAlign == eng::TextAlign::Right) left = (o.size.x > 0.0f ? hx : 0.0f) - w;
        DrawQuadTexture(block->texture, m, left, -h * 0.5f, left + w, h * 0.5f, {1.0f, 1.0f, 1.0f, o.textColor.a * alpha},
                        m.IsPlain(box.scale));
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
    if (snap)
        for (SDL_FPoint& q : p) q = {std::round(q.x), std::round(q.y)};
    const SDL_Vertex v[4] = {{p[0], c, {0.0f, 0.0f}}, {p[1], c, {1.0f, 0.0f}}, {p[2], c, {1.0f, 1.0f}}, {p[3], c, {0.0f, 1.0f}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    Submit(texture, v, 4, idx, 6, snap);
}
