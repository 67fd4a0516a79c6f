// The message type of an SDK message: the first "msgtype" with decimal digits, else 0.
#include <gtest/gtest.h>

#include "platform/sdk_message.h"

#include <string>

namespace game {
namespace {

TEST(SdkMessage, MessageTypeIsTheFirstMsgtypeDigitsAndZeroOtherwise)
{
    const struct {
        const char* text;
        std::int32_t type;
    } cases[] = {
        {R"({"msgtype" : 13})", 13},
        {R"({"msgtype":1,"a":2})", 1},
        {"{\"msgtype\"\t:\n 7}", 7},
        {R"({"x":{"msgtype":7},"msgtype":13})", 7},      // only the first occurrence counts
        {R"({"msgtype":"13"})", 0},                       // quoted digits are not a type
        {R"({"msgtype":-5})", 0},
        {R"({"msgType":13})", 0},                         // the key is case-sensitive
        {R"({msgtype:13})", 0},                           // the key must be quoted
        {R"({"data":"x"})", 0},
        {"", 0},
        {R"({"msgtype":007})", 7},
        {R"({"msgtype":2147483647})", 2147483647},
        {R"({"msgtype":2147483648})", 0},                 // too long for 32 bits: no type, no wrap
        {R"({"msgtype":99999999999999999999999})", 0},
        {R"({"msgtype":13.5})", 13},                      // the digits only; the text is not parsed
        {R"(garbage "msgtype":3 garbage)", 3},
        {R"({"msgtype":"x","msgtype":5})", 5},            // the first match, not the first key
        {R"({""msgtype"":4})", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetMsgType(c.text), c.type) << c.text;
}

TEST(SdkMessage, LongRunsOfBlanksOrDigitsNeitherOverflowNorExhaustTheStack)
{
    const std::string digits(2'000'000, '7');
    EXPECT_EQ(GetMsgType("{\"msgtype\":" + digits + "}"), 0);
    EXPECT_EQ(GetMsgType("{\"msgtype\":" + std::string(2'000'000, '0') + "13}"), 13);
    EXPECT_EQ(GetMsgType("{\"msgtype\"" + std::string(2'000'000, ' ') + ":\n" + std::string(1'000'000, '\t') + "5}"), 5);
    std::string many;
    for (int i = 0; i < 100'000; ++i)
        many += "\"msgtype\":x";
    EXPECT_EQ(GetMsgType(many + "\"msgtype\":9"), 9);
}

} // namespace
} // namespace game
