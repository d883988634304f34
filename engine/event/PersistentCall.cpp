/*
 * Resolves authored target-and-method pairs through MethodRegistry, either to check them or to run
 * them. Validation and invocation share Resolve, which logs a failure with the owner, field and
 * index; CheckPersistentCalls needs no owner, logs nothing and hands back the text of the first
 * problem. Nothing resolved is kept: each invocation looks up target and method again, so an
 * earlier successful check is not relied on.
 */
#include "engine/event/PersistentCall.h"

#include "engine/core/Component.h"
#include "engine/event/MethodRegistry.h"
#include "engine/log/Log.h"

#include <fmt/format.h>

namespace engine {

CLEARWAY_REGISTER(PersistentCall);

void PersistentCall::Reflect(TypeBuilder<PersistentCall>& t) {
    t.Field("target", &PersistentCall::target);
    t.Field("method", &PersistentCall::method);
}

namespace {
// Falls back to the compiler's own type name, which may be mangled, when the type is not
// registered, so an error message still names something.
std::string TypeName(const Component& c) {
    const TypeInfo* info = TypeRegistry::Instance().FindFor(c);
    return info ? info->name : std::string(typeid(c).name());
}

// Returns null after logging one error, so callers need no message of their own. The target is
// tested first because Find takes a reference.
const MethodRegistry::Method* Resolve(const PersistentCall& call, size_t index, const Component& owner,
                                      const char* fieldName) {
    Component* target = call.target.Get();
    if (!target) {
        Log::Error(fmt::format("{} on '{}': {}[{}]: the target of \"{}\" is missing", TypeName(owner),
                               owner.Name(), fieldName, index, call.method));
        return nullptr;
    }
    const MethodRegistry::Method* m = MethodRegistry::Find(*target, call.method);
    if (!m) {
        Log::Error(fmt::format("{} on '{}': {}[{}]: {} on '{}' has no method \"{}\" (callable: {})",
                               TypeName(owner), owner.Name(), fieldName, index, TypeName(*target),
                               target->Name(), call.method, MethodRegistry::Names(*target)));
    }
    return m;
}
} // namespace

bool ValidatePersistentCalls(const std::vector<PersistentCall>& calls, const Component& owner,
                             const char* fieldName) {
    bool ok = true;
    for (size_t i = 0; i < calls.size(); ++i) {
        // Resolve stands to the left of && so that it runs for each entry; with `ok` first, the
        // entries after the first failure would go unlogged.
        ok = Resolve(calls[i], i, owner, fieldName) != nullptr && ok;
    }
    return ok;
}

std::string CheckPersistentCalls(const std::vector<PersistentCall>& calls, const char* fieldName) {
    for (size_t i = 0; i < calls.size(); ++i) {
        Component* target = calls[i].target.Get();
        if (!target) {
            return fmt::format("{}[{}]: the target of \"{}\" is missing", fieldName, i, calls[i].method);
        }
        if (!MethodRegistry::Find(*target, calls[i].method)) {
            return fmt::format("{}[{}]: {} on '{}' has no method \"{}\" (callable: {})", fieldName, i,
                               TypeName(*target), target->Name(), calls[i].method,
                               MethodRegistry::Names(*target));
        }
    }
    return {};
}

void InvokePersistentCalls(const std::vector<PersistentCall>& calls, const Component& owner,
                           const char* fieldName) {
    // By index: a called method may change the list's owner (it may even be destroyed later this
    // frame, which is fine, destruction waits for the end of the frame).
    for (size_t i = 0; i < calls.size(); ++i) {
        // The reference is taken anew in each round and the size is read again, since the method
        // just called may have grown or shortened the list.
        const PersistentCall& call = calls[i];
        if (const MethodRegistry::Method* m = Resolve(call, i, owner, fieldName)) {
            (*m)(*call.target.Get());
        }
    }
}

} // namespace engine
