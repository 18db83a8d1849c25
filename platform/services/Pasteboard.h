#pragma once

#include "graphics/Image.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace kit {

// The clipboard the general pasteboard keeps its text in: the desktop's, once the window's host installs it, so
// that other programs paste what this one copies and the reverse. Such clipboards take text alone.
class HostClipboard {
public:
    virtual ~HostClipboard() = default;
    // An empty text leaves nothing to paste.
    virtual void setText(const std::string& text) = 0;
    // None while the clipboard holds no text.
    virtual std::optional<std::string> text() const = 0;
};

// A clipboard held in the process: the pasteboard's own until a host installs one, and the stand-in of another
// program's in tests.
class MemoryClipboard : public HostClipboard {
public:
    void setText(const std::string& text) override;
    std::optional<std::string> text() const override;

private:
    mutable std::mutex mutex_;
    std::string text_;
};

// The process-wide general pasteboard: holds one item, a text or a picture; setting one replaces the other.
// Its text is the host clipboard's. A picture stays in the process, as the host clipboard takes text alone:
// setting one empties the host clipboard, and the picture is pasted until some program puts text there.
// Safe from any thread, as far as the installed clipboard is.
class Pasteboard {
public:
    static Pasteboard& general();

    // Null goes back to a clipboard of the process's own.
    void setHostClipboard(std::shared_ptr<HostClipboard> clipboard);

    void setString(const std::string& text);
    std::optional<std::string> string() const;
    void setImage(gfx::Image::Ptr image);
    gfx::Image::Ptr image() const;
    void clear();

private:
    Pasteboard() = default;
    // The host clipboard is reached outside the lock: it may wait for the main thread.
    std::shared_ptr<HostClipboard> clipboard() const;

    mutable std::mutex mutex_;
    std::shared_ptr<HostClipboard> clipboard_ = std::make_shared<MemoryClipboard>();
    gfx::Image::Ptr image_;
};

}  // namespace kit
