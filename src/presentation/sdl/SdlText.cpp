/*
 * Draws marked text into textures and keeps the results. Get looks a block up by a key string; on
 * a miss Render parses the markup, wraps it with Measure as the ruler, splits each run by font and
 * blits the pieces onto one canvas that becomes the texture. All four faces share one current
 * size, so a method sets the size before it measures or draws. The cache is a list in order of use
 * plus an index of iterators into it, and the two must change together. The cached textures belong
 * to the renderer passed in, so that renderer has to outlive this object.
 */
#include "presentation/sdl/SdlText.h"

#include "engine/Log.h"
#include "presentation/TextMarkup.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <system_error>

namespace {

// Order in the list is preference: the first path that is a regular file wins. Errors go to ec
// instead of being thrown, so an unreadable path just counts as absent, and an empty path means
// none was found.
std::filesystem::path FirstExisting(std::initializer_list<const char*> candidates) {
    std::error_code ec;
    for (const char* c : candidates)
        if (std::filesystem::is_regular_file(c, ec)) return c;
    return {};
}

// Turns a 0..1 colour channel into a byte. Out-of-range values are clamped first, so the cast
// cannot wrap; 0.5 gives 127.5, which rounds to 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// A piece of text that one font draws.
struct Segment {
    // Borrowed from SdlText, which closes it; the text is an own copy, so c_str() gives SDL_ttf
    // the terminated string it needs.
    TTF_Font* font;
    std::string text;
};

// The size every face is opened at; SetSize changes it later.
constexpr int kReferenceSize = 32;

}  // namespace

