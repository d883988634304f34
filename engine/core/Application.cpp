/*
 * Answers focus, quit and developer-key queries through the current world's Application, looked up
 * afresh on each call; when there is none, focus reads true, a quit request is dropped and the
 * build default decides developer keys.
 */
#include "engine/core/Application.h"

#include "engine/core/World.h"

namespace engine {

Application* Application::Current() {
    World* world = World::Current();
    return world ? world->GetSubsystem<Application>() : nullptr;
}

bool Application::HasFocus() {
    Application* app = Current();
    return !app || app->Focused();
}

void Application::RequestQuit() {
    if (Application* app = Current()) {
        app->SetQuitRequested(true);
    }
}

bool Application::QuitRequested() {
    Application* app = Current();
    return app && app->Quitting();
}

bool Application::DeveloperKeys() {
    Application* app = Current();
    return app ? app->_developerKeys : DeveloperBuild();
}

} // namespace engine
