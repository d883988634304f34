/*
 * Small types for tests of content loading and of the component lifecycle. TestFields holds plain
 * values, lists, nested entries and references, TestVehicleSO is an asset it can point to, and
 * TestCounter records which hooks ran. The members are public so that a test can read them
 * directly.
 */
#pragma once

#include "engine/content/DataAsset.h"
#include "engine/content/EnumRegistrar.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace testing_support {

CLEARWAY_ENUM(TestMode, Loop, Reverse, Stop);

/// A data asset with a few fields, for content tests.
class TestVehicleSO : public engine::DataAsset {
public:
    std::string _displayName;
    int _price = 0;
    float _topSpeed = 5.0f;
    static void Reflect(engine::TypeBuilder<TestVehicleSO>& t);
};

/// A record nested in a component.
struct TestEntry {
    std::string _label;
    float _weight = 1.0f;
    engine::Ref<engine::GameObject> _target;
    static void Reflect(engine::TypeBuilder<TestEntry>& t);
};

/// A component with one field of every kind content supports.
class TestFields : public engine::Component {
public:
    bool _flag = false;
    // Several defaults here differ from zero or empty, so a field left untouched can be told from
    // one that was set to zero.
    int _count = 1;
    float _speed = 2.0f;
    std::string _label = "none";
    glm::vec3 _offset{0.0f};
    glm::vec4 _color{1.0f};
    TestMode _mode = TestMode::Loop;
    engine::LayerMask _mask;
    std::vector<float> _values;
    std::vector<TestEntry> _entries;
    engine::Ref<engine::GameObject> _other;
    engine::Ref<engine::Transform> _otherTransform;
    // A reference to the component's own type, so two of these can point at each other.
    engine::Ref<TestFields> _peer;
    engine::Ref<TestVehicleSO> _vehicle;
    engine::Ref<engine::GameObject> _template;
    static void Reflect(engine::TypeBuilder<TestFields>& t);
};

/// Counts its lifecycle moments.
class TestCounter : public engine::Component {
public:
    // Each count goes up by one per call of its hook and is never reset, so a test can check both
    // that a hook ran and how often.
    int creates = 0, enables = 0, firstFrames = 0, ticks = 0, destroys = 0;
    int _id = 0;
    void OnCreate() override { ++creates; }
    void OnEnable() override { ++enables; }
    void OnFirstFrame() override { ++firstFrames; }
    void OnTick() override { ++ticks; }
    void OnDestroy() override { ++destroys; }
    static void Reflect(engine::TypeBuilder<TestCounter>& t);
};

} // namespace testing_support
