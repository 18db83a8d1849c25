#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kit {

// A multipart/form-data body and the content type that names its boundary.
struct MultipartForm {
    std::string contentType;  // "multipart/form-data; boundary=B"
    std::string body;
};

// Joins the parts (each its header lines, an empty line, its bytes and CRLF): each after the delimiter "--B" and
// CRLF, then "--B--" and CRLF. B occurs in none of the parts, so no text or picture can end the body early.
MultipartForm multipartForm(const std::vector<std::string>& parts);
// The same, with the candidate boundaries drawn by `draw` until one occurs in no part.
MultipartForm multipartForm(const std::vector<std::string>& parts, const std::function<std::string()>& draw);
// A candidate boundary: 30 to 40 characters of "-", "_", digits and letters from the platform's random bytes.
std::string randomBoundary();

// The part of a text field, and of a file. Quotes and line breaks in the names are escaped as browsers do, so
// none can end its quoted parameter or its header line.
std::string fieldPart(const std::string& name, const std::string& value);
std::string filePart(const std::string& field, const std::string& fileName, const std::string& contentType,
                     const std::string& bytes);

struct FormFile {
    std::string field;
    std::string fileName;
    std::string bytes;
};

// A signed upload with one file, as the older microblog services took it: each text field, then the file
// ("image/jpeg" whatever it holds).
MultipartForm fileForm(const std::vector<std::pair<std::string, std::string>>& fields, const FormFile& file);

}  // namespace kit
