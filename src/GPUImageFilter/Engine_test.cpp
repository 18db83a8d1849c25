/*
 * Runs the OpenGL ES picture filters on small made-up pictures and compares the pixels with a
 * reference computed on the CPU, then checks the rules of the engine around them: framebuffer
 * sizes, texture indexes, targets, shader programs and the processing queue. A test picture goes
 * from bytes to an image, is uploaded as a texture, drawn through a filter, read back and turned
 * into bytes again. Work on the graphics context happens inside
 * runSynchronouslyOnVideoProcessingQueue, and objects that own textures are created and destroyed
 * within such a block. Results leave it through variables captured by reference, which is sound
 * because the call returns only after the block has ended.
 */
#include "GPUImageFilter/ImageFilter.h"
#include "GPUImageFilter/JQDGPUImage.h"
#include "GPUImageFilter/VideoProcessingQueue.h"
#include "GPUImageFilter/source/FilterShaders.h"
#include "GPUImageFilter/source/GPUColorTransformFilter.h"
#include "GPUImageFilter/source/GPUImageError.h"
#include "GPUImageFilter/source/createFilter.h"
#include "GPUImageFilter/testing/FilterReference.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <thread>
#include <vector>

namespace {

using filterreference::Picture;

// A small picture with every corner of the colour cube and the ramps between them.
Picture syntheticPicture(int width, int height) {
    Picture p{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* o = &p.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            // The last column reaches exactly 255, and the lower bound of 1 keeps a picture one
            // pixel wide from dividing by zero. At width 33, column 16 gets 16 * 255 / 32 = 127.
            o[0] = static_cast<std::uint8_t>(x * 255 / std::max(width - 1, 1));
            o[1] = static_cast<std::uint8_t>(y * 255 / std::max(height - 1, 1));
            // Blue jumps from pixel to pixel, (0, 0) giving 0 and (1, 1) giving 128, so a result
            // shifted by one pixel doesn't pass for the right one.
            o[2] = static_cast<std::uint8_t>((x * 37 + y * 91) % 256);
            o[3] = 255;
        }
    return p;
}

// Packs the bytes R, G, B, A into words with alpha on top: 10, 20, 30, FF in hexadecimal becomes
// 0xFF102030. The orientation is only attached; the pixels stay in their stored order.
gfx::Image::Ptr toImage(const Picture& p, gfx::Orientation orientation = gfx::Orientation::Up) {
    std::vector<std::uint32_t> words(static_cast<std::size_t>(p.width) * p.height);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::uint8_t* c = &p.rgba[i * 4];
        // The bytes are widened to unsigned 32 bits before the shift, because an alpha of 255
        // moved up by 24 doesn't fit a signed int.
        words[i] = std::uint32_t{c[3]} << 24 | std::uint32_t{c[0]} << 16 | std::uint32_t{c[1]} << 8 | c[2];
    }
    return gfx::Image::fromPixels(p.width, p.height, std::move(words), 1, orientation);
}

// The inverse of toImage: the shifts 16, 8, 0 and 24 take red, green, blue and alpha out of the
// word in byte order, so 0xFF102030 gives 10, 20, 30, FF.
Picture fromImage(const gfx::Image& image) {
    Picture p{image.pixelWidth(), image.pixelHeight(), {}};
    for (const std::uint32_t word : image.pixels())
        for (const int shift : {16, 8, 0, 24}) p.rgba.push_back(static_cast<std::uint8_t>(word >> shift));
    return p;
}

// A curve map with a different curve per channel: red inverted, green brightened, blue an S-curve.
std::vector<std::uint8_t> syntheticCurveMap() {
    std::vector<std::uint8_t> map(256 * 4);
    for (int i = 0; i < 256; ++i) {
        // Entry 64 has v of about 0.251: red becomes 191, green comes from about 0.501 and blue
        // from about 0.157. The three differ enough for swapped channels to show.
        const double v = i / 255.0;
        map[i * 4 + 0] = static_cast<std::uint8_t>(255 - i);
        map[i * 4 + 1] = filterreference::toByte(std::sqrt(v));
        map[i * 4 + 2] = filterreference::toByte(v * v * (3 - 2 * v));
        map[i * 4 + 3] = 255;
    }
    return map;
}

