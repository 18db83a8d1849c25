#include "ui/DesktopHost.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/Configuration.h"
#include "foundation/RunLoop.h"
#include "graphics/Context.h"
#include "ui/Application.h"
#include "ui/DisplayLink.h"
#include "ui/Keyboard.h"
#include "ui/Renderer.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

extern char** environ;

namespace ui {

namespace {

constexpr int kFinger = 0;

bool hasScheme(const std::string& url, const char* scheme) {
    const std::size_t n = std::strlen(scheme);
    if (url.size() <= n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

// The main run loop sleeps in the window system's event wait; a worker's hand-over ends it with an event of ours.
struct Host : ns::RunLoopSource {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    double scale = 2;
    int width = 0, height = 0;
    bool pressed = false;
    Uint32 wakeEvent = SDL_RegisterEvents(1);
    std::unique_ptr<gfx::Context> frame;

    ~Host() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    gfx::Point toPoints(int x, int y) const { return {x / scale, y / scale}; }

    void scrollToTop() {
        Window* key = Application::shared().keyWindow();
        if (!key) return;
        findView(*key, [](View& v) {
            auto* scroll = dynamic_cast<ScrollView*>(&v);
            return scroll && !scroll->isHidden() && scroll->scrollToTop();
        });
    }

    void handle(const SDL_Event& e) {
        Window* key = Application::shared().keyWindow();
        switch (e.type) {
            case SDL_QUIT: ns::RunLoop::main().stop(); break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button != SDL_BUTTON_LEFT || !key) break;
                if (!Application::shared().isStatusBarHidden() &&
                    toPoints(e.button.x, e.button.y).y < Screen::kStatusBarHeight) {
                    scrollToTop();
                    break;
                }
                pressed = true;
                key->touchDown(kFinger, toPoints(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (pressed && key) key->touchMove(kFinger, toPoints(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button != SDL_BUTTON_LEFT || !pressed) break;
                pressed = false;
                if (key) key->touchUp(kFinger, toPoints(e.button.x, e.button.y));
                break;
            case SDL_TEXTINPUT: Keyboard::shared().type(e.text.text); break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_BACKSPACE) Keyboard::shared().deleteBackward();
                if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
                    Keyboard::shared().pressReturn();
                break;
            default: break;
        }
    }

    void paint() {
        Window* key = Application::shared().keyWindow();
        const gfx::Size size = Screen::main().bounds().size;
        if (!frame || frame->size() != size) frame = std::make_unique<gfx::Context>(size, scale, true);
        frame->clearRect(gfx::Rect({0, 0}, size));
        if (key) {
            key->layoutIfNeeded();
            renderView(*key, *frame);
        }
        SDL_UpdateTexture(texture, nullptr, frame->pixelData(), frame->pixelStride());
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }

    void followKeyboard() {
        if (Keyboard::shared().isVisible() == static_cast<bool>(SDL_IsTextInputActive())) return;
        if (Keyboard::shared().isVisible())
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }

    void wait(double timeoutSeconds) override {
        SDL_Event e;
        // Rounded up, so a wait never ends just before what it waits for and spins.
        const int ms = timeoutSeconds < 0 ? -1 : static_cast<int>(std::ceil(timeoutSeconds * 1000));
        if (!SDL_WaitEventTimeout(&e, ms)) return;
        do {
            if (e.type != wakeEvent) handle(e);
        } while (SDL_PollEvent(&e));
        followKeyboard();
    }

    void wake() override {
        SDL_Event e{};
        e.type = wakeEvent;
        SDL_PushEvent(&e);
    }
};

}  // namespace

bool DesktopHost::openOnDesktop(const std::string& url) {
    if (!hasScheme(url, "http://") && !hasScheme(url, "https://") && !hasScheme(url, "mailto:")) return false;
    return handToOpener(url);
}

bool DesktopHost::handToOpener(const std::string& url) {
    // Handed over as one argument, never through a shell.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool DesktopHost::run(const Options& options, const std::function<void()>& started, std::string* error) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        if (error) *error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)";
        return false;
    }
    // The picture is drawn in memory; putting it on screen needs no OpenGL driver behind the window.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    Host host;
    // A display that cannot be reached makes the library fall back to drivers whose windows nobody sees.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        if (error) *error = "the display cannot be reached";
        return false;
    }
    host.scale = options.scale;
    const gfx::Size size = Screen::main().bounds().size;
    host.width = static_cast<int>(std::ceil(size.width * host.scale));
    host.height = static_cast<int>(std::ceil(size.height * host.scale));
    host.window = SDL_CreateWindow(ns::configuration().name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, host.width,
                                   host.height, SDL_WINDOW_SHOWN);
    if (host.window) host.renderer = SDL_CreateRenderer(host.window, -1, SDL_RENDERER_SOFTWARE);
    if (host.renderer)
        host.texture = SDL_CreateTexture(host.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                         host.width, host.height);
    if (!host.texture) {
        if (error) *error = SDL_GetError();
        return false;
    }
    SDL_StopTextInput();
    Application::shared().setURLOpener([also = options.alsoOpens](const std::string& url) {
        if (also && also(url)) return handToOpener(url);
        return openOnDesktop(url);
    });
    if (started) started();
    {
        DisplayLink link([&host] { host.paint(); });
        ns::RunLoop::main().setSource(&host);
        ns::RunLoop::main().run();
        ns::RunLoop::main().setSource(nullptr);
    }
    Application::shared().setURLOpener(nullptr);
    return true;
}

}  // namespace ui