FontFiles FontFiles::System() {
    FontFiles f;
    f.regular = FirstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf"});
    f.bold = FirstExisting({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf"});
    f.cjkRegular = FirstExisting({"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                  "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
                                  "/usr/share/fonts/opentype/noto/NotoSansCJKsc-Regular.otf"});
    f.cjkBold = FirstExisting({"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
                               "/usr/share/fonts/noto-cjk/NotoSansCJK-Bold.ttc",
                               "/usr/share/fonts/opentype/noto/NotoSansCJKsc-Bold.otf"});
    return f;
}

// A capacity of 0 is raised to 1, because Get returns a pointer to the entry it has just added and
// that entry must survive the eviction loop.
SdlText::SdlText(SDL_Renderer* renderer, const FontFiles& files, size_t cacheCapacity)
    : renderer_(renderer), capacity_(std::max<size_t>(cacheCapacity, 1)) {
    if (TTF_Init() != 0) {
        eng::LogError("Text cannot be drawn: {}", TTF_GetError());
        return;
    }
    // Set only after TTF_Init succeeded, so that the destructor calls TTF_Quit just when there is
    // something to undo.
    ttfStarted_ = true;
    const auto open = [](const std::filesystem::path& path, const char* what) -> TTF_Font* {
        if (path.empty()) return nullptr;
        // Index 0 picks the first face, which matters for the .ttc files, as they are collections
        // of several.
        TTF_Font* font = TTF_OpenFontIndex(path.string().c_str(), kReferenceSize, 0);
        if (!font) eng::LogWarn("The {} font {} cannot be opened: {}", what, path.string(), TTF_GetError());
        return font;
    };
    regular_ = open(files.regular, "text");
    // The regular face is the one required font: Get and Measure return early without it, and the
    // other three are not even opened.
    if (!regular_) {
        eng::LogError("No text font was found; labels stay blank");
        return;
    }
    bold_ = open(files.bold, "bold");
    if (!bold_) {  // the regular face, emboldened
        // Opened a second time because the style belongs to the font handle; setting it on
        // regular_ would embolden the normal text as well.
        bold_ = open(files.regular, "text");
        if (bold_) TTF_SetFontStyle(bold_, TTF_STYLE_BOLD);
    }
    cjkRegular_ = open(files.cjkRegular, "CJK");
    cjkBold_ = open(files.cjkBold, "bold CJK");
    if (!cjkBold_ && cjkRegular_) {
        cjkBold_ = open(files.cjkRegular, "CJK");
        if (cjkBold_) TTF_SetFontStyle(cjkBold_, TTF_STYLE_BOLD);
    }
    if (!cjkRegular_) eng::LogWarn("No CJK font was found; Chinese, Japanese and Korean text shows as boxes");
    // True for every handle opened above, so a first request for this size needs no resize.
    currentSize_ = kReferenceSize;
}

// Textures go first, then the fonts, and TTF_Quit last, since a font has to be closed while
// SDL_ttf is still running.
SdlText::~SdlText() {
    ClearCache();
    for (TTF_Font* f : {regular_, bold_, cjkRegular_, cjkBold_})
        if (f) TTF_CloseFont(f);
    if (ttfStarted_) TTF_Quit();
}

// Frees the textures, which the entries hold as plain pointers. Any Block pointer handed out
// earlier dangles afterwards.
void SdlText::ClearCache() {
    for (Entry& e : entries_)
        if (e.block.texture) SDL_DestroyTexture(e.block.texture);
    entries_.clear();
    index_.clear();
}

// Resizes all faces together, so that segments from different fonts on one line match. The early
// return keeps repeated calls cheap, as Measure calls this for every piece of text it is given.
void SdlText::SetSize(int pixelSize) {
    if (pixelSize == currentSize_) return;
    currentSize_ = pixelSize;
    for (TTF_Font* f : {regular_, bold_, cjkRegular_, cjkBold_})
        if (f) TTF_SetFontSize(f, pixelSize);
}

// Chooses the face for one character: the primary if it has the glyph, then the CJK face, then the
// primary again, which draws its missing-glyph box. A bold face that is not there falls back to
// the regular one of its family. Needs regular_ to be open.
TTF_Font* SdlText::FontFor(char32_t c, bool bold, bool& isCjk) {
    TTF_Font* primary = bold && bold_ ? bold_ : regular_;
    isCjk = false;
    // ASCII is taken as present in the primary face, which saves a glyph lookup for common text.
    if (c < 0x80 || TTF_GlyphIsProvided32(primary, static_cast<Uint32>(c))) return primary;
    TTF_Font* cjk = bold && cjkBold_ ? cjkBold_ : cjkRegular_;
    if (cjk && TTF_GlyphIsProvided32(cjk, static_cast<Uint32>(c))) {
        isCjk = true;
        return cjk;
    }
    return primary;
}

namespace {

// Joins neighbouring characters of the same font into one segment, keeping their order. If the
// primary face lacks 日, "ab日c" becomes "ab", "日" and "c". usedCjk is only ever set to true, so one
// flag can collect the answer over many calls.
template <class FontFor>
std::vector<Segment> SplitByFont(std::string_view utf8, bool bold, FontFor&& fontFor, bool* usedCjk) {
    std::vector<Segment> segments;
    size_t i = 0;
    while (i < utf8.size()) {
        const size_t start = i;
        const char32_t c = NextCodepoint(utf8, i);
        bool cjk = false;
        TTF_Font* font = fontFor(c, bold, cjk);
        if (cjk && usedCjk) *usedCjk = true;
        if (segments.empty() || segments.back().font != font) segments.push_back({font, {}});
        segments.back().text.append(utf8.substr(start, i - start));
    }
    return segments;
}

}  // namespace

// Adds up the widths of the font segments, the same sum Render uses to advance x, so wrapping and
// alignment agree with what is drawn. A segment that cannot be sized adds nothing. The shared font
// size stays at pixelSize afterwards.
float SdlText::Measure(std::string_view utf8, bool bold, int pixelSize) {
    if (!regular_ || utf8.empty()) return 0.0f;
    SetSize(pixelSize);
    float width = 0.0f;
    const auto fontFor = [this](char32_t c, bool b, bool& cjk) { return FontFor(c, b, cjk); };
    for (const Segment& s : SplitByFont(utf8, bold, fontFor, nullptr)) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(s.font, s.text.c_str(), &w, &h) == 0) width += static_cast<float>(w);
    }
    return width;
}

const SdlText::Block* SdlText::Get(const std::string& marked, int pixelSize, const eng::Color& baseColor,
                                   int wrapWidth, eng::TextAlign align) {
    if (!regular_ || marked.empty() || pixelSize <= 0) return nullptr;
    // The separator keeps the text apart from the numbers behind it. Colours enter as bytes, so
    // two that round to the same bytes share an entry; alpha is left out because Render always
    // uses 1 for it.
    std::string key = marked;
    key += '\x1f';
    key += std::to_string(pixelSize) + ',' + std::to_string(Channel(baseColor.r)) + ',' +
           std::to_string(Channel(baseColor.g)) + ',' + std::to_string(Channel(baseColor.b)) + ',' +
           std::to_string(wrapWidth) + ',' + std::to_string(static_cast<int>(align));
    if (auto it = index_.find(key); it != index_.end()) {
        // Moves the entry to the front without copying it. Splicing keeps list iterators valid, so
        // the index needs no update.
        entries_.splice(entries_.begin(), entries_, it->second);
        return it->second->block.texture ? &it->second->block : nullptr;
    }
    Block block = Render(marked, pixelSize, baseColor, wrapWidth, align);
    // A failed render is stored too, with a null texture, so the same text is not rendered and
    // logged again on each call while its entry lasts.
    entries_.push_front({key, block});
    index_[key] = entries_.begin();
    while (entries_.size() > capacity_) {
        Entry& last = entries_.back();
        if (last.block.texture) SDL_DestroyTexture(last.block.texture);
        // The index entry goes before pop_back, because last.key lives inside the list node being
        // removed.
        index_.erase(last.key);
        entries_.pop_back();
    }
    return block.texture ? &entries_.front().block : nullptr;
}

