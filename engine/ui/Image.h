#pragma once

#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

/// How an image is drawn: whole, or only a filled part.
enum class ImageType { Simple = 0, Filled = 1 };
/// Which way a filled image fills.
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

/// A picture in a UI rectangle. `_sprite` names the picture (a texture path under assets/, empty
/// for a plain coloured rectangle); `_material` optionally names a material asset to draw it with.
///
/// Filled images show the part `_fillAmount` (0..1) of the rectangle, growing from `_fillOrigin`:
/// Horizontal 0 left / 1 right; Vertical 0 bottom / 1 top; Radial360 0 bottom, 1 right, 2 top,
/// 3 left, turning clockwise when `_fillClockwise`.
class Image : public Graphic {
public:
    /// The content fields (named as the members below).
    static void Reflect(TypeBuilder<Image>& t);

    const std::string& Sprite() const { return _sprite; }
    void SetSprite(std::string sprite) { _sprite = std::move(sprite); }
    ImageType Type() const { return _type; }
    void SetType(ImageType type) { _type = type; }
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; }
    int FillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin) { _fillOrigin = origin; }
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool clockwise) { _fillClockwise = clockwise; }
    float FillAmount() const { return _fillAmount; }
    /// Clamped to 0..1; NaN reads as 0.
    void SetFillAmount(float amount);
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool on) { _preserveAspect = on; }
    const std::string& Material() const { return _material; }
    void SetMaterial(std::string material) { _material = std::move(material); }

    /// For Filled images with Horizontal or Vertical fill: the visible part of the screen rectangle
    /// (min, max corners). The whole rectangle otherwise (radial fills are cut by the renderer).
    void VisibleScreenRect(glm::vec2& min, glm::vec2& max) const;
    /// With PreserveAspect on: shrinks the rectangle (min, max corners) to the largest one of the
    /// picture's proportions that fits inside it, centred, so the picture is not stretched. Nothing
    /// changes when it is off or the picture has no size.
    void FitToPicture(glm::vec2& min, glm::vec2& max, int pictureWidth, int pictureHeight) const;

private:
    std::string _sprite;
    ImageType _type = ImageType::Simple;
    FillMethod _fillMethod = FillMethod::Radial360;
    int _fillOrigin = 0;
    bool _fillClockwise = true;
    float _fillAmount = 1.0f;
    bool _preserveAspect = false;
    std::string _material;
};

} // namespace engine
