// Property lookup and typed values, as controls read their prop_lists.
#include "props_fixture.h"

namespace {

// Checks how a prop_list is searched and how the text found becomes a number, pair, character or
// colour. Each test builds a Props, passes its count and list to the XVTCM calls, and compares the
// result with a table or a literal. Typed reads are checked on both the return value and the
// output variable, which is preset so that an untouched one shows. This marker stands for a null
// result, which keeps "not found" apart from an empty value.
const char* NONE = "<none>";

// A negative count, the default, stands for the list's own count.
std::string lookup(Props& p, const char* key, int count = -1) {
    const char* v = XVTCM_find_prop(i16(count < 0 ? p.count() : count), p.list(), key);
    return v ? v : NONE;
}

TEST(PropertyLookup, FindsTheFirstStringThatBeginsWithTheKey) {
    const std::string v150(150, 'v');
    struct Case {
        std::vector<std::string> strings;
        std::string key;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{"title", "HEIGHT=37"}, "height", "37"},
        {{"HEIGHT=37"}, "HEIGHT", NONE},                         // string 0 is never a property
        {{"title", "AUTOSIZED", "HEIGHT=37"}, "AUTOSIZED", ""},  // a bare key
        {{"title", "SIZED", "SIZE=3x4"}, "SIZE", ""},            // the first string that begins with it decides
        {{"title", "AUTOSIZED"}, "AUTO", ""},
        {{"title", "HEIGHT=37", "HEIGHT=50"}, "HEIGHT", "37"},
        {{"title", "HEIGHT=37"}, "WIDTH", NONE},
        {{"title", "DESC=\"a, b\" tail"}, "DESC", "a, b"},  // quotes end the value
        {{"title", "DESC=\"open"}, "DESC", "open"},         // an unterminated quote runs to the end
        {{"title", "DESC="}, "DESC", ""},
        {{"title", "DESC=\"\""}, "DESC", ""},
        {{"title", "LONG=" + v150}, "LONG", std::string(100, 'v')},
        {{"title", "=x"}, "", "x"},                             // an empty key matches the first string
        {{"title", "HEIGHT=37"}, std::string(101, 'K'), NONE},  // a key over 100 characters
        {{"title", ""}, "*", ""},                               // a pattern key never reads past a short string
    };
    for (const Case& c : cases) {
        // A new Props for each case, because a lookup can cut its strings and would spoil them for
        // the next case.
        Props p(c.strings);
        EXPECT_EQ(lookup(p, c.key.c_str()), c.expected) << c.strings.back() << " / " << c.key;
        // The first lookup may have changed the string. DESC="a, b" tail is left as DESC="a, b
        // without its closing quote, which then reads as an unterminated quote and still gives a,
        // b.
        EXPECT_EQ(lookup(p, c.key.c_str()), c.expected) << "a second lookup gives the same value";
        // A bare key or an empty value counts as present, since its expected text is "" and not
        // NONE.
        EXPECT_EQ(XVTCM_has_prop(p.count(), p.list(), c.key.c_str()), c.expected != NONE);
    }
}

TEST(PropertyLookup, QuotedAndLongValuesAreCutInTheStoredString) {
    Props p({"title", "DESC=\"a, b\" tail", "LONG=" + std::string(150, 'v')});
    lookup(p, "DESC");
    lookup(p, "LONG");
    EXPECT_STREQ(p.at(1), "DESC=\"a, b");
    // The 5 characters of LONG= plus the 100 that a value may hold.
    EXPECT_EQ(std::string(p.at(2)).size(), 105u);
}

TEST(PropertyLookup, CountsOutsideTwoToAThousandFindNothing) {
    std::vector<std::string> many(1001, "KEY=1");
    // String 0 is not searched, so the first match is at index 1.
    many[0] = "title";
    Props p(many);
    EXPECT_EQ(lookup(p, "KEY", 1000), "1");
    for (int count : {1001, 1, 0, -3}) EXPECT_EQ(lookup(p, "KEY", count), NONE) << count;
    EXPECT_EQ(XVTCM_find_prop(2, nullptr, "KEY"), nullptr);
    EXPECT_EQ(XVTCM_find_prop(2, p.list(), nullptr), nullptr);
}