// Allows a difference of one step per channel, as the graphics unit and the CPU may round
// differently. Only the worst difference is reported, so a broken filter gives one message and not
// thousands. The sizes are compared first, since the loop uses one index for both pictures.
void expectWithinOne(const Picture& actual, const Picture& expected) {
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    int worst = 0;
    std::size_t worstAt = 0;
    for (std::size_t i = 0; i < actual.rgba.size(); ++i) {
        const int difference = std::abs(actual.rgba[i] - expected.rgba[i]);
        if (difference > worst) worst = difference, worstAt = i;
    }
    // The byte index gives the place: 42 is pixel 10, channel 2, which is blue.
    EXPECT_LE(worst, 1) << "pixel " << worstAt / 4 << " channel " << worstAt % 4 << ": "
                        << int(actual.rgba[worstAt]) << " against " << int(expected.rgba[worstAt]);
}

// Uploads the picture, renders it through the filter (with the curve map, when given, on index 1) and reads
// the result back, as the filter screen does.
gfx::Image::Ptr renderThrough(int type, const gfx::Image::Ptr& picture, const gfx::Image::Ptr& curveMap = nullptr,
                              const std::function<void(GPUImageFilter&)>& adjust = {}) {
    // Lives outside the block so that the picture read back survives the graphics objects.
    gfx::Image::Ptr result;
    runSynchronouslyOnVideoProcessingQueue([&] {
        ImageFilter filter(type);
        filter.createNativeFilter();
        // Held until the block ends, because the filter gets only the texture's number and the
        // texture has to exist when the drawing happens.
        std::unique_ptr<JQDGPUImage> map;
        if (curveMap) {
            map = std::make_unique<JQDGPUImage>(curveMap);
            filter.SetInputTexture_Index(map->getTextureID(), 1);
        }
        // Comes after createNativeFilter, which makes the filter that getFilter hands out, and
        // before the drawing that uses the settings.
        if (adjust) adjust(*filter.getFilter());
        JQDGPUImage source(picture);
        filter.Render_Width_Height(source.getTextureID(), source.getWidth(), source.getHeight());
        // The pixels are copied out while the filter is still alive, since it goes away with the
        // block.
        result = JQDGPUImage::Texture2UIImage_Width_Height(filter.outputTexture(), filter.outputWidth(),
                                                           filter.outputHeight());
    });
    return result;
}

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// Halfway between the identity and full grey, to about three decimals: 0.6495 is (1 + 0.299) / 2
// and 0.1495 is 0.299 / 2.
constexpr float kHalfGrey[16] = {0.6495f, 0.1495f, 0.1495f, 0, 0.294f, 0.794f, 0.294f, 0,
                                 0.057f, 0.057f, 0.557f, 0, 0, 0, 0, 1};
// Each group of four says how much one input channel adds to red, green, blue and alpha. The three
// weights sum to 1, so white stays white, and equal shares for the three outputs make the result
// grey.
constexpr float kGrey[16] = {0.299f, 0.299f, 0.299f, 0, 0.587f, 0.587f, 0.587f, 0,
                             0.114f, 0.114f, 0.114f, 0, 0, 0, 0, 1};

