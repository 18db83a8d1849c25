/*
 * Turns the catalogue macro into a table and fills the picture slots from it, one group at a time.
 * The slots come from the same macro, so a table index is also a slot index. A loader passes its
 * own name to load, which finds the group and stores its pictures; the accessors read them back
 * through picture, under the same mutex.
 */
#include "Share_Logic/OVerallimage.h"

#include "Share_Logic/QvThemeManager.h"
#include "foundation/TestingReset.h"
#include "graphics/NamedImages.h"

#include <string_view>

namespace {

struct Entry {
    std::string_view loader;
    std::string_view file;
    bool fromTheme;
    double leftCap;
    double topCap;
};

// The entries of one group must stand next to each other, because load stops at the first entry of
// another loader.
constexpr Entry kCatalogue[] = {
#define HF_PICTURE(loader, accessor, file, fromTheme, leftCap, topCap) {#loader, file, fromTheme, leftCap, topCap},
    HF_OVERALLIMAGE_CATALOGUE(HF_PICTURE)
#undef HF_PICTURE
};

gfx::Image::Ptr loadPicture(const Entry& entry) {
    // Theme pictures bypass the named-picture cache, so a load after a theme change sees the other theme.
    gfx::Image::Ptr image = entry.fromTheme ? QvThemeManager::sharedThemeManager().themeImage(entry.file)
                                            : gfx::imageNamed(entry.file);
    // Caps of zero on both sides leave the picture plain, and a picture that was not found passes
    // through as null.
    if (image && (entry.leftCap > 0 || entry.topCap > 0)) image = image->stretchable(entry.leftCap, entry.topCap);
    return image;
}

}  // namespace

OVerallimage& OVerallimage::sharedOVerallimage() {
    // The constructor is private, so the instance is made by a lambda inside a member, where it
    // can be reached.
    static ns::SharedInstance<OVerallimage> instance([] { return std::unique_ptr<OVerallimage>(new OVerallimage); });
    return instance.get();
}

gfx::Image::Ptr OVerallimage::picture(Slot slot) const {
    std::lock_guard lock(mutex_);
    return pictures_[static_cast<std::size_t>(slot)];
}

void OVerallimage::load(std::string_view loader, bool everyCall) {
    // The loader must name a group of the catalogue: the search ends only at a match.
    std::size_t first = 0;
    while (kCatalogue[first].loader != loader) ++first;

    std::lock_guard lock(mutex_);
    // Only the first picture is looked at, so a group whose first picture failed to load is tried
    // again on the next call.
    if (!everyCall && pictures_[first]) return;
    for (std::size_t i = first; i < std::size(kCatalogue) && kCatalogue[i].loader == loader; ++i) {
        pictures_[i] = loadPicture(kCatalogue[i]);
    }
}

// Each loader names its group in the catalogue by its own name.
void OVerallimage::getAccountImage() { load(__func__, false); }
// __func__ is the bare method name, so a renamed loader needs the same new name in the catalogue.
void OVerallimage::getChangeAccountImage() { load(__func__, false); }
void OVerallimage::getMainMenuImage() { load(__func__, true); }
void OVerallimage::getBroadImage() { load(__func__, true); }
void OVerallimage::getAlyImage() { load(__func__, false); }
void OVerallimage::getSentImage() { load(__func__, false); }
void OVerallimage::getSentRecordImage() { load(__func__, false); }
void OVerallimage::getNavImage() { load(__func__, false); }
void OVerallimage::getSourcesImage() { load(__func__, true); }
void OVerallimage::getMenuImage() { load(__func__, false); }
void OVerallimage::getMyWeibo() { load(__func__, false); }
void OVerallimage::getPrivateImage() { load(__func__, false); }
void OVerallimage::getWeiboBcImage() { load(__func__, false); }
void OVerallimage::getUrlRecord() { load(__func__, false); }
void OVerallimage::getTopicImage() { load(__func__, false); }
