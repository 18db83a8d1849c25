/*
 * Pins the body byte for byte: the value a%20b must come through without being encoded again, and
 * the part says image/jpeg although the file name ends in .png.
 */
#include "services/FileForm.h"

#include <gtest/gtest.h>

TEST(FileFormTest, FieldsThenTheFileAsTheServicesTookIt) {
    // The explicit length 4 keeps the zero byte; a string made from the literal alone would end
    // after two bytes.
    const std::string body = kit::fileFormBody("0xKhTmLbOuNdArY", {{"status", "a%20b"}, {"oauth_token", "t"}},
                                               {"pic", "sohu.png", std::string("\xff\xd8\x00\x01", 4)});
    EXPECT_EQ(body, std::string("--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"status\"\r\n\r\na%20b\r\n"
                                "--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"oauth_token\"\r\n\r\nt\r\n"
                                "--0xKhTmLbOuNdArY\r\n"
                                "Content-Disposition: form-data; name=\"pic\"; filename=\"sohu.png\"\r\n"
                                "Content-Type: image/jpeg\r\n\r\n") +
                        std::string("\xff\xd8\x00\x01", 4) + "\r\n--0xKhTmLbOuNdArY--\r\n");
}
