/*
 * Checks the upload bodies byte for byte, the redrawing of a boundary that collides with a part,
 * and the shape of random boundaries. Exact bodies are compared by reading the random boundary
 * back from the content type, or by passing in a fixed list of candidates.
 */
#include "services/MultipartForm.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Skips the 9 characters of "boundary=" and takes the rest, as the boundary is the last thing in
// the content type.
std::string boundaryOf(const kit::MultipartForm& form) {
    return form.contentType.substr(form.contentType.find("boundary=") + 9);
}

TEST(MultipartForm, FieldsThenTheFileAsTheServicesTookIt) {
    // The length 4 is given because the bytes include a zero, which would otherwise end the string
    // after two. It also shows that the body carries zero bytes through.
    const auto form = kit::fileForm({{"status", "a%20b"}, {"oauth_token", "t"}},
                                    {"pic", "sohu.png", std::string("\xff\xd8\x00\x01", 4)});
    const std::string b = boundaryOf(form);
    EXPECT_EQ(form.contentType, "multipart/form-data; boundary=" + b);
    EXPECT_EQ(form.body, "--" + b + "\r\nContent-Disposition: form-data; name=\"status\"\r\n\r\na%20b\r\n" + "--" + b +
                             "\r\nContent-Disposition: form-data; name=\"oauth_token\"\r\n\r\nt\r\n" + "--" + b +
                             "\r\nContent-Disposition: form-data; name=\"pic\"; filename=\"sohu.png\"\r\n"
                             "Content-Type: image/jpeg\r\n\r\n" +
                             std::string("\xff\xd8\x00\x01", 4) + "\r\n--" + b + "--\r\n");
    EXPECT_EQ(kit::fieldPart("a\"b\r\nc", "v"), "Content-Disposition: form-data; name=\"a%22b%0D%0Ac\"\r\n\r\nv\r\n");
}

TEST(MultipartForm, ABoundaryThatOccursInAPartIsDrawnAgain) {
    const std::vector<std::string> candidates = {"B0", "XYZ", "C1"};
    std::size_t drawn = 0;
    // Counts through a reference, so drawn tells afterwards how many candidates were tried.
    auto draw = [&] { return candidates[drawn++]; };
    // The text holds the first two candidates, one of them as a whole delimiter line.
    const auto form = kit::multipartForm({kit::fieldPart("status", "x\r\n--B0\r\ny"), kit::fieldPart("n", "XYZ")}, draw);
    // "B0" occurs in the first part and "XYZ" in the second, so the third candidate is taken.
    EXPECT_EQ(drawn, 3u);
    EXPECT_EQ(boundaryOf(form), "C1");
    // Without parts nothing can collide: the first candidate is used and the body is just the
    // closing delimiter.
    EXPECT_EQ(kit::multipartForm({}, [] { return std::string("B0"); }).body, "--B0--\r\n");
}

TEST(MultipartForm, BoundariesAreThirtyToFortyRandomCharactersOfTheAlphabet) {
    const std::string alphabet = "-_1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::set<std::string> seen;
    std::set<std::size_t> lengths;
    // With 11 lengths about equally likely, 300 draws miss one of them with a negligible chance,
    // so the check for all 11 below is dependable.
    for (int i = 0; i < 300; ++i) {
        const std::string boundary = kit::randomBoundary();
        EXPECT_GE(boundary.size(), 30u);
        EXPECT_LE(boundary.size(), 40u);
        EXPECT_EQ(boundary.find_first_not_of(alphabet), std::string::npos);
        seen.insert(boundary);
        lengths.insert(boundary.size());
    }
    EXPECT_EQ(seen.size(), 300u);  // never reseeded: no two requests share one
    EXPECT_EQ(lengths.size(), 11u);
}

}  // namespace
