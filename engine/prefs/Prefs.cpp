/*
 * Forwards static calls to the current world's store, looked up afresh on each call so that no
 * pointer outlives its world. Without a store, reads give the caller's default or an empty result
 * and writes do nothing.
 */
#include "engine/prefs/Prefs.h"

#include "engine/log/Log.h"
#include "engine/prefs/Preferences.h"

namespace engine {

namespace {
// Null both when there is no current world and when that world has no store; callers must test it.
Preferences* Store() {
    Preferences* p = Preferences::Current();
    // Shared by the whole process, so a later world without a store logs nothing more.
    static bool reported = false;
    if (!p && !reported) {
        reported = true;
        Log::Error("preferences: this world has no preference store; values are not kept");
    }
    return p;
}
} // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) {
    Preferences* p = Store();
    return p ? p->GetInt(key, defaultValue) : defaultValue;
}
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    Preferences* p = Store();
    return p ? p->GetString(key, defaultValue) : std::string(defaultValue);
}
void Prefs::SetInt(std::string_view key, int value) {
    if (Preferences* p = Store()) {
        p->SetInt(key, value);
    }
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    if (Preferences* p = Store()) {
        p->SetString(key, value);
    }
}
bool Prefs::HasKey(std::string_view key) {
    Preferences* p = Store();
    return p && p->HasKey(key);
}
bool Prefs::HoldsString(std::string_view key) {
    Preferences* p = Store();
    return p && p->HoldsString(key);
}
std::vector<std::string> Prefs::KeysWithPrefix(std::string_view prefix) {
    Preferences* p = Store();
    return p ? p->KeysWithPrefix(prefix) : std::vector<std::string>{};
}
void Prefs::DeleteKey(std::string_view key) {
    if (Preferences* p = Store()) {
        p->DeleteKey(key);
    }
}

} // namespace engine
