/*
 * Each overload copies the whole colour, replaces its alpha and writes it back through SetColor,
 * so the other channels survive; the alpha is passed on without clamping.
 */
#include "foundation/extensions/ImageExtensions.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldText.h"

namespace tools {

void ImageExtensions::ChangeAlpha(engine::Image& image, float alpha) {
    glm::vec4 c = image.Color();
    c.a = alpha;
    image.SetColor(c);
}

void ImageExtensions::ChangeAlpha(engine::WorldText& text, float alpha) {
    glm::vec4 c = text.Color();
    c.a = alpha;
    text.SetColor(c);
}

void ImageExtensions::ChangeAlpha(engine::Text& text, float alpha) {
    glm::vec4 c = text.Color();
    c.a = alpha;
    text.SetColor(c);
}

} // namespace tools
