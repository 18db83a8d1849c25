/*
 * Builds multipart/form-data bodies by plain string joining. Text fields and a file are first
 * turned into parts, each ending in CRLF; then a boundary is drawn that occurs in none of them,
 * and the parts are joined around it. The boundary must be chosen after all the parts are
 * complete, because it is checked against their full bytes, headers included.
 */
#include "services/MultipartForm.h"

#include "foundation/Crypto.h"

#include <algorithm>
#include <string_view>

namespace kit {
namespace {

constexpr std::string_view kBoundaryAlphabet = "-_1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Replaces only the quote, CR and LF; a "%" already in the name passes unchanged.
std::string headerSafe(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (c == '"') out += "%22";
        else if (c == '\r') out += "%0D";
        else if (c == '\n') out += "%0A";
        else out += c;
    }
    return out;
}

}  // namespace

std::string randomBoundary() {
    // One byte picks the length and up to 40 more pick the letters, hence 41. The remainder by 11
    // is 0 to 10, so a first byte of 255 gives 2 and a length of 32.
    const std::string bytes = ns::randomBytes(41);
    // 64 letters divide 256 evenly, so every one is as likely.
    const std::size_t length = 30 + static_cast<unsigned char>(bytes[0]) % 11;
    std::string boundary;
    for (std::size_t i = 1; i <= length; ++i)
        boundary += kBoundaryAlphabet[static_cast<unsigned char>(bytes[i]) % kBoundaryAlphabet.size()];
    return boundary;
}

MultipartForm multipartForm(const std::vector<std::string>& parts) { return multipartForm(parts, randomBoundary); }

MultipartForm multipartForm(const std::vector<std::string>& parts, const std::function<std::string()>& draw) {
    std::string boundary;
    // The test for an empty boundary counts when there are no parts, since any_of is then false.
    // The loop ends only when draw() yields a usable text, so a source of candidates must not
    // repeat a colliding one forever.
    do {
        boundary = draw();
    } while (boundary.empty() || std::any_of(parts.begin(), parts.end(), [&](const std::string& part) {
                 return part.find(boundary) != std::string::npos;
             }));
    MultipartForm form{"multipart/form-data; boundary=" + boundary, ""};
    // No line break goes before the delimiter, because each part has to bring its own closing
    // CRLF.
    for (const std::string& part : parts) form.body += "--" + boundary + "\r\n" + part;
    form.body += "--" + boundary + "--\r\n";
    return form;
}

std::string fieldPart(const std::string& name, const std::string& value) {
    return "Content-Disposition: form-data; name=\"" + headerSafe(name) + "\"\r\n\r\n" + value + "\r\n";
}

std::string filePart(const std::string& field, const std::string& fileName, const std::string& contentType,
                     const std::string& bytes) {
    return "Content-Disposition: form-data; name=\"" + headerSafe(field) + "\"; filename=\"" + headerSafe(fileName) +
           "\"\r\nContent-Type: " + headerSafe(contentType) + "\r\n\r\n" + bytes + "\r\n";
}

MultipartForm fileForm(const std::vector<std::pair<std::string, std::string>>& fields, const FormFile& file) {
    std::vector<std::string> parts;
    for (const auto& [name, value] : fields) parts.push_back(fieldPart(name, value));
    parts.push_back(filePart(file.field, file.fileName, "image/jpeg", file.bytes));
    return multipartForm(parts);
}

}  // namespace kit
