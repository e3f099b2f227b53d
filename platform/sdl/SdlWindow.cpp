/*
 * Opens the game's window, picks a GPU or software renderer for it, and turns SDL's events into
 * pointer, control, focus and pause calls. Create starts video, window, renderer and backend in
 * that order, each needing the one before, and the destructor takes them down in reverse. After
 * that PumpEvents drives everything: it first brings canvases, cameras and pointers to the drawing
 * surface's size, then hands each waiting event to Handle. Positions are passed on in the
 * surface's pixels, which may differ from the window's own units on a high-density display.
 */
#include "platform/sdl/SdlWindow.h"

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/sdl/LibraryNoise.h"
#include "platform/ui/Canvas.h"

#include <SDL.h>
#include <string>

namespace Platform {

namespace {

// The name of the OpenGL driver behind the current renderer when it rasterises on the CPU (Mesa's
// llvmpipe and softpipe, the software rasterisers of virtual machines and GPU-less servers);
// empty for a real GPU or when the renderer is not OpenGL.
std::string EmulatedGpuName() {
#ifdef __EMSCRIPTEN__
    // The browser decides how WebGL is drawn, and hides the driver's name.
    return {};
#else
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    // Only an OpenGL renderer leaves a context current, so other kinds stop here. The caller must
    // ask while the renderer exists, since the context goes with it.
    if (!SDL_GL_GetCurrentContext()) return {};
    // The function is looked up through SDL at run time, so this code need not link an OpenGL
    // library.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return {};
    const unsigned char* name = getString(kGlRenderer);
    if (!name) return {};
    const std::string text(reinterpret_cast<const char*>(name));
    // Driver names carry more than the rasteriser's own name, hence the search within the text.
    // The full name is returned because the log message shows it.
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader"}) {
        if (text.find(cpu) != std::string::npos) return text;
    }
    return {};
#endif
}

// A renderer named in SDL_RENDER_DRIVER is used as asked, emulated or not.
bool RenderDriverAsked() {
    // SDL_GetHint also reads the environment variable of the same name. An empty value counts as
    // not asked.
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return asked != nullptr && *asked != '\0';
}

}  // namespace

// The two flags after the reason are `software` and `straightToWindow`. The order of the tests
// matters: a request for software wins over all else, and the driver's name means something only
// once a GPU renderer has started. With "llvmpipe" found and no driver asked for, the result is
// EmulatedGpu, drawn in software; with a driver asked for, the same machine gets Gpu and keeps the
// renderer it has.
RendererChoice ChooseRenderer(const RendererFacts& facts) {
    using Reason = RendererChoice::Reason;
    if (facts.softwareAsked) return {Reason::SoftwareAsked, true, true};
    if (!facts.gpuStarted) return {Reason::NoGpu, true, false};
    if (!facts.emulatedGpu.empty() && !facts.driverAsked) return {Reason::EmulatedGpu, true, true};
    return {Reason::Gpu, false, false};
}

