/*
 * Owns an SDL window with its OpenGL context and turns SDL's event queue into engine input. Open
 * builds the two in order and undoes the finished steps if a later one fails, so a returned Window
 * has both. UpdateScreenSize stores the window-to-drawable scale and the Screen size, and
 * PollEvents converts pointer positions with them, so it has to run after a size change and before
 * the next position is converted. Present and WaitForFrameCap close a frame, the latter pacing
 * itself by the time kept in lastFrame_.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <thread>

#include "platform/core/Time.h"
#include "platform/render/Screen.h"

namespace tt {

// Keeps the SDL types out of the header. primaryFinger means something only while fingerDown is
// true.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDL_FingerID primaryFinger = 0;
    bool fingerDown = false;
    float scaleX = 1, scaleY = 1;  // window coordinates to drawable pixels
};

namespace {

// The range cases rely on Key listing its letters, digits and function keys in unbroken runs like
// SDL's: SDLK_c becomes Key::A + 2. Unlisted keys become Key::None, which PollEvents drops.
Key FromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_RETURN:
            return Key::Return;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_BACKQUOTE:
            return Key::Backquote;
        default:
            return Key::None;
    }
}

}  // namespace

Result<std::unique_ptr<Window>> Window::Open(const WindowDesc& desc) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return Error{std::string("cannot start SDL video: ") + SDL_GetError()};
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // High DPI lets the drawable have more pixels than the window has units, hence the scale kept
    // in Impl.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= desc.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    std::unique_ptr<Window> w(new Window());
    w->impl_ = std::make_unique<Impl>();
    w->impl_->window = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        desc.width, desc.height, flags);
    if (!w->impl_->window) {
        // The message is copied before the cleanup calls, which could replace SDL's current error.
        std::string error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Error{std::move(error)};
    }
    w->impl_->context = SDL_GL_CreateContext(w->impl_->window);
    if (!w->impl_->context) {
        std::string error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(w->impl_->window);
        // Cleared because w is destroyed on return: with a window still set, the destructor would
        // destroy it and quit the video subsystem a second time.
        w->impl_->window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Error{std::move(error)};
    }
    SDL_GL_MakeCurrent(w->impl_->window, w->impl_->context);
    // The swap interval applies to the current context, so this follows SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(desc.vsync ? 1 : 0);
    w->UpdateScreenSize();
    return std::unique_ptr<Window>(std::move(w));
}

// The context goes before its window. A non-null window also stands for Open's SDL_InitSubSystem
// call, so the matching quit happens only with it; the failure paths in Open have already quit.
Window::~Window() {
    if (!impl_) return;
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    if (impl_->window) {
        SDL_DestroyWindow(impl_->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

// A 540x960 window with a 1080x1920 drawable gives a scale of 2 on both axes. A zero window size
// falls back to scale 1, and Screen never gets a side below 1.
void Window::UpdateScreenSize() {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(impl_->window, &dw, &dh);
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    impl_->scaleX = ww > 0 ? static_cast<float>(dw) / ww : 1.f;
    impl_->scaleY = wh > 0 ? static_cast<float>(dh) / wh : 1.f;
    Screen::Resize(std::max(dw, 1), std::max(dh, 1));
}

void Window::SetSize(int width, int height) {
    SDL_SetWindowSize(impl_->window, std::max(width, 1), std::max(height, 1));
    // Done here as well as on SDL's size event, so Screen is current before the next PollEvents.
    UpdateScreenSize();
}

void Window::Emit(const InputEvent& e) const {
    // Calling an empty std::function throws, so without a receiver the event is dropped.
    if (onInput) onInput(e);
}

// Drains the whole queue even after a close request. The request persists between calls, so this
// keeps returning false until CancelClose.
bool Window::PollEvents() {
    SDL_Event e;
    // With scale 2 and a Screen height of 1920, window point (10, 20) becomes (20, 1880).
    auto toPixels = [&](float x, float y) {
        // SDL counts y from the top; the engine from the bottom.
        return Vec2(x * impl_->scaleX, static_cast<float>(Screen::height) - y * impl_->scaleY);
    };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                closeRequested_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED)
                    UpdateScreenSize();
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches arrive as finger events; skip SDL's mouse copies of them.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                Emit({e.type == SDL_MOUSEBUTTONDOWN ? InputEventType::PointerDown : InputEventType::PointerUp,
                      toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                // Moves are sent whether or not the button is held.
                Emit({InputEventType::PointerMove,
                      toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Only the first finger down is the primary pointer, until it lifts.
                if (e.type == SDL_FINGERDOWN && !impl_->fingerDown) {
                    impl_->fingerDown = true;
                    impl_->primaryFinger = e.tfinger.fingerId;
                } else if (!impl_->fingerDown || e.tfinger.fingerId != impl_->primaryFinger) {
                    break;
                }
                // SDL reports touches as fractions of the window, so they become window units
                // first: (0.5, 0.25) in 540x960 is (270, 240).
                int ww = 0, wh = 0;
                SDL_GetWindowSize(impl_->window, &ww, &wh);
                Vec2 p = toPixels(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
                InputEventType type = e.type == SDL_FINGERDOWN ? InputEventType::PointerDown
                                      : e.type == SDL_FINGERUP ? InputEventType::PointerUp
                                                               : InputEventType::PointerMove;
                // Cleared only after the filter above, so the lifting finger still gets its
                // PointerUp. Fingers already resting are not promoted; the next one to land
                // becomes primary.
                if (e.type == SDL_FINGERUP) impl_->fingerDown = false;
                Emit({type, p});
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // A held key yields a single KeyDown.
                if (e.key.repeat) break;
                Key k = FromSdl(e.key.keysym.sym);
                if (k != Key::None)
                    Emit({e.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp, {}, k});
                break;
            }
            default:
                break;
        }
    }
    return !closeRequested_;
}

void Window::Present() {
    SDL_GL_SwapWindow(impl_->window);
}

void Window::WaitForFrameCap() {
    auto now = std::chrono::steady_clock::now();
    // A zero lastFrame_ means no frame has been timed yet, so the first call does not wait.
    if (Time::targetFrameRate > 0 && lastFrame_.time_since_epoch().count() != 0) {
        auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / Time::targetFrameRate));
        auto due = lastFrame_ + period;
        if (now < due) {
            std::this_thread::sleep_until(due);
            // Recording the due time rather than the wake-up time stops oversleep from adding up.
            // At 60 fps, a frame due at 116.7 ms that wakes at 117.5 still puts the next at 133.3.
            // A late frame records its real time, so no burst follows to catch up.
            now = due;
        }
    }
    lastFrame_ = now;
}

}  // namespace tt
