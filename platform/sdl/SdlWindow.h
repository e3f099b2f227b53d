#pragma once

#include "platform/engine/ComponentQuery.h"
#include "platform/engine/Vector2.h"
#include "platform/sdl/SdlControls.h"
#include "platform/sdl/SdlPointerTranslator.h"
#include "platform/sdl/SdlRenderBackend.h"

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

struct _SDL_GameController;  // NOLINT(bugprone-reserved-identifier): SDL's own name for it
struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;

namespace Platform {

class Camera;
class Canvas;
class PointerSink;
class Scene;

/// What the window knows when it picks its renderer.
struct RendererFacts {
    /// The window was asked to draw in software (SdlWindow::Def::softwareRenderer).
    bool softwareAsked = false;
    /// SDL started a GPU renderer for the window (only tried when software was not asked).
    bool gpuStarted = false;
    /// The OpenGL driver behind that renderer when it rasterises on the CPU, e.g. "llvmpipe
    /// (LLVM 15.0.6, 256 bits)"; empty for a real GPU or a renderer that is not OpenGL.
    std::string emulatedGpu;
    /// A renderer was named in SDL_RENDER_DRIVER: it is used as asked, emulated or not.
    bool driverAsked = false;
};

/// Which renderer the window draws with, and why.
struct RendererChoice {
    enum class Reason {
        /// A GPU renderer started on a real GPU, or on an emulated one that was named.
        Gpu,
        /// Software was asked for.
        SoftwareAsked,
        /// No GPU renderer started: software is the fallback (worth a warning).
        NoGpu,
        /// The GPU driver rasterises on the CPU, slower than SDL's own software drawing.
        EmulatedGpu,
    };
    Reason reason = Reason::Gpu;
    /// Draws with SDL's software renderer.
    bool software = false;
    /// The software drawing goes straight into the window's surface, not through an OpenGL
    /// texture (which would load the GPU driver after all). Only when software was chosen, not
    /// fallen back to: with no GPU renderer SDL's own way of showing the surface is kept.
    bool straightToWindow = false;
};

/// Picks the window's renderer from what is known; no SDL call. Software when asked; software
/// when no GPU renderer starts; software straight into the window when the GPU driver emulates
/// a GPU on the CPU, unless SDL_RENDER_DRIVER named the renderer; otherwise the GPU renderer.
RendererChoice ChooseRenderer(const RendererFacts& facts);

/// The game's window: portrait, resizable, with its renderer and render backend, and the event
/// pump. Each PumpEvents turns SDL's events into what the game understands: mouse and finger
/// presses into pointer down / drag / up for the pointer sink (see SdlPointerTranslator); focus
/// gained or lost into Scene::NotifyFocus, minimise and restore (or the app going to the
/// background and back) into Scene::NotifyPause; the close button into Application::RequestQuit;
/// F3 into showing or hiding the frame-time overlay; F11 and Alt+Enter into leaving or entering
/// fullscreen. Up/W and Down/S held, the mouse wheel and a game controller's left stick and
/// triggers add up to the wheel's scale change (see SdlControls, TakeScaleChange); Space, Enter,
/// Escape and the controller's A, B and Start go to the control sink (without one, Escape asks to
/// quit). It also keeps the scene's canvases and cameras sized to the drawing surface, after
/// resizes too.
class SdlWindow {
public:
    /// The window position that centres the window on the screen; any other value, negative too, places it.
    static constexpr int kCentred = std::numeric_limits<int>::min();

