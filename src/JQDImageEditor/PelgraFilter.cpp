/*
 * Builds the filter tools, a new one for each call. Apart from the normal filter, they all go
 * through curve(), which joins a curve map with a 4 by 4 colour matrix, so they differ only in
 * name, map, icon and matrix. The matrix is the identity unless one is passed: Brannan and
 * Earlybird take the half grey, Inkwell and Willow the full grey.
 */
#include "JQDImageEditor/PelgraFilter.h"

#include "GPUImageFilter/source/createFilter.h"

namespace {

constexpr ColorMatrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr ColorMatrix kHalfGrey = {0.6495f, 0.1495f, 0.1495f, 0, 0.294f, 0.794f, 0.294f, 0,
                                   0.057f,  0.057f,  0.557f,  0, 0,      0,      0,      1};
constexpr ColorMatrix kGrey = {0.299f, 0.299f, 0.299f, 0, 0.587f, 0.587f, 0.587f, 0,
                               0.114f, 0.114f, 0.114f, 0, 0,      0,      0,      1};

std::shared_ptr<BaseFilterTool> curve(const char* name, const char* map, const char* icon,
                                      const ColorMatrix& matrix = kIdentity) {
    auto tool = std::make_shared<Curve2DFilter>(name, map);
    tool->setIconResource(icon);
    tool->setMatrix(matrix);
    return tool;
}

}  // namespace

// A plain BaseFilterTool, since it has no curve map or matrix to set.
std::shared_ptr<BaseFilterTool> PelgraFilter::createNormalFilter() {
    auto tool = std::make_shared<BaseFilterTool>(kGPULensFilterType, "原图");
    tool->setIconResource("edit_filters_normal.png");
    return tool;
}

std::shared_ptr<BaseFilterTool> PelgraFilter::createPelgra1977Filter() {
    return curve("粉红记忆", "f1977.png", "edit_filters_1977.png");
}
// Not in makeFilterStrip(). The tools in that strip have Chinese names, those outside it
// lower-case Latin ones.
std::shared_ptr<BaseFilterTool> PelgraFilter::createAmaroFilter() {
    return curve("amaro", "amaro.png", "edit_filters_amaro.png");
}
std::shared_ptr<BaseFilterTool> PelgraFilter::createBrannanFilter() {
    return curve("brannan", "brannan.png", "edit_filters_brannan.png", kHalfGrey);
}
std::shared_ptr<BaseFilterTool> PelgraFilter::createEarlybirdFilter() {
    return curve("新古典", "earlybird.png", "edit_filters_earlybird.png", kHalfGrey);
}
std::shared_ptr<BaseFilterTool> PelgraFilter::createHefeFilter() {
    return curve("hefe", "hefe.png", "edit_filters_hefe.png");
}
std::shared_ptr<BaseFilterTool> PelgraFilter::createHudsonFilter() {
    return curve("蓝色恋风", "hudson.png", "edit_filters_hudson.png");
}
std::shared_ptr<BaseFilterTool> PelgraFilter::createInkwellFilter() {
    return curve("inkwell", "inkwell.png", "edit_filters_inkwell.png", kGrey);
}
std::shared_ptr<BaseFilterTool> PelgraFilter::createKelvinFilter() {
    return curve("kelvin", "kelvin.png", "edit_filters_kelvin.png");
}
std::shared_ptr<BaseFilterTool> PelgraFilter::createLofiFilter() {
    return curve("lofi", "lofi.png", "edit_filters_lofi.png");
}
std::shared_ptr<BaseFilterTool> PelgraFilter::createMayfairFilter() {
    return curve("柔美印象", "mayfair.png", "edit_filters_mayfair.png");
}
std::shared_ptr<BaseFilterTool> PelgraFilter::createNashvilleFilter() {
    return curve("nashville", "nashville.png", "edit_filters_nashville.png");
}
std::shared_ptr<BaseFilterTool> PelgraFilter::createRiseFilter() {
    return curve("rise", "rise.png", "edit_filters_rise.png");
}
std::shared_ptr<BaseFilterTool> PelgraFilter::createSierraFilter() {
    return curve("日系清新", "sierra.png", "edit_filters_sierra.png");
}
std::shared_ptr<BaseFilterTool> PelgraFilter::createSutroFilter() {
    return curve("sutro", "sutro.png", "edit_filters_sutro.png");
}
std::shared_ptr<BaseFilterTool> PelgraFilter::createToasterFilter() {
    return curve("toaster", "toaster.png", "edit_filters_toaster.png");
}
std::shared_ptr<BaseFilterTool> PelgraFilter::createValenciaFilter() {
    return curve("valencia", "valencia.png", "edit_filters_valencia.png");
}
std::shared_ptr<BaseFilterTool> PelgraFilter::createWaldenFilter() {
    return curve("walden", "walden.png", "edit_filters_walden.png");
}
// Shares its matrix with the Inkwell tool; the curve map is what sets their pictures apart.
std::shared_ptr<BaseFilterTool> PelgraFilter::createWillowFilter() {
    return curve("灰格调", "willow.png", "edit_filters_willow.png", kGrey);
}
// The map is spelled xpro2 and the icon xproii, so neither file name can be derived from the
// other.
std::shared_ptr<BaseFilterTool> PelgraFilter::createXproIIFilter() {
    return curve("镜头隧道", "xpro2.png", "edit_filters_xproii.png");
}
