#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kit {

struct FormFile {
    std::string field;
    std::string fileName;
    std::string bytes;
};

// The multipart body of a signed upload with one file, as the older microblog services took
// it: each text field as "--B", its Content-Disposition, an empty line, the value; then "--B"
// and the file's header ("image/jpeg" whatever it holds) and bytes; then the closing "--B--".
std::string fileFormBody(const std::string& boundary, const std::vector<std::pair<std::string, std::string>>& fields,
                         const FormFile& file);

}  // namespace kit