// Every failure returns nullptr with the cause in `error`. The half-built window is then destroyed
// on the way out, which works because the destructor releases only what was actually started.
std::unique_ptr<SdlWindow> SdlWindow::Create(const Def& def, std::string& error) {
    if (def.width < 1 || def.height < 1) {
        error = "cannot open the window: its size must be positive, got " + std::to_string(def.width) + " x " +
                std::to_string(def.height) + ".";
        return nullptr;
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    const char* askedDriver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    // A driver counts as asked for whether it comes from `def` or from SDL's hint. It must be
    // worked out before the hint is overridden below.
    const bool driverAsked = !def.videoDriver.empty() || (askedDriver != nullptr && *askedDriver != '\0');
    if (!def.videoDriver.empty())
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, def.videoDriver.c_str(), SDL_HINT_OVERRIDE);
    int started = 0;
    {
        // Drivers SDL tries and passes over may print why (Wayland without a runtime folder).
        LibraryNoise quiet;
        started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    if (!def.videoDriver.empty()) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (started != 0) {
        error = "cannot open the window: SDL's video could not start (" + std::string(SDL_GetError()) +
                "); without a display run headless, or use the offscreen video driver or Xvfb.";
        return nullptr;
    }
    // Set only after a successful start, so that the destructor's quit matches exactly one init.
    w->videoStarted = true;
    // SDL can succeed with a driver that shows nothing, which would leave a player with a running
    // but invisible game. Someone who named such a driver gets it without complaint.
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
    if (def.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Noted before the window exists, so a window that opens in fullscreen still has a size to go
    // back to.
    w->windowedWidth = def.width;
    w->windowedHeight = def.height;
    const int x = def.x == kCentred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : def.x;
    const int y = def.y == kCentred ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : def.y;
    w->window = SDL_CreateWindow(def.title.c_str(), x, y, def.width, def.height, flags);
    if (!w->window) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }

    const Uint32 vsync = def.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    RendererFacts facts;
    facts.softwareAsked = def.softwareRenderer;
    if (!def.softwareRenderer) {
        // Index -1 lets SDL take the first driver that supports the flags.
        w->renderer = SDL_CreateRenderer(w->window, -1, SDL_RENDERER_ACCELERATED | vsync);
        facts.gpuStarted = w->renderer != nullptr;
        if (facts.gpuStarted) {
            facts.emulatedGpu = EmulatedGpuName();
            facts.driverAsked = RenderDriverAsked();
        }
    }
    const RendererChoice choice = ChooseRenderer(facts);
    if (choice.reason == RendererChoice::Reason::NoGpu) {
        // No SDL call comes between the failed creation and this line, so SDL_GetError still tells
        // why the GPU renderer did not start.
        Log::Warning(std::string("No GPU renderer for the window (") + SDL_GetError() + "); drawing in software.");
    } else if (choice.reason == RendererChoice::Reason::EmulatedGpu) {
        // A driver that rasterises on the CPU costs several milliseconds per full-screen picture
        // (measured under Xvfb: 3.7 ms of CPU to copy one 540 x 960 texture, against 0.1 ms
        // for SDL's own software blit), so on such a machine the game draws in software.
        Log::Info("The GPU driver draws on the CPU (" + facts.emulatedGpu +
                  "); drawing with SDL's software renderer instead, straight into the window.");
    }
    // Only the emulated case gets here with a renderer. It has to go first, because SDL allows one
    // renderer per window.
    if (choice.software && w->renderer) {
        SDL_DestroyRenderer(w->renderer);
        w->renderer = nullptr;
    }
    if (choice.software) {
        // Software drawing chosen goes straight to the window: by default SDL would show the
        // window's surface through an OpenGL texture, loading the GPU driver after all.
        if (choice.straightToWindow) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        w->renderer = SDL_CreateRenderer(w->window, -1, SDL_RENDERER_SOFTWARE | vsync);
        if (choice.straightToWindow) SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    }
    if (!w->renderer) {
        error = std::string("cannot start a renderer for the window: ") + SDL_GetError();
        return nullptr;
    }
    // The backend only borrows the renderer; this window keeps it and destroys it after the
    // backend.
    w->backend = SdlRenderBackend::CreateForRenderer(w->renderer, def.render, error);
    if (!w->backend) {
        error = "cannot open the window: " + error;
        return nullptr;
    }
    // The software renderer draws into the window's own surface, which keeps its pixels.
    w->backend->SetRetainedFrame(w->backend->GetRendererName() == "software");
    // With no scene attached yet, this only tells the pointers the screen's height.
    w->SyncScreenSize();
    return w;
}

// The order is the reverse of creation. Controllers close before their subsystem quits, the
// backend goes while the renderer that its textures belong to still lives, and the renderer goes
// before its window. SDL counts subsystem starts, so each quit here answers one successful start.
SdlWindow::~SdlWindow() {
    for (SDL_GameController*& controller : controllers) {
        if (controller) SDL_GameControllerClose(controller);
        controller = nullptr;
    }
    if (controllersStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    backend.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Passing nullptr detaches the scene. Sizes are brought up to date at once, so a new scene need
// not wait for the next PumpEvents.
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

// Repeated calls do nothing once the start has worked; after a failed start the flag stays false
// and a later call tries again.
void SdlWindow::StartControllers() {
    if (controllersStarted) return;
    // No controller support (a build or platform without it) is the same as no controller.
    controllersStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!controllersStarted) return;
    // Those plugged in already may have announced themselves before anyone listened.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i)) OpenController(i);
    }
}

// A device index shifts as devices come and go, so an open controller is recognised by its
// instance id, which stays the same while it is connected. The new one takes the first free slot;
// when all are taken it is ignored, and when opening fails the slot stays empty.
void SdlWindow::OpenController(int deviceIndex) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* controller : controllers) {
        // Already open: the subsystem's start reports those present, as their added events may too.
        if (controller && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) == id) return;
    }
    for (SDL_GameController*& slot : controllers) {
        if (!slot) {
            slot = SDL_GameControllerOpen(deviceIndex);
            return;
        }
    }
}

