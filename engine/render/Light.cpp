/*
 * Exposes a light's fields to the type registry, with limits for intensity and range, and takes
 * its direction from the object's transform.
 */
#include "engine/render/Light.h"

#include "engine/content/TypeRegistry.h"

namespace engine {

namespace {
// The numbers repeat LightType's values, so both must change together.
struct EnumRegistration {
    EnumRegistration() { RegisterEnum<LightType>("LightType", {{"Directional", 0}, {"Point", 1}}); }
};
const EnumRegistration s_enums;
} // namespace

void Light::Reflect(TypeBuilder<Light>& t) {
    t.Field("_type", &Light::_type);
    t.Field("_color", &Light::_color);
    t.Field("_intensity", &Light::_intensity).Range(0, 1000);
    t.Field("_range", &Light::_range).Range(0, 1e5);
    t.Field("_shadows", &Light::_shadows);
}

glm::vec3 Light::Direction() const {
    return GetTransform().Forward();
}

CLEARWAY_REGISTER(Light);

} // namespace engine
