/*
 * Runs the game in an SDL window: SDL events become key, stick and pointer input for the World,
 * and a SceneRenderer draws that world to the window's renderer. createWindowPlatform starts SDL
 * and hands the window and renderer to a WindowPlatform, whose pumpEvents and present do the work
 * of a frame. The canvas size, set from the renderer's output in pixels, is shared state: drawing
 * uses it, and so does the conversion of mouse and touch positions. The open game controller is
 * shared as well, between the event handling and rumble. Screenshots take a separate path, drawing
 * the world again into an offscreen target of the wanted size.
 */
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/backend/sdl/offscreen.h"
#include "engine/backend/sdl/scene_renderer.h"
#include "engine/backend/sdl/sdl_platform.h"
#include "engine/core/log.h"
#include "engine/ui/widgets.h"

namespace engine::sdl {
namespace {

// Kept outside the class because rumble, a free function, needs the same open pad. Null while no
// pad is open.
SDL_GameController* g_controller = nullptr;

void closeController() {
    if (g_controller) SDL_GameControllerClose(g_controller);
    g_controller = nullptr;
}

// Keeps the open pad while it is attached; otherwise closes it and opens the first one that works.
// A pad that fails to open leaves the pointer null, so the loop goes on to the next.
SDL_GameController* controller() {
    if (g_controller && SDL_GameControllerGetAttached(g_controller)) return g_controller;
    closeController();
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i) && (g_controller = SDL_GameControllerOpen(i))) break;
    return g_controller;
}

// Owns the window and renderer it is given, and gives back in its destructor the SDL subsystems
// started for it.
class WindowPlatform final : public Platform {
public:
    WindowPlatform(SDL_Window* window, SDL_Renderer* renderer)
        : _window(window), _renderer(renderer), _scene(std::make_unique<SceneRenderer>(renderer)) {
        updateScreenSize();
    }

    ~WindowPlatform() override {
        // The order matters: the scene renderer was built on _renderer and goes before it, the
        // renderer goes before its window, and the pad is closed while its subsystem still runs.
        _scene.reset();
        closeController();
        SDL_DestroyRenderer(_renderer);
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        // The last one out also frees SDL's own state (its D-Bus connection among it).
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }

    // Empties the whole event queue on every call. A quit request turns the result false but does
    // not cut the loop short, so input queued behind it still reaches the world.
    bool pumpEvents(World& world) override {
        bool running = true;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                running = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                    updateScreenSize();
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    letGo(world);  // the keys and the button let go elsewhere are never told
                break;
            case SDL_KEYDOWN:
                // The system repeats key-down while a key is held; only the first counts as a
                // press. Repeated characters still arrive through SDL_TEXTINPUT.
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F11) toggleFullscreen();
                // Keys go by SDL's name for the keycode, and one without a name is dropped. F11
                // reaches the world too, after switching full screen.
                if (const char* name = SDL_GetKeyName(e.key.keysym.sym); name && *name) press(world, name);
                break;
            case SDL_KEYUP:
                if (const char* name = SDL_GetKeyName(e.key.keysym.sym); name && *name) release(world, name);
                break;
            case SDL_TEXTINPUT:
                world.typeText(e.text.text);
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL also makes mouse events out of touches. Those are skipped, as finger()
                // already reports the touch itself.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                _mouseDown = true;
                _mouse = fromWindow(float(e.button.x), float(e.button.y));
                world.pushPointer({PointerPhase::Down, 0, _mouse});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !_mouseDown) break;
                _mouse = fromWindow(float(e.motion.x), float(e.motion.y));
                world.pushPointer({PointerPhase::Drag, 0, _mouse});
                break;
            case SDL_MOUSEBUTTONUP:
                // Without a matching Down there is no Up: after a focus loss has ended the press,
                // the real button release sends nothing more.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !_mouseDown) break;
                _mouse = fromWindow(float(e.button.x), float(e.button.y));
                mouseUp(world);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                finger(world, e.tfinger, e.type);
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // For this event "which" is a device index, not an instance id, so it cannot be
                // compared with _padID; adoptPad looks the pad up itself.
                if (_padID < 0) adoptPad();  // plugged in while playing: it becomes the pad
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (e.cdevice.which == _padID) {
                    closeController();
                    releasePad(world);
                    // With -1 here, the next pad event or newly plugged pad makes the platform
                    // choose again.
                    _padID = -1;
                }
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (fromOurPad(e.caxis.which)) stickMoved(world, e.caxis.axis, e.caxis.value);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (!fromOurPad(e.cbutton.which)) break;
                if (const char* name = padButtonName(e.cbutton.button)) {
                    if (e.type == SDL_CONTROLLERBUTTONDOWN)
                        press(world, name);
                    else
                        release(world, name);
                }
                break;
            default:
                break;
            }
        }
        return running;
    }

    void present(World& world) override {
        _scene->draw(world);
        SDL_RenderPresent(_renderer);
    }

    // Draws the world anew at the window's pixel size instead of reading back what the window
    // shows.
    bool screenshot(World& world, const std::string& path, std::string& error) override {
        int w = 0, h = 0;
        pixelSize(w, h);
        return renderToFile(world, w, h, path, error);
    }
    void pixelSize(int& width, int& height) const override {
        width = height = 0;
        SDL_GetRendererOutputSize(_renderer, &width, &height);
    }

    bool headless() const override { return false; }