// Works in two passes: the first splits every line and learns whether CJK glyphs occur, since the
// line height and canvas size depend on that; the second draws. An empty Block means nothing was
// made.
SdlText::Block SdlText::Render(const std::string& marked, int pixelSize, const eng::Color& baseColor, int wrapWidth,
                               eng::TextAlign align) {
    SetSize(pixelSize);
    const std::vector<TextRun> runs = ParseMarkup(marked, {baseColor.r, baseColor.g, baseColor.b, 1.0f});
    const std::vector<TextLine> lines = LayoutText(
        runs, static_cast<float>(wrapWidth), [this, pixelSize](std::string_view t, bool b) { return Measure(t, b, pixelSize); });
    if (lines.empty()) return {};

    // Each line is split into the pieces one font draws; CJK glyphs widen the line spacing.
    const auto fontFor = [this](char32_t c, bool b, bool& cjk) { return FontFor(c, b, cjk); };
    bool usedCjk = false;
    // Indexed by line, then by run: the run's font segments with its colour.
    std::vector<std::vector<std::pair<std::vector<Segment>, SDL_Color>>> pieces(lines.size());
    float widest = 0.0f;
    for (size_t l = 0; l < lines.size(); ++l) {
        widest = std::max(widest, lines[l].width);
        for (const TextRun& run : lines[l].runs) {
            const SDL_Color color{Channel(run.color.r), Channel(run.color.g), Channel(run.color.b), Channel(run.color.a)};
            pieces[l].push_back({SplitByFont(run.text, run.bold, fontFor, &usedCjk), color});
        }
    }
    int ascent = TTF_FontAscent(regular_);
    int lineSkip = TTF_FontLineSkip(regular_);
    if (usedCjk && cjkRegular_) {
        ascent = std::max(ascent, TTF_FontAscent(cjkRegular_));
        lineSkip = std::max(lineSkip, TTF_FontLineSkip(cjkRegular_));
    }
    // The block is at least as wide as the wrap width, so alignment works within that box, and
    // grows if a line is wider still. The minimum of 1 keeps the surface from having no pixels.
    const int width = std::max({1, wrapWidth, static_cast<int>(std::ceil(widest))});
    const int height = std::max(1, lineSkip * static_cast<int>(lines.size()));

    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) {
        eng::LogError("A text block of {} x {} pixels cannot be made: {}", width, height, SDL_GetError());
        return {};
    }
    SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 0, 0, 0, 0));
    for (size_t l = 0; l < lines.size(); ++l) {
        const float free = static_cast<float>(width) - lines[l].width;
        float x = align == eng::TextAlign::Left ? 0.0f : align == eng::TextAlign::Right ? free : free * 0.5f;
        const int top = static_cast<int>(l) * lineSkip;
        for (const auto& [segments, color] : pieces[l]) {
            for (const Segment& seg : segments) {
                int w = 0, h = 0;
                TTF_SizeUTF8(seg.font, seg.text.c_str(), &w, &h);
                if (SDL_Surface* glyphs = TTF_RenderUTF8_Blended(seg.font, seg.text.c_str(), color)) {
                    // Copied as they are: blending onto the clear block would darken the edges.
                    SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
                    // Lowers fonts with a smaller ascent so that all share a baseline: with a line
                    // ascent of 30, a face of ascent 28 starts 2 pixels down.
                    SDL_Rect dst{static_cast<int>(std::lround(x)), top + ascent - TTF_FontAscent(seg.font), glyphs->w,
                                 glyphs->h};
                    SDL_BlitSurface(glyphs, nullptr, canvas, &dst);
                    SDL_FreeSurface(glyphs);
                }
                // Advances even if the segment could not be rendered, so the rest of the line
                // keeps its place.
                x += static_cast<float>(w);
            }
        }
    }
    Block block;
    block.texture = SDL_CreateTextureFromSurface(renderer_, canvas);
    // The texture has its own copy of the pixels, so the canvas is freed before the check and
    // neither path leaks it.
    SDL_FreeSurface(canvas);
    if (!block.texture) {
        eng::LogError("A text texture cannot be made: {}", SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(block.texture, SDL_BLENDMODE_BLEND);
    block.width = width;
    block.height = height;
    return block;
}
