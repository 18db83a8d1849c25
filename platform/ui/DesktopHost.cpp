#include "ui/DesktopHost.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "foundation/Configuration.h"
#include "foundation/RunLoop.h"
#include "graphics/Context.h"
#include "services/Pasteboard.h"
#include "ui/Application.h"
#include "ui/DesktopInput.h"
#include "ui/DisplayLink.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"
#include "ui/ScreenPainter.h"
#include "ui/Window.h"

extern char** environ;

namespace ui {

namespace {

bool hasScheme(const std::string& url, const char* scheme) {
    const std::size_t n = std::strlen(scheme);
    if (url.size() <= n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

gfx::Point pixel(int x, int y) { return {static_cast<double>(x), static_cast<double>(y)}; }

// The desktop's clipboard through SDL, which speaks to the window system on the main thread.
class SDLClipboard : public kit::HostClipboard {
public:
    void setText(const std::string& text) override {
        ns::performOnMainAndWait([&text] { SDL_SetClipboardText(text.c_str()); });
    }
    std::optional<std::string> text() const override {
        std::optional<std::string> text;
        ns::performOnMainAndWait([&text] {
            if (!SDL_HasClipboardText()) return;
            char* held = SDL_GetClipboardText();
            if (held && *held) text = held;
            SDL_free(held);
        });
        return text;
    }
};

// The main run loop sleeps in the window system's event wait; a worker's hand-over ends it with an event of ours.
// The screen's picture is kept in memory and put on the window's own surface: a frame that painted a part of it
// copies and shows just that part.
struct Host : ns::RunLoopSource {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // the window's, until its size changes
    DesktopInput input;
    TextInput* typingInto = nullptr;  // compared, never followed: the text input SDL's text input was started for
    std::optional<gfx::Rect> caretShown;  // the rectangle the input method was last told
    Uint32 wakeEvent = SDL_RegisterEvents(1);
    std::unique_ptr<ScreenPainter> painter;

    ~Host() {
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // The content follows the window's size: drawn afresh at the scale that fits, never a stretched picture.
    bool fitWindow() {
        surface = SDL_GetWindowSurface(window);
        if (!surface) return false;
        input.setFit(DesktopFit::inWindow(Screen::main().bounds().size, {double(surface->w), double(surface->h)}));
        painter.reset();
        paintAll();
        return true;
    }

    void paintAll() {
        Damage all;
        all.addAll();
        paint(all);
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: ns::RunLoop::main().stop(); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) fitWindow();
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) paintAll();
                // The input method places its candidates from the window's place on the screen.
                if (e.window.event == SDL_WINDOWEVENT_MOVED) caretShown.reset();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) input.press(pixel(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION: input.move(pixel(e.motion.x, e.motion.y)); break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT) input.release(pixel(e.button.x, e.button.y));
                break;
            case SDL_MOUSEWHEEL: {
                const double flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
                input.wheel(pixel(e.wheel.mouseX, e.wheel.mouseY), flip * e.wheel.preciseX, flip * e.wheel.preciseY);
                break;
            }
            case SDL_TEXTINPUT: input.type(e.text.text); break;
            case SDL_TEXTEDITING: input.compose(e.edit.text, std::max(0, e.edit.start)); break;
            case SDL_TEXTEDITING_EXT:
                input.compose(e.editExt.text, std::max(0, e.editExt.start));
                SDL_free(e.editExt.text);
                break;
            case SDL_KEYDOWN: pressKey(e.key.keysym); break;
            default: break;
        }
    }

    void pressKey(const SDL_Keysym& key) {
        const bool shift = key.mod & KMOD_SHIFT;
        if (key.mod & KMOD_CTRL) {
            switch (key.sym) {
                case SDLK_x: input.key(DesktopInput::Key::Cut); break;
                case SDLK_c: input.key(DesktopInput::Key::Copy); break;
                case SDLK_v: input.key(DesktopInput::Key::Paste); break;
                case SDLK_a: input.key(DesktopInput::Key::SelectAll); break;
                default: break;
            }
            return;
        }
        switch (key.sym) {
            case SDLK_BACKSPACE: input.key(DesktopInput::Key::Backspace); break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER: input.key(DesktopInput::Key::Return); break;
            case SDLK_ESCAPE: input.key(DesktopInput::Key::Escape); break;
            case SDLK_LEFT: input.key(DesktopInput::Key::Left, shift); break;
            case SDLK_RIGHT: input.key(DesktopInput::Key::Right, shift); break;
            case SDLK_UP: input.key(DesktopInput::Key::Up, shift); break;
            case SDLK_DOWN: input.key(DesktopInput::Key::Down, shift); break;
            default: break;
        }
    }

    void paint(const Damage& damage) {
        if (!surface) return;
        if (!painter || painter->picture().size() != Screen::main().bounds().size)
            painter = std::make_unique<ScreenPainter>(input.fit().scale);
        const std::vector<gfx::Rect>& painted = painter->paint(damage);
        if (painted.empty()) return;
        const gfx::Context& picture = painter->picture();
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<unsigned char*>(picture.pixelData()), picture.pixelWidth(), picture.pixelHeight(), 32,
            picture.pixelStride(), SDL_PIXELFORMAT_RGB888);
        if (!source) return;
        const int x = static_cast<int>(input.fit().origin.x), y = static_cast<int>(input.fit().origin.y);
        const bool whole = painted.size() == 1 && painted[0].width() == picture.pixelWidth() &&
                           painted[0].height() == picture.pixelHeight();
        if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        std::vector<SDL_Rect> shown;
        for (const auto& rect : painted) {
            SDL_Rect from{static_cast<int>(rect.x()), static_cast<int>(rect.y()), static_cast<int>(rect.width()),
                          static_cast<int>(rect.height())};
            SDL_Rect to{from.x + x, from.y + y, from.w, from.h};
            SDL_BlitSurface(source, &from, surface, &to);
            shown.push_back(to);
        }
        SDL_FreeSurface(source);
        if (whole)
            SDL_UpdateWindowSurface(window);
        else
            SDL_UpdateWindowSurfaceRects(window, shown.data(), static_cast<int>(shown.size()));
        followCaret();
    }

