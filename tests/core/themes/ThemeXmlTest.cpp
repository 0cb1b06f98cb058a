// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/themes/ThemeXml.h"
#include "common/TempTree.h"

#include <gtest/gtest.h>

namespace {

// Gives each test its own document, since the framework builds a new fixture per test, and puts
// the global designer switch back afterwards.
class ThemeXmlTest : public ::testing::Test {
protected:
    // Runs even when an assertion has ended the test early, so a test that opens the designer
    // cannot leave it open for the next one.
    void TearDown() override { DesignerOpen = false; }

    // The returned node is a handle into doc and is valid only until doc parses something else, so
    // a test must not keep it across a second load.
    pugi::xml_node load(const char *xml)
    {
        EXPECT_EQ(doc.loadFromBytes(QByteArray(xml)), ThemeParseResult::Ok);
        return doc.spectrumElement();
    }

    ThemeDocument doc;
};

TEST_F(ThemeXmlTest, DocumentShapes)
{
    struct Case {
        const char *xml;
        ThemeParseResult result;
    };
    // The root may have any name and the spectrum element is found whatever its case, but only
    // among the root's direct children. A declaration or a comment does not count as a root, so
    // such a text gives the same result as an empty one. All rows go through one document, so each
    // parse also has to replace the result of the one before.
    const Case cases[] = {
        {"<theme><spectrum/></theme>", ThemeParseResult::Ok},
        {"<Anything><other/><Spectrum a='1'/></Anything>", ThemeParseResult::Ok},
        {"<theme><other/></theme>", ThemeParseResult::NoSpectrum},
        {"<theme><a><spectrum/></a></theme>", ThemeParseResult::NoSpectrum}, // children only
        {"<?xml version='1.0'?><!-- nothing -->", ThemeParseResult::NoRoot},
        {"", ThemeParseResult::NoRoot},
        {"<theme><spectrum></theme>", ThemeParseResult::Unreadable},
        {"\x01\x02 not xml <<<", ThemeParseResult::Unreadable},
    };
    for (const Case &c : cases)
        EXPECT_EQ(doc.loadFromBytes(QByteArray(c.xml)), c.result) << c.xml;
}

TEST_F(ThemeXmlTest, TypedReadsFollowTheValueSyntax)
{
    // The attributes pair a spelling with a way of reading it. Where a read falls back, the
    // default passed in is chosen to differ from what a lenient parser would make of the text,
    // except for "yes", whose default is false as well.
    const pugi::xml_node e = load(
        "<t><spectrum ItemCount='35' lineSize='2.5' blockSize='2.5' a='1' b='TRUE' c='yes' d='0'"
        " e='1e1' f='nan' g=' ' h='-7' i='2,5' j='99999999999' k='+3.25'/></t>");
    EXPECT_EQ(readAttrInteger(e, "itemCount", 20), 35);
    // "2.5" is not cut to 2: text that is not entirely an integer gives the default.
    EXPECT_EQ(readAttrInteger(e, "lineSize", 10), 10);
    EXPECT_EQ(readAttrFloat(e, "blockSize", 3), 2.5);
    EXPECT_TRUE(readAttrBool(e, "a", false));
    EXPECT_TRUE(readAttrBool(e, "b", false));
    EXPECT_FALSE(readAttrBool(e, "c", false));
    EXPECT_FALSE(readAttrBool(e, "d", true));
    EXPECT_EQ(readAttrFloat(e, "e", 0), 10.0);
    // "nan" is a number to many parsers, but here it gives the default, so no such value can reach
    // the layout through a theme.
    EXPECT_EQ(readAttrFloat(e, "f", 4), 4.0);
    EXPECT_EQ(readAttrString(e, "g", QStringLiteral("x")), QStringLiteral(" "));
    EXPECT_EQ(readAttrString(e, "missing", QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(readAttrInteger(e, "h", 0), -7);
    // The decimal separator is a point in every locale; "2,5" is neither 2.5 nor 2 but unreadable,
    // and gives the default of 1.
    EXPECT_EQ(readAttrFloat(e, "i", 1), 1.0);
    // 99999999999 does not fit a 32-bit int; the result is the default and not a value clamped or
    // wrapped to the int range.
    EXPECT_EQ(readAttrInteger(e, "j", 5), 5);
    EXPECT_EQ(readAttrFloat(e, "k", 0), 3.25);
    EXPECT_EQ(e.attributes_begin()->name(), std::string("ItemCount")); // reads never remove here
}

TEST_F(ThemeXmlTest, DefaultsAreElidedOnlyWhileTheDesignerIsOpen)
{
    pugi::xml_node e = load("<t><spectrum itemCount='20' style='0' dotSize='2.5' bad='x'/></t>");
    writeAttrInteger(e, "itemCount", 20, 20);
    EXPECT_TRUE(findAttr(e, "itemCount")); // closed designer: a default write leaves it

    // From here on reads change the document too: a read whose result equals the default removes
    // the attribute. With itemCount='20' and a default of 20 it goes, while style='0' read with a
    // default of 4 stays.
    DesignerOpen = true;
    EXPECT_EQ(readAttrInteger(e, "bad", 7), 7); // unparsable equals the default too
    EXPECT_EQ(readAttrInteger(e, "itemCount", 20), 20);
    EXPECT_EQ(readAttrFloat(e, "dotSize", 2.5), 2.5);
    EXPECT_EQ(readAttrInteger(e, "style", 4), 0);
    EXPECT_FALSE(findAttr(e, "bad"));
    EXPECT_FALSE(findAttr(e, "itemCount"));
    EXPECT_FALSE(findAttr(e, "dotSize"));
    EXPECT_TRUE(findAttr(e, "style"));

    writeAttrInteger(e, "style", 4, 4);
    EXPECT_FALSE(findAttr(e, "style"));
    // These three values differ from their defaults, so they are written, and new attributes are
    // appended in the order of the calls. That is the order the joined text below expects.
    writeAttrFloat(e, "blockSize", 2.5, 3);
    writeAttrBool(e, "isDisplayBlock", true, false);
    writeAttrString(e, "linePen.color", QStringLiteral("1,2,3,4"), QStringLiteral("0,255,0,180"));
    std::string names;
    for (pugi::xml_attribute a : e.attributes())
        names += std::string(a.name()) + "=" + a.value() + " ";
    EXPECT_EQ(names, "blockSize=2.5 isDisplayBlock=true linePen.color=1,2,3,4 ");
}

TEST_F(ThemeXmlTest, DroppingADefaultDropsItsDuplicates)
{
    // Each attribute appears twice in different case. Removing only the first lineSize, which is
    // empty and so reads as the default 10, would uncover LINESIZE='2', and the next read would
    // give 2. The whole set has to go together.
    pugi::xml_node e = load("<t><spectrum lineSize='' LINESIZE='2' itemCount='20' itemcount='7' "
                            "style='4' Style='1'/></t>");
    DesignerOpen = true;
    EXPECT_EQ(readAttrInteger(e, "lineSize", 10), 10);
    EXPECT_EQ(readAttrInteger(e, "itemCount", 20), 20);
    writeAttrInteger(e, "style", 0, 0);
    // What the designer saves must read back as what it showed.
    EXPECT_FALSE(findAttr(e, "lineSize"));
    EXPECT_FALSE(findAttr(e, "itemCount"));
    EXPECT_FALSE(findAttr(e, "style"));
}

TEST_F(ThemeXmlTest, ExistingAttributeKeepsItsPlaceAndSpelling)
{
    pugi::xml_node e = load("<t><spectrum A='1' ItemCount='5' B='2'/></t>");
    // The write finds ItemCount without regard to case and changes its value in place, so the
    // file's spelling and the attribute order survive. Removing and appending it would put it
    // after B.
    writeAttrInteger(e, "itemCount", 40, 20);
    std::string names;
    for (pugi::xml_attribute a : e.attributes())
        names += std::string(a.name()) + "=" + a.value() + " ";
    EXPECT_EQ(names, "A=1 ItemCount=40 B=2 ");
}

TEST_F(ThemeXmlTest, FloatsAreWrittenShort)
{
    struct Case {
        double value;
        const char *text;
    };
    // Six significant digits without trailing zeros: 1.23456789 is rounded to 1.23457 and 3 has no
    // decimal point. 9999 must not turn into exponent notation.
    const Case cases[]
        = {{3, "3"},      {2.5, "2.5"}, {0.1, "0.1"}, {9999, "9999"}, {1.23456789, "1.23457"},
           {-0.5, "-0.5"}};
    for (const Case &c : cases)
        EXPECT_EQ(formatThemeFloat(c.value), QString::fromLatin1(c.text));
}

TEST_F(ThemeXmlTest, SaveDropsCommentsKeepsTheRestIndentedWithTabs)
{
    // Comments go, but elements and attributes the program does not know are kept, so
    // custom='keep' and the extra element come back. The text inside that element stays on its
    // line, since added indentation would become part of it.
    load("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- top --><theme v='1'><!-- c --><extra "
         "x='y'>text</extra>"
         "<spectrum style='4' custom='keep'/></theme>");
    EXPECT_EQ(doc.serialize(),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<theme v=\"1\">\n"
                         "\t<extra x=\"y\">text</extra>\n\t<spectrum style=\"4\" custom=\"keep\" "
                         "/>\n</theme>\n"));
}

TEST_F(ThemeXmlTest, EncodingIsKeptOnSave)
{
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?><t><spectrum name=\"Blüte\"/></t>");
    TempTree tree;
    const QString file = tree.path(QStringLiteral("theme.snt"));
    TempTree::write(file, utf16Le(xml));
    ASSERT_EQ(doc.load(file), ThemeParseResult::Ok);
    ASSERT_TRUE(doc.save(file));
    const QByteArray saved = TempTree::read(file);
    EXPECT_TRUE(saved.startsWith("\xFF\xFE<\0?\0x\0m\0l\0"));
    ThemeDocument again;
    ASSERT_EQ(again.load(file), ThemeParseResult::Ok);
    EXPECT_EQ(readAttrString(again.spectrumElement(), "name", {}), QStringLiteral("Blüte"));

    // A UTF-8 file with a mark and no declaration. On saving the mark is dropped and a declaration
    // is put in front, which is why the file then begins with "<?x".
    TempTree::write(file, QByteArray("\xEF\xBB\xBF<t><spectrum name=\"Blüte\"/></t>"));
    ASSERT_EQ(doc.load(file), ThemeParseResult::Ok);
    ASSERT_TRUE(doc.save(file));
    EXPECT_EQ(TempTree::read(file).left(3), QByteArray("<?x")); // UTF-8 without a mark
    EXPECT_TRUE(TempTree::read(file).contains("Blüte"));
}

TEST_F(ThemeXmlTest, SaveReadsBackInTheEncodingTheParserTook)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        QByteArray savedText;
    };
    // The byte \xFC is ü in Latin-1. Finding that single byte in the saved text shows that the
    // file was not turned into UTF-8; in the other rows the two-byte UTF-8 form has to be there.
    const Case cases[] = {
        {"declared Latin-1",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><t><spectrum name=\"Bl\xFCte\"/></t>",
         "Bl\xFCte"},
        // Only the declaration names the encoding; the same words elsewhere are text.
        {"Latin-1 in a value",
         "<?xml version=\"1.0\"?><t><spectrum name=\"Blüte\" note=\"iso-8859-1\"/></t>", "Blüte"},
        {"Latin-1 in an instruction", "<?xmlISO-8859-1?><t><spectrum name=\"Blüte\"/></t>",
         "Blüte"},
        // The mark wins over the declaration, on the next load too.
        {"marked UTF-8 declaring Latin-1",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"latin1\"?><t><spectrum name=\"Blüte\"/></t>",
         "Blüte"},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(doc.loadFromBytes(c.bytes), ThemeParseResult::Ok) << c.what;
        const QByteArray saved = doc.serialize();
        EXPECT_TRUE(saved.contains(c.savedText)) << c.what << ": " << saved.toStdString();
        // The bytes alone are not enough: if they and the declared encoding disagreed, they would
        // still be found in the text, but the next parse would read a different name.
        ThemeDocument again;
        ASSERT_EQ(again.loadFromBytes(saved), ThemeParseResult::Ok) << c.what;
        EXPECT_EQ(readAttrString(again.spectrumElement(), "name", {}), QStringLiteral("Blüte"))
            << c.what;
    }
}

