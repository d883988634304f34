#pragma once

namespace tools {

/// A component whose looks a designer should see while the scene is edited, not only in play:
/// authoring tools (the validator's preview) call ApplyEditTimeLooks on every one of them once the
/// scene is built, without running a frame.
class IEditTimeLooks {
public:
    virtual ~IEditTimeLooks() = default;
    virtual void ApplyEditTimeLooks() = 0;
};

} // namespace tools
