/*
 * Joins the text fields and then the one file into a single string. Names, values and bytes go in
 * exactly as given, so the boundary must occur in none of them.
 */
#include "services/FileForm.h"

namespace kit {

std::string fileFormBody(const std::string& boundary, const std::vector<std::pair<std::string, std::string>>& fields,
                         const FormFile& file) {
    std::string body;
    for (const auto& [name, value] : fields)
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"" + file.field + "\"; filename=\"" + file.fileName +
            "\"\r\nContent-Type: image/jpeg\r\n\r\n";
    body += file.bytes;
    // The line break before the boundary belongs to the delimiter, not to the file's bytes.
    body += "\r\n--" + boundary + "--\r\n";
    return body;
}

}  // namespace kit