void SdlWindow::SetFullscreen(bool on) {
    if (on == IsFullscreen()) return;
    // The size has to be read before the switch, since NoteWindowedSize ignores a fullscreen
    // window. A 540 x 960 window that goes to a 1920 x 1080 screen thus comes back at 540 x 960.
    if (on) NoteWindowedSize();
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("The window could not ") + (on ? "enter" : "leave") + " fullscreen (" +
                     SDL_GetError() + "); it stays as it was.");
        return;
    }
    // Some drivers leave the window at the screen's size; it goes back to the size it had.
    if (!on && windowedWidth > 0 && windowedHeight > 0) SDL_SetWindowSize(window, windowedWidth, windowedHeight);
    backend->ForgetRetainedFrame();
    SyncScreenSize();
}

// SDL's desktop fullscreen flag contains the plain fullscreen bit, so this one test covers both
// kinds.
bool SdlWindow::IsFullscreen() const { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; }

void SdlWindow::NoteWindowedSize() {
    // A maximised or minimised size is not one the player should get back when leaving fullscreen,
    // so the last ordinary size is kept.
    if (IsFullscreen() || (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) != 0) return;
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w > 0 && h > 0) {
        windowedWidth = w;
        windowedHeight = h;
    }
}

// With a sink attached it gets every control and decides what Back means. Without one, Back quits
// the application and the other controls are dropped.
void SdlWindow::Send(Control control) {
    if (controlSink) {
        controlSink->OnControl(control);
    } else if (control == Control::Back) {
        Application::RequestQuit();
    }
}

// Works in two steps. Held keys are matched by position, pass on both press and release, and
// return early; whatever is left is matched by the layout's key symbol and acts once per press.
void SdlWindow::HandleKey(const SDL_Event& event) {
    const bool down = event.type == SDL_KEYDOWN;
    switch (event.key.keysym.scancode) {
        // Held keys go by where they are on the keyboard, so W and S sit under the fingers on any layout.
        case SDL_SCANCODE_UP:
            controls.HoldKey(SdlControls::Key::Up, down);
            return;
        case SDL_SCANCODE_W:
            controls.HoldKey(SdlControls::Key::W, down);
            return;
        case SDL_SCANCODE_DOWN:
            controls.HoldKey(SdlControls::Key::Down, down);
            return;
        case SDL_SCANCODE_S:
            controls.HoldKey(SdlControls::Key::S, down);
            return;
        default:
            break;
    }
    // Without the repeat test, holding F11 would flip fullscreen back and forth.
    if (!down || event.key.repeat) return;
    switch (event.key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            Send(Control::Back);
            break;
        case SDLK_F3:
            backend->SetOverlayVisible(!backend->IsOverlayVisible());
            break;
        case SDLK_F11:
            SetFullscreen(!IsFullscreen());
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // Alt with Enter switches fullscreen and must not count as a tap as well.
            if ((event.key.keysym.mod & KMOD_ALT) != 0) {
                SetFullscreen(!IsFullscreen());
            } else {
                Send(Control::Tap);
            }
            break;
        case SDLK_SPACE:
            Send(Control::Tap);
            break;
        default:
            break;
    }
}

void SdlWindow::HandleController(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // `which` is the device index here; every later event names the joystick's instance id.
            OpenController(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            for (SDL_GameController*& controller : controllers) {
                if (controller &&
                    SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) == event.cdevice.which) {
                    SDL_GameControllerClose(controller);
                    controller = nullptr;
                }
            }
            // Told even when no slot held the device, for instance because all were taken when it
            // was plugged in.
            controls.RemoveController(event.cdevice.which);
            break;
        case SDL_CONTROLLERAXISMOTION:
            // An event carries a single axis, so at most one of these three tests passes.
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) controls.Stick(event.caxis.which, event.caxis.value);
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
                controls.RightTrigger(event.caxis.which, event.caxis.value);
            }
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) {
                controls.LeftTrigger(event.caxis.which, event.caxis.value);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_A) Send(Control::Tap);
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_B) Send(Control::Close);
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_START) Send(Control::Start);
            break;
        default:
            break;
    }
}

