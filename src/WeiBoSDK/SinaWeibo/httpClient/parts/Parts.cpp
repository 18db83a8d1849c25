/*
 * Writes each part as header lines, an empty line and the unaltered content, the delimiters being
 * left to the code that joins the parts.
 */
#include "WeiBoSDK/SinaWeibo/httpClient/parts/FilePart.h"
#include "WeiBoSDK/SinaWeibo/httpClient/parts/StringPart.h"

StringPart::StringPart(std::string value_, std::string name_) : value(std::move(value_)) {
    name = std::move(name_);
}

std::string StringPart::toData() const {
    // The closing CRLF ends the content, so whatever delimiter follows starts on its own line.
    return "Content-Disposition: form-data; name=\"" + name + "\"\r\n" +
           "Content-Type: text/plain; charset=UTF-8\r\n"
           "Content-Transfer-Encoding: 8bit\r\n"
           "\r\n" + value + "\r\n";
}

FilePart::FilePart(std::string fileData_) : fileData(std::move(fileData_)) {}

std::string FilePart::toData() const {
    return "Content-Disposition: form-data; name=\"pic\"; filename=\"image.jpg\"\r\n"
           "Content-Type: application/octet-stream\r\n"
           "Content-Transfer-Encoding: binary\r\n\r\n" +
           fileData + "\r\n";
}
