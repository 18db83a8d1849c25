/*
 * Checks the GPU thread and the gpu helpers end to end against a real driver, through the
 * process-wide context. One test sends four pixels through texture, shader, framebuffer and
 * read-back; the other checks that a compile error and a thrown exception both reach the caller.
 * Both need a working driver: without one they fail with lastError and are not skipped.
 */
#include "gl/GpuContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const char* kVertex = R"(
attribute vec4 position;
attribute vec2 inputTextureCoordinate;
varying vec2 textureCoordinate;
void main() { gl_Position = position; textureCoordinate = inputTextureCoordinate; })";

// Swaps red and blue of the source picture: proves the texture went in and the frame came back.
const char* kFragment = R"(
precision highp float;
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
void main() { gl_FragColor = texture2D(inputImageTexture, textureCoordinate).bgra; })";

TEST(GpuContext, RendersAPictureThroughAShaderAndReadsItBack) {
    auto& context = gl::GpuContext::shared();
    ASSERT_TRUE(context.isAvailable()) << context.lastError();

    // 2x2 picture: top row red, green; bottom row blue, white.
    const std::uint8_t source[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::vector<std::uint8_t> result;
    context.run([&] {
        std::string error;
        const unsigned program = gl::gpu::compileProgram(kVertex, kFragment, &error);
        // ASSERT_NE returns from the lambda only; result then stays empty and the comparison at
        // the end fails as well.
        ASSERT_NE(program, 0u) << error;
        const unsigned texture = gl::gpu::uploadTexture(2, 2, source);
        auto target = gl::gpu::makeRenderTarget(2, 2);
        glUseProgram(program);
        // Texture row 0 is the picture's top row; draw it at the top of the frame.
        const float quad[] = {-1, 1, 1, 1, -1, -1, 1, -1};
        const float coords[] = {0, 0, 1, 0, 0, 1, 1, 1};
        const GLint position = glGetAttribLocation(program, "position");
        const GLint coord = glGetAttribLocation(program, "inputTextureCoordinate");
        // No buffer object is bound, so GL reads quad itself, at the draw call.
        glVertexAttribPointer(position, 2, GL_FLOAT, GL_FALSE, 0, quad);
        glEnableVertexAttribArray(position);
        glVertexAttribPointer(coord, 2, GL_FLOAT, GL_FALSE, 0, coords);
        glEnableVertexAttribArray(coord);
        glActiveTexture(GL_TEXTURE0);
        // makeRenderTarget left its own texture bound, so the source has to be bound again.
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1i(glGetUniformLocation(program, "inputImageTexture"), 0);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        result = gl::gpu::readPixels(2, 2);
        gl::gpu::deleteRenderTarget(target);
        glDeleteTextures(1, &texture);
        glDeleteProgram(program);
    });
    // Red and blue trade places in each pixel: red 255, 0, 0 comes back as 0, 0, 255, while green
    // and white look the same.
    const std::vector<std::uint8_t> expected = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
    EXPECT_EQ(result, expected);
}

TEST(GpuContext, ReportsCompileErrorsAndPassesExceptionsBack) {
    auto& context = gl::GpuContext::shared();
    ASSERT_TRUE(context.isAvailable()) << context.lastError();
    std::string error;
    // Starts at 1 so that the 0 expected below can only come from compileProgram.
    unsigned program = 1;
    context.run([&] { program = gl::gpu::compileProgram(kVertex, "void main() { nonsense; }", &error); });
    EXPECT_EQ(program, 0u);
    EXPECT_FALSE(error.empty());
    EXPECT_THROW(context.run([] { throw std::runtime_error("boom"); }), std::runtime_error);
}

}  // namespace
