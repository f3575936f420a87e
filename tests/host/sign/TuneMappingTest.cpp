#include "host/sign/TuneMapping.h"

#include "host/sign/XmppStanzas.h"
#include "shell/contracts/common/Text.h"
#include "tests/host/sign/XmppText.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kivo::test {

namespace {

using host::IsEmpty;
using host::MakeTune;
using host::ReadTune;
using host::Sign;
using host::SignAddressRule;
using host::Tune;

constexpr char kStream[] = "http://radio.example/a";

Sign MakeSign(const std::string& kind, const std::string& address, const std::string& title)
{
    Sign sign;
    sign.kind = common::utf8_to_CString(kind);
    sign.title = common::utf8_to_CString(title);
    sign.record.merge({
        {0, address},
        {1, title  }
    });
    return sign;
}

struct OutCase {
    const char* name;
    std::string address;
    std::string title;
    bool withAddress;
    std::string uri;
    std::string tuneTitle;
    bool isLocal;
};

const std::string kLong(2048, 'a');
const std::string kLongTitle(600, 'a');
const std::string kCutTitle(512, 'a');
constexpr char kSecret[] = "http://u:p@r.example/";
constexpr char kMalformed[] = "http://r.example/\xFF";

const OutCase kOutCases[] = {
    {"AStream",        kStream,         "A - B",    true,  kStream, "A - B",   false},
    {"TitleAlone",     kStream,         "A",        false, "",      "A",       false},
    {"AFile",          "/home/a.mp3",   "A",        true,  "",      "A",       true },
    {"FileScheme",     "file:///a.mp3", "A",        true,  "",      "A",       true },
    {"NoAddress",      "",              "A",        true,  "",      "A",       true },
    {"StreamPassword", kSecret,         "A",        true,  "",      "A",       true },
    {"Malformed",      kMalformed,      "A",        true,  "",      "A",       true },
    {"TooLong",        kStream + kLong, "A",        true,  "",      "A",       true },
    {"Controls",       kStream,         "A\x01\nB", true,  kStream, "A B",     false},
    {"LongTitle",      kStream,         kLongTitle, true,  kStream, kCutTitle, false},
    {"NoTitle",        kStream,         "",         true,  kStream, "",        false},
};

class OutTest : public testing::TestWithParam<OutCase> {};

TEST_P(OutTest, LeavesAsATune)
{
    const OutCase& row = GetParam();
    const Tune tune = MakeTune(MakeSign("video", row.address, row.title), row.withAddress);
    EXPECT_EQ(tune.uri, row.uri);
    EXPECT_EQ(tune.title, row.tuneTitle);
    EXPECT_EQ(tune.isLocal, row.isLocal);
    EXPECT_EQ(tune.kind, "video");
    EXPECT_TRUE(tune.isOurs);
    EXPECT_TRUE(tune.artist.empty() && tune.source.empty() && tune.track.empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, OutTest, testing::ValuesIn(kOutCases), CaseName<OutCase>);

TEST(TuneOut, WithoutTitleAndAddressIsEmpty)
{
    EXPECT_TRUE(IsEmpty(MakeTune(MakeSign("music", "", ""), /*withAddress=*/true)));
    EXPECT_TRUE(IsEmpty(MakeTune(MakeSign("music", "/a.mp3", " \n"), /*withAddress=*/true)));
    EXPECT_TRUE(IsEmpty(MakeTune(MakeSign("music", kStream, ""), /*withAddress=*/false)));
}

TEST(TuneOut, TheSignsTitleStandsInForTheRecordsAndOtherKindsAreMusic)
{
    Sign sign = MakeSign("Video", kStream, "");
    sign.title = u"Shown";
    EXPECT_EQ(MakeTune(sign, /*withAddress=*/true).title, "Shown");
    EXPECT_EQ(MakeTune(sign, /*withAddress=*/true).kind, "music");
}

// A tune as it stands on the wire, and what a contact's page makes of it.
struct InCase {
    const char* name;
    const char* mark; // Attributes of our marker; null: it has none.
    const char* artist;
    const char* title;
    const char* track;
    const char* uri;
    const char* shown; // Empty: there is no sign.
    const char* address;
};

constexpr char kMp3[] = "http://r.example/a.MP3?x=1";
constexpr char kOwn[] = "http://127.0.0.1/a.mp3";
constexpr char kLink[] = "http://[fe80::1]/a.mp3";
constexpr char kMusicMark[] = "kind='music'";
constexpr char kLocalMark[] = "kind='music' local='true'";

constexpr InCase kInCases[] = {
    {"Ours",             kMusicMark, "",  "A", "",      kStream, "A",     kStream },
    {"OursLocal",        kLocalMark, "",  "A", "",      "",      "A",     "/A"    },
    {"OursHere",         kMusicMark, "",  "A", "",      kOwn,    "A",     "/A"    },
    {"OursIsTwoFields",  kMusicMark, "B", "A", kStream, "",      "A",     "/A"    },
    {"OursAddressAlone", kMusicMark, "",  "",  "",      kStream, kStream, kStream },
    {"OursNothing",      kMusicMark, "",  "",  "",      "",      "",      ""      },
    {"Foreign",          nullptr,    "",  "A", "",      "",      "A",     "/A"    },
    {"Artist",           nullptr,    "B", "A", "",      "",      "A - B", "/A - B"},
    {"Stream",           nullptr,    "",  "A", kStream, "",      "A",     kStream },
    {"TrackNumber",      nullptr,    "",  "A", "7",     "",      "A",     "/A"    },
    {"Page",             nullptr,    "",  "A", "",      kStream, "A",     "/A"    },
    {"MediaOnTheWeb",    nullptr,    "",  "A", "",      kMp3,    "A",     kMp3    },
    {"MediaHere",        nullptr,    "",  "A", kOwn,    kLink,   "A",     "/A"    },
    {"TrackFirst",       nullptr,    "",  "A", kStream, kMp3,    "A",     kStream },
    {"Empty",            nullptr,    "",  "",  "",      "",      "",      ""      },
};

std::string MakeElement(const std::string& children)
{
    return "<tune xmlns='http://jabber.org/protocol/tune'>" + children + "</tune>";
}

std::optional<Sign> Show(const std::string& element)
{
    XmppText text;
    const host::XmppElement tune = text.Read(element);
    EXPECT_TRUE(tune) << element;
    return ReadTune(host::ReadTuneElement(tune), SignAddressRule::NotThisMachine);
}

class InTest : public testing::TestWithParam<InCase> {};

TEST_P(InTest, ShowsAsASign)
{
    const InCase& row = GetParam();
    const auto put = [](const std::string& name, const std::string& text) {
        return "<" + name + ">" + text + "</" + name + ">";
    };
    std::string children = put("artist", row.artist) + put("title", row.title) +
                           put("track", row.track) + put("uri", row.uri) + put("length", "5");
    if (row.mark != nullptr)
        children += std::string("<sign xmlns='urn:x-kivo:sign:0' ") + row.mark + "/>";
    const auto sign = Show(MakeElement(children));
    ASSERT_EQ(sign.has_value(), *row.shown != 0);
    if (!sign)
        return;
    EXPECT_EQ(common::CString_to_utf8(sign->title), row.shown);
    EXPECT_EQ(sign->record.GetBytes(1), row.shown);
    EXPECT_EQ(sign->record.GetBytes(0), row.address);
    EXPECT_EQ(sign->kind, u"music");
    EXPECT_EQ(sign->record.GetEntries().size(), 2U);
}

INSTANTIATE_TEST_SUITE_P(Rows, InTest, testing::ValuesIn(kInCases), CaseName<InCase>);

TEST(TuneIn, IsTheTextOfItsElements)
{
    const std::pair<const char*, const char*> rows[] = {
        {"<source>C</source>",                                      "C"       },
        {"<title>&lt;b&gt;&amp;%s%n</title>",                       "<b>&%s%n"},
        {"<title>A<b>B</b></title>",                                "A"       },
        {"<title>A<![CDATA[B]]></title>",                           "AB"      },
        {"<title>A</title><title>B</title>",                        "A"       },
        {"<title>A</title><artist>B</artist><sign xmlns='urn:x'/>", "A - B"   },
    };
    for (const auto& [children, shown] : rows) {
        const auto sign = Show(MakeElement(children));
        ASSERT_TRUE(sign) << children;
        EXPECT_EQ(common::CString_to_utf8(sign->title), shown) << children;
    }
}

TEST(TuneIn, IsBoundedHoweverMuchComes)
{
    const std::string half(100000, 'a');
    EXPECT_EQ(Show(MakeElement("<title>" + half + half + "</title>"))->title, String(512, u'a'));
    const auto joined = Show(MakeElement("<title>A</title><artist>" + half + "</artist>"));
    EXPECT_EQ(joined->title, u"A - " + String(508, u'a'));
    std::string many;
    for (int i = 0; i < 15000; ++i)
        many += "<x/>";
    EXPECT_EQ(Show(MakeElement(many + "<title>A</title>"))->title, u"A");
}

TEST(TuneIn, UnknownKindsAreMusicAndTestsMayPlayFromThisMachine)
{
    Tune tune;
    tune.title = "A";
    tune.isOurs = true;
    tune.uri = "http://127.0.0.1:8000/a";
    for (const char* const kind : {"radio", "Video", ""}) {
        tune.kind = kind;
        EXPECT_EQ(ReadTune(tune, SignAddressRule::Any)->kind, u"music") << kind;
    }
    EXPECT_EQ(ReadTune(tune, SignAddressRule::Any)->record.GetBytes(0), tune.uri);
}

TEST(TuneIn, HostileAddressesNeverPlayWhereverTheyStand)
{
    for (const std::string address : {"javascript:alert(1)",
                                      "file:///etc/passwd",
                                      "lavf://http://r.example/a.mp3",
                                      "/etc/passwd.mp3",
                                      "http://user:word@r.example/a.mp3",
                                      "http://localhost:631/a.mp3"}) {
        for (const char* const form : {"<uri>", "<track>", "<uri>ours"}) {
            SCOPED_TRACE(form + address);
            Tune tune;
            tune.title = "A";
            tune.isOurs = std::string(form) == "<uri>ours";
            (std::string(form) == "<track>" ? tune.track : tune.uri) = address;
            const auto sign = ReadTune(tune, SignAddressRule::NotThisMachine);
            ASSERT_TRUE(sign);
            EXPECT_EQ(sign->record.GetBytes(0), "/A");
        }
    }
}

TEST(TuneRoundTrip, KindAddressAndTitleSurvive)
{
    XmppText text;
    for (const char* const kind : {"music", "video"}) {
        const Sign sign = MakeSign(kind, "http://r.example/?a=1&b='2'", "<\"A\"> & \xC3\xA4");
        const std::string wire =
            host::MakePublish(text.GetContext(), "1", MakeTune(sign, /*withAddress=*/true))
                .ToText();
        const host::XmppElement tune =
            text.Read(wire).Find("pubsub").Find("publish").Find("item").Find(
                "tune", "http://jabber.org/protocol/tune");
        ASSERT_TRUE(tune) << wire;
        const auto back = ReadTune(host::ReadTuneElement(tune), SignAddressRule::NotThisMachine);
        ASSERT_TRUE(back) << wire;
        EXPECT_EQ(back->kind, sign.kind);
        EXPECT_EQ(back->record.GetEntries(), sign.record.GetEntries()) << wire;
    }
}

} // namespace

} // namespace kivo::test
