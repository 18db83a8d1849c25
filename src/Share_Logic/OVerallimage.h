#pragma once

#include "Share_Logic/OVerallimageCatalogue.h"
#include "graphics/Image.h"

#include <array>
#include <cstddef>
#include <mutex>
#include <string_view>

// The catalogue of the application's named pictures in fifteen groups. A screen calls the loader of each
// group it needs while it builds its views and then reads the pictures through their accessors; an accessor
// gives nothing until its group has been loaded. Most groups load once; getMainMenuImage, getBroadImage and
// getSourcesImage load again on every call, so a screen built after a theme change gets the new theme's
// pictures.
class OVerallimage {
public:
    static OVerallimage& sharedOVerallimage();

    void getAccountImage();
    void getChangeAccountImage();
    void getMainMenuImage();
    void getBroadImage();
    void getAlyImage();
    void getSentImage();
    void getSentRecordImage();
    void getNavImage();
    void getSourcesImage();
    void getMenuImage();
    void getMyWeibo();
    void getPrivateImage();
    void getWeiboBcImage();
    void getUrlRecord();
    void getTopicImage();

#define HF_PICTURE(loader, accessor, file, fromTheme, leftCap, topCap) \
    gfx::Image::Ptr accessor() const { return picture(Slot::accessor); }
    HF_OVERALLIMAGE_CATALOGUE(HF_PICTURE)
#undef HF_PICTURE

private:
    enum class Slot : std::size_t {
#define HF_PICTURE(loader, accessor, file, fromTheme, leftCap, topCap) accessor,
        HF_OVERALLIMAGE_CATALOGUE(HF_PICTURE)
#undef HF_PICTURE
        count
    };

    OVerallimage() = default;
    gfx::Image::Ptr picture(Slot slot) const;
    // Loads every picture of the loader's group; a group that loads once returns at once when its first
    // picture is set.
    void load(std::string_view loader, bool everyCall);

    mutable std::mutex mutex_;
    std::array<gfx::Image::Ptr, static_cast<std::size_t>(Slot::count)> pictures_;
};