private:
    void updateScreenSize() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(_renderer, &w, &h);
        // An empty output size is ignored, so the canvas keeps its last usable one.
        if (w > 0 && h > 0) ui::Canvas::setScreenSize(float(w), float(h));
    }

    // Window coordinates (points, which differ from pixels on high-DPI screens) to canvas units.
    Vec2 fromWindow(float x, float y) const {
        // With a window 800 points wide and a canvas 1600 units wide, x = 200 becomes 200 * 1600 /
        // 800 = 400. A window without extent gives 0 instead of a division by zero.
        int ww = 0, wh = 0;
        SDL_GetWindowSize(_window, &ww, &wh);
        Vec2 c = ui::Canvas::size();
        return {ww > 0 ? x * c.x / float(ww) : 0, wh > 0 ? y * c.y / float(wh) : 0};
    }

    // pressKey is told of every press, holdKey only when the key was not held yet, so _held has no
    // name twice.
    void press(World& world, const std::string& key) {
        world.pressKey(key);
        if (std::find(_held.begin(), _held.end(), key) != _held.end()) return;
        _held.push_back(key);
        world.holdKey(key, true);
    }
    void release(World& world, const std::string& key) {
        auto it = std::find(_held.begin(), _held.end(), key);
        if (it == _held.end()) return;
        _held.erase(it);
        world.holdKey(key, false);
    }
    void letGo(World& world) {
        if (_mouseDown) mouseUp(world);
        while (!_held.empty()) release(world, _held.back());
        if (_stick.x != 0 || _stick.y != 0) world.setStick(_stick = {});
    }
    void releasePad(World& world) {
        for (size_t i = _held.size(); i-- > 0;)
            if (_held[i].rfind("Pad ", 0) == 0) release(world, _held[i]);
        if (_stick.x != 0 || _stick.y != 0) world.setStick(_stick = {});
    }

    // Whether an event comes from the pad being played with; the first pad found becomes it
    // (also when the one played with was pulled out).
    bool fromOurPad(SDL_JoystickID which) {
        if (_padID < 0) adoptPad();
        return _padID >= 0 && which == _padID;
    }
    void adoptPad() {
        SDL_GameController* c = controller();
        // SDL's pad events carry the joystick's instance id, so that is what is kept to compare
        // them with.
        _padID = c ? SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) : -1;
    }
    static const char* padButtonName(Uint8 button) {
        switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return "Pad A";
        case SDL_CONTROLLER_BUTTON_B: return "Pad B";
        case SDL_CONTROLLER_BUTTON_START: return "Pad Start";
        case SDL_CONTROLLER_BUTTON_BACK: return "Pad Back";
        default: return nullptr;
        }
    }
    // In steps of 1/1000 (what a recording writes is then read back exactly), y up.
    void stickMoved(World& world, Uint8 axis, Sint16 value) {
        if (axis != SDL_CONTROLLER_AXIS_LEFTX && axis != SDL_CONTROLLER_AXIS_LEFTY) return;
        // Sint16 reaches -32768, which divided by 32767 falls just below -1, hence the clamp. A
        // value of 16384 gives 0.500015, then 500 after scaling and rounding, then 0.5.
        const float v = std::round(std::clamp(float(value) / 32767.0f, -1.0f, 1.0f) * 1000.0f) / 1000.0f;
        Vec2 s = _stick;
        if (axis == SDL_CONTROLLER_AXIS_LEFTX)
            s.x = v;
        else
            s.y = v == 0 ? 0.0f : -v;
        // Movement too small to change the rounded value is not reported.
        if (s.x == _stick.x && s.y == _stick.y) return;
        world.setStick(_stick = s);
    }

    void mouseUp(World& world) {
        _mouseDown = false;
        world.pushPointer({PointerPhase::Up, 0, _mouse});
    }

    void finger(World& world, const SDL_TouchFingerEvent& f, Uint32 type) {
        if (f.touchId == SDL_MOUSE_TOUCHID) return;  // made from the mouse, which is finger 0 already
        Vec2 c = ui::Canvas::size();
        // SDL gives touch positions as fractions of the window, so the canvas size alone scales
        // them.
        Vec2 pos{f.x * c.x, f.y * c.y};
        auto it = std::find_if(_fingers.begin(), _fingers.end(), [&](const auto& p) { return p.first == f.fingerId; });
        if (type == SDL_FINGERDOWN) {
            if (it != _fingers.end()) return;
            // The lowest free number from 1.
            int n = 1;
            while (std::any_of(_fingers.begin(), _fingers.end(), [&](const auto& p) { return p.second == n; })) ++n;
            _fingers.emplace_back(f.fingerId, n);
            world.pushPointer({PointerPhase::Down, n, pos});
        } else if (it != _fingers.end()) {
            // The number is freed only after the Up that uses it has been sent. Motion or release
            // of a finger with no known Down is ignored.
            world.pushPointer({type == SDL_FINGERUP ? PointerPhase::Up : PointerPhase::Drag, it->second, pos});
            if (type == SDL_FINGERUP) _fingers.erase(it);
        }
    }

    void toggleFullscreen() {
        bool full = (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (SDL_SetWindowFullscreen(_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            Log::warning(std::string("Cannot switch full screen: ") + SDL_GetError());
        // Read back from the renderer, so it is right whether or not the switch worked.
        updateScreenSize();
    }

    SDL_Window* _window;
    SDL_Renderer* _renderer;
    std::unique_ptr<SceneRenderer> _scene;
    bool _mouseDown = false;
    // Last position sent while pressed; an Up caused by focus loss reports this one.
    Vec2 _mouse{};
    // SDL finger id and pointer number, from 1 up since the mouse is 0.
    std::vector<std::pair<SDL_FingerID, int>> _fingers;
    std::vector<std::string> _held;  // keys and pad buttons held down
    // Last value given to the world, with y up. An axis event changes one half and keeps the
    // other.
    Vec2 _stick{};
    SDL_JoystickID _padID = -1;  // the pad played with
};

}  // namespace

// Returns null with the reason in error when video, the window or both kinds of renderer fail. A
// missing accelerated renderer alone only costs a warning.
std::unique_ptr<Platform> createWindowPlatform(const WindowOptions& options, std::string& error) {
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    // Makes Android's back button arrive as a key event instead of leaving the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
        // Game controllers are optional; the window is not.
        Log::warning(std::string("Game controllers unavailable: ") + SDL_GetError());
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("cannot start SDL video: ") + SDL_GetError();
            return nullptr;
        }
    }
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        return nullptr;
    }
    Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!renderer) {
        Log::warning(std::string("No accelerated renderer, drawing in software: ") + SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        error = std::string("cannot make a renderer: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) Log::info(std::string("Renderer: ") + info.name);
    return std::make_unique<WindowPlatform>(window, renderer);
}

// Works without a window platform. The canvas takes the image's size just for the drawing, so the
// layout fits the image, and gets its former size back before the file is written.
bool renderToFile(World& world, int width, int height, const std::string& path, std::string& error) {
    Offscreen target(width, height);
    if (!target.ok()) {
        error = target.error();
        return false;
    }
    Vec2 previous = ui::Canvas::screenSize();
    ui::Canvas::setScreenSize(float(width), float(height));
    {
        SceneRenderer scene(target.renderer());
        scene.draw(world);
        // Queued drawing is carried out here, while the scene renderer that issued it still
        // exists; it ends with this block, before the target does.
        SDL_RenderFlush(target.renderer());
    }
    ui::Canvas::setScreenSize(previous.x, previous.y);
    return target.saveImage(path, error);
}

bool openUrl(const std::string& url, std::string& error) {
    // Success means the system accepted the request, not that the page loaded.
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    error = SDL_GetError();
    return false;
}

void rumble(float strength, int ms) {
    // Besides having nothing to do, a negative time would turn into a huge one in the unsigned
    // conversion below.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) || ms <= 0) return;
    SDL_GameController* c = controller();
    if (!c) return;
    // Strength is limited to 0..1 and spread over 16 bits: 0.5 gives 32767. Both motors get the
    // same level.
    auto level = Uint16(std::clamp(strength, 0.f, 1.f) * 65535.f);
    SDL_GameControllerRumble(c, level, level, Uint32(ms));
}

}  // namespace engine::sdl
