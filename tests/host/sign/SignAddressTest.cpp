#include "host/sign/SignAddress.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>

namespace kivo::test {

namespace {

using host::IsPlayable;
using host::IsSignAddress;
using host::PointsAtThisMachine;
using host::SignAddressRule;

enum class Points { Nowhere, Outside, Here }; // Nowhere: it is no address.

struct AddressCase {
    const char* name;
    std::string address;
    Points points;
};

const std::string kTooLong = "http://radio.example/" + std::string(2048, 'a');
const std::string kLongest = "http://radio.example/" + std::string(2027, 'a');

const AddressCase kAddressCases[] = {
    {"Http",                    "http://radio.example/a.mp3",            Points::Outside},
    {"Https",                   "https://radio.example:8443/a?b=c#d",    Points::Outside},
    {"Mmsh",                    "mmsh://radio.example/live",             Points::Outside},
    {"Rtsp",                    "rtsp://radio.example/live",             Points::Outside},
    {"CapitalScheme",           "HTTP://RADIO.EXAMPLE/A",                Points::Outside},
    {"Number",                  "http://192.168.1.7:8000/",              Points::Outside},
    {"Number6",                 "http://[2001:db8::1]:8000/a",           Points::Outside},
    {"ForeignLetters",          "http://radio.example/\xC3\xA4.mp3",     Points::Outside},
    {"AtBehindTheHost",         "http://radio.example/a@b",              Points::Outside},
    {"Empty",                   "",                                      Points::Nowhere},
    {"Script",                  "javascript:alert(1)",                   Points::Nowhere},
    {"File",                    "file:///etc/passwd",                    Points::Nowhere},
    {"Share",                   "smb://radio.example/a",                 Points::Nowhere},
    {"Filter",                  "lavf://http://radio.example/",          Points::Nowhere},
    {"Path",                    "/etc/passwd",                           Points::Nowhere},
    {"SchemeAlone",             "http:",                                 Points::Nowhere},
    {"OneSlash",                "http:/radio.example",                   Points::Nowhere},
    {"NoHost",                  "http:///a",                             Points::Nowhere},
    {"User",                    "http://user@radio.example/",            Points::Nowhere},
    {"UserAndPassword",         "http://user:word@radio.example/",       Points::Nowhere},
    {"UserThatLooksLikeAHost",  "http://radio.example:80@evil.example/", Points::Nowhere},
    {"Blank",                   "http://radio.example/a b",              Points::Nowhere},
    {"BlankInFront",            " http://radio.example/",                Points::Nowhere},
    {"Backslash",               "http://radio.example\\@evil.example/",  Points::Nowhere},
    {"PercentInTheHost",        "http://%6c%6f%63alhost/",               Points::Nowhere},
    {"ForeignLettersInTheHost", "http://\xC3\xA4.example/",              Points::Nowhere},
    {"WideDigits",              "http://\xEF\xBC\x91\x32\x37.0.0.1/",    Points::Nowhere},
    {"MalformedUtf8",           "http://radio.example/\xC3",             Points::Nowhere},
    {"LettersForAPort",         "http://radio.example:80a/",             Points::Nowhere},
    {"PortTooLong",             "http://radio.example:800000/",          Points::Nowhere},
    {"OpenBracket",             "http://[::1/",                          Points::Nowhere},
    {"NoNumberInBrackets",      "http://[radio.example]/",               Points::Nowhere},
    {"TooLong",                 kTooLong,                                Points::Nowhere},
    {"LongestOne",              kLongest,                                Points::Outside},
    {"Localhost",               "http://localhost/a",                    Points::Here   },
    {"ResolversOwnName",        "http://_localdnsstub/a",                Points::Here   },
    {"LocalhostWithADomain",    "http://localhost4.localdomain4/a",      Points::Here   },
    {"LocalhostWithADot",       "http://localhost./a",                   Points::Here   },
    {"BelowLocalhost",          "http://a.localhost/",                   Points::Here   },
    {"Localhost6",              "http://ip6-localhost/",                 Points::Here   },
    {"NotLocalhost",            "http://localhost.example/",             Points::Outside},
    {"Loopback",                "http://127.0.0.1/",                     Points::Here   },
    {"LoopbackInShort",         "http://127.1/",                         Points::Here   },
    {"LoopbackAsOneNumber",     "http://2130706433/",                    Points::Here   },
    {"LoopbackInHexadecimal",   "http://0x7f000001/",                    Points::Here   },
    {"LoopbackInOctal",         "http://0177.0.0.1/",                    Points::Here   },
    {"ThisHost",                "http://0.0.0.0:8000/",                  Points::Here   },
    {"OwnLink",                 "http://169.254.169.254/",               Points::Here   },
    {"BesideTheOwnLink",        "http://169.253.255.255/",               Points::Outside},
    {"BesideLoopback",          "http://128.0.0.1/",                     Points::Outside},
    {"Loopback6",               "http://[::1]:8000/",                    Points::Here   },
    {"ThisHost6",               "http://[::]/",                          Points::Here   },
    {"OwnLink6",                "http://[fe80::1]/",                     Points::Here   },
    {"EndOfTheOwnLink6",        "http://[febf::1]/",                     Points::Here   },
    {"BesideTheOwnLink6",       "http://[fec0::1]/",                     Points::Outside},
    {"LoopbackInNewClothes",    "http://[::ffff:127.0.0.1]/",            Points::Here   },
    {"LoopbackInOldClothes",    "http://[::127.0.0.1]/",                 Points::Here   },
    {"OwnLinkInNewClothes",     "http://[::ffff:a9fe:101]/",             Points::Here   },
    {"AWayOutInNewClothes",     "http://[::ffff:192.0.2.1]/",            Points::Outside},
    {"Zone",                    "http://[fe80::1%25eth0]/",              Points::Nowhere},
};

class AddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(AddressTest, IsTakenOrNot)
{
    const auto& [name, address, points] = GetParam();
    const bool isAddress = points != Points::Nowhere;
    EXPECT_EQ(IsSignAddress(address), isAddress);
    if (isAddress) {
        EXPECT_EQ(PointsAtThisMachine(address), points == Points::Here);
    }
    EXPECT_EQ(IsPlayable(address, SignAddressRule::NotThisMachine), points == Points::Outside);
    EXPECT_EQ(IsPlayable(address, SignAddressRule::Any), isAddress);
}

INSTANTIATE_TEST_SUITE_P(Rows,
                         AddressTest,
                         testing::ValuesIn(kAddressCases),
                         CaseName<AddressCase>);

TEST(Address, TheMachinesOwnNamePointsAtIt)
{
    std::array<char, 256> buffer{};
    ASSERT_EQ(gethostname(buffer.data(), buffer.size() - 1), 0);
    const std::string name(buffer.data());
    EXPECT_TRUE(PointsAtThisMachine("http://" + name + ":8000/a"));
    EXPECT_TRUE(PointsAtThisMachine("http://" + name.substr(0, name.find('.')) + ".local/a"));
}

} // namespace

} // namespace kivo::test