    void followKeyboard() {
        TextInput* focused = Keyboard::shared().isVisible() ? Keyboard::input() : nullptr;
        if (focused != typingInto) {
            // Stopping ends a composition begun in the input that lost the focus.
            SDL_StopTextInput();
            if (focused) SDL_StartTextInput();
            typingInto = focused;
            caretShown.reset();
        }
        // A caret moved by typing or scrolling is drawn anew, and followed then; here only what no drawing shows.
        if (!caretShown) followCaret();
    }

    // The input method shows its candidates just below the caret, wherever typing, scrolling or the window's
    // size moved it.
    void followCaret() {
        const std::optional<gfx::Rect> caret = typingInto ? input.textInputRect() : std::nullopt;
        if (!caret || caret == caretShown) return;
        caretShown = caret;
        SDL_Rect place{static_cast<int>(std::floor(caret->x())), static_cast<int>(std::floor(caret->y())),
                       std::max(1, static_cast<int>(std::ceil(caret->width()))),
                       static_cast<int>(std::ceil(caret->height()))};
        SDL_SetTextInputRect(&place);
    }

    bool wait(double timeoutSeconds) override {
        // Rounded up, so a wait never ends just before what it waits for and spins.
        const int ms = timeoutSeconds < 0 ? -1 : static_cast<int>(std::ceil(timeoutSeconds * 1000));
        return SDL_WaitEventTimeout(nullptr, ms) == 1;  // the event stays queued for handle()
    }

    void handle() override {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type != wakeEvent) handle(e);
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

bool DesktopHost::run(const std::function<void()>& started, std::string* error) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        if (error) *error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)";
        return false;
    }
    // The picture is drawn in memory; putting it on screen needs no OpenGL driver behind the window.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A long composition comes whole in one event rather than cut into pieces.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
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
    const gfx::Size content = Screen::main().bounds().size;
    SDL_Rect usable{};
    const double usableHeight = SDL_GetDisplayUsableBounds(0, &usable) == 0 ? usable.h : content.height * 2;
    const double scale = DesktopFit::scaleForUsableHeight(usableHeight, content.height);
    host.window = SDL_CreateWindow(ns::configuration().name.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   static_cast<int>(std::ceil(content.width * scale)),
                                   static_cast<int>(std::ceil(content.height * scale)),
                                   SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (host.window)
        SDL_SetWindowMinimumSize(host.window, static_cast<int>(content.width * DesktopFit::kSmallestScale),
                                 static_cast<int>(content.height * DesktopFit::kSmallestScale));
    if (!host.window || !host.fitWindow()) {
        if (error) *error = SDL_GetError();
        return false;
    }
    SDL_StopTextInput();
    Application::shared().setURLOpener(openOnDesktop);
    kit::Pasteboard::general().setHostClipboard(std::make_shared<SDLClipboard>());
    if (started) started();
    {
        DisplayLink link([&host](const Damage& damage) { host.paint(damage); });
        ns::RunLoop::main().setSource(&host);
        ns::RunLoop::main().run();
        ns::RunLoop::main().setSource(nullptr);
    }
    kit::Pasteboard::general().setHostClipboard(nullptr);
    Application::shared().setURLOpener(nullptr);
    return true;
}

}  // namespace ui