TEST(PropertyValues, NumbersPairsAndCharactersFollowFormattedInput) {
    Props p({"title", "HEIGHT=37", "JUNK=12abc", "NEG= -5", "WORD=abc", "BARE", "BIG=99999", "SIZE=40x32", "POS=10 ,20",
             "ONE=7", "CHR= x", "F=2.5e1"});
    struct Case {
        const char* key;
        int16_t ok;
        int32_t value;  // what a short, int or long reads; the default when not ok
    };
    const Case cases[] = {
        {"HEIGHT", 1, 37}, {"JUNK", 1, 12}, {"NEG", 1, -5}, {"WORD", 0, -99}, {"BARE", 0, -99}, {"MISSING", 0, -99},
    };
    for (const Case& c : cases) {
        // Preset to a number no case contains, so a failed read that wrote anything would show.
        int16_t s = -99, i = -99;
        int32_t l = -99;
        EXPECT_EQ(XVTCM_get_short(p.count(), p.list(), c.key, &s), c.ok) << c.key;
        EXPECT_EQ(XVTCM_get_int(p.count(), p.list(), c.key, &i), c.ok) << c.key;
        EXPECT_EQ(XVTCM_get_long(p.count(), p.list(), c.key, &l), c.ok) << c.key;
        EXPECT_EQ(s, c.value) << c.key;
        EXPECT_EQ(i, c.value) << c.key;
        EXPECT_EQ(l, c.value) << c.key;
    }
    int16_t big = 0;
    EXPECT_EQ(XVTCM_get_short(p.count(), p.list(), "BIG", &big), 1);
    // 99999 - 65536 = 34463, which as a signed 16-bit number is -31073; the read still reports
    // success.
    EXPECT_EQ(big, i16(99999)) << "kept to 16 bits";

    PNT pair{-1, -1};
    EXPECT_EQ(XVTCM_get_pair(p.count(), p.list(), "SIZE", &pair), 1);
    EXPECT_EQ(pair.h, 40);
    EXPECT_EQ(pair.v, 32);
    pair = PNT{-1, -1};
    EXPECT_EQ(XVTCM_get_pair(p.count(), p.list(), "POS", &pair), 0) << "the blank is the separator";
    EXPECT_EQ(XVTCM_get_pair(p.count(), p.list(), "ONE", &pair), 0) << "both numbers are needed";
    // Neither the 10 of POS nor the 7 of ONE was stored: a pair is written only when both numbers
    // are read.
    EXPECT_EQ(pair.h, -1);

    char ch = '?';
    EXPECT_EQ(XVTCM_get_char(p.count(), p.list(), "CHR", &ch), 1);
    // The character straight after the equals sign is taken, blank or not, whereas NEG above skips
    // its leading blank.
    EXPECT_EQ(ch, ' ');
    EXPECT_EQ(XVTCM_get_char(p.count(), p.list(), "BARE", &ch), 0);
    float f = 0;
    EXPECT_EQ(XVTCM_get_float(p.count(), p.list(), "F", &f), 1);
    EXPECT_FLOAT_EQ(f, 25.0f);
}

TEST(PropertyValues, ColoursByNameOrTriple) {
    struct Case {
        const char* value;
        int16_t ok;
        COLOR color;
    };
    // Named colours carry a number in the top byte, and triples leave it 0 while red fits 8 bits.
    // Red is not masked, so 256 shifted left by 16 lands in the top byte as 0x01000000, while 256
    // for green gives 0 and does not spill into red.
    const Case cases[] = {
        {"LT_GRAY", 1, 0x0AC0C0C0},
        {"lt_gray", 1, 0x0AC0C0C0},
        {"Lt_Gray", 1, 0x0AC0C0C0},
        {"red", 1, 0x01FF0000},
        {"WHITE", 1, 0x0BFFFFFF},
        {"0,0,255", 1, 0x000000FF},
        {"255,128,0", 1, 0x00FF8000},
        {"255x128x0", 1, 0x00FF8000},
        {" 255,0,0", 0, 0},
        {"255,0", 0, 0},
        {"PURPLE", 0, 0},
        {"GRAYISH", 0, 0},
        {"256,0,0", 1, 0x01000000},
        {"0,256,0", 1, 0x00000000},
        {"0,0,65536", 1, 0x00000000},
        {"", 0, 0},
    };
    for (const Case& c : cases) {
        Props p({"title", std::string("FILL_COLOR=") + c.value});
        COLOR color = 0xDEADBEEF;
        EXPECT_EQ(XVTCM_get_color(p.count(), p.list(), "FILL_COLOR", &color), c.ok) << c.value;
        // On failure the variable must still hold its preset, so a caller can put a default there
        // before the read.
        EXPECT_EQ(color, c.ok ? c.color : 0xDEADBEEF) << c.value;
    }
}

}  // namespace