// The sides 7 and 5 differ, so swapped sides, flipped rows or a row length padded to a multiple of
// four would change the result.
TEST(GPUFilterEngine, UploadRenderAndDownloadKeepPixelsAndRowOrder) {
    const Picture source = syntheticPicture(7, 5);
    // A turned picture comes back marked upright with its stored pixels unturned.
    const auto turned = toImage(source, gfx::Orientation::Right);
    gfx::Image::Ptr result;
    runSynchronouslyOnVideoProcessingQueue([&] {
        // Drives the filter by hand in the order it expects: init, then the texture, then the
        // size, which settles the framebuffer, and last the frame, which draws.
        GPUImageFilter passthrough;
        passthrough.init();
        JQDGPUImage upload(turned);
        passthrough.setInputTexture(upload.getTextureID(), 0);
        passthrough.setInputSize({upload.getWidth(), upload.getHeight()}, 0);
        passthrough.newFrameReadyAtTime(0, 0);
        auto raw = passthrough.output2Image();
        // A failed assertion leaves only the enclosing block, not the test, which is why the
        // result is checked again after it.
        ASSERT_TRUE(raw);
        result = JQDGPUImage::Image2UIImage(*raw);
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->orientation(), gfx::Orientation::Up);
    // Compared exactly, without the tolerance of one, because nothing is computed on the way.
    EXPECT_EQ(fromImage(*result).rgba, source.rgba);
}

TEST(GPUFilterEngine, EveryFilterMatchesTheCpuReference) {
    const Picture source = syntheticPicture(33, 17);
    const auto picture = toImage(source);
    const auto mapBytes = syntheticCurveMap();
    // A curve map is a picture 256 wide and 1 high, one column for each input value.
    const auto curveMap = toImage(Picture{256, 1, mapBytes});

    expectWithinOne(fromImage(*renderThrough(kGPULensFilterType, picture)), filterreference::lens(source));
    for (const float* matrix : {kIdentity, kHalfGrey, kGrey}) {
        // The matrices are told apart by address, which is enough to name the failing one in the
        // output.
        SCOPED_TRACE(matrix == kIdentity ? "identity" : matrix == kGrey ? "grey" : "half grey");
        const auto result = renderThrough(kGPUCurve2DFilterType, picture, curveMap, [&](GPUImageFilter& f) {
            // The cast relies on the type passed to renderThrough, which decides the class that
            // gets created.
            static_cast<GPUCurve2DFilter&>(f).setColorMatrix(matrix);
        });
        expectWithinOne(fromImage(*result), filterreference::curve(source, matrix, mapBytes.data()));
    }
    const auto dark = renderThrough(kGPUCurveDark2DFilterType, picture, curveMap, [&](GPUImageFilter& f) {
        // The same start and end go to the filter and to the reference below; with different ones
        // the comparison would mean nothing.
        static_cast<GPUCurveDark2DFilter&>(f).setMatrixAndStartEnd(kHalfGrey, 0.25f, 0.75f);
    });
    expectWithinOne(fromImage(*dark), filterreference::curve(source, kHalfGrey, mapBytes.data(), 0.25f, 0.75f));
}

TEST(GPUFilterEngine, TranslucentPicturesGoInAsShownOverBlackAndComeOutOpaque) {
    const auto half = gfx::Image::fromPixels(1, 1, {0x80402010u});  // premultiplied: 50 % of (128, 64, 32)
    const auto result = renderThrough(kGPULensFilterType, half);
    ASSERT_TRUE(result);
    // The stored colours are already scaled by alpha: 128 at half strength is 64, or 0x40. Black
    // underneath adds nothing, so the three colour bytes stay and only alpha rises to 255.
    EXPECT_EQ(result->pixels().front(), 0xFF402010u);
}

TEST(GPUFilterEngine, APictureOfTheLargestSizeGoesThrough) {
    const Picture source = syntheticPicture(2048, 2048);
    const auto mapBytes = syntheticCurveMap();
    // No matrix is set here, and the reference uses the identity, so this also checks that a curve
    // filter left alone doesn't mix the channels.
    const auto result = renderThrough(kGPUCurve2DFilterType, toImage(source), toImage(Picture{256, 1, mapBytes}));
    ASSERT_TRUE(result);
    ASSERT_EQ(result->pixelWidth(), 2048);
    ASSERT_EQ(result->pixelHeight(), 2048);
    const Picture corner = fromImage(*result);
    const Picture expected = filterreference::curve(source, kIdentity, mapBytes.data());
    // Looks at the first pixel, the end of the first row and the very last pixel, places where a
    // picture cut short or shifted would show.
    for (const std::size_t pixel : {std::size_t{0}, std::size_t{2047}, std::size_t{2048 * 2048 - 1}})
        for (std::size_t c = 0; c < 4; ++c)
            EXPECT_NEAR(corner.rgba[pixel * 4 + c], expected.rgba[pixel * 4 + c], 1) << pixel;
}

// Counts the framebuffers a filter builds.
class CountingFilter : public GPUImageFilter {
public:
    int framebuffersBuilt = 0;
    // Counts and then does the real work, so the filter behaves as usual while the test watches
    // how often it builds.
    void createFilterFBOofSize(JQDBase::Size size) override {
        ++framebuffersBuilt;
        GPUImageFilter::createFilterFBOofSize(size);
    }
};

TEST(GPUFilterEngine, TheFramebufferFollowsTheInputSize) {
    runSynchronouslyOnVideoProcessingQueue([&] {
        CountingFilter filter;
        filter.init();
        JQDGPUImage one(gfx::Image::fromPixels(1, 1, {0xFF336699u}));
        filter.setInputTexture(one.getTextureID(), 0);
        filter.setInputSize({1, 1}, 0);
        filter.newFrameReadyAtTime(0, 0);
        EXPECT_EQ(filter.outputTextureSize(), (JQDBase::Size{1, 1}));
        // The same size a second time must not build another framebuffer; the count below stays at
        // 1.
        filter.setInputSize({1, 1}, 0);
        filter.newFrameReadyAtTime(0, 0);
        EXPECT_EQ(filter.framebuffersBuilt, 1);
        filter.setInputSize({4, 2}, 0);
        // The new framebuffer is there as soon as the size changes, with no frame drawn in
        // between.
        EXPECT_EQ(filter.framebuffersBuilt, 2);
        EXPECT_EQ(filter.outputTextureSize(), (JQDBase::Size{4, 2}));
        // A quarter turn swaps the sides; a paused filter ignores sizes.
        filter.setInputRotation(kGPUImageRotateLeft, 0);
        filter.setInputSize({4, 2}, 0);
        EXPECT_EQ(filter.outputTextureSize(), (JQDBase::Size{2, 4}));
        filter.renderingPaused = true;
        filter.setInputSize({9, 9}, 0);
        // The size kept is the turned one, 2 by 4 for an input of 4 by 2, and the 9 by 9 sent
        // during the pause left no trace.
        EXPECT_EQ(filter.inputSize(), (JQDBase::Size{2, 4}));
    });
}

TEST(GPUFilterEngine, CurveFiltersTakeTheirMapOnIndexOneOnly) {
    runSynchronouslyOnVideoProcessingQueue([&] {
        auto filter = createFilter(kGPUCurve2DFilterType);
        ASSERT_TRUE(filter);
        // Nothing is drawn in this block, so 7 and 9 can be plain numbers without textures behind
        // them.
        filter->setInputTexture(7, 0);
        filter->setInputTexture(9, 1);
        auto& curve = static_cast<GPUColorTransformFilter&>(*filter);
        EXPECT_EQ(curve.sourceTexture(), 7u);
        EXPECT_EQ(curve.secondTexture(), 9u);
        EXPECT_THROW(filter->setInputTexture(3, 2), GPUImageError);
        // An unknown type gives no filter here, without an exception; ImageFilter turns the same
        // case into an error below.
        EXPECT_FALSE(createFilter(5));
    });
    ImageFilter unknown(5);
    // Building the wrapper with an unknown type is accepted, and the error comes on first use. As
    // the expectation stands outside the block, it also shows that an exception thrown on the
    // queue reaches the caller.
    EXPECT_THROW(runSynchronouslyOnVideoProcessingQueue([&] { unknown.createNativeFilter(); }), GPUImageError);
    EXPECT_THROW(runSynchronouslyOnVideoProcessingQueue([&] { unknown.Render_Width_Height(1, 1, 1); }), GPUImageError);
}

// Records what its producer tells it.
class RecordingInput : public GPUImageInput {
public:
    std::vector<std::string> calls;
    void newFrameReadyAtTime(FrameTime, int index) override { calls.push_back("frame " + std::to_string(index)); }
    void setInputTexture(unsigned texture, int index) override {
        calls.push_back("texture " + std::to_string(texture) + " " + std::to_string(index));
    }
    // The producer asks for this index when the target is added, and so the recorded calls end in
    // 1.
    int nextAvailableTextureIndex() override { return 1; }
    void setInputSize(JQDBase::Size size, int index) override {
        calls.push_back("size " + std::to_string(size.width) + "x" + std::to_string(size.height) + " " +
                        std::to_string(index));
    }
    void setInputRotation(GPUImageRotationMode, int) override { calls.push_back("rotation"); }
    JQDBase::Size maximumOutputSize() override { return {}; }
    void endProcessing() override { calls.push_back("end"); }
    // Together with Enabled this marks the target as willing, so that the producer doesn't pass it
    // over.
    bool ShouldIgnoreUpdatesToThisTarget() const override { return false; }
    bool Enabled() const override { return true; }
};

TEST(GPUFilterEngine, TargetsAreKeptOnceAndToldOfEveryFrame) {
    runSynchronouslyOnVideoProcessingQueue([&] {
        GPUImageFilter filter;
        filter.init();
        RecordingInput target, stranger;
        filter.addTarget(&target);
        filter.addTarget(&target);
        EXPECT_EQ(filter.targets().count(), 1u);
        // Removing a target that was never added changes nothing, and the stranger hears nothing
        // of it, as the last check shows.
        filter.removeTarget(&stranger);
        EXPECT_EQ(filter.targets().count(), 1u);
        JQDGPUImage source(gfx::Image::fromPixels(2, 1, {0xFF000000u, 0xFFFFFFFFu}));
        filter.setInputTexture(source.getTextureID(), 0);
        filter.setInputSize({2, 1}, 0);
        filter.newFrameReadyAtTime(0, 0);
        // Removal is announced too: the last three calls in the list take the size back to zero,
        // the texture to 0 and end the processing.
        filter.removeTarget(&target);
        // Built after the run, because the number of the output texture is known only once the
        // filter has one.
        const std::string texture = "texture " + std::to_string(filter.outputTextureId()) + " 1";
        EXPECT_EQ(target.calls,
                  (std::vector<std::string>{texture, texture, "size 2x1 1", "frame 1", "size 0x0 1", "texture 0 1", "end"}));
        EXPECT_TRUE(stranger.calls.empty());
    });
}

TEST(GPUFilterEngine, ProgramsReadPlainAndEncipheredTextsAndReplaceTheirPredecessor) {
    runSynchronouslyOnVideoProcessingQueue([&] {
        GLProgram program;
        program.initWithShader(kGPUImageVertexShaderString, kGPUImagePassthroughFragmentShaderString);
        ASSERT_TRUE(program.link());
        // Kept as a bare number, so that it can still be asked about after the object has moved on
        // to another program.
        const unsigned first = program.program();
        EXPECT_GE(program.attributeIndex("position"), 0);
        const std::string plain = "varying vec2 textureCoordinate;\nvoid main() { gl_FragColor = vec4(1.0); }";
        program.initWithShader(kGPUImageVertexShaderString, plain);
        EXPECT_TRUE(program.link());
        // Loading new shaders into the same object has to delete the earlier program, or each
        // change of filter would leave one behind.
        EXPECT_FALSE(glIsProgram(first));
        // A text that deciphers to nothing, or does not compile, leaves an unlinked program that refuses to run.
        program.initWithShader(kGPUImageVertexShaderString, "ENCRY");
        EXPECT_FALSE(program.use());
        EXPECT_EQ(program.attributeIndex("position"), -1);
        program.initWithShader(kGPUImageVertexShaderString, "void main() { nonsense; }");
        EXPECT_FALSE(program.use());
    });
}

TEST(GPUFilterEngine, AFailedProgramIsReportedNotDrawn) {
    runSynchronouslyOnVideoProcessingQueue([&] {
        GPUImageFilter filter;
        // Called on the base class directly, so the filter gets its output side set up while the
        // fragment shader comes from the next line.
        filter.GPUImageOutput::init();
        filter.initWithFragmentShaderFromString("void main() { nonsense; }");
        filter.setInputSize({2, 2}, 0);
        // The broken shader raises nothing while it is loaded; the error appears when a frame is
        // to be drawn, and nothing is drawn with it.
        EXPECT_THROW(filter.newFrameReadyAtTime(0, 0), GPUImageError);
    });
}

TEST(GPUFilterEngineDeathTest, WithoutAnEglDisplayTheQueueFailsFastWithAReason) {
    // In this style the child process starts the test program anew instead of continuing a copy of
    // it, so no queue or graphics context from earlier tests is carried over into it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // No EGL vendor library to load: there is no display.
            setenv("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/egl_vendor.json", 1);
            try {
                // The empty block is enough, since the queue needs its context before it can run
                // anything.
                runSynchronouslyOnVideoProcessingQueue([] {});
            } catch (const GPUImageError& e) {
                // The expectation searches the standard error output of the child, so the reason
                // has to be printed there.
                std::cerr << e.what() << std::endl;
                // Status 3 stands for the expected exception and 0 for a queue that started after
                // all. Leaving this way skips the destructors of static objects.
                std::_Exit(3);
            }
            std::_Exit(0);
        },
        testing::ExitedWithCode(3), "no OpenGL ES context: .*EGL");
}


// A block already on the queue may ask for another. If the inner one were queued, it would wait
// for the outer one, which is itself waiting, and neither would end; so it has to run in place,
// between steps 1 and 3.
TEST(GPUFilterEngine, ABlockAskedForFromTheQueueRunsAtOnceOnIt) {
    std::vector<int> steps;
    std::thread::id outer, inner;
    runSynchronouslyOnVideoProcessingQueue([&] {
        outer = std::this_thread::get_id();
        steps.push_back(1);
        runSynchronouslyOnVideoProcessingQueue([&] {
            inner = std::this_thread::get_id();
            steps.push_back(2);
        });
        steps.push_back(3);
    });
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(inner, outer);
    // The queue has a thread of its own, so the block doesn't run on the one that called it.
    EXPECT_NE(outer, std::this_thread::get_id());
}

}  // namespace
