/*
 * Each getter looks up the current world anew and reads its frame timing, falling back to a
 * constant when no world is current.
 */
#include "engine/time/Time.h"

#include "engine/core/World.h"

namespace engine {

float Time::DeltaTime() {
    World* w = World::Current();
    return w ? static_cast<float>(w->Time().deltaTime) : 0.0f;
}
float Time::SmoothDeltaTime() {
    World* w = World::Current();
    return w ? static_cast<float>(w->Time().smoothDeltaTime) : 0.0f;
}
double Time::GameTime() {
    World* w = World::Current();
    return w ? w->Time().time : 0.0;
}
uint64_t Time::FrameCount() {
    World* w = World::Current();
    return w ? w->Time().frameCount : 0;
}
float Time::FixedDeltaTime() {
    World* w = World::Current();
    // Without a world this is 1/60 s rather than 0, so dividing by it stays finite.
    return w ? static_cast<float>(w->Time().fixedStep) : 1.0f / 60.0f;
}

} // namespace engine
