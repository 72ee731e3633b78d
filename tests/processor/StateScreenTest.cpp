/*
 * Runs tables of short XML texts through the checks that state text has to pass before it is
 * parsed. A check takes a pointer and a byte count, so texts holding zero bytes can be tested as
 * well. Several tables are used twice: once on a single check, then on isSafeToParse, which has to
 * give the opposite of that check's fault flag. Later tests cover the test for a closed root
 * element, the stricter grammar check and parse() itself. The tests share no state, but they rely
 * on the limits maxChildAttributes, maxAttributes and maxElementDepth instead of fixed numbers.
 */
#include "processor/StateScreen.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <string>

using namespace nox::statescreen;

TEST (StateScreen, Utf8Validity)
{
    struct Case { std::string text; bool valid; };
    // The edge rows sit on either side of a limit: e0 a0 80 is U+0800, the lowest character
    // allowed three bytes, while e0 80 a2 would decode to 0x22, a double quote, and must fail.
    // Likewise ed 9f bf is U+D7FF and ed a0 80 is U+D800; f4 8f bf bf is U+10FFFF and f4 90 80 80
    // is one past it. Strings with a zero byte give their length, since a plain literal would end
    // at the zero.
    const Case cases[] = {
        { "plain ascii", true },          { "caf\xc3\xa9", true },
        { "\xe2\x82\xac euro", true },    { "\xf0\x9f\x8e\xb9", true },
        { std::string ("a\0b", 3), true },
        { "\xff", false },                { "abc\xf0", false },
        { "\xc3", false },                { "\xe2\x82", false },
        { "\x80 lone continuation", false }, { "\xc0\xaf overlong", false },
        { "\xf5\x80\x80\x80 beyond", false }, { "\xc3(", false },
        { std::string ("\xe2\0\x80", 3), false },
        { "\xe0\x80\xa2 overlong quote", false }, { "\xf0\x80\x80\xbc overlong angle", false },
        { "\xe0\xa0\x80 first of three", true }, { "\xf0\x90\x80\x80 first of four", true },
        { "\xed\x9f\xbf before surrogates", true }, { "\xed\xa0\x80 surrogate", false },
        { "\xf4\x8f\xbf\xbf last", true },       { "\xf4\x90\x80\x80 beyond", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isValidUtf8 (c.text.data(), c.text.size()), c.valid) << c.text;
}

TEST (StateScreen, CharacterReferences)
{
    struct Case { std::string text; bool bad; };
    // 1114111 is 0x10FFFF, the last code point, so 1114112 is the first bad value. The
    // thirteen-digit form of 65 is bad too, although its value is in range. Empty or malformed
    // forms such as "&#;" and "&#6a;" are not this check's concern; isWellFormed refuses "&#;"
    // further down.
    const Case cases[] = {
        { "a &#65; &#x41; &#1114111; &#x10FFFF; &amp; &# &#; &#x;", false },
        { "&#1114112;", true },     { "&#x110000;", true },     { "&#4294967295;", true },
        { "&#xffffffff;", true },   { "&#xfffffffff;", true },  { "&#0000000000065;", true },
        { "&#1 ;", true },          { "&#1\xc3\xa9;", true },     { "&#6a;", false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (hasBadCharacterReference (c.text.data(), c.text.size()), c.bad) << c.text;
        // The reference goes into an attribute of a complete element, so that it alone decides the
        // result of isSafeToParse.
        const auto inState = "<NOXDRAV2 presetName=\"" + c.text + "\"/>";
        EXPECT_EQ (isSafeToParse (inState.data(), inState.size()), ! c.bad) << c.text;
    }
}

TEST (StateScreen, AttributeCounts)
{
    // The value x='y' holds an equals sign and inner quotes on purpose: a count of bare equals
    // signs would come to twice the real number and fail the row that sits exactly at the limit.
    const auto element = [] (const std::string& tag, size_t attributes) {
        std::string text = "<" + tag;
        for (size_t i = 0; i < attributes; ++i)
            text += " a" + std::to_string (i) + "=\"x='y'\"";
        return text + "/>";
    };
    struct Case { std::string text; bool tooMany; };
    const Case cases[] = {
        { "<R>" + element ("c", maxChildAttributes) + "</R>", false },
        { "<R>" + element ("c", maxChildAttributes + 1) + "</R>", true },
        { element ("R", 2 * maxChildAttributes), false }, // the root's are only counted in the total
        { "<R><!-- <c " + std::string (2 * maxChildAttributes, '=') + "> --><c a=\"1\"/></R>", false },
        { "<R><c a=\"" + std::string (2 * maxChildAttributes, '=') + "\"/></R>", false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (hasTooManyAttributes (c.text.data(), c.text.size()), c.tooMany) << c.text.substr (0, 40);
        EXPECT_EQ (isSafeToParse (c.text.data(), c.text.size()), ! c.tooMany) << c.text.substr (0, 40);
    }

    std::string many = "<R>";
    // The loop runs once more than the quotient, so the total passes maxAttributes even when the
    // division rounds down: limits of 10 and 4 would give three children and 12 attributes. No
    // child exceeds its own limit, so only the total can trip the check.
    for (size_t i = 0; i <= maxAttributes / maxChildAttributes; ++i)
        many += element ("c", maxChildAttributes);
    many += "</R>";
    EXPECT_TRUE (hasTooManyAttributes (many.data(), many.size()));
}

TEST (StateScreen, NestingDepth)
{
    struct Case { std::string text; int depth; };
    // Self-closed elements add no depth, so "<a/>" gives 0 and "<a></a>" gives 1. Tags within
    // quotes, comments, CDATA or a DOCTYPE block must not move the count.
    const Case cases[] = {
        { "<a/>", 0 },
        { "<a></a>", 1 },
        { "<?xml version=\"1.0\"?><a><b x=\"1\"/><c><d/></c></a>", 2 },
        { "<a x=\"/>\"><b y='<c>'></b></a>", 2 },
        { "<a><!-- <b><c><d> --><![CDATA[<e><f>]]></a>", 1 },
        { "<!DOCTYPE x [ </a></a> ]><a><b><c></c></b></a>", 3 },
        { "<a><b/ ><c></c ></a>", 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (elementDepth (c.text.data(), c.text.size()), c.depth) << c.text;

    std::string deep;
    for (int i = 0; i < 1000; ++i)
        deep += "<a>";
    // Only a depth above the limit is asked for, not the exact 1000.
    EXPECT_GT (elementDepth (deep.data(), deep.size()), maxElementDepth);
    EXPECT_FALSE (isSafeToParse (deep.data(), deep.size()));

    // Processing instructions: the declaration (and any before the root) is
    // fine, one inside an element is not.
    struct Pi { std::string text; bool inside; };
    // The opening "<?" counts even within a quoted value, and also after the root has closed.
    const Pi pis[] = {
        { "<?xml version=\"1.0\"?>\r\n<a/>", false },
        { "<?xml version=\"1.0\"?><?other?><a><b/></a>", false },
        { "<a><?pi?>text</a>", true },
        { "<a x=\"<?\"/>", true },
        { "<a><sn x=\"1\"?<?xml v=\"1\"?>`<b/></a>", true },
        { "<a/><?late?>", true },
    };
    for (const auto& c : pis)
    {
        EXPECT_EQ (hasInstructionInsideElement (c.text.data(), c.text.size()), c.inside) << c.text;
        EXPECT_EQ (isSafeToParse (c.text.data(), c.text.size()), ! c.inside) << c.text;
    }

    // An entity can bring in elements that the raw text does not show as such: here &x; stands for
    // "<b/>".
    for (std::string text : { "<!DOCTYPE a [<!ENTITY x \"<b/>\">]><a>&x;</a>", "<a><!ELEMENT b></a>" })
    {
        EXPECT_TRUE (hasDeclarationBlock (text.data(), text.size())) << text;
        EXPECT_FALSE (isSafeToParse (text.data(), text.size())) << text;
    }
    // Comments and CDATA also begin with "<!", yet must not be taken for declarations.
    const std::string commented = "<?xml version=\"1.0\"?><!-- c --><a><![CDATA[x]]></a>";
    EXPECT_FALSE (hasDeclarationBlock (commented.data(), commented.size()));
    EXPECT_TRUE (isSafeToParse (commented.data(), commented.size()));

    const std::string ok = "<NOXDRAV2><seqblk1><seqblk1/></seqblk1></NOXDRAV2>";
    EXPECT_TRUE (isSafeToParse (ok.data(), ok.size()));
    EXPECT_FALSE (isSafeToParse (ok.data(), 0));
    EXPECT_FALSE (isSafeToParse (nullptr, 5));
}

TEST (StateScreen, TextMustCloseItsRootElement)
{
    struct Case { std::string text; bool selfClosedAllowed; bool complete; };
    // With selfClosedAllowed false, a text cut off right after a child still ends in "/>" and has
    // to count as incomplete.
    const Case cases[] = {
        { "<NOXDRAV2 a=\"1\"><b/></NOXDRAV2>\r\n", false, true },
        { "<NOXDRAV2 a=\"1\"><b/></NOXDRAV2 >  \n", false, true },
        { "<NOXDRAV2 a=\"1\"/>\r\n", true, true },
        { "<NOXDRAV2 a=\"1\"/>", false, false },
        { "<NOXDRAV2 a=\"1\"><b/>", false, false },
        { "<NOXDRAV2 a=\"1\"><b/></NOXDRAV", false, false },
        { "<NOXDRAV2 a=", true, false },
        { "<NOXDRAV2 a=\"1\"><b/></OTHER>", false, false },
        { "", true, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (closesRootElement (c.text.data(), c.text.size(), "NOXDRAV2", c.selfClosedAllowed), c.complete) << c.text;
}

TEST (StateScreen, WellFormedTextIsReadToItsEnd)
{
    struct Case { std::string text; bool whole; };
    // Entity names match in upper case too, and attributes need no space between them. After the
    // root, only white space and zero bytes may follow; a comment is accepted before it but not
    // behind it.
    const Case cases[] = {
        { "<a/>", true },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- c --><a b=\"1\" c='2' d = \"x&amp;&LT;&#65;&#x41;\"><e/>text<![CDATA[<x>]]><!-- <f> --></a>\r\n", true },
        { "<a b=\"1\"c=\"2\"><b-c.d:e_f/></a >", true },
        { std::string ("<a/>\r\n\0\0", 8), true },
        { "<a b=c/>", false },              // a value without quotes
        { "<a b= c=\"1\"/>", false },
        { "<a b/>", false },                // no value
        { "<a><b></c></a>", false },        // an end tag of another name
        { "<a><b></a>", false },
        { "<a></a><a></a>", false },        // anything after the root
        { "<a></a>x", false },
        { "<a></a><!-- c -->", false },
        { "<a>", false },
        { "<a b=\"1", false },
        { "<a b=\"&x;\"/>", false },        // an unknown entity
        { "<a b=\"&amp\"/>", false },
        { "<a b=\"&#x4\"/>", false },       // a reference the reader reads past the quote
        { "<a b=\"&#5\"x;\"/>", false },
        { "<a b=\"&#;\"/>", false },
        { "<a>&bogus;</a>", false },
        { "<a><!-- c </a>", false },
        { "<a><![CDATA[ x </a>", false },
        { "< a/>", false },
        { "<a <!-- c --> b=\"1\"/>", false },
        { "<a b=\"1\"/ >", false },
        { "<a\xc3\xa9/>", false },
        { std::string ("<a>\0</a>", 8), false },
        { "text<a/>", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (isWellFormed (c.text.data(), c.text.size()), c.whole) << c.text;

    std::string deep;
    for (int i = 0; i <= maxElementDepth; ++i)
        deep += "<a>";
    for (int i = 0; i <= maxElementDepth; ++i)
        deep += "</a>";
    EXPECT_FALSE (isWellFormed (deep.data(), deep.size()));
    // Skipping 3 bytes drops the first "<a>" and the 7 fewer bytes also drop the last "</a>",
    // which leaves exactly maxElementDepth balanced elements, the deepest text accepted.
    EXPECT_TRUE (isWellFormed (deep.data() + 3, deep.size() - 7));

    // parse() reads only such text.
    EXPECT_NE (parse ("<a b=\"1\"><c/></a>", 17), nullptr);
    // The lengths are byte counts of the literals without their final zero, and must change along
    // with the text.
    EXPECT_EQ (parse ("<a b=c><c/></a>", 15), nullptr);
    EXPECT_EQ (parse ("<a><?x?>t</a>", 13), nullptr);
}
