#pragma once
// Draws the screen-object tree into an SDL renderer, letterboxed. Every visible object is
// drawn in tree order with its world transform (position, scale and rotation of its whole
// parent chain) and its alpha multiplied down the chain: first its shape (with its outline),
// then its image, then its text.
//
// Shapes: Rect, RoundedRect (corner radius), Circle (an ellipse filling the box) and Line
// (a bar across the box from its left-centre to its right-centre, as thick as the box is
// tall, at least one pixel). The outline is a band of outlineWidth just inside the edge.
// Images are pictures by key, stretched over the box and tinted by the object's colour: keys
// registered in code, else assets/Images/<key>.png. A key never leaves that folder; a missing
// picture draws nothing and is logged once. The renderer only draws: it never changes the tree.
#include "engine/ScreenObject.h"
#include "presentation/Letterbox.h"
#include "presentation/sdl/SdlText.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Vertex;
struct SDL_Rect;
struct SDL_Color;

class SdlRenderer {
public:
    SdlRenderer(SDL_Renderer* renderer, std::filesystem::path imagesDir, const FontFiles& fonts = FontFiles::System());
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears the output (bars and canvas background) and draws the tree; does not present.
    void Draw(const eng::ScreenTree& tree, const Letterbox& box);
    // Carries out the drawing queued so far (SDL batches it until the frame is presented), so
    // that what a frame costs to draw can be timed apart from handing it to the display.
    void Finish();

    // A picture for a key, copied from the surface (the caller keeps the surface). Replaces a
    // picture of the same key.
    bool RegisterImage(const std::string& key, SDL_Surface* surface);
    bool HasImage(const std::string& key);  // registered or loadable

    // A key names a file under the images folder: letters, digits, '_', '-', '.', ' ' and '/'
    // between non-empty parts, no part "." or "..", no leading '/'.
    static bool IsSafeImageKey(const std::string& key);

    eng::Color barColor{0.0f, 0.0f, 0.0f, 1.0f};          // outside the canvas
    eng::Color backgroundColor{0.09f, 0.08f, 0.10f, 1.0f}; // the canvas behind every object

    SdlText& Text() { return text_; }

private:
    struct Affine;  // local box coordinates to output pixels
    void DrawObject(const eng::ScreenObject& o, const Letterbox& box);
    void DrawShape(const eng::ScreenObject& o, const Affine& m, float alpha, float pixelScale);
    // An upright shape as rows of pixels; false when it is turned or sheared (drawn as triangles).
    bool DrawUprightShape(const eng::ScreenObject& o, const Affine& m, float alpha, eng::Shape shape, float hx, float hy);
    // Software output only: a turned or sheared shape filled row by row; false when it cannot.
    bool DrawTurnedShapeInOutput(const eng::ScreenObject& o, const Affine& m, float alpha, eng::Shape shape, float hx,
                                 float hy, float pixelScale);
    // Software output only: fills the rows into the output's pixels; false when it cannot.
    bool FillSpansInOutput(const std::vector<SDL_Rect>& rects, SDL_Color color);
    void DrawQuadTexture(SDL_Texture* texture, const Affine& m, float left, float top, float right, float bottom,
                         const eng::Color& tint, bool snap);
    SDL_Texture* ImageFor(const std::string& key);
    // The first thing the tree draws is an opaque rectangle over the whole canvas.
    static bool FirstDrawingCoversCanvas(const eng::ScreenObject& root);
    // The picture made at an output size (software only; see the .cpp), or `texture` itself.
    SDL_Texture* ImageAtSize(const std::string& key, SDL_Texture* texture, int width, int height);
    void Submit(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                bool plainQuad);

    SDL_Renderer* renderer_;
    bool software_ = false;
    std::filesystem::path imagesDir_;
    SdlText text_;
    std::map<std::string, SDL_Texture*> images_;
    std::map<std::string, SDL_Surface*> sources_;  // software: the pixels of each picture
    struct Sized {
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;
    };
    std::map<std::string, Sized> scaled_;  // software: pictures made at another size
    std::set<std::string> wantedBefore_, wantedNow_;
    uint64_t frame_ = 0;
    std::set<std::string> missing_;  // keys already reported
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<SDL_Rect> spans_;
    struct PixelBox {
        int x = 0, y = 0, w = 0, h = 0;
    };
    PixelBox clip_;  // the canvas's place in the output while a frame is drawn
};
