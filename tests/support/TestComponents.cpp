/*
 * Ties the test types to the engine's type registry: each Reflect pairs a field name with a member
 * pointer, some with a range, and the macro after it registers the type. Each name is spelled like
 * its member, so renaming a member means changing both.
 */
#include "support/TestComponents.h"

namespace testing_support {

void TestVehicleSO::Reflect(engine::TypeBuilder<TestVehicleSO>& t) {
    t.Field("_displayName", &TestVehicleSO::_displayName);
    t.Field("_price", &TestVehicleSO::_price).Range(0, 100000);
    t.Field("_topSpeed", &TestVehicleSO::_topSpeed).Range(0, 100);
}
CLEARWAY_REGISTER(TestVehicleSO);

// An entry reflects its own fields, which lets TestFields list a whole vector of entries as the
// single field _entries.
void TestEntry::Reflect(engine::TypeBuilder<TestEntry>& t) {
    t.Field("_label", &TestEntry::_label);
    t.Field("_weight", &TestEntry::_weight).Range(0, 10);
    t.Field("_target", &TestEntry::_target);
}
CLEARWAY_REGISTER(TestEntry);

void TestFields::Reflect(engine::TypeBuilder<TestFields>& t) {
    t.Field("_flag", &TestFields::_flag);
    t.Field("_count", &TestFields::_count).Range(0, 100);
    t.Field("_speed", &TestFields::_speed).Range(0, 50);
    t.Field("_label", &TestFields::_label);
    t.Field("_offset", &TestFields::_offset);
    t.Field("_color", &TestFields::_color);
    t.Field("_mode", &TestFields::_mode);
    t.Field("_mask", &TestFields::_mask);
    t.Field("_values", &TestFields::_values).Range(-1, 1);
    t.Field("_entries", &TestFields::_entries);
    t.Field("_other", &TestFields::_other);
    t.Field("_otherTransform", &TestFields::_otherTransform);
    t.Field("_peer", &TestFields::_peer);
    t.Field("_vehicle", &TestFields::_vehicle);
    t.Field("_template", &TestFields::_template);
}
CLEARWAY_REGISTER(TestFields);

// Only _id is reflected. The lifecycle counts are left out, so they are runtime state that starts
// at zero and not part of the content.
void TestCounter::Reflect(engine::TypeBuilder<TestCounter>& t) {
    t.Field("_id", &TestCounter::_id);
}
CLEARWAY_REGISTER(TestCounter);

} // namespace testing_support