void SdlWindow::PumpEvents() {
    // Runs before the events are read, so that pointer positions meet the current screen height.
    // It also catches canvases and cameras made since the last call.
    SyncScreenSize();
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
}

void SdlWindow::SyncScreenSize() {
    const Vector2 size = backend->GetScreenSize();
    // Comes before the early return because pointers need the height even when there is no scene.
    pointers.SetScreenHeight(size.y);
    // Written as a negated test so that a zero size, which would break the division below, and a
    // NaN are both turned away.
    if (!scene || !(size.x > 0.0f && size.y > 0.0f)) return;
    // Canvases and cameras made after the last resize must follow the surface too.
    for (Canvas* canvas : canvases.Find(*scene)) {
        // The setter is called only on a real difference, so a steady frame does not touch the
        // canvases.
        if (canvas->GetScreenSize().x != size.x || canvas->GetScreenSize().y != size.y) canvas->SetScreenSize(size);
    }
    const float aspect = size.x / size.y;
    for (Camera* camera : cameras.Find(*scene)) {
        if (camera->GetAspect() != aspect) camera->SetAspect(aspect);
    }
}

// Scales mouse positions from window units to surface pixels. For a 540 x 960 window on a 1080 x
// 1920 surface, a click at (270, 240) becomes (540, 480). A window without a size returns the
// position unscaled rather than dividing by zero.
Vector2 SdlWindow::WindowToPixels(float x, float y) const {
    int windowW = 0;
    int windowH = 0;
    SDL_GetWindowSize(window, &windowW, &windowH);
    const Vector2 size = backend->GetScreenSize();
    if (windowW <= 0 || windowH <= 0) return {x, y};
    return {x * size.x / static_cast<float>(windowW), y * size.y / static_cast<float>(windowH)};
}

void SdlWindow::SetPaused(bool value) {
    // Minimising and entering the background can both report the same pause, and the scene should
    // hear of it once. This is a flag and not a count, so a single resume ends the pause however
    // many events asked for it.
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
            // Events meant for another SDL window are left alone.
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
                        // Once focus is gone the matching key or button release may never arrive,
                        // so everything held is let go here. This happens before the scene is
                        // told.
                        pointers.ReleaseAll();
                        controls.ReleaseAll();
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
                    // Records a resize made by the player. A change caused by entering fullscreen
                    // or maximising is filtered out by NoteWindowedSize itself.
                    NoteWindowedSize();
                    backend->ForgetRetainedFrame();
                    SyncScreenSize();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    backend->ForgetRetainedFrame();
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(event);
            break;
        case SDL_MOUSEWHEEL:
            if (event.wheel.which != SDL_TOUCH_MOUSEID) {
#if SDL_VERSION_ATLEAST(2, 0, 18)
                // The precise value keeps fractions of a notch, such as 0.5 from a touchpad, which
                // the whole-number field cannot express.
                float notches = event.wheel.preciseY;
#else
                float notches = static_cast<float>(event.wheel.y);
#endif
                // Under flipped (natural) scrolling the system reverses the sign. Turning -1 back
                // into 1 makes the same turn of the wheel mean the same on every setup.
                if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                controls.Wheel(notches);
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
            // Controller events are ignored until StartControllers has succeeded.
            if (controllersStarted) HandleController(event);
            break;
        // Touches also arrive as mouse events marked SDL_TOUCH_MOUSEID; the finger events carry them.
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                pointers.MouseDown(
                    WindowToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            // Motion is passed on whether or not a button is down.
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
            // SDL gives finger positions as shares of the window from 0 to 1, so they are
            // multiplied by the surface's size directly and skip WindowToPixels: 0.25 across a
            // surface 1080 wide is pixel 270.
            const Vector2 at{event.tfinger.x * size.x, event.tfinger.y * size.y};
            // The finger's id goes along with each call, so that several touches at once can be
            // told apart.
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
