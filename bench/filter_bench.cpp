// The photo editor's filter on a 2048 × 2048 picture: through the GPU engine (upload, draw, read back) against a
// straight CPU copy of the same pixels through the same conversions, and the CPU reference of the colour maths.
#include <benchmark/benchmark.h>

#include "GPUImageFilter/ImageFilter.h"
#include "GPUImageFilter/JQDGPUImage.h"
#include "GPUImageFilter/VideoProcessingQueue.h"
#include "GPUImageFilter/source/GPUColorTransformFilter.h"
#include "GPUImageFilter/source/createFilter.h"
#include "GPUImageFilter/testing/FilterReference.h"

#include <cstring>
#include <vector>

namespace {

constexpr int kSide = 2048;
// Half the identity plus half the grey weights 0.299, 0.587 and 0.114, one weight to a row: the
// first column, 0.6495 + 0.294 + 0.057, comes to 1.0005, so brightness is kept within rounding.
// The GPU filter and the CPU reference both take this array.
constexpr float kHalfGrey[16] = {0.6495f, 0.1495f, 0.1495f, 0, 0.294f, 0.794f, 0.294f, 0,
                                 0.057f, 0.057f, 0.557f, 0, 0, 0, 0, 1};

gfx::Image::Ptr picture() {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kSide) * kSide);
    // Multiplying by a large odd number scatters the colours; the OR makes the pixel opaque
    // whatever the shift leaves in the top byte. Pixel 1 gives 0x9E3779B1 >> 8 = 0x9E3779, stored
    // as 0xFF9E3779.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    return gfx::Image::fromPixels(kSide, kSide, std::move(pixels));
}

std::vector<std::uint8_t> curveMap() {
    std::vector<std::uint8_t> map(256 * 4);
    // An inverting curve, four bytes to an entry: entry 10 holds 245, 245, 245, 255.
    for (int i = 0; i < 256; ++i) map[i * 4] = map[i * 4 + 1] = map[i * 4 + 2] = static_cast<std::uint8_t>(255 - i), map[i * 4 + 3] = 255;
    return map;
}

gfx::Image::Ptr curveImage(const std::vector<std::uint8_t>& map) {
    std::vector<std::uint32_t> words(256);
    // Entry 10 becomes the ARGB word 0xFFF5F5F5; the map's fourth byte is not read, being 255
    // throughout.
    for (int i = 0; i < 256; ++i) words[i] = 0xFF000000u | map[i * 4] << 16 | map[i * 4 + 1] << 8 | map[i * 4 + 2];
    return gfx::Image::fromPixels(256, 1, std::move(words));
}

void BM_GpuCurveFilter2048(benchmark::State& state) {
    const auto source = picture();
    const auto map = curveImage(curveMap());
    for (auto _ : state) {
        // The block captures locals by reference, which needs the call to wait for it. The filter
        // and both textures live and die inside, so making and releasing them is timed too.
        runSynchronouslyOnVideoProcessingQueue([&] {
            ImageFilter filter(kGPUCurve2DFilterType);
            filter.createNativeFilter();
            JQDGPUImage mapTexture(map);
            filter.SetInputTexture_Index(mapTexture.getTextureID(), 1);
            // The cast is unchecked: it holds only while the type given to the constructor is the
            // curve one.
            static_cast<GPUCurve2DFilter*>(filter.getFilter())->setColorMatrix(kHalfGrey);
            JQDGPUImage upload(source);
            filter.Render_Width_Height(upload.getTextureID(), upload.getWidth(), upload.getHeight());
            const auto filtered = JQDGPUImage::Texture2UIImage_Width_Height(filter.outputTexture(), filter.outputWidth(),
                                                                            filter.outputHeight());
            if (!filtered || filtered->pixelWidth() != kSide) state.SkipWithError("the GPU gave no picture");
        });
    }
}
BENCHMARK(BM_GpuCurveFilter2048)->Unit(benchmark::kMillisecond);

// The same conversions with a plain copy of the raw pixels in place of the GPU's round trip.
void BM_CpuCopy2048(benchmark::State& state) {
    const auto source = picture();
    for (auto _ : state) {
        auto raw = JQDGPUImage::UIImage2Image(*source);
        auto copy = cv_create_image(raw->width, raw->height, IPL_DEPTH_8U, 4);
        std::memcpy(copy->imageData.data(), raw->imageData.data(), raw->imageData.size());
        // The second swap undoes the first, so the colours come out as they went in while both are
        // timed.
        swapRedAndBlue(*copy);
        swapRedAndBlue(*copy);
        if (!JQDGPUImage::Image2UIImage(*copy)) state.SkipWithError("the copy gave no picture");
    }
}
BENCHMARK(BM_CpuCopy2048)->Unit(benchmark::kMillisecond);

void BM_CpuReferenceCurve2048(benchmark::State& state) {
    filterreference::Picture source{kSide, kSide, std::vector<std::uint8_t>(static_cast<std::size_t>(kSide) * kSide * 4)};
    // The bytes run 0, 131, 6, 137 and so on; as 131 is odd, 256 in a row hold each value once,
    // alpha included.
    for (std::size_t i = 0; i < source.rgba.size(); ++i) source.rgba[i] = static_cast<std::uint8_t>(i * 131);
    const auto map = curveMap();
    for (auto _ : state) benchmark::DoNotOptimize(filterreference::curve(source, kHalfGrey, map.data()));
}
BENCHMARK(BM_CpuReferenceCurve2048)->Unit(benchmark::kMillisecond);

}  // namespace
