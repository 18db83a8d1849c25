/*
 * Runs a table of forms through CheckInformation to pin down its length limits, its address
 * pattern and the order of its rules.
 */
#include "Classes/Menu/Login/RegistrationViewController.h"

#include <gtest/gtest.h>

TEST(RegistrationRules, FirstBrokenRuleInOrderNameMailPassword) {
    struct Case {
        const char* name;
        const char* mail;
        const char* password;
        const char* alert;
    };
    // An empty alert means that the form passes. The second row breaks all three rules and must
    // report the name. Names of 15 and 16 characters and passwords of 16 and 17 stand on either
    // side of the upper limits.
    const Case cases[] = {
        {"abcd", "a@b.cn", "123456", ""},
        {"abc", "bad", "1", "用户名必须在4－15字之间"},
        {"abcdefghijklmnop", "a@b.cn", "123456", "用户名必须在4－15字之间"},
        {"abcdefghijklmno", "a@b.cn", "1234567890123456", ""},
        {"用户名四", "a@b.cn", "123456", ""},
        {"abcd", "a@b.c", "1", "邮箱输入不正确"},
        {"abcd", "a@b.abcde", "123456", "邮箱输入不正确"},
        {"abcd", "ab.cn", "123456", "邮箱输入不正确"},
        {"abcd", "a b@c.cn", "123456", "邮箱输入不正确"},
        {"abcd", "x.y+z@mail.example.info", "123456", ""},
        {"abcd", "a@b.cn", "12345", "密码必须在6－16字之间"},
        {"abcd", "a@b.cn", "12345678901234567", "密码必须在6－16字之间"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegistrationViewController::CheckInformation(c.name, c.mail, c.password), c.alert)
            << c.name << " " << c.mail << " " << c.password;
}
