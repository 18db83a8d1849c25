#include "JQDImageEditor/BaseFilterTool.h"

#include "GPUImageFilter/JQDBase/StoredText.h"
#include "GPUImageFilter/source/GPUColorTransformFilter.h"
#include "GPUImageFilter/source/createFilter.h"
#include "JQDImageEditor/EditorInterface.h"
#include "foundation/Files.h"
#include "foundation/Log.h"

namespace {

constexpr ColorMatrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace

BaseFilterTool::BaseFilterTool(int type, std::string name)
    : previewFilter_(std::make_unique<ImageFilter>(type)),
      forSaveFilter_(std::make_unique<ImageFilter>(type)),
      description_(std::move(name)) {}

void BaseFilterTool::setIconResource(const std::string& fileName) { Icon = EditorInterface::imageNamed(fileName); }

void BaseFilterTool::ApplayFilter() {
    previewFilter_->createNativeFilter();
    forSaveFilter_->createNativeFilter();
}

void BaseFilterTool::ClearFilter() {
    previewFilter_->disposeNativeFilter();
    forSaveFilter_->disposeNativeFilter();
}

Curve2DFilter::Curve2DFilter(std::string name, const std::string& mapFile)
    : BaseFilterTool(kGPUCurve2DFilterType, std::move(name)),
      resImage_(loadCurveMap(EditorInterface::resourceFolder() + "/" + mapFile)),
      matrix_(kIdentity) {}

gfx::Image::Ptr Curve2DFilter::loadCurveMap(const std::string& path) {
    const auto bytes = ns::readFile(path);
    if (!bytes) {
        ns::log::warn("The curve map {} cannot be read", path);
        return nullptr;
    }
    if (!isEncodeShader(*bytes)) return gfx::Image::decode(*bytes);
    const auto deciphered = jqd_decode_buffer(std::string_view(*bytes).substr(5), storedTextKey());
    return deciphered ? gfx::Image::decode(*deciphered) : nullptr;
}

void Curve2DFilter::ApplayFilter() {
    BaseFilterTool::ApplayFilter();
    if (resImage_) mapImage_ = std::make_unique<JQDGPUImage>(resImage_);
    const unsigned map = mapImage_ ? mapImage_->getTextureID() : 0;
    ForSaveFilter().SetInputTexture_Index(map, 1);
    PreviewFilter().SetInputTexture_Index(map, 1);
    for (ImageFilter* filter : {&PreviewFilter(), &ForSaveFilter()})
        if (auto* curve = dynamic_cast<GPUCurve2DFilter*>(filter->getFilter())) curve->setColorMatrix(matrix_.data());
}

void Curve2DFilter::ClearFilter() {
    BaseFilterTool::ClearFilter();
    if (mapImage_) mapImage_->dispose();
    mapImage_.reset();
}
