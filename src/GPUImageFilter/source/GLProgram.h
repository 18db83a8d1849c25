#pragma once

#include <string>

// One linked shader program built from two stored program texts (plain or "ENCRY"-enciphered). Runs on the GPU
// queue only.
class GLProgram {
public:
    GLProgram() = default;
    ~GLProgram();
    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;

    // Compiles both texts into a new program object (deleting the one held before) and attaches them.
    bool initWithShader(const std::string& vertexText, const std::string& fragmentText);
    // Links; on success the shader objects are let go.
    bool link();
    // Links first when needed; false when that fails.
    bool use();
    void release();
    int attributeIndex(const std::string& name) const;
    int uniformIndex(const std::string& name) const;

    unsigned program() const { return program_; }
    bool isInitialized() const { return initialized_; }
    bool isLinked() const { return linked_; }

    // Compiles one stored text as a shader of `kind` into `shader`; fragment texts get the float precision put
    // in front. False (and no shader object) when there is no text.
    static bool compileShader(unsigned* shader, unsigned kind, const std::string& storedText);

private:
    unsigned program_ = 0;
    unsigned vertexShader_ = 0;
    unsigned fragmentShader_ = 0;
    bool initialized_ = false;
    bool linked_ = false;

    void deleteObjects();
};
