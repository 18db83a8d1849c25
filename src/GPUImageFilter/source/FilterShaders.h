#pragma once

// The engine's program texts, stored enciphered at build time from shaders/.
extern const char* const kGPUImageVertexShaderString;
extern const char* const kGPUImagePassthroughFragmentShaderString;
extern const char* const kGPUCurve2DFragmentShaderString;
extern const char* const kGPUCurveDark2DFragmentShaderString;
extern const char* const kGPULensFragmentShaderString;