    struct Def {
        std::string title = "Velomire";
        /// Window size in screen points; the drawing surface may have more pixels on high-DPI screens.
        int width = 540;
        int height = 960;
        /// Top-left corner on the screen in points, e.g. 40 × 40 (a window manager may move it); kCentred centres.
        int x = kCentred;
        int y = kCentred;
        bool resizable = true;
        /// Opens fullscreen on the desktop's resolution; the size above is the one kept for leaving it.
        bool fullscreen = false;
        /// Present waits for the display's refresh.
        bool vsync = true;
        /// Starts hidden: tests and offscreen captures.
        bool hidden = false;
        /// Draws with SDL's software renderer instead of the GPU one (which it falls back to anyway
        /// when no GPU renderer starts), straight into the window: no GPU driver is loaded.
        bool softwareRenderer = false;
        /// SDL video driver to use: "dummy" for runs without a display (tests), "x11" under Xvfb;
        /// empty lets SDL choose (and SDL_VIDEODRIVER from the environment apply). The
        /// "offscreen" driver works too but loads EGL, whose libraries leak under the sanitizers.
        std::string videoDriver;
        /// Refuses to open when SDL, choosing by itself, finds nothing but a driver that shows
        /// nothing ("offscreen", "dummy"): a window that should be seen must not run invisibly.
        /// A driver named here or in SDL_VIDEODRIVER is always taken as asked.
        bool requireDisplay = false;
        SdlRenderBackend::Settings render;
    };

    /// Opens the window. On failure returns nullptr and puts one line naming the cause into `error`
    /// (no display, unknown video driver, no renderer, missing font file).
    static std::unique_ptr<SdlWindow> Create(const Def& def, std::string& error);
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;
    ~SdlWindow();

    /// The scene that hears focus and pause and whose canvases and cameras follow the window's
    /// size (applied at once and on every PumpEvents); nullptr detaches.
    void AttachScene(Scene* scene);
    /// Receives pointer events; nullptr drops them. Usually the UI event system.
    void SetPointerSink(PointerSink* sink);
    /// Receives Tap, Back, Close and Start; nullptr drops them, but for Back, which then asks to quit.
    void SetControlSink(ControlSink* sink) { controlSink = sink; }
    /// Handles every pending event. Call once per frame, before the loop's frame.
    void PumpEvents();
    /// The wheel's scale change that the keys, the mouse wheel and the controllers ask of a frame
    /// `seconds` long (see SdlControls::TakeScaleChange); spends the wheel's notches.
    float TakeScaleChange(float seconds) { return controls.TakeScaleChange(seconds); }
    /// Starts listening to game controllers: those plugged in now and any plugged in later.
    /// Separate from opening the window, since scanning the devices takes a while.
    void StartControllers();

    /// Enters fullscreen on the desktop's resolution, or leaves it for the windowed size.
    void SetFullscreen(bool on);
    bool IsFullscreen() const;
    /// The window's size in screen points when not fullscreen: the last one it had, e.g. 540 × 960.
    int GetWindowedWidth() const { return windowedWidth; }
    int GetWindowedHeight() const { return windowedHeight; }

    SdlRenderBackend& GetRenderBackend() { return *backend; }
    /// Pixels of the drawing surface, e.g. 540 × 960.
    Vector2 GetScreenSize() const { return backend->GetScreenSize(); }
    /// Minimised or sent to the background: the game is paused.
    bool IsPaused() const { return paused; }
    bool IsFocused() const { return focused; }
    /// SDL's name of the video driver in use, e.g. "x11" or "offscreen".
    std::string GetVideoDriverName() const;
    /// SDL's id of the window, which its window events carry.
    std::uint32_t GetWindowId() const;

private:
    SdlWindow() = default;
    void Handle(const SDL_Event& event);
    void SyncScreenSize();
    void SetPaused(bool value);
    Vector2 WindowToPixels(float x, float y) const;
    void HandleKey(const SDL_Event& event);
    void HandleController(const SDL_Event& event);
    void OpenController(int deviceIndex);
    void Send(Control control);
    void NoteWindowedSize();

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlRenderBackend> backend;
    SdlPointerTranslator pointers;
    SdlControls controls;
    ControlSink* controlSink = nullptr;
    std::array<_SDL_GameController*, SdlControls::kMaxControllers> controllers{};
    bool controllersStarted = false;
    int windowedWidth = 0;
    int windowedHeight = 0;
    Scene* scene = nullptr;
    bool paused = false;
    bool focused = true;
    bool videoStarted = false;
    /// Kept between frames so the per-frame size check allocates nothing.
    ComponentQuery<Canvas> canvases{true};
    ComponentQuery<Camera> cameras{true};
};

}  // namespace Platform
