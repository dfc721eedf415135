/*
 * Checks the conversions between stored cell values and shown text: numbers to General text,
 * format codes and built-in format ids to a date kind or percent flag, serial day numbers to date
 * text and back, and text to numbers. The DateKind that the classifying functions return is the
 * same type serialDateText takes to choose its output. Larger sets of inputs are tables walked by
 * a loop that traces the current case.
 */
#include "workbook/GeneralFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace fb::workbook;

TEST(GeneralFormat, numberTexts)
{
    // The notation follows the value after rounding to 15 significant digits: 999999999999999.9
    // rounds up to a sixteen-digit number and so shows as 1E+15, while 123456789012345 stays
    // plain. At the small end 0.00001 stays plain but 1.5e-6 takes an exponent, padded to two
    // digits. Negative zero loses its sign, and NaN and infinity become an error text.
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {85.5, "85.5"},
        {90, "90"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},  // binary noise hidden by 15 significant digits
        {1e20, "1E+20"},
        {-1e20, "-1E+20"},
        {1.5e-6, "1.5E-06"},
        {0.00001, "0.00001"},
        {256.0 / 3.0, "85.3333333333333"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E+15"},
        {20240901001.0, "20240901001"},
        {-3.25, "-3.25"},
        {-0.0, "0"},
        {1e100, "1E+100"},
        {999999999999999.9, "1E+15"},
        {std::numeric_limits<double>::quiet_NaN(), "#NUM!"},
        {std::numeric_limits<double>::infinity(), "#NUM!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(generalNumberText(c.value), QString::fromLatin1(c.text));
    }
}

TEST(GeneralFormat, dateKindOfFormatCodes)
{
    // The letter m is a month or a minute depending on its neighbours: "mmm-yy" is a date, "mm:ss"
    // a time, and "m/d/yy h:mm" uses both meanings. Brackets need care as well, because the d in
    // "[Red]" is not a day while "[h]" does count as hours.
    const struct {
        const char16_t *code;
        DateKind kind;
    } cases[] = {
        {u"General", DateKind::None},
        {u"0.00", DateKind::None},
        {u"#,##0.00;[Red]-#,##0.00", DateKind::None},
        {u"0.00E+00", DateKind::None},
        {u"\"年级\"0", DateKind::None},       // quoted text is no date code
        {u"0\\d", DateKind::None},            // escaped character
        {u"@", DateKind::None},
        {u"yyyy-mm-dd", DateKind::Date},
        {u"yyyy\"年\"m\"月\"d\"日\"", DateKind::Date},
        {u"mmm-yy", DateKind::Date},
        {u"[$-804]e\"年\"m\"月\"", DateKind::Date},  // East Asian year
        {u"h:mm", DateKind::Time},
        {u"[h]:mm:ss", DateKind::Time},
        {u"mm:ss", DateKind::Time},
        {u"上午/下午h\"时\"mm\"分\"", DateKind::Time},
        {u"h:mm AM/PM", DateKind::Time},
        {u"m/d/yy h:mm", DateKind::DateTime},
        {u"[Red]yyyy-mm-dd;General", DateKind::Date},
    };
    for (const auto &c : cases) {
        const QString code = QString::fromUtf16(c.code);
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(dateKindOfFormatCode(code), c.kind);
    }
}

TEST(GeneralFormat, percentFormatCodes)
{
    const struct {
        const char16_t *code;
        bool percent;
    } cases[] = {
        {u"0%", true},
        {u"0.0%", true},
        {u"[红色]0.00%", true},
        {u"#,##0%;-0%", true},
        {u"General", false},
        {u"0.00", false},
        {u"0\"%\"", false},       // quoted text
        {u"0\\%", false},         // escaped character
        {u"[$%-804]0", false},     // inside brackets
        {u"0;0%", false},          // only the first section is the shown number's
        {u"0_%", false},           // a space as wide as %
    };
    for (const auto &c : cases) {
        const QString code = QString::fromUtf16(c.code);
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(isPercentFormatCode(code), c.percent);
    }
    // Built-in formats are known by id alone, without a code to scan: 9 and 10 are the two percent
    // formats, and 11 next to them is scientific notation.
    EXPECT_TRUE(isPercentBuiltinFormat(9));
    EXPECT_TRUE(isPercentBuiltinFormat(10));
    EXPECT_FALSE(isPercentBuiltinFormat(11));
    EXPECT_FALSE(isPercentBuiltinFormat(0));
}

TEST(GeneralFormat, builtinFormats)
{
    EXPECT_EQ(dateKindOfBuiltinFormat(0), DateKind::None);
    EXPECT_EQ(dateKindOfBuiltinFormat(2), DateKind::None);
    EXPECT_EQ(dateKindOfBuiltinFormat(14), DateKind::Date);
    EXPECT_EQ(dateKindOfBuiltinFormat(20), DateKind::Time);
    EXPECT_EQ(dateKindOfBuiltinFormat(22), DateKind::DateTime);
    EXPECT_EQ(dateKindOfBuiltinFormat(31), DateKind::Date);  // yyyy"年"m"月"d"日" in Chinese Excel
    // The meaning of id 56 depends on the locale; the value expected here is the Chinese one, a
    // clock time.
    EXPECT_EQ(dateKindOfBuiltinFormat(56), DateKind::Time);
    EXPECT_EQ(dateKindOfBuiltinFormat(49), DateKind::None);
}

TEST(GeneralFormat, serialDates)
{
    // Serial 60 stands for a day that never existed, so serials from 61 on are one higher than a
    // true day count. The 1904 system starts at 0 and runs 1462 days behind: 45536 - 1462 = 44074,
    // both 2024-09-01. The fraction is the time of day: 0.354166… × 24 = 8.5 hours, or 08:30.
    // Serials that are negative or too large, and DateKind::None, give an empty text.
    const struct {
        double serial;
        DateKind kind;
        bool date1904;
        const char *text;
    } cases[] = {
        {1, DateKind::Date, false, "1900-01-01"},
        {59, DateKind::Date, false, "1900-02-28"},
        {60, DateKind::Date, false, "1900-02-29"},  // the phantom day
        {61, DateKind::Date, false, "1900-03-01"},
        {45536, DateKind::Date, false, "2024-09-01"},
        {45536.354166666664, DateKind::DateTime, false, "2024-09-01 08:30:00"},
        {0.5, DateKind::Time, false, "12:00:00"},
        {0.99999999, DateKind::Time, false, "00:00:00"},  // rounds to the next day's midnight
        {0, DateKind::Date, true, "1904-01-01"},
        {44074, DateKind::Date, true, "2024-09-01"},
        {-1, DateKind::Date, false, ""},
        {1e9, DateKind::Date, false, ""},
        {45536, DateKind::None, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(serialDateText(c.serial, c.kind, c.date1904), QString::fromLatin1(c.text));
    }
}

TEST(GeneralFormat, isoTextsToSerials)
{
    // All calls share this variable, so each success is asserted before the value is compared;
    // otherwise a failed call could be judged by the previous result.
    double serial = 0;
    ASSERT_TRUE(serialFromIsoText(u"2024-09-01", &serial));
    EXPECT_EQ(serial, 45536);
    ASSERT_TRUE(serialFromIsoText(u"2024-09-01 12:00:00", &serial));
    EXPECT_DOUBLE_EQ(serial, 45536.5);
    ASSERT_TRUE(serialFromIsoText(u"1900-01-01", &serial));
    EXPECT_EQ(serial, 1);
    // A time without a date gives only the fraction of a day, 6 / 24 = 0.25.
    ASSERT_TRUE(serialFromIsoText(u"06:00", &serial));
    EXPECT_DOUBLE_EQ(serial, 0.25);
    EXPECT_FALSE(serialFromIsoText(u"2024-13-01", &serial));
    EXPECT_FALSE(serialFromIsoText(u"张三", &serial));
}

TEST(GeneralFormat, parseNumber)
{
    // Surrounding blanks, a sign, leading zeros and an exponent are accepted. Commas are refused
    // both as grouping and as decimal mark, so "85,5" can't turn into 855. The refused "nan",
    // "inf" and "0x10" are forms that strtod would take, and "1e999" overflows a double.
    const struct {
        const char16_t *text;
        bool ok;
        double value;
    } cases[] = {
        {u"85.5", true, 85.5},   {u" 90 ", true, 90},   {u"-1.0E2", true, -100},
        {u"+3", true, 3},        {u"007", true, 7},     {u"1,000", false, 0},
        {u"85,5", false, 0},     {u"", false, 0},       {u"nan", false, 0},
        {u"inf", false, 0},      {u"1e999", false, 0},  {u"８５", false, 0},
        {u"0x10", false, 0},     {u"12abc", false, 0},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        double v = 0;
        EXPECT_EQ(parseNumber(text, &v), c.ok);
        // For refused texts only the return value is checked; what parseNumber leaves in v is not
        // fixed by this test.
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
}
