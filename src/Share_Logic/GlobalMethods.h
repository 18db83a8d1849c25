#pragma once

#include "foundation/Value.h"
#include "graphics/Color.h"
#include "graphics/Geometry.h"
#include "graphics/Image.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace ui {
class View;
}

// Small shared tools: the theme colours, the push animation, the preparation of a photo for upload, the time left before an
// authorization expires, and the store of unsent posts (drafts).
class GlobalMethods {
public:
    // The theme colours, following "theme_used" on every call.
    static gfx::Color backgroundColor();
    static gfx::Color separatorColor();
    static gfx::Color usernameColor();
    static gfx::Color contentColor();

    // Moves the view from one frame to the other with a 0.2 s push transition, from the bottom when it moves
    // down, else from the top; it stands at the end frame at once.
    static void upDownAnimation_fromFrame_toFrame(ui::View& view, const gfx::Rect& from, const gfx::Rect& to);

    // Prepares a photo for upload: upright, scaled to the picture-quality limits of the session state (a
    // picture 3000 high or more keeps its own size when the limits are 3000 or more), recompressed as JPEG.
    static gfx::Image::Ptr rotateImage(const gfx::Image& image);
    // The most of a picture of `natural` upright pixels that rotateImage uses: the picture fitted to the limits'
    // box, or whole (zero) where it may keep its own size.
    static gfx::Size rotateImageNeeds(gfx::Size natural);

    // "约%d日%d时%d分后过期" for the time left until the moment (seconds since 1970), "已过期" when less than
    // a minute is left.
    static std::string getTheOverdueTime(std::int64_t moment);

    // Drafts: Caches/UnsendList/unsendList.plist, an array of draft records, the newest first; their pictures
    // in Caches/unsendPic/images. A list file that cannot be read is moved aside, never overwritten. A draft
    // replaced or removed takes its picture file with it.
    //
    // Stores the record as a new draft (negative index, or an index past the end) or in place of the draft
    // at the index.
    static void saveUnsendWeibo_Index(const ns::Value& record, int index);
    // Removes the draft at the index; an index outside the list, or a list that cannot be read, changes nothing.
    static void deleteUnsendWeibo(int index);
    // The path of "<name>.plist" in Caches/UnsendList, creating the folder when missing.
    static std::string getLoadDataPath(const std::string& name);
    // The drafts, or nothing when there are none or the list cannot be read.
    static std::optional<ns::Value> unsendList();
    static void creatPath(const std::string& folder);
    // Writes the picture as JPEG (quality 1.0) under the next picture name; its full path, or nothing when
    // it could not be written.
    static std::optional<std::string> savePhoto(const gfx::Image& image);
    // The next picture name, "picture-00001.jpg" and so on, from the persistent counter "nextNumber".
    static std::string name();
    // Removes the drafts' picture files that no draft shows and that were last changed before `before`: a run that
    // ended between writing a draft's picture and keeping the draft left them. Nothing goes while the drafts cannot
    // be read.
    static void removeDraftPicturesWithoutDraft(std::filesystem::file_time_type before);
};
