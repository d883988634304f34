#pragma once

#include "engine/tween/Tweens.h"

namespace engine {

class Graphic;
class Image;
class WorldText;

/// Tweens of UI looks: alpha fades of images and texts (red, green and blue stay) and image fill
/// amounts. They run on the engine's tween runner like every other tween and die with their target.
class UITweens {
public:
    static TweenHandle Fade(Graphic& graphic, float alpha, float duration);
    static TweenHandle Fade(WorldText& text, float alpha, float duration);
    static TweenHandle Fill(Image& image, float amount, float duration);
};

} // namespace engine
