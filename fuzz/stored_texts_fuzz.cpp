// The photo editor's stored texts and curve-map files, as a damaged or foreign file would hold them: plain or
// "ENCRY" followed by anything. Each deciphers to something or to nothing; none stops the program.
#include "GPUImageFilter/JQDBase/StoredText.h"
#include "JQDImageEditor/BaseFilterTool.h"

#include "foundation/Files.h"
#include "foundation/Paths.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    (void)base64Decode(bytes.c_str(), true);
    (void)base64Decode(bytes.c_str(), false);
    const std::string key = storedTextKey();
    if (isEncodeShader(bytes)) {
        const auto buffer = jqd_decode_buffer(std::string_view(bytes).substr(5), key);
        if (buffer && buffer->size() % 16 != 0) std::abort();
        (void)jqd_decode_text(std::string_view(bytes).substr(5), key);
    }
    const std::string path = ns::appendPathComponent(ns::temporaryFolder(), "curve.png");
    if (!ns::writeFileAtomically(path, bytes)) std::abort();
    (void)Curve2DFilter::loadCurveMap(path);
    return 0;
}
