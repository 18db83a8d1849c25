/*
 * Builds a GL program from two shader texts, which may be plain or enciphered. initWithShader
 * compiles and attaches them, link joins them, and use links on demand before making the program
 * current. The handles are 0 whenever nothing is held, and the cleanup relies on that. Calls that
 * reach GL, the destructor's included, need the owning context current on their thread.
 */
#include "GPUImageFilter/source/GLProgram.h"

#include "GPUImageFilter/JQDBase/StoredText.h"
#include "foundation/Log.h"

#include <GLES2/gl2.h>

#include <optional>
#include <vector>

GLProgram::~GLProgram() { deleteObjects(); }

void GLProgram::deleteObjects() {
    if (vertexShader_) glDeleteShader(vertexShader_);
    if (fragmentShader_) glDeleteShader(fragmentShader_);
    if (program_) glDeleteProgram(program_);
    // Zeroed handles make a second call harmless and let initWithShader start afresh.
    vertexShader_ = fragmentShader_ = program_ = 0;
    initialized_ = linked_ = false;
}

bool GLProgram::compileShader(unsigned* shader, unsigned kind, const std::string& storedText) {
    std::optional<std::string> text = storedText;
    if (isEncodeShader(storedText)) text = jqd_decode_text(std::string_view(storedText).substr(5), storedTextKey());
    // Without a text no shader is created; the handle stays 0 from deleteObjects and the attach
    // step skips it.
    if (!text) {
        if (kind == GL_VERTEX_SHADER) ns::log::warn("Failed to load vertex shader");
        return false;
    }
    // GLSL ES gives fragment shaders no default float precision, so one is declared ahead of the
    // text.
    const std::string source = kind == GL_FRAGMENT_SHADER ? " precision highp float;\n" + *text : *text;
    *shader = glCreateShader(kind);
    const char* sourceText = source.c_str();
    glShaderSource(*shader, 1, &sourceText, nullptr);
    glCompileShader(*shader);
    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        GLint logLength = 0;
        glGetShaderiv(*shader, GL_INFO_LOG_LENGTH, &logLength);
        // The length counts the closing zero, so 1 means an empty log.
        if (logLength > 1) {
            std::vector<char> log(static_cast<std::size_t>(logLength));
            glGetShaderInfoLog(*shader, logLength, nullptr, log.data());
            ns::log::warn("Shader compile log: {}", log.data());
        }
    }
    return status == GL_TRUE;
}

bool GLProgram::initWithShader(const std::string& vertexText, const std::string& fragmentText) {
    deleteObjects();  // a filter's own program takes the place of the default one
    program_ = glCreateProgram();
    // A shader that did not compile is attached all the same: the link then fails and says so.
    compileShader(&vertexShader_, GL_VERTEX_SHADER, vertexText);
    compileShader(&fragmentShader_, GL_FRAGMENT_SHADER, fragmentText);
    if (vertexShader_) glAttachShader(program_, vertexShader_);
    if (fragmentShader_) glAttachShader(program_, fragmentShader_);
    initialized_ = true;
    return true;
}

bool GLProgram::link() {
    if (!program_) return false;
    glLinkProgram(program_);
    GLint status = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &status);
    // A failed link keeps the shaders and leaves linked_ false, so the next use() tries again.
    if (status != GL_TRUE) return false;
    linked_ = true;
    // Still attached, the shaders are merely marked here and GL frees them along with the program.
    if (vertexShader_) glDeleteShader(vertexShader_);
    if (fragmentShader_) glDeleteShader(fragmentShader_);
    vertexShader_ = fragmentShader_ = 0;
    return true;
}

bool GLProgram::use() {
    if (!linked_ && !link()) return false;
    glUseProgram(program_);
    return true;
}

// Unbinds whichever program is current, not just this one.
void GLProgram::release() { glUseProgram(0); }

int GLProgram::attributeIndex(const std::string& name) const {
    // Attribute locations are settled by linking; -1 is also GL's answer for an unknown name.
    return linked_ ? glGetAttribLocation(program_, name.c_str()) : -1;
}

int GLProgram::uniformIndex(const std::string& name) const {
    return program_ ? glGetUniformLocation(program_, name.c_str()) : -1;
}
