#pragma once

#include "GPUImageFilter/ImageFilter.h"
#include "GPUImageFilter/JQDGPUImage.h"
#include "graphics/Image.h"

#include <array>
#include <memory>
#include <string>

// One entry of the filter strip: its button face, its name, and two engine filters of its type (one for the
// preview, one for the saved picture), built on the GPU queue when the filter is applied and let go after.
class BaseFilterTool {
public:
    BaseFilterTool(int type, std::string name);  // initWith:Des:
    virtual ~BaseFilterTool() = default;

    void setIconResource(const std::string& fileName);
    // Builds (and compiles) both engine filters; on the GPU queue.
    virtual void ApplayFilter();
    // Lets both engine filters go; on the GPU queue.
    virtual void ClearFilter();

    gfx::Image::Ptr Icon;
    ImageFilter& PreviewFilter() const { return *previewFilter_; }
    ImageFilter& ForSaveFilter() const { return *forSaveFilter_; }
    const std::string& Description() const { return description_; }

private:
    std::unique_ptr<ImageFilter> previewFilter_;
    std::unique_ptr<ImageFilter> forSaveFilter_;
    std::string description_;
};

using ColorMatrix = std::array<float, 16>;

// A curve-map filter: the curve map (a picture of the editor's folder, stored plain or enciphered) goes to the
// engine as its second texture, and the colour matrix with it.
class Curve2DFilter : public BaseFilterTool {
public:
    Curve2DFilter(std::string name, const std::string& mapFile);  // initWith:MapRes:
    void setMatrix(const ColorMatrix& matrix) { matrix_ = matrix; }
    const ColorMatrix& matrix() const { return matrix_; }
    const gfx::Image::Ptr& resImage() const { return resImage_; }

    void ApplayFilter() override;
    void ClearFilter() override;

    // The curve map stored in the file: the picture of its bytes, or of the bytes deciphered after "ENCRY";
    // nothing when it is missing or does not decode.
    static gfx::Image::Ptr loadCurveMap(const std::string& path);

private:
    std::unique_ptr<JQDGPUImage> mapImage_;
    gfx::Image::Ptr resImage_;
    ColorMatrix matrix_;
};
