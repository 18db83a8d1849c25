/*
 * A set of static factories with no state between them. makeFilterStrip() holds pointers to eight
 * of them in one list, so those must keep the same signature: no parameters and a shared pointer
 * to BaseFilterTool. The others can be called directly but have no place in the strip.
 */
#pragma once

#include "JQDImageEditor/BaseFilterTool.h"

#include <memory>

// The filter catalogue: each operation makes a new tool with its name, icon, curve map and colour matrix.
class PelgraFilter {
public:
    // Unlike the rest, this tool gets only a name and an icon, with no curve map or matrix.
    static std::shared_ptr<BaseFilterTool> createNormalFilter();
    static std::shared_ptr<BaseFilterTool> createPelgra1977Filter();
    static std::shared_ptr<BaseFilterTool> createAmaroFilter();
    static std::shared_ptr<BaseFilterTool> createBrannanFilter();
    static std::shared_ptr<BaseFilterTool> createEarlybirdFilter();
    static std::shared_ptr<BaseFilterTool> createHefeFilter();
    static std::shared_ptr<BaseFilterTool> createHudsonFilter();
    static std::shared_ptr<BaseFilterTool> createInkwellFilter();
    static std::shared_ptr<BaseFilterTool> createKelvinFilter();
    static std::shared_ptr<BaseFilterTool> createLofiFilter();
    static std::shared_ptr<BaseFilterTool> createMayfairFilter();
    static std::shared_ptr<BaseFilterTool> createNashvilleFilter();
    static std::shared_ptr<BaseFilterTool> createRiseFilter();
    static std::shared_ptr<BaseFilterTool> createSierraFilter();
    static std::shared_ptr<BaseFilterTool> createSutroFilter();
    static std::shared_ptr<BaseFilterTool> createToasterFilter();
    static std::shared_ptr<BaseFilterTool> createValenciaFilter();
    static std::shared_ptr<BaseFilterTool> createWaldenFilter();
    static std::shared_ptr<BaseFilterTool> createWillowFilter();
    static std::shared_ptr<BaseFilterTool> createXproIIFilter();
};
