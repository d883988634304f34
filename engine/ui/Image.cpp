/*
 * Registers the image's content fields and works out two rectangles for drawing: the visible part
 * of a straight fill, and the largest centred fit for a picture. Both are handed back through min
 * and max corners and leave the image itself unchanged.
 */
#include "engine/ui/Image.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

CLEARWAY_REGISTER(Image);

namespace {
// The constant exists for its initialiser, which registers the enum names during static
// initialisation.
const int s_enums = [] {
    RegisterEnum<ImageType>("ImageType", {{"Simple", 0}, {"Filled", 1}});
    RegisterEnum<FillMethod>("FillMethod", {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}});
    return 0;
}();
} // namespace

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Base<Graphic>();
    t.Field("_sprite", &Image::_sprite);
    t.Field("_type", &Image::_type);
    t.Field("_fillMethod", &Image::_fillMethod);
    t.Field("_fillOrigin", &Image::_fillOrigin).Range(0, 3);
    t.Field("_fillClockwise", &Image::_fillClockwise);
    t.Field("_fillAmount", &Image::_fillAmount).Range(0.0, 1.0);
    t.Field("_preserveAspect", &Image::_preserveAspect);
    t.Field("_material", &Image::_material);
}

void Image::SetFillAmount(float amount) {
    // NaN fails both comparisons in std::clamp and would pass through, so it is replaced first.
    _fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::VisibleScreenRect(glm::vec2& min, glm::vec2& max) const {
    RectTransform* rt = GetRectTransform();
    min = rt ? rt->ScreenMin() : glm::vec2(0.0f);
    max = rt ? rt->ScreenMax() : glm::vec2(0.0f);
    if (_type != ImageType::Filled || _fillMethod == FillMethod::Radial360) {
        return;
    }
    const int axis = _fillMethod == FillMethod::Horizontal ? 0 : 1;
    // Limited again because Reflect binds the field directly, without SetFillAmount.
    const float f = std::clamp(std::isnan(_fillAmount) ? 0.0f : _fillAmount, 0.0f, 1.0f);
    const float extent = (max[axis] - min[axis]) * f;
    // With x from 100 to 300 and a fill of 0.25 the extent is 50: origin 1 leaves 250 to 300,
    // other origins 100 to 150.
    if (_fillOrigin == 1) {
        min[axis] = max[axis] - extent;
    } else {
        max[axis] = min[axis] + extent;
    }
}

void Image::FitToPicture(glm::vec2& min, glm::vec2& max, int pictureWidth, int pictureHeight) const {
    const glm::vec2 size = max - min;
    if (!_preserveAspect || pictureWidth <= 0 || pictureHeight <= 0 || !(size.x > 0.0f) || !(size.y > 0.0f)) {
        return;
    }
    const float aspect = static_cast<float>(pictureWidth) / static_cast<float>(pictureHeight);
    // A square picture in a 200×100 rectangle: 2 > 1, so the height limits it and it becomes
    // 100×100.
    const glm::vec2 fitted =
        size.x / size.y > aspect ? glm::vec2(size.y * aspect, size.y) : glm::vec2(size.x, size.x / aspect);
    const glm::vec2 centre = (min + max) * 0.5f;
    min = centre - fitted * 0.5f;
    max = centre + fitted * 0.5f;
}

} // namespace engine
