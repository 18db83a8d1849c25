/*
 * Serves the shell with theme colours, picture scaling, expiry texts and the stored list of unsent
 * drafts with their pictures. The drafts live in one property list that is read, changed and
 * rewritten whole on each call, while their pictures are separate JPEG files named by a counter in
 * the user defaults. A picture file is removed only after the list without its draft has been
 * written. An unreadable list is never taken for an empty one, since that would cost the user
 * drafts or pictures.
 */
#include "Share_Logic/GlobalMethods.h"

#include "Share_Logic/OverallData.h"
#include "Share_Logic/Photo.h"
#include "Share_Logic/QvThemeManager.h"
#include "foundation/Clock.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "foundation/UserDefaults.h"
#include "graphics/Context.h"
#include "ui/Animation.h"
#include "ui/Layer.h"
#include "ui/View.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string_view>
#include <fmt/format.h>

#include <mutex>

namespace {

// The stored theme is read on each call, so a colour already handed out does not follow a theme
// change; callers must ask again.
gfx::Color themed(gfx::Color normal, gfx::Color night) {
    return QvThemeManager::isNightTheme(QvThemeManager::storedTheme()) ? night : normal;
}

// Pictures this high or more keep their own size when the quality limits are this large too.
constexpr int kFullQuality = 3000;

std::string unsendListPath() { return GlobalMethods::getLoadDataPath("unsendList"); }

enum class ListState { missing, unreadable, read };

// Fills `list` only for ListState::read. Missing and unreadable are kept apart because a missing
// list may simply be started, while an unreadable one must first be moved aside.
ListState readUnsendList(ns::Value& list) {
    const std::string path = unsendListPath();
    if (!ns::fileExists(path)) return ListState::missing;
    const auto bytes = ns::readFile(path);
    auto parsed = bytes ? ns::parsePropertyList(*bytes) : std::nullopt;
    if (!parsed || !parsed->isArray()) return ListState::unreadable;
    list = std::move(*parsed);
    return ListState::read;
}

// False means the new list is not on disk. Callers then leave picture files alone, since the
// stored list may still name them.
bool writeUnsendList(const ns::Value& list) {
    const auto xml = ns::toPropertyListXml(list);
    if (xml && ns::writeFileAtomically(unsendListPath(), *xml)) return true;
    ns::log::warn("the drafts could not be written");
    return false;
}

std::string draftPictureFolder() {
    return ns::appendPathComponent(ns::appendPathComponent(ns::cachesFolder(), "unsendPic"), "images");
}

// Whether a name is one GlobalMethods::name() gives: "picture-" and five digits or more, ".jpg".
bool isDraftPictureName(std::string_view name) {
    constexpr std::string_view kPrefix = "picture-", kSuffix = ".jpg";
    // The shortest name allowed is 8 + 5 + 4 = 17 characters: "picture-00012.jpg" passes,
    // "picture-0012.jpg" does not. The length check also keeps the subtraction below from wrapping
    // around.
    if (name.size() < kPrefix.size() + 5 + kSuffix.size() || !name.starts_with(kPrefix) || !name.ends_with(kSuffix))
        return false;
    const std::string_view number = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    // isdigit is undefined for negative values, which a plain char above 0x7F can be, hence the
    // unsigned parameter.
    return std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Removes the picture file of a draft that left the list, unless a draft still in it shows the same file. Only
// files of the drafts' own picture folder go: the path comes from a file on disk.
void removeDraftPicture(const ns::Value& gone, const ns::Value& list) {
    const auto path = gone["localpicture"].asString();
    if (!path) return;
    const std::string name = ns::lastPathComponent(*path);
    // The parent must be exactly the picture folder. "." and ".." are refused by name, because a
    // path ending in ".." can have that parent and still point outside it.
    if (name.empty() || name == "." || name == ".." || ns::deleteLastPathComponent(*path) != draftPictureFolder())
        return;
    // `list` must already be without the draft, or the draft would find its own picture and keep
    // it.
    for (const ns::Value& draft : list.items())
        if (draft["localpicture"].asString() == path) return;
    ns::removeItem(*path);
}

}  // namespace

gfx::Color GlobalMethods::backgroundColor() {
    return themed(gfx::Color::rgb255(245, 245, 245), gfx::Color::rgb255(86, 86, 86));
}

gfx::Color GlobalMethods::separatorColor() {
    return themed(gfx::Color::rgb255(209, 209, 209), gfx::Color::rgb255(57, 57, 57));
}

gfx::Color GlobalMethods::usernameColor() {
    return themed(gfx::Color::rgb255(85, 119, 168), gfx::Color::rgb255(77, 189, 253));
}

gfx::Color GlobalMethods::contentColor() {
    return themed(gfx::Color::rgb255(86, 86, 86), gfx::Color::rgb255(210, 210, 210));
}

// The end frame is set before returning, not when the 0.2 seconds are over. Equal y values take
// the "fromTop" branch.
void GlobalMethods::upDownAnimation_fromFrame_toFrame(ui::View& view, const gfx::Rect& from, const gfx::Rect& to) {
    view.setFrame(from);
    auto push = std::make_shared<ui::Transition>();
    push->type = "push";
    push->subtype = from.y() < to.y() ? "fromBottom" : "fromTop";
    push->duration = 0.2;
    push->timingFunction = ui::TimingFunction::Linear;
    view.layer().addAnimation(push, "animation");
    view.setFrame(to);
}

// Tells ahead of time which frame rotateImage() will fit a picture into. An empty size means that
// no such frame applies: the limits are not loaded, or a picture at least 3000 high keeps its own
// size. The conditions mirror those in rotateImage() and must change together with them.
gfx::Size GlobalMethods::rotateImageNeeds(gfx::Size natural) {
    const auto data = OverallData::sharedOverallData();
    const int width = data->nPicQuality_width(), height = data->nPicQuality_height();
    if (width <= 0 || height <= 0) return {};
    if (natural.height >= kFullQuality && width >= kFullQuality && height >= kFullQuality) return {};
    return {double(width), double(height)};
}

gfx::Image::Ptr GlobalMethods::rotateImage(const gfx::Image& image) {
    const auto data = OverallData::sharedOverallData();
    int width = data->nPicQuality_width();
    int height = data->nPicQuality_height();
    if (width <= 0 || height <= 0) width = height = kFullQuality;  // settings not loaded yet
    // Only the picture's height is tested: one of 5000 by 2000 still goes through the configured
    // limits.
    if (image.size().height >= kFullQuality && width >= kFullQuality && height >= kFullQuality) {
        width = static_cast<int>(image.size().width);
        height = static_cast<int>(image.size().height);
    }
    // The fitted copy goes once encoded, before the encoded one is decoded: two such copies are never held at once.
    std::vector<std::uint8_t> encoded;
    if (const auto fitted = Photo::scaleImageFrame_ScaleFrame(image, gfx::Size{double(width), double(height)}))
        encoded = fitted->jpegData(0.8);
    if (encoded.empty()) return nullptr;
    const auto recompressed = gfx::Image::decode(encoded);
    if (!recompressed) return nullptr;

    // The height limit alone bounds both sides of the result.
    const double limit = height;
    double outWidth = recompressed->pixelWidth();
    double outHeight = recompressed->pixelHeight();
    if (outWidth > limit || outHeight > limit) {
        const double ratio = outWidth / outHeight;
        // With a limit of 800, a 2000 by 1000 picture has ratio 2 and becomes 800 by 400; one of
        // 1000 by 2000 has ratio 0.5 and becomes 400 by 800.
        outWidth = ratio > 1 ? limit : limit * ratio;
        outHeight = ratio > 1 ? limit / ratio : limit;
    }
    const int w = static_cast<int>(outWidth), h = static_cast<int>(outHeight);
    // Cutting to whole pixels can leave nothing of a very thin picture: 10000 by 5 under a limit
    // of 800 comes to a height of 0.4, thus 0.
    if (w <= 0 || h <= 0) return nullptr;
    // Already within the limit, so a second drawing is spared.
    if (w == recompressed->pixelWidth() && h == recompressed->pixelHeight()) return recompressed;
    gfx::Context context(gfx::Size{double(w), double(h)}, 1);
    context.drawImage(*recompressed, gfx::Rect(0, 0, w, h));
    return context.image();
}

std::string GlobalMethods::getTheOverdueTime(std::int64_t moment) {
    const std::int64_t left = moment - ns::Clock::nowWholeSeconds();
    // 93784 seconds left give 1 day, 26 % 24 = 2 hours and 1563 % 60 = 3 minutes. Division cuts
    // towards zero, so a past moment gives no positive part, and less than a minute left also
    // reads as expired.
    const std::int64_t days = left / 86400;
    const std::int64_t hours = (left / 3600) % 24;
    const std::int64_t minutes = (left / 60) % 60;
    if (days <= 0 && hours <= 0 && minutes <= 0) return "已过期";
    return fmt::format("约{}日{}时{}分后过期", days, hours, minutes);
}

// An index inside the list replaces that draft; any other, such as -1, puts the record at the
// front. A failed write is only logged, so the caller does not learn of it.
void GlobalMethods::saveUnsendWeibo_Index(const ns::Value& record, int index) {
    ns::Value list;
    switch (readUnsendList(list)) {
        case ListState::unreadable:
            // The old drafts stay on disk for inspection; when they cannot be moved aside nothing replaces them.
            if (!ns::moveAsideUnreadable(unsendListPath())) return;
            [[fallthrough]];
        case ListState::missing:
            list = ns::Value::array({record});
            break;
        case ListState::read:
            if (index >= 0 && static_cast<std::size_t>(index) < list.size()) {
                // Copied before set() overwrites the entry, because its picture path is needed
                // once the list is written.
                const ns::Value replaced = list[static_cast<std::size_t>(index)];
                list.set(static_cast<std::size_t>(index), record);
                if (writeUnsendList(list)) removeDraftPicture(replaced, list);
                return;
            }
            list.insert(0, record);
            break;
    }
    writeUnsendList(list);
}

void GlobalMethods::deleteUnsendWeibo(int index) {
    ns::Value list;
    // An unreadable file is left untouched here; only saving a draft moves it aside.
    if (readUnsendList(list) != ListState::read) return;
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return;
    const ns::Value removed = list[static_cast<std::size_t>(index)];
    list.removeAt(static_cast<std::size_t>(index));
    if (writeUnsendList(list)) removeDraftPicture(removed, list);
}

// Also creates the folder when it is missing, so even a mere lookup of the path touches the disk.
std::string GlobalMethods::getLoadDataPath(const std::string& name) {
    const std::string folder = ns::appendPathComponent(ns::cachesFolder(), "UnsendList");
    creatPath(folder);
    return ns::appendPathComponent(folder, fmt::format("{}.plist", name));
}

// Absent for a missing list as well as for an unreadable one; a list whose last draft was deleted
// is an empty array instead.
std::optional<ns::Value> GlobalMethods::unsendList() {
    ns::Value list;
    if (readUnsendList(list) != ListState::read) return std::nullopt;
    return list;
}

void GlobalMethods::creatPath(const std::string& folder) {
    if (!ns::fileExists(folder)) ns::createFolder(folder);
}

std::optional<std::string> GlobalMethods::savePhoto(const gfx::Image& image) {
    const std::string folder = draftPictureFolder();
    creatPath(folder);
    std::string path;
    // The counter may have started again at 1, so numbers whose files still exist are passed over
    // and no draft's picture is overwritten.
    do path = ns::appendPathComponent(folder, name());
    while (ns::fileExists(path));
    const auto jpeg = image.jpegData(1.0);
    // On failure the number is spent all the same; gaps in the numbering do no harm.
    if (jpeg.empty() || !ns::writeFileAtomically(path, jpeg)) return std::nullopt;
    return path;
}

void GlobalMethods::removeDraftPicturesWithoutDraft(std::filesystem::file_time_type before) {
    ns::Value list;
    // An unreadable list cannot say which pictures are still in use, so nothing is removed. A
    // missing list does not stop the sweep.
    if (readUnsendList(list) == ListState::unreadable) return;
    // Known by name, so a home moved elsewhere keeps its drafts' pictures.
    std::set<std::string> shown;
    for (const ns::Value& draft : list.items())
        if (const auto path = draft["localpicture"].asString()) shown.insert(ns::lastPathComponent(*path));
    const std::string folder = draftPictureFolder();
    for (const std::string& name : ns::folderContents(folder)) {
        // A picture is written before a draft can name it, so `before` must lie earlier than the
        // pictures of a post still being composed. The name check leaves files of other origin in
        // the folder alone.
        if (!shown.contains(name) && isDraftPictureName(name))
            ns::removeFileChangedBefore(ns::appendPathComponent(folder, name), before);
    }
}

std::string GlobalMethods::name() {
    // Read and advance in one step, so two callers never get the same name.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    auto& defaults = ns::UserDefaults::standard();
    const ns::Value stored = defaults.objectForKey("nextNumber");
    // A counter that reads as nothing sensible starts again at 1; callers pass over names already taken.
    const std::int64_t number = std::max<std::int64_t>(stored.isAbsent() ? 1 : stored.longLongValue(), 1);
    defaults.setInteger("nextNumber", number + 1);
    // Five digits are a minimum: 7 gives "picture-00007.jpg" and 100000 gives
    // "picture-100000.jpg", both of which isDraftPictureName() accepts.
    return fmt::format("picture-{:05d}.jpg", number);
}