TEST(ResolveThemePath, RelativeAbsoluteAndWindowsForms)
{
    struct Case {
        const char *folder;
        const char *text;
        const char *expected;
    };
    // A relative path has its blanks trimmed, its backslashes turned into slashes and its dot
    // segments resolved: "..\Other\a.png" under Neon becomes /d/Themes/Other/a.png. Absolute
    // paths, drive letters and web addresses come back as written, backslashes included. Blank
    // text gives an empty path, and with a blank folder the text stands alone.
    const Case cases[] = {
        {"/d/Themes/Neon/", "img\\bars.png", "/d/Themes/Neon/img/bars.png"},
        {"/d/Themes/Neon/", " bars.png ", "/d/Themes/Neon/bars.png"},
        {"/d/Themes/Neon/", "..\\Other\\a.png", "/d/Themes/Other/a.png"},
        {"/d/Themes/Neon/", "./a/../b.png", "/d/Themes/Neon/b.png"},
        {"/d/Themes/Neon/", "C:\\pics\\a.png", "C:\\pics\\a.png"},
        {"/d/Themes/Neon/", "http://x/a.png", "http://x/a.png"},
        {"/d/Themes/Neon/", "/usr/share/a.png", "/usr/share/a.png"},
        {"/d/Themes/Neon/", "   ", ""},
        {"  ", "a.png", "a.png"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resolveThemePath(QString::fromUtf8(c.folder), QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.expected))
            << c.text;
    // A name of 5000 characters is refused with an empty string instead of being joined to the
    // folder.
    EXPECT_EQ(resolveThemePath(QStringLiteral("/d/"), QString(5000, QLatin1Char('a'))), QString());
}

} // namespace
