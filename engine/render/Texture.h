#pragma once

#include "engine/content/DataAsset.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine {

template <class C> class TypeBuilder;

/// How a texture is sampled between texels.
enum class TextureFilter { Point = 0, Bilinear = 1 };
/// What a texture shows outside 0..1.
enum class TextureWrap { Repeat = 0, Clamp = 1 };

/// An RGBA8 image kept in memory, loaded as an asset (`"type": "Texture"`): either a PNG file
/// (`"_file": "textures/road.png"`, relative to the assets folder) or a procedural image
/// (`"_procedural": "solid"` or `"checker"`, sized by `_width` × `_height`), so that most of the
/// project's textures need no binary file. Rows run bottom to top, as the renderer uploads them.
class Texture : public DataAsset {
public:
    static void Reflect(TypeBuilder<Texture>& t);

    int Width() const { return _width; }
    int Height() const { return _height; }
    /// Width × height × 4 bytes, RGBA, first row at the bottom.
    const std::vector<uint8_t>& Pixels() const { return _pixels; }
    /// The texel at (x, y) (clamped into the image) as 0..1 colour; transparent black when empty.
    glm::vec4 GetPixel(int x, int y) const;
    TextureFilter Filter() const { return _filter; }
    TextureWrap Wrap() const { return _wrap; }
    /// Grows by one whenever the pixels change, so the renderer knows when to upload again.
    uint32_t Revision() const { return _revision; }

    /// Replaces the image; `rgba` must hold width × height × 4 bytes (false and nothing changed
    /// otherwise, or for a size that is not positive).
    bool SetPixels(int width, int height, std::vector<uint8_t> rgba);
    /// Decodes a PNG (or any format stb_image reads) from memory; `error` says why it failed.
    /// `displayName` names the source in the message.
    bool LoadImage(const uint8_t* bytes, size_t size, const std::string& displayName, std::string& error);
    /// Fills the image with one colour.
    void FillSolid(int width, int height, const glm::vec4& color);
    /// Fills the image with a checker board of `cells` × `cells` squares, starting with `a` at the
    /// bottom-left.
    void FillChecker(int width, int height, int cells, const glm::vec4& a, const glm::vec4& b);

    bool OnLoaded(std::string& error) override;

    /// Largest width or height accepted, to keep a bad asset from asking for gigabytes.
    static constexpr int MAX_SIZE = 8192;

private:
    std::string _file;
    std::string _procedural;
    int32_t _width = 64;
    int32_t _height = 64;
    int32_t _cells = 8;
    glm::vec4 _color{1.0f};
    glm::vec4 _color2{0.0f, 0.0f, 0.0f, 1.0f};
    TextureFilter _filter = TextureFilter::Bilinear;
    TextureWrap _wrap = TextureWrap::Repeat;

    std::vector<uint8_t> _pixels;
    uint32_t _revision = 0;
};

} // namespace engine
