#include "engine/ui/UITweens.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/WorldText.h"

namespace engine {

namespace {
float AlphaOf(const Graphic& g) {
    return g.Color().a;
}
float AlphaOf(const WorldText& t) {
    return t.Color().a;
}
} // namespace

TweenHandle UITweens::Fade(Graphic& graphic, float alpha, float duration) {
    Graphic* g = &graphic;
    // The tween dies with its target, so the captured pointer is never used after it is gone.
    return Tweens::To(
        graphic, [g] { return AlphaOf(*g); }, [g](float a) { g->SetAlpha(a); }, alpha, duration);
}

TweenHandle UITweens::Fade(WorldText& text, float alpha, float duration) {
    WorldText* t = &text;
    return Tweens::To(
        text, [t] { return AlphaOf(*t); }, [t](float a) { t->SetAlpha(a); }, alpha, duration);
}

TweenHandle UITweens::Fill(Image& image, float amount, float duration) {
    return Tweens::To(image, &Image::FillAmount, &Image::SetFillAmount, amount, duration);
}

} // namespace engine
