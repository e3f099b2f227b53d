#include "platform/sdl/SdlWindow.h"

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

#include <SDL.h>

namespace Platform {

std::unique_ptr<SdlWindow> SdlWindow::Create(const Def& def, std::string& error) {
    if (def.width < 1 || def.height < 1) {
        error = "cannot open the window: its size must be positive, got " + std::to_string(def.width) + " x " +
                std::to_string(def.height) + ".";
        return nullptr;
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    const char* askedDriver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool driverAsked = !def.videoDriver.empty() || (askedDriver != nullptr && *askedDriver != '\0');
    if (!def.videoDriver.empty())
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, def.videoDriver.c_str(), SDL_HINT_OVERRIDE);
    const int started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (!def.videoDriver.empty()) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (started != 0) {
        error = "cannot open the window: SDL's video could not start (" + std::string(SDL_GetError()) +
                "); without a display run headless, or use the offscreen video driver or Xvfb.";
        return nullptr;
    }
    w->videoStarted = true;
    if (def.requireDisplay && !driverAsked) {
        const std::string chosen = w->GetVideoDriverName();
        if (chosen == "offscreen" || chosen == "dummy") {
            error = "no display found (SDL could only start its " + chosen +
                    " video driver, which shows nothing); run with --headless, or in a virtual display with "
                    "scripts/xvfb-run-game.";
            return nullptr;
        }
    }

    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (def.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
    const int x = def.x == kCentred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : def.x;
    const int y = def.y == kCentred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : def.y;
    w->window = SDL_CreateWindow(def.title.c_str(), x, y, def.width, def.height, flags);
    if (!w->window) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }

    const Uint32 vsync = def.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (!def.softwareRenderer) {
        w->renderer = SDL_CreateRenderer(w->window, -1, SDL_RENDERER_ACCELERATED | vsync);
        if (!w->renderer) {
            Log::Warning(std::string("No GPU renderer for the window (") + SDL_GetError() + "); drawing in software.");
        }
    }
    if (!w->renderer) {
        // Asked for, software drawing goes straight to the window: by default SDL would show the
        // window's surface through an OpenGL texture, loading the GPU driver after all.
        if (def.softwareRenderer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        w->renderer = SDL_CreateRenderer(w->window, -1, SDL_RENDERER_SOFTWARE | vsync);
        if (def.softwareRenderer) SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    }
    if (!w->renderer) {
        error = std::string("cannot start a renderer for the window: ") + SDL_GetError();
        return nullptr;
    }
    w->backend = SdlRenderBackend::CreateForRenderer(w->renderer, def.render, error);
    if (!w->backend) {
        error = "cannot open the window: " + error;
        return nullptr;
    }
    w->SyncScreenSize();
    return w;
}

SdlWindow::~SdlWindow() {
    backend.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindow::AttachScene(Scene* value) {
    scene = value;
    SyncScreenSize();
}

void SdlWindow::SetPointerSink(PointerSink* sink) { pointers.SetSink(sink); }

std::string SdlWindow::GetVideoDriverName() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

std::uint32_t SdlWindow::GetWindowId() const { return SDL_GetWindowID(window); }

void SdlWindow::PumpEvents() {
    SyncScreenSize();
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
}

void SdlWindow::SyncScreenSize() {
    const Vector2 size = backend->GetScreenSize();
    pointers.SetScreenHeight(size.y);
    if (!scene || !(size.x > 0.0f && size.y > 0.0f)) return;
    // Canvases and cameras made after the last resize must follow the surface too; the walk is
    // cheap next to drawing, so it runs every frame.
    canvases.clear();
    scene->FindComponents<Canvas>(canvases, true);
    for (Canvas* canvas : canvases) {
        if (canvas->GetScreenSize().x != size.x || canvas->GetScreenSize().y != size.y) canvas->SetScreenSize(size);
    }
    cameras.clear();
    scene->FindComponents<Camera>(cameras, true);
    const float aspect = size.x / size.y;
    for (Camera* camera : cameras) {
        if (camera->GetAspect() != aspect) camera->SetAspect(aspect);
    }
}

Vector2 SdlWindow::WindowToPixels(float x, float y) const {
    int windowW = 0;
    int windowH = 0;
    SDL_GetWindowSize(window, &windowW, &windowH);
    const Vector2 size = backend->GetScreenSize();
    if (windowW <= 0 || windowH <= 0) return {x, y};
    return {x * size.x / static_cast<float>(windowW), y * size.y / static_cast<float>(windowH)};
}

void SdlWindow::SetPaused(bool value) {
    if (paused == value) return;
    paused = value;
    if (scene) scene->NotifyPause(value);
}

void SdlWindow::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            Application::RequestQuit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != SDL_GetWindowID(window)) break;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    Application::RequestQuit();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (!focused) {
                        focused = true;
                        if (scene) scene->NotifyFocus(true);
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (focused) {
                        focused = false;
                        pointers.ReleaseAll();
                        if (scene) scene->NotifyFocus(false);
                    }
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    SetPaused(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    SetPaused(false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    SyncScreenSize();
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            if (event.key.repeat) break;
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
                Application::RequestQuit();
            } else if (event.key.keysym.sym == SDLK_F3) {
                backend->SetOverlayVisible(!backend->IsOverlayVisible());
            }
            break;
        // Touches also arrive as mouse events marked SDL_TOUCH_MOUSEID; the finger events carry them.
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                pointers.MouseDown(
                    WindowToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                pointers.MouseMove(
                    WindowToPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                pointers.MouseUp(
                    WindowToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Vector2 size = backend->GetScreenSize();
            const Vector2 at{event.tfinger.x * size.x, event.tfinger.y * size.y};
            if (event.type == SDL_FINGERDOWN) pointers.FingerDown(event.tfinger.fingerId, at);
            if (event.type == SDL_FINGERMOTION) pointers.FingerMove(event.tfinger.fingerId, at);
            if (event.type == SDL_FINGERUP) pointers.FingerUp(event.tfinger.fingerId, at);
            break;
        }
        default:
            break;
    }
}

}  // namespace Platform
