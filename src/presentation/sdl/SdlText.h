#pragma once
// Text drawn with SDL2_ttf: DejaVu Sans (regular and bold) with Noto Sans CJK as the fallback
// for every character DejaVu lacks. A text block (marked text, wrapped and aligned) is
// rendered once into a texture and kept in a least-recently-used cache keyed by everything
// that changes its pixels: the text, the pixel size, the base colour, the wrap width and the
// alignment. Fades are applied when the texture is drawn, so they cost nothing here.
#include "engine/ScreenObject.h"

#include <cstdint>
#include <filesystem>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

struct FontFiles {
    std::filesystem::path regular;
    std::filesystem::path bold;
    std::filesystem::path cjkRegular;
    std::filesystem::path cjkBold;
    // The system's DejaVu Sans and Noto Sans CJK, where the fonts-dejavu-core and
    // fonts-noto-cjk packages put them; a face that is not found stays empty.
    static FontFiles System();
};

class SdlText {
public:
    SdlText(SDL_Renderer* renderer, const FontFiles& files, size_t cacheCapacity = 256);
    ~SdlText();
    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;

    bool HasFont() const { return regular_ != nullptr; }

    struct Block {
        SDL_Texture* texture = nullptr;
        int width = 0;   // pixels
        int height = 0;
    };
    // The rendered block, or nullptr for empty text or when no font could be opened. The
    // pointer stays valid until the next call. wrapWidth 0 = no wrapping.
    const Block* Get(const std::string& marked, int pixelSize, const eng::Color& baseColor, int wrapWidth,
                     eng::TextAlign align);

    size_t CachedCount() const { return entries_.size(); }
    void ClearCache();

    // Width in pixels of plain text in one style at a pixel size, with the fallback applied.
    float Measure(std::string_view utf8, bool bold, int pixelSize);

private:
    using Font = _TTF_Font;
    struct Entry {
        std::string key;
        Block block;
    };
    Font* FontFor(char32_t c, bool bold, bool& isCjk);
    void SetSize(int pixelSize);
    Block Render(const std::string& marked, int pixelSize, const eng::Color& baseColor, int wrapWidth,
                 eng::TextAlign align);

    SDL_Renderer* renderer_;
    size_t capacity_;
    Font* regular_ = nullptr;
    Font* bold_ = nullptr;
    Font* cjkRegular_ = nullptr;
    Font* cjkBold_ = nullptr;
    int currentSize_ = 0;
    bool ttfStarted_ = false;

    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};
