#pragma once

namespace engine {
class Image;
class Text;
class WorldText;
} // namespace engine

namespace tools {

/// Alpha changes that keep a colour's red, green and blue.
class ImageExtensions {
public:
    static void ChangeAlpha(engine::Image& image, float alpha);
    static void ChangeAlpha(engine::WorldText& text, float alpha);
    static void ChangeAlpha(engine::Text& text, float alpha);
};

} // namespace tools
